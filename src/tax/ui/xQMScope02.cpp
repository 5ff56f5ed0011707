// The range dialogs of the company-document issue lists (see xQMScope02.h).
#include "tax/ui/xQMScope02.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "base/clock.h"
#include "base/dates.h"
#include "base/ini.h"
#include "base/textwidth.h"
#include "base/ui/qtext.h"
#include "tax/ui/TaxDialogKeys.h"

using qtext::qs;
using qtext::str;

namespace {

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
  for (const char* text : perCompany ? companyHint : hint) companyRows->addWidget(new QLabel(QString::fromUtf8(text)));
  root->addWidget(companyBox);

  auto* dateBox = new QGroupBox(QStringLiteral("발행일자"), this);
  auto* dates = new QGridLayout(dateBox);
  const char* dateCaptions[] = {"일  별", "월  별", "기간별"};
  for (int i = 0; i < 3; ++i) {
    dates_[i] = Control<QRadioButton>(QStringLiteral("RadioDate%1").arg(i + 1), QString::fromUtf8(dateCaptions[i]));
    dates->addWidget(dates_[i], i, 0);
    connect(dates_[i], &QRadioButton::toggled, this, [this] { showDate(); });
  }
  const std::string today = DateToText(clock_::now());
  auto box = [](const char* name, const char* mask, const std::string& value) {
    auto* e = Control<TxEdit>(name);
    e->setTextFormat(QString::fromLatin1(mask));
    e->setText(qs(value));
    return e;
  };
  day_ = box("EditDay", "9999.99.99", today);
  month_ = box("EditMonth", "9999.99", today.substr(0, 7));
  from_ = box("EditFrom", "9999.99.99", today.substr(0, 8) + "01");
  to_ = box("EditTo", "9999.99.99", today);
  dates->addWidget(day_, 0, 1);
  dates->addWidget(month_, 1, 1);
  dates->addWidget(from_, 2, 1);
  dates->addWidget(to_, 2, 2);
  root->addWidget(dateBox);

  if (!perCompany) {
    auto* other = new QGroupBox(QStringLiteral("기타"), this);
    auto* rows = new QVBoxLayout(other);
    const char* captions[] = {"문서번호별로 소계를 출력합니다.", "문서번호별로 소계를 출력하지 않습니다."};
    for (int i = 0; i < 2; ++i) {
      subtotals_[i] = Control<QRadioButton>(QStringLiteral("RadioSubtotal%1").arg(i + 1), QString::fromUtf8(captions[i]));
      rows->addWidget(subtotals_[i]);
    }
    subtotals_[ReadStringIni(kKey, "DocuMode", "2") == "1" ? 0 : 1]->setChecked(true);
    root->addWidget(other);
  }
  AddConfirmKeys(this, root, "설정[F12]");
  dates_[0]->setChecked(true);
  showDate();
}

void TFormQMScope02::showDate() {
  day_->setVisible(dates_[0]->isChecked());
  month_->setVisible(dates_[1]->isChecked());
  from_->setVisible(dates_[2]->isChecked());
  to_->setVisible(dates_[2]->isChecked());
  if (dates_[0]->isChecked()) day_->setFocus();
  if (dates_[1]->isChecked()) month_->setFocus();
  if (dates_[2]->isChecked()) from_->setFocus();
}

tax::CompanyListRange TFormQMScope02::chosen() const {
  tax::CompanyListRange r;
  r.kind = dates_[0]->isChecked() ? 1 : dates_[1]->isChecked() ? 2 : 3;
  r.first = str((r.kind == 1 ? day_ : r.kind == 2 ? month_ : from_)->text());
  r.second = r.kind == 3 ? str(to_->text()) : std::string();
  r.company = TrimBlanks(str(company_->text()));
  r.subtotals = subtotals_[0] && subtotals_[0]->isChecked() ? "1" : "2";
  return r;
}

void TFormQMScope02::done(int result) {
  const tax::CompanyListRange r = chosen();
  if (result == QDialog::Accepted) range_ = r;
  if (!perCompany_) WriteStringIni(kKey, "DocuMode", r.subtotals);
  DialogFrame::done(result);
}
