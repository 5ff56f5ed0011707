// The range dialog of the issue lists " 범위설정": a day, a month or a period, the buyer (all, by firm
// name, by business number), the issue kind and, for the period list, whether the items print; the
// choices are kept in [QMScope43].
#pragma once

#include <QRadioButton>

#include "base/ui/FormFrame.h"
#include "base/ui/PeriodChoiceBox.h"
#include "base/ui/TxEdit.h"
#include "tax/TaxIssueLists.h"

class TFormQMScope43 : public DialogFrame {
public:
  // byBuyer: the buyer list, whose print form is fixed to one line per document.
  TFormQMScope43(bool byBuyer, const std::string& bizNo, const std::string& firm, QWidget* parent = nullptr);
  // The range; date mode 0 unless "설정[F12]" closed the dialog.
  tax::IssueListRange range() const { return range_; }
  QRadioButton* radioDate(int i) const { return choice_->radio(static_cast<PeriodChoiceBox::Kind>(i + 1)); }
  QRadioButton* radioBuyer(int i) const { return buyers_[i]; }
  QRadioButton* radioKind(int i) const { return kinds_[i]; }
  QRadioButton* radioForm(int i) const { return forms_[i]; }
  TxEdit* editMonth() const { return choice_->editMonth(); }
  QLineEdit* editFirm() const { return firm_; }
  QLineEdit* editBizNo() const { return bizNo_; }

protected:
  void done(int result) override;

private:
  tax::IssueListRange chosen() const;
  bool byBuyer_;
  PeriodChoiceBox* choice_;
  QRadioButton *buyers_[3], *kinds_[3], *forms_[2];
  QLineEdit *firm_, *bizNo_;
  tax::IssueListRange range_;
};
