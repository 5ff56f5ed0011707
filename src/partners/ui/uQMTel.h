// The calls received from one partner or customer (" 수신내역"): a read-only list of its newest calls,
// oldest first, and their export to a spreadsheet.
#pragma once

#include <string>

#include "base/ui/FormFrame.h"
#include <QTableWidget>

class QTableWidget;

class TFormQMTel : public DialogFrame {
public:
  explicit TFormQMTel(QWidget* parent = nullptr);

  std::string OwnerKind;  // "C" partner, "P" customer
  std::string OwnerNo;    // the number as the card's box shows it

  QTableWidget* grid() const { return grid_; }
  void exportSheet();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void fill();
  QTableWidget* grid_ = nullptr;
};
