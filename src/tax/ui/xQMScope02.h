// The range dialog " 범위설정" of the period issue list: the company name (blank: every company), a day, a
// month or a period, and whether every document number gets its subtotal, kept in [QMScope02] DocuMode.
// The per-company list's dialog (xQMScope03) is the same without the subtotal choice.
#pragma once

#include <QLineEdit>
#include <QRadioButton>

#include "base/ui/FormFrame.h"
#include "base/ui/PeriodChoiceBox.h"
#include "base/ui/TxEdit.h"
#include "tax/CompanyDocLists.h"

class TFormQMScope02 : public DialogFrame {
public:
  explicit TFormQMScope02(QWidget* parent = nullptr) : TFormQMScope02(false, parent) {}
  // The range; kind 0 unless "설정[F12]" closed the dialog.
  tax::CompanyListRange range() const { return range_; }
  QRadioButton* radioDate(int i) const { return choice_->radio(static_cast<PeriodChoiceBox::Kind>(i + 1)); }
  QRadioButton* radioSubtotal(int i) const { return subtotals_[i]; }
  TxEdit* editDay() const { return choice_->editDay(); }
  TxEdit* editMonth() const { return choice_->editMonth(); }
  TxEdit* editFrom() const { return choice_->editFrom(); }
  TxEdit* editTo() const { return choice_->editTo(); }
  QLineEdit* editCompany() const { return company_; }

protected:
  TFormQMScope02(bool perCompany, QWidget* parent);
  void done(int result) override;

private:
  tax::CompanyListRange chosen() const;
  bool perCompany_;
  PeriodChoiceBox* choice_;
  QRadioButton* subtotals_[2] = {};
  QLineEdit* company_;
  tax::CompanyListRange range_;
};
