// " 금전관리 범위설정": the period report's dates, VAT choice, summary and balance boxes and the description
// and remark filters; the boxes and filters are kept in [QMScope93] of QMSTRING.INI at every close.
#pragma once

#include "base/ui/FormFrame.h"
#include "books/CashReports.h"
#include <QCheckBox>
#include <QRadioButton>

class QCheckBox;
class QRadioButton;
class TxEdit;

class TFormQMScope93 : public DialogFrame {
public:
  TFormQMScope93(const std::string& start, const std::string& end, QWidget* parent = nullptr);

  // The settings as on the screen (OK or not).
  books::CashScope scope() const;
  bool accepted() const { return ok_; }

  TxEdit* editStart() const { return start_; }
  TxEdit* editEnd() const { return end_; }
  TxEdit* editDescription() const { return description_; }
  TxEdit* editRemark() const { return remark_; }
  QRadioButton* vatRadio(int mode) const { return vat_[mode - 1]; }
  QCheckBox* noDescriptionBox() const { return noDescription_; }

  void done(int result) override;

private:
  TxEdit* start_;
  TxEdit* end_;
  QRadioButton* vat_[3];
  QCheckBox* noDescription_;
  QCheckBox* noRemark_;
  QCheckBox* noBalance_;
  TxEdit* description_;
  TxEdit* remark_;
  bool ok_ = false;
};
