// The company-document settings dialog: see uSGSet.h.
#include "tax/ui/uSGSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/textnumber.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "tax/CompanyDocSettings.h"
#include "tax/ui/TaxDialogKeys.h"

using qtext::qs;
using qtext::str;

namespace {

// A control of a page: a switch or a text box with its maximum length.
struct Entry {
  bool check;
  // Serves three uses: the name looked up in the values read at opening, the index into checks_ or
  // edits_, and the tail of the control's name. A key listed twice would leave only the later
  // control in its map, and only that one would be saved.
  const char* key;
  // A switch carries its caption itself, while a text box gets a separate label in column 0. An
  // empty caption gives a blank label, so the box reads as a continuation of the row above.
  const char* caption;
  // Set for text boxes only; a switch leaves it at 0 and it is not read there.
  int maxBytes = 0;
};

// The order of the rows is the order on the page. Each key here and in the two tables below needs
// a value from ReadCompanyDocDialogValues, or the constructor throws.
const Entry kSupplierPage[] = {
    {false, "SGS_FRNO", "등록번호", 14},      {false, "SGS_FRCOMP", "업 체 명", 24},
    {false, "SGS_FRNAME", "대표자명", 10},    {false, "SGS_FRADDR1", "사 업 장", 32},
    {false, "SGS_FRADDR2", "", 32},           {false, "SGS_FRUP", "업    태", 32},
    {false, "SGS_FRJONG", "종    목", 32},    {false, "SGS_FRTEL1", "전화번호", 14},
    {false, "SGS_FRTEL2", "", 14},
};
const Entry kBasicPage[] = {
    {true, "SGS_HANName", "1. 품목입력을 한글로 합니다."},
    {true, "SGS_HANSpec", "2. 규격입력을 한글로 합니다."},
    {true, "SGS_ZEROHIDE", "3. 단가, 수량이 0이면 공백으로 합니다."},
    {true, "SGS_ZEROBUGA", "4. 공급가액, 세액이 0이면 공백으로 합니다."},
    {true, "SGS_DANOK", "5. 세금계산서 출력시에 단위위치에 규격을 인쇄합니다."},
    {true, "SGS_GDATE", "6. 거래명세서 인쇄시에 거래일자를 추가로 인쇄합니다."},
    {true, "SGS_SEQOK", "7. 세금계산서 인쇄시에 문서번호를 인쇄하지 않습니다."},
};
// Each switch is followed by the text it governs. The two are independent controls here: the text
// stays editable and is saved while its switch is off.
const Entry kMarginPage[] = {
    {true, "SGS_SLINEOK", "1. 세금계산서 하단 여백에 다음과 같이 인쇄합니다."},
    {false, "SGS_SLINE", "", 60},
    {true, "SGS_GLINEOK", "2. 거래명세서 하단 여백에 다음과 같이 인쇄합니다."},
    {false, "SGS_GLINE", "", 60},
};

}  // namespace

