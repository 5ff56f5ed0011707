// The issue history of one buyer " 개별 발행이력": every document of a business number in issue-date order,
// in a window that stays on top and is reloaded by the register whenever it asks, with the list's export,
// font and column-order reset in its pop-up menu.
#pragma once

#include <QLabel>
#include <string>

#include "base/ui/FormFrame.h"
#include "base/ui/RegisterGrid.h"
#include "xbase/Table.h"

class TFormQMTaxPri : public WindowFrame {
public:
  explicit TFormQMTaxPri(QWidget* parent = nullptr);
  ~TFormQMTaxPri() override;

  // Lists the documents of the business number (the whole padded field) under the firm's caption.
  void Load(const std::string& firm, const std::string& bizNo);
  RegisterGrid* grid() const { return grid_; }
  QLabel* recordLabel() const { return recordLabel_; }
  void exportList();

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void open();
  xb::Table table_;
  RegisterGrid* grid_ = nullptr;
  QLabel* recordLabel_ = nullptr;
};
