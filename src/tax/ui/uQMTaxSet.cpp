// The tax-document settings dialog: see uQMTaxSet.h.
#include "tax/ui/uQMTaxSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/textnumber.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "tax/TaxSettings.h"
#include "tax/ui/TaxDialogKeys.h"

using qtext::qs;
using qtext::str;

namespace {

// A control of a page: a switch, a text box (with its maximum or mask) or a caption.
struct Entry {
  // Check entries become Y/N switches kept in checks_, and Text entries become boxes kept in
  // edits_. A Note is only a label, so its key stays empty and is neither looked up nor saved.
  enum Kind { Check, Text, Note } kind;
  // One key serves three ends: it finds the starting value, names the widget and files it for
  // save(). It must be unique among entries of its kind, since a second one would replace the
  // first in the map and the first would no longer be saved.
  const char* key;
  const char* caption;
  // Zero sets no limit on the box.
  int maxBytes = 0;
  // No mask is the empty text, not a null pointer, because the page builder reads its first
  // character.
  const char* mask = "";
};

// The order here is the order on the page. Captions run from 2 to 5 because the constructor itself
// adds number 1, the form list, above them and number 6, the detail choice, below.
const std::vector<Entry> kInvoicePage = {
    {Entry::Check, "SGS_SLINEOK", "2. 세금계산서 하단 여백에 다음과 같이 인쇄합니다"},
    {Entry::Text, "SGS_SLINE", "", 60},
    {Entry::Check, "SGS_DANOK", "3. 품목+규격을 품목에 인쇄합니다"},
    {Entry::Check, "SGS_SEQOK", "4. 문서번호를 인쇄하지 않습니다"},
    {Entry::Check, "SGS_SSPCOK", "5. 빈칸에 '이하여백'이라고 추가로 인쇄합니다"},
};
// As on the invoice page, numbers 1 and 6 are built by hand in the constructor around these rows.
const std::vector<Entry> kStatementPage = {
    {Entry::Check, "SGS_GLINEOK", "2. 거래명세서 하단 여백에 다음과 같이 인쇄합니다"},
    {Entry::Text, "SGS_GLINE", "", 60},
    {Entry::Check, "SGS_GDATE", "3. 거래일자를 품명규격자리에 추가로 인쇄합니다"},
    {Entry::Check, "SGS_GSPCOK", "4. 빈칸에 '이하여백'이라고 추가로 인쇄합니다"},
    {Entry::Check, "SGS_GTrmOK", "5. 품명과 규격을 바짝 붙여서 인쇄합니다"},
};
// This page has no form list or group box, so its captions start at 1 and the table holds the
// whole page.
const std::vector<Entry> kCommonPage = {
    {Entry::Check, "SGS_HANName", "1. 품목입력을 한글로 합니다"},
    {Entry::Check, "SGS_HANSpec", "2. 규격입력을 한글로 합니다"},
    {Entry::Check, "SGS_ZEROHIDE", "3. 단가, 수량이 0이면 공백으로 합니다"},
    {Entry::Check, "SGS_NODANS", "4. 단가, 수량을 무조건 인쇄하지 않습니다"},
    {Entry::Check, "SGS_ZEROBUGA", "5. 공급가액, 세액이 0이면 공백으로 합니다"},
    {Entry::Check, "SGS_BUGAOK", "6. 부가세 기능을 사용하며 부가세는"},
    {Entry::Text, "SGS_BUGAPER", "% 입니다", 0, "99"},
    {Entry::Check, "SGS_ChangeNo", "7. 저장된 문서번호를 변경하지 못하게 합니다"},
    {Entry::Check, "SGS_ORGDAN", "a. 단가 = ( 공급가액 / 수량 ) 공식으로 출력합니다"},
    {Entry::Check, "SGS_NEWDAN", "b. 단가 = ( 공급가액 + 세액 ) / 수량  공식으로 출력합니다"},
};
// SGS_FRNO and SGS_FRNOJONG must stay Text entries: the constructor looks both boxes up again to
// connect their number checks, and a missing key would give it a null box.
const std::vector<Entry> kSupplierPage = {
    {Entry::Note, "", "세금계산서/거래명세서에 인쇄할 공급자정보를 입력하세요 "},
    {Entry::Text, "SGS_FRNO", "등록번호", 0, "999-99-99999"},
    {Entry::Text, "SGS_FRNOJONG", "종사업장", 0, "999-99-99999"},
    {Entry::Text, "SGS_FRCOMP", "업 체 명", 24},
    {Entry::Text, "SGS_FRNAME", "대표자명", 10},
    {Entry::Text, "SGS_FRADDR1", "사업장주소1", 32},
    {Entry::Text, "SGS_FRADDR2", "주소2", 32},
    {Entry::Text, "SGS_FRUP", "업    태", 40},
    {Entry::Text, "SGS_FRJONG", "종    목", 40},
    {Entry::Text, "SGS_FRCONTACT", "담당자명", 30},
    {Entry::Text, "SGS_FRMOBILE", "휴 대 폰", 20},
    {Entry::Text, "SGS_FREMAIL", "이 메 일", 40},
    {Entry::Text, "SGS_FRTEL1", "전화번호", 14},
    {Entry::Text, "SGS_FRTEL2", "전화번호", 14},
    {Entry::Note, "", "전자세금계산서에서의 공급자정보는 { 부가서비스 }에서 별도 관리합니다."},
};

}  // namespace

