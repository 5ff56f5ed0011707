// The range dialog of the issue lists (see xQMScope43.h).
#include "tax/ui/xQMScope43.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/clock.h"
#include "base/dates.h"
#include "base/ini.h"
#include "base/textwidth.h"
#include "base/ui/DialogControls.h"
#include "base/ui/qtext.h"
#include "tax/ui/TaxDialogKeys.h"

using qtext::qs;
using qtext::str;

namespace {

constexpr const char* kKey = "QMScope43";

// "1" the first button, "2" the second, anything else the third.
int pick(const std::string& stored) { return stored == "1" ? 0 : stored == "2" ? 1 : 2; }

}  // namespace

TFormQMScope43::TFormQMScope43(bool byBuyer, const std::string& bizNo, const std::string& firm, QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMScope43",
                           .caption = QStringLiteral(" 범위설정"),
                           .key = kKey,
                           .top = 240,
                           .left = 110,
                           .border = FrameBorder::Dialog,
                           .formFont = true}),
      byBuyer_(byBuyer) {
  auto* root = new QVBoxLayout(this);
  auto* dates = new QGridLayout;
  root->addLayout(dates);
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

  auto group = [&](const char* const* captions, int n, QRadioButton** into, const char* name) {
    auto* box = new QGroupBox(this);
    auto* rows = new QVBoxLayout(box);
    for (int i = 0; i < n; ++i) {
      into[i] = Control<QRadioButton>(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(i + 1),
                                      QString::fromUtf8(captions[i]));
      rows->addWidget(into[i]);
    }
    root->addWidget(box);
    return rows;
  };
  const char* buyerCaptions[] = {"업체를 지정하지 않음", "아래의 업체명으로 지정", "아래의 사업자번호로 지정"};
  QVBoxLayout* buyerRows = group(buyerCaptions, 3, buyers_, "RadioBuyer");
  firm_ = Control<QLineEdit>("EditFirm", qs(firm));
  bizNo_ = Control<QLineEdit>("EditBizNo", qs(bizNo));
  buyerRows->addWidget(firm_);
  buyerRows->addWidget(bizNo_);
  for (const char* text : {"업체를 지정하지 않으면 전체 업체를 대상으로 ", "보고서가 작성되며 특정업체명을 입력하면 해당 ",
                           "업체의 자료만 출력합니다."})
    buyerRows->addWidget(new QLabel(QString::fromUtf8(text)));
  const char* kindCaptions[] = {"전체자료를 대상으로 합니다", "세금계산서 발행안한 자료만으로 합니다",
                                "세금계산서를 발행한 자료만으로 합니다"};
  QVBoxLayout* kindRows = group(kindCaptions, 3, kinds_, "RadioKind");
  for (const char* text : {"세금계산서를 발행안하고 거래명세서만 발행한", "자료만 보고서로 인쇄하려면 아래에서 세금계산서",
                           "발행안함을 선택하면 됩니다."})
    kindRows->addWidget(new QLabel(QString::fromUtf8(text)));
  const char* formCaptions[] = {"세부내역을 인쇄하지 않습니다", "품목,규격등 세부내역을 인쇄합니다"};
  group(formCaptions, 2, forms_, "RadioForm");

  buyers_[pick(ReadStringIni(kKey, "GUBUN", "1"))]->setChecked(true);
  kinds_[pick(ReadStringIni(kKey, "SCOPE", "1"))]->setChecked(true);
  forms_[ReadStringIni(kKey, "PFORM", "1") == "1" || byBuyer ? 0 : 1]->setChecked(true);
  forms_[1]->setEnabled(!byBuyer);
  connect(buyers_[1], &QRadioButton::clicked, this, [this] { firm_->setFocus(); });
  connect(buyers_[2], &QRadioButton::clicked, this, [this] { bizNo_->setFocus(); });
  for (QRadioButton* later : {kinds_[1], kinds_[2], forms_[1]})
    connect(later, &QRadioButton::clicked, this, [this] { firm_->setFocus(); });
  AddConfirmKeys(this, root, "설정[F12]");
  dates_[0]->setChecked(true);
  showDate();
}

void TFormQMScope43::showDate() {
  day_->setVisible(dates_[0]->isChecked());
  month_->setVisible(dates_[1]->isChecked());
  from_->setVisible(dates_[2]->isChecked());
  to_->setVisible(dates_[2]->isChecked());
  if (dates_[0]->isChecked()) day_->setFocus();
  if (dates_[1]->isChecked()) month_->setFocus();
  if (dates_[2]->isChecked()) from_->setFocus();
}

tax::IssueListRange TFormQMScope43::chosen() const {
  tax::IssueListRange r;
  r.dateMode = dates_[0]->isChecked() ? 1 : dates_[1]->isChecked() ? 2 : 3;
  r.first = str((r.dateMode == 1 ? day_ : r.dateMode == 2 ? month_ : from_)->text());
  r.second = str(to_->text());
  r.buyerMode = buyers_[1]->isChecked() ? 2 : buyers_[2]->isChecked() ? 3 : 1;
  r.buyerText = TrimBlanks(str((r.buyerMode == 3 ? bizNo_ : firm_)->text()));
  r.issueChoice = kinds_[1]->isChecked() ? 2 : kinds_[2]->isChecked() ? 3 : 1;
  r.printForm = forms_[1]->isChecked() ? 2 : 1;
  return r;
}

void TFormQMScope43::done(int result) {
  const tax::IssueListRange r = chosen();
  if (result == QDialog::Accepted) range_ = r;
  WriteStringIni(kKey, "GUBUN", std::to_string(r.buyerMode));
  WriteStringIni(kKey, "SCOPE", std::to_string(r.issueChoice));
  if (!byBuyer_) WriteStringIni(kKey, "PFORM", std::to_string(r.printForm));
  DialogFrame::done(result);
}
