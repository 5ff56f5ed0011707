// The tax invoice drawn whole on blank A4 with a painter: one page per document, the buyer's copy in navy
// above the supplier's in red, shown in a preview that stays on top and printed from there.
#pragma once

#include "tax/DrawnInvoice.h"

#include <QWidget>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace xb {
class Table;
}

class TFormQMPrt3SQuick : public QWidget {
public:
  explicit TFormQMPrt3SQuick(QWidget* parent = nullptr);

  std::string PrintKind = "TAX";
  xb::Table* TaxTable = nullptr;
  xb::Table* TaxItemTable = nullptr;
  bool WalkRows = false;
  int PageCount = 1;
  tax::TSGSet TaxSettings;

  // The pages of the documents: from the first row when WalkRows, else the current row alone. A document
  // whose amounts do not fit their cells is left out with a message naming it.
  std::vector<tax::DrawnPage> BuildPages();
  // Draws the pages on the printer, A4 portrait, one page each.
  void PrintTo(QPrinter& printer, const std::vector<tax::DrawnPage>& pages);
  static void PaintPage(QPainter& painter, const tax::DrawnPage& page);
  // The preview (stays on top, 1024 x 768 at the screen's top left, 100 %), from which the user prints.
  void Preview();
};