// Builds the four pages from the tables above plus the hand-made lists and radio groups, filling
// each control from one map of values read at the start. Nothing is written until save(), so
// leaving the dialog any other way drops the changes.
TFormQMTaxSet::TFormQMTaxSet(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMTaxSet",
                           .caption = QStringLiteral(" 세금계산서/거래명세서 환경설정"),
                           .key = "SGSet",
                           .top = 190,
                           .left = 280,
                           .border = FrameBorder::Dialog,
                           .formFont = true}) {
  const std::map<std::string, std::string> values = tax::ReadTaxSettingsDialogValues();
  // at() throws for a key that is not in the map, so the reader must supply a value for every
  // keyed entry and for the four keys handled by hand.
  auto value = [&](const char* key) { return values.at(key); };
  auto* root = new QVBoxLayout(this);
  pages_ = Control<QTabWidget>("PageControl1");
  // Every page's caption whole: the dialog is as wide as its tabs need, never eliding the last one.
  pages_->setElideMode(Qt::ElideNone);
  pages_->setUsesScrollButtons(false);
  root->addWidget(pages_);

  auto addEntries = [&](QGridLayout* rows, const std::vector<Entry>& entries) {
    // Rows are added below what the page already holds. The invoice page has its heading on row 0
    // and the list on row 1, so its entries take rows 2 to 6 and the detail group goes on row 7.
    int line = rows->rowCount();
    for (const Entry& e : entries) {
      if (e.kind == Entry::Check) {
        auto* b = Control<QCheckBox>(QStringLiteral("CheckBox") + qs(e.key), QString::fromUtf8(e.caption));
        // Only "Y" ticks the box; other values show as off and are written back as "N".
        b->setChecked(value(e.key) == "Y");
        checks_[e.key] = b;
        rows->addWidget(b, line++, 0, 1, 2);
      } else if (e.kind == Entry::Text) {
        auto* t = Control<TxEdit>(QStringLiteral("Edit") + qs(e.key));
        if (*e.mask) t->setTextFormat(qs(e.mask));
        if (e.maxBytes) t->setMaxLength(e.maxBytes);
        t->setText(qs(value(e.key)));
        edits_[e.key] = t;
        rows->addWidget(new QLabel(QString::fromUtf8(e.caption)), line, 0);
        rows->addWidget(t, line++, 1);
      } else {
        rows->addWidget(new QLabel(QString::fromUtf8(e.caption)), line++, 0, 1, 2);
      }
    }
  };
  auto page = [&](const char* title) {
    auto* w = new QWidget;
    auto* rows = new QGridLayout(w);
    pages_->addTab(w, QString::fromUtf8(title));
    return rows;
  };

  QGridLayout* invoice = page(" 1.세금계산서 관련 ");
  invoice->addWidget(new QLabel(QStringLiteral("1. 세금계산서에 사용할 양식을 선택하세요")), 0, 0, 1, 2);
  sform_ = Control<QComboBox>("ComboSForm");
  sform_->addItems({QStringLiteral("1.자사제공 A4 폼용지"), QStringLiteral("2.자사제공 연속전산용지(2P)"),
                    QStringLiteral("3.타사제공 전산용지(낱장, A4, 183mmx133mm)"),
                    QStringLiteral("4.타사제공 전산용지(낱장, A4, 182mmx128mm)"), QStringLiteral("5.퀵레포트 A4 빈용지에 출력 ")});
  // The file counts forms from 1 and the list from 0: a stored 3 selects index 2, and save() adds
  // the 1 back. A stored 0 gives index -1, which leaves the list without a choice.
  sform_->setCurrentIndex(static_cast<int>(StrToIntSafe(value("SGS_SFORM"))) - 1);
  invoice->addWidget(sform_, 1, 0, 1, 2);
  addEntries(invoice, kInvoicePage);
  // Radio buttons with the same parent exclude each other, so this pair and the three on the
  // statement page each need a group box of their own.
  auto* detail = new QGroupBox(QStringLiteral("6. 품목이 여러개인 경우 다음과 같이 인쇄합니다"));
  auto* detailRows = new QVBoxLayout(detail);
  detailed_ = Control<QRadioButton>("RadioDetailed", QStringLiteral("세부내역으로 인쇄"));
  summed_ = Control<QRadioButton>("RadioSummed", QStringLiteral("..외 몇건으로 인쇄"));
  detailRows->addWidget(detailed_);
  detailRows->addWidget(summed_);
  (value("SGS_DETOK") == "Y" ? detailed_ : summed_)->setChecked(true);
  invoice->addWidget(detail, invoice->rowCount(), 0, 1, 2);

  QGridLayout* statement = page(" 2.거래명세서 관련 ");
  statement->addWidget(new QLabel(QStringLiteral("1. 거래명세서에 사용할 양식을 선택하세요")), 0, 0, 1, 2);
  gform_ = Control<QComboBox>("ComboGForm");
  gform_->addItems({QStringLiteral("1.자사제공 A4 표준양식(폼지)"), QStringLiteral("2.자사제공 연속전산용지(2P)"),
                    QStringLiteral("3.표준양식 빈용지( A4 )위에 2장 인쇄"), QStringLiteral("4.표준양식 빈용지( A4 )위에 1장 인쇄")});
  gform_->setCurrentIndex(static_cast<int>(StrToIntSafe(value("SGS_GFORM"))) - 1);
  statement->addWidget(gform_, 1, 0, 1, 2);
  addEntries(statement, kStatementPage);
  auto* owed = new QGroupBox(QStringLiteral("6. 이전미수와 결제잔액을 거래명세서에 다음과 같이 인쇄합니다 "));
  auto* owedRows = new QVBoxLayout(owed);
  const char* owedCaptions[] = {"이전미수와 결제잔액을 인쇄하지 않습니다",
                                "공급가 밑의 여백에 이전미수와 결제잔액을 추가로 인쇄합니다",
                                "공급가 밑의 여백에 이전미수(결제잔액)를 인쇄합니다"};
  // The button's index is the stored value: "0" prints nothing, "1" and "2" choose the two
  // layouts. With another value no button is checked.
  for (int i = 0; i < 3; ++i) {
    owed_[i] = Control<QRadioButton>(QStringLiteral("RadioOwed%1").arg(i), QString::fromUtf8(owedCaptions[i]));
    owedRows->addWidget(owed_[i]);
    if (value("SGS_GMISMODE") == std::to_string(i)) owed_[i]->setChecked(true);
  }
  statement->addWidget(owed, statement->rowCount(), 0, 1, 2);

  addEntries(page(" 3.공통사항 "), kCommonPage);
  QGridLayout* supplier = page(" 4.공급자정보 ");
  addEntries(supplier, kSupplierPage);
  bizError_ = Control<QLabel>("LabelBizError", QStringLiteral("사업자등록번호에 오류가 있습니다"));
  subError_ = Control<QLabel>("LabelSubError", QStringLiteral("사업자등록번호에 오류가 있습니다"));
  for (QLabel* l : {bizError_, subError_}) {
    l->setStyleSheet(QStringLiteral("color: red"));
    QSizePolicy keep = l->sizePolicy();  // the page keeps its width when a warning shows
    keep.setRetainSizeWhenHidden(true);
    l->setSizePolicy(keep);
    l->hide();
  }
  supplier->addWidget(bizError_, 1, 2);
  supplier->addWidget(subError_, 2, 2);
  // Only a warning: a number that fails the check is still saved.
  connect(edits_["SGS_FRNO"], &TxEdit::exited, this,
          [this] { bizError_->setVisible(!IsValidBizNo(str(edits_["SGS_FRNO"]->text()))); });
  // Both checks run on leaving the box, so a faulty number already stored shows no warning when
  // the dialog opens.
  connect(edits_["SGS_FRNOJONG"], &TxEdit::exited, this,
          [this] { subError_->setVisible(!IsValidBizNo(str(edits_["SGS_FRNOJONG"]->text()))); });
  pages_->setCurrentIndex(0);

  AddConfirmKeys(this, root, "저장[F12]", [this] { save(); });
}

// Gathers the controls into one map and hands it over in a single call. accept() comes last, so
// the dialog does not close with OK if the writing throws.
void TFormQMTaxSet::save() {
  std::map<std::string, std::string> values;
  // Off is written as "N" rather than left out, so each switch has an explicit value in the map.
  for (const auto& [key, box] : checks_) values[key] = box->isChecked() ? "Y" : "N";
  for (const auto& [key, box] : edits_) values[key] = str(box->text());
  values["SGS_SFORM"] = std::to_string(sform_->currentIndex() + 1);
  values["SGS_GFORM"] = std::to_string(gform_->currentIndex() + 1);
  values["SGS_DETOK"] = detailed_->isChecked() ? "Y" : "N";
  // The key is set first so that it is in the map even when none of the three buttons is checked;
  // a checked one then overwrites it with its index.
  values["SGS_GMISMODE"] = "";
  for (int i = 0; i < 3; ++i)
    if (owed_[i]->isChecked()) values["SGS_GMISMODE"] = std::to_string(i);
  tax::WriteTaxSettingsDialogValues(values);
  accept();
}