TFormSGSet::TFormSGSet(QWidget* parent)
    : DialogFrame(parent, {.name = "FormSGSet",
                           .caption = QStringLiteral(" 세금계산서"),
                           .key = "SGSet",
                           .top = 190,
                           .left = 280,
                           .border = FrameBorder::Dialog,
                           .formFont = true}) {
  // Read once, before any control is built; the pages below take their first contents from this
  // copy.
  const std::map<std::string, std::string> values = tax::ReadCompanyDocDialogValues();
  // map::at throws std::out_of_range for an absent key, so a wrong key shows up when the dialog
  // opens and not as an empty box.
  auto value = [&](const char* key) { return values.at(key); };
  auto* root = new QVBoxLayout(this);
  pages_ = Control<QTabWidget>("PageControl1");
  root->addWidget(pages_);

  // Adds a tab and returns its empty grid for the caller to fill. Tabs appear in the order of the
  // calls.
  auto page = [&](const char* title) {
    auto* w = new QWidget;
    auto* rows = new QGridLayout(w);
    pages_->addTab(w, QString::fromUtf8(title));
    return rows;
  };
  // Turns a table into controls and records each one under its key, which is how save() finds it
  // again; an entry added to a table needs no further code here or there.
  auto addEntries = [&](QGridLayout* rows, const auto& entries) {
    int line = rows->rowCount();
    for (const Entry& e : entries) {
      if (e.check) {
        auto* b = Control<QCheckBox>(QStringLiteral("CheckBox") + qs(e.key), QString::fromUtf8(e.caption));
        // Only an exact "Y" switches the box on; "N", an empty value or a lower-case "y" leaves it
        // off.
        b->setChecked(value(e.key) == "Y");
        checks_[e.key] = b;
        rows->addWidget(b, line++, 0, 1, 2);
      } else {
        auto* t = Control<TxEdit>(QStringLiteral("Edit") + qs(e.key));
        t->setMaxLength(e.maxBytes);
        t->setText(qs(value(e.key)));
        edits_[e.key] = t;
        rows->addWidget(new QLabel(QString::fromUtf8(e.caption)), line, 0);
        // The line advances only here, after both cells are placed, so label and box share a row.
        rows->addWidget(t, line++, 1);
      }
    }
    // The empty row below the last entry takes the spare height and keeps the entries together at
    // the top.
    rows->setRowStretch(line, 1);
  };

  QGridLayout* forms = page(" 1.양식설정 ");
  forms->addWidget(new QLabel(QStringLiteral("1. 세금계산서에 사용할 양식을 선택하세요.")), 0, 0);
  sform_ = Control<QComboBox>("ComboSForm");
  sform_->addItems({QStringLiteral("벨도르웍스제공 낱장전산용지(A4)"), QStringLiteral("벨도르웍스제공 연속전산용지(2P)"),
                    QStringLiteral("타사제공 전산용지(낱장, A4, 183mmx133mm)"),
                    QStringLiteral("타사제공 전산용지(낱장, A4, 182mmx128mm)")});
  // The stored number is used as a zero-based index, so "2" selects the third form. The order of
  // the items is therefore part of the stored setting, and inserting one in the middle would
  // change what existing values select.
  sform_->setCurrentIndex(static_cast<int>(StrToIntSafe(value("SGS_SFORM"))));
  forms->addWidget(sform_, 1, 0);
  forms->addWidget(new QLabel(QStringLiteral("2. 거래명세서에 사용할 양식을 선택하세요.")), 2, 0);
  gform_ = Control<QComboBox>("ComboGForm");
  gform_->addItems({QStringLiteral("자사제공 낱장전산용지(A4)"), QStringLiteral("자사제공 연속전산용지(2P)")});
  gform_->setCurrentIndex(static_cast<int>(StrToIntSafe(value("SGS_GFORM"))));
  forms->addWidget(gform_, 3, 0);
  forms->setRowStretch(4, 1);
  addEntries(page(" 2.공급자정보 "), kSupplierPage);
  addEntries(page(" 3.기본설정 "), kBasicPage);
  addEntries(page(" 4.하단여백 "), kMarginPage);
  pages_->setCurrentIndex(0);

  // The confirm key runs save(), which closes the dialog itself.
  AddConfirmKeys(this, root, "저장[F12]", [this] { save(); });
}

// Gathers the controls of all pages, whether or not they were opened, and adds the two form
// choices, which have no row in the tables and so must be named here.
void TFormSGSet::save() {
  std::map<std::string, std::string> values;
  for (const auto& [key, box] : checks_) values[key] = box->isChecked() ? "Y" : "N";
  for (const auto& [key, box] : edits_) values[key] = str(box->text());
  values["SGS_SFORM"] = tax::InvoiceFormValue(sform_->currentIndex());
  values["SGS_GFORM"] = tax::StatementFormValue(gform_->currentIndex());
  tax::WriteCompanyDocDialogValues(values);
  // Comes after the write, so a caller that sees the dialog accepted can already read the new
  // settings.
  accept();
}
