// The line printer's "PRT" target on Qt PrintSupport: a drawing surface over a QPrinter at its own
// resolution, and the list of printers, a thin layer over the system's (CUPS) list into which tests install a
// printer that writes a PDF file.
#pragma once

#include "base/TxPrtOn.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <memory>

class QtPrintSurface : public PrintSurface {
public:
  explicit QtPrintSurface(std::shared_ptr<QPrinter> printer);
  ~QtPrintSurface() override;

  bool beginJob(const std::string& title) override;
  void newPage() override;
  void endJob() override;
  bool aborted() const override;
  PrintFont font() const override { return font_; }
  void setFont(const PrintFont& font) override;
  void drawText(int x, int y, const std::string& text) override;

  QPrinter& printer() { return *printer_; }

private:
  std::shared_ptr<QPrinter> printer_;
  QPainter painter_;
  PrintFont font_;
  int ascent_ = 0;
};

// The font of a markup kind or of the dialog's choice, fixed pitch, at its point size.
QFont ToQFont(const PrintFont& font);

namespace printers {

// The installed printers' names, the test printers first.
QStringList names();
bool any();
// A printer for the index in names(); an index beyond the list (or -1) is the default printer. Null when
// there is none.
std::shared_ptr<QPrinter> create(int index);
// The page geometry of the printer in its orientation, at its resolution.
PageGeometry geometry(QPrinter& printer, int lpi, double cpi);

// Installs a printer named `name` that writes a PDF file at 600 dpi (tests); an empty file name removes
// every test printer. While one is installed the system's printers are hidden, so tests see only theirs.
void installPdfPrinter(const QString& name, const QString& pdfFile);

}  // namespace printers
