// The range dialog of the issue lists (see xQMScope43.h).
#include "tax/ui/xQMScope43.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/ini.h"
#include "base/textwidth.h"
#include "base/ui/DialogControls.h"
#include "base/ui/qtext.h"
#include "tax/ui/TaxDialogKeys.h"

using qtext::qs;
using qtext::str;

namespace {

// Asks for the dates, buyer, issue kind and print form of an issue list. The constructor restores
// the last choices from the INI section, chosen() turns the buttons into numbers from 1, and
// done() writes those numbers back and keeps the range if the dialog was confirmed. The stored
// numbers and the order of the buttons belong together, so reordering captions changes the meaning
// of saved settings.
constexpr const char* kKey = "QMScope43";

// "1" the first button, "2" the second, anything else the third.
int pick(const std::string& stored) { return stored == "1" ? 0 : stored == "2" ? 1 : 2; }

}  // namespace

// The firm and business number only prefill their boxes; which of them counts depends on the
// restored buyer choice.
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
  choice_ = new PeriodChoiceBox(this);
  root->addWidget(choice_);

  // Builds a titleless box of n radio buttons, stores them in `into`, which must have room for n,
  // and returns the layout so that the caller can add rows below them. Names count from 1, as in
  // RadioBuyer1.
  auto group = [&](const char* const* captions, int n, QRadioButton** into, const char* name) {
    auto* box = new QGroupBox(this);
    auto* rows = new QVBoxLayout(box);
    for (int i = 0; i < n; ++i) {
      into[i] = Control<QRadioButton>(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(i + 1),
                                      QString::fromUtf8(captions[i]));
      // The layout makes the box the button's parent. Radio buttons exclude each other within one
      // parent, so the groups stay independent.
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
  // The condition groups as (stored is "1" or byBuyer), so the buyer list takes the first form
  // whatever is stored.
  forms_[ReadStringIni(kKey, "PFORM", "1") == "1" || byBuyer ? 0 : 1]->setChecked(true);
  forms_[1]->setEnabled(!byBuyer);
  // clicked fires for the operator's clicks and not for setChecked, so restoring a choice does not
  // move the focus.
  connect(buyers_[1], &QRadioButton::clicked, this, [this] { firm_->setFocus(); });
  connect(buyers_[2], &QRadioButton::clicked, this, [this] { bizNo_->setFocus(); });
  for (QRadioButton* later : {kinds_[1], kinds_[2], forms_[1]})
    connect(later, &QRadioButton::clicked, this, [this] { firm_->setFocus(); });
  AddConfirmKeys(this, root, "설정[F12]");
  choice_->setKind(PeriodChoiceBox::Day);
}

// The first button of each group is the fallback: it gives 1 without being tested itself.
tax::IssueListRange TFormQMScope43::chosen() const {
  tax::IssueListRange r;
  r.dateMode = choice_->kind();
  r.first = choice_->firstText();
  r.second = choice_->toText();
  r.buyerMode = buyers_[1]->isChecked() ? 2 : buyers_[2]->isChecked() ? 3 : 1;
  // Mode 3 takes the business number, the other modes the firm name. With mode 1 the text may
  // therefore be filled although no buyer is selected, and buyerMode must be looked at first.
  r.buyerText = TrimBlanks(str((r.buyerMode == 3 ? bizNo_ : firm_)->text()));
  r.issueChoice = kinds_[1]->isChecked() ? 2 : kinds_[2]->isChecked() ? 3 : 1;
  r.printForm = forms_[1]->isChecked() ? 2 : 1;
  return r;
}

// Runs on confirming and on cancelling alike: the choices are remembered both ways, but range_
// changes only on acceptance.
void TFormQMScope43::done(int result) {
  const tax::IssueListRange r = chosen();
  if (result == QDialog::Accepted) range_ = r;
  // Written in the form pick() reads: the second button gives mode 2, is stored as "2" and comes
  // back as index 1.
  WriteStringIni(kKey, "GUBUN", std::to_string(r.buyerMode));
  WriteStringIni(kKey, "SCOPE", std::to_string(r.issueChoice));
  // The buyer list's form is forced to 1; writing it would overwrite the choice remembered for the
  // period list.
  if (!byBuyer_) WriteStringIni(kKey, "PFORM", std::to_string(r.printForm));
  DialogFrame::done(result);
}
