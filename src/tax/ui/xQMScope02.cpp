// The range dialogs of the company-document issue lists (see xQMScope02.h).
#include "tax/ui/xQMScope02.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "base/ini.h"
#include "base/textwidth.h"
#include "base/ui/qtext.h"
#include "tax/ui/TaxDialogKeys.h"

using qtext::qs;
using qtext::str;

namespace {

// Asks for the range of an issue list and hands it back as one value. The constructor builds the
// controls, chosen() reads them, and done() stores the result when the dialog closes, so range()
// is meaningful only after that. One flag switches between the two variants, and the one without
// subtotals neither reads nor writes DocuMode.
constexpr const char* kKey = "QMScope02";

}  // namespace

TFormQMScope02::TFormQMScope02(bool perCompany, QWidget* parent)
    : DialogFrame(parent, {.name = perCompany ? "FormQMScope03" : "FormQMScope02",
                           .caption = QStringLiteral(" 범위설정"),
                           .key = perCompany ? "QMScope03" : kKey,
                           .top = 240,
                           .left = 110,
                           .border = FrameBorder::Dialog,
                           .formFont = true}),
      perCompany_(perCompany) {
  auto* root = new QVBoxLayout(this);
  auto* companyBox = new QGroupBox(QStringLiteral("업체명"), this);
  auto* companyRows = new QVBoxLayout(companyBox);
  company_ = Control<QLineEdit>("EditCompany");
  company_->setMaxLength(26);
  companyRows->addWidget(company_);
  const char* const hint[] = {"업체명이 공백이면 전체 업체를 대상으로 보고서가", "작성되며 특정업체명을 입력하면 해당 업체의 자료",
                              "만 출력합니다."};
  const char* const companyHint[] = {"업체명이 공백이면 전체 업체를 대상으로 보고서가",
                                     "작성되며 업체별로 소계를 출력합니다. 특정업체명", "을 입력하면 해당 업체의 자료만 출력합니다."};
  // Both hint arrays must keep the same number of lines: with different lengths the conditional
  // would yield a plain pointer, which this loop cannot walk.
  for (const char* text : perCompany ? companyHint : hint) companyRows->addWidget(new QLabel(QString::fromUtf8(text)));
  root->addWidget(companyBox);

  auto* dateBox = new QGroupBox(QStringLiteral("발행일자"), this);
  auto* dates = new QVBoxLayout(dateBox);
  choice_ = new PeriodChoiceBox(dateBox);
  dates->addWidget(choice_);
  root->addWidget(dateBox);

  // In the per-company variant the subtotal buttons stay null, which chosen() has to allow for.
  if (!perCompany) {
    auto* other = new QGroupBox(QStringLiteral("기타"), this);
    auto* rows = new QVBoxLayout(other);
    const char* captions[] = {"문서번호별로 소계를 출력합니다.", "문서번호별로 소계를 출력하지 않습니다."};
    for (int i = 0; i < 2; ++i) {
      subtotals_[i] = Control<QRadioButton>(QStringLiteral("RadioSubtotal%1").arg(i + 1), QString::fromUtf8(captions[i]));
      rows->addWidget(subtotals_[i]);
    }
    // Only a stored "1" selects the first button; a missing or different value selects the second.
    subtotals_[ReadStringIni(kKey, "DocuMode", "2") == "1" ? 0 : 1]->setChecked(true);
    root->addWidget(other);
  }
  AddConfirmKeys(this, root, "설정[F12]");
  choice_->setKind(PeriodChoiceBox::Day);
}

// Reads the controls as they stand, without checking the dates.
tax::CompanyListRange TFormQMScope02::chosen() const {
  tax::CompanyListRange r;
  r.kind = choice_->kind();
  r.first = choice_->firstText();
  // Only a period has an end; for a day or a month it is left empty, so text remaining in that box
  // cannot reach the list.
  r.second = r.kind == PeriodChoiceBox::Period ? choice_->toText() : std::string();
  r.company = TrimBlanks(str(company_->text()));
  // The null test covers the per-company variant, which reports "2", no subtotals.
  r.subtotals = subtotals_[0] && subtotals_[0]->isChecked() ? "1" : "2";
  return r;
}

// Qt brings both accept() and reject() through here. The range is kept only on acceptance, while
// the subtotal choice is remembered even when the dialog is cancelled.
void TFormQMScope02::done(int result) {
  const tax::CompanyListRange r = chosen();
  if (result == QDialog::Accepted) range_ = r;
  if (!perCompany_) WriteStringIni(kKey, "DocuMode", r.subtotals);
  DialogFrame::done(result);
}
