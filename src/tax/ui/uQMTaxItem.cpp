// The tax-document entry form: see uQMTaxItem.h.
#include "tax/ui/uQMTaxItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/textnumber.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "base/ui/BoxRules.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "calendar/ui/uQMCalendar.h"
#include "tax/ui/uQMTaxSeek.h"
#include "xbase/Table.h"

using qtext::qs;
using qtext::str;
using namespace tax;

namespace {

// Builds the entry dialog for one tax document and moves its data between the screen and a
// TaxDocument. The constructor creates the boxes, wires their leaving rules and only then calls
// fill(), which needs both in place. While the operator types, a row's price or quantity runs
// through computeAmount(), vatRule() and totals(), each reading its figures back out of the boxes,
// so the boxes are the working copy. collect() turns them into a document for the totals and for
// the save. A changed document is also saved with the snapshots from tookAsRead(), which must
// follow fill() directly; a stale save loads, fills and takes them again.
constexpr const char* kAmountMask = "9,999,999,999";

// One header box. `field` is the key in edits_ and the tail of the control names, maxBytes 0
// leaves the length unset, and `column` counts caption-and-box pairs rather than grid columns.
struct HeaderBox {
  const char* field;
  const char* caption;
  const char* mask;  // "" plain
  int maxBytes;
  bool hangul;
  int row, column;
};
// Boxes are created in this order. The captions of issueDate and partnerNo are empty because the
// constructor makes special ones for them.
const HeaderBox kHeaderBoxes[] = {
    {qmtax::number, " 문서번호", "", 10, false, 0, 0},
    {qmtax::issueDate, "", "9999.99.99", 0, false, 0, 1},
    {qmtax::partnerNo, "", "", 10, false, 0, 2},
    {qmtax::bizNo, "사업자번호", "999-99-99999", 0, false, 1, 0},
    {qmtax::subPlace, "종사업장번호", "999-99-99999", 0, false, 1, 1},
    {qmtax::firm, "업체상호", "", 26, true, 1, 2},
    {qmtax::representative, "대표자명", "", 16, true, 2, 0},
    {qmtax::address1, "사업장주소1", "", 32, true, 2, 1},
    {qmtax::address2, "주소2", "", 32, true, 2, 2},
    {qmtax::businessType, "업태", "", 32, true, 3, 0},
    {qmtax::businessItem, "종목", "", 32, true, 3, 1},
    {qmtax::contact, "담당자명", "", 30, true, 3, 2},
    {qmtax::mobile, "휴대폰", "", 20, false, 4, 0},
    {qmtax::email, "이메일", "", 40, false, 4, 1},
    {qmtax::remark1, "기타1", "", 42, true, 5, 0},
    {qmtax::remark2, "기타2", "", 42, true, 5, 1},
    {qmtax::supply, "공급가", kAmountMask, 0, false, 6, 0},
    {qmtax::vat, "부가세", kAmountMask, 0, false, 6, 1},
    {qmtax::total, "합계", kAmountMask, 0, false, 6, 2},
    {qmtax::owedBefore, "이전미수", kAmountMask, 0, false, 7, 0},
    {qmtax::received, "입금금액", kAmountMask, 0, false, 7, 1},
    {qmtax::balance, "결제잔액", kAmountMask, 0, false, 7, 2},
};

// This is only a hint to the input method: with Latin preferred, Hangul can still be typed.
void setInputLanguage(TxEdit* box, bool hangul) {
  box->setInputMethodHints(hangul ? Qt::ImhNone : Qt::ImhPreferLatin);
}

QString amountText(std::int64_t v) { return QString::number(v); }

}  // namespace

// Both tables are held by reference and must outlive the dialog, while the settings are copied.
// Every entry mode other than "수정" opens a new document.
TFormQMTaxItem::TFormQMTaxItem(xb::Table& taxTable, xb::Table& taxItemTable, const TSGSet& settings,
                               const std::string& entryMode, QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMTaxItem",
                           .caption = QStringLiteral(" 거래내역"),
                           .key = "QMTaxITem",
                           .top = 120,
                           .left = 30,
                           .border = FrameBorder::Dialog,
                           .formFont = true}),
      headers_(taxTable),
      lines_(taxItemTable),
      settings_(settings),
      newMode_(entryMode != "수정") {
  auto* root = new QVBoxLayout(this);
  auto* header = new QGridLayout;
  root->addLayout(header);
  for (const HeaderBox& b : kHeaderBoxes) {
    auto* e = Control<TxEdit>(QStringLiteral("Edit") + qs(b.field));
    if (*b.mask) e->setTextFormat(qs(b.mask));
    if (b.maxBytes) e->setMaxLength(b.maxBytes);
    setInputLanguage(e, b.hangul);
    edits_[b.field] = e;
    QWidget* caption;
    // The string_view compares the characters; comparing two plain char pointers would compare
    // addresses.
    if (std::string_view(b.field) == qmtax::issueDate) {
      auto* pick = Control<QPushButton>("LabelIssueDate", QStringLiteral("*발행일자"));
      pick->setFlat(true);
      // The caption doubles as the date button, so it stays out of the tab order and a click does
      // not move the focus to it.
      pick->setFocusPolicy(Qt::NoFocus);
      connect(pick, &QPushButton::clicked, this, [this] { pickIssueDate(); });
      caption = pick;
    } else if (std::string_view(b.field) == qmtax::partnerNo) {
      partnerLabel_ = Control<QLabel>("LabelPartnerNo", QStringLiteral("업체번호"));
      caption = partnerLabel_;
    } else {
      caption = Control<QLabel>(QStringLiteral("Label") + qs(b.field), qs(b.caption));
    }
    // A pair takes two grid columns: column 2 puts its caption in grid column 4 and its box in 5.
    header->addWidget(caption, b.row, b.column * 2);
    header->addWidget(e, b.row, b.column * 2 + 1);
  }
  edits_[qmtax::subPlace]->setFocusPolicy(Qt::ClickFocus);  // out of the tab order
  bizError_ = Control<QLabel>("LabelBizError", QStringLiteral("사업자등록번호에 오류가 있습니다"));
  subError_ = Control<QLabel>("LabelSubError", QStringLiteral("사업자등록번호에 오류가 있습니다"));
  for (QLabel* l : {bizError_, subError_}) {
    l->setStyleSheet(QStringLiteral("color: red"));
    l->hide();
  }
  // Row 4 of the table holds only mobile and email, in grid columns 0 to 3, so columns 4 and 5 are
  // free for the two warnings.
  header->addWidget(bizError_, 4, 4);
  header->addWidget(subError_, 4, 5);
  // Leaving the box only shows or hides the warning; saveDocument() does not look at it.
  connect(edits_[qmtax::bizNo], &TxEdit::exited, this,
          [this] { bizError_->setVisible(!IsValidBizNo(str(edits_[qmtax::bizNo]->text()))); });
  connect(edits_[qmtax::subPlace], &TxEdit::exited, this,
          [this] { subError_->setVisible(!IsValidBizNo(str(edits_[qmtax::subPlace]->text()))); });
  connect(edits_[qmtax::number], &TxEdit::exited, this,
          [this] { edits_[qmtax::number]->setText(qs(TaxNumberText(str(edits_[qmtax::number]->text())))); });
  // Return opens the calendar only while the date is blank; a date already typed is left alone.
  connect(edits_[qmtax::issueDate], &QLineEdit::returnPressed, this, [this] {
    if (IsBlank(str(edits_[qmtax::issueDate]->text()))) pickIssueDate();
  });
  // The balance is worked out when one of these boxes is left. Row changes rewrite the total
  // through totals(), which does not touch the balance.
  for (const char* f : {qmtax::total, qmtax::owedBefore, qmtax::received})
    connect(edits_[f], &TxEdit::exited, this, [this] { balanceLeft(); });

  auto* choices = new QHBoxLayout;
  root->addLayout(choices);
  issueKind_ = Control<QComboBox>("ComboIssueKind");
  issueKind_->addItems({QStringLiteral("영수"), QStringLiteral("청구"), QStringLiteral("제외")});
  payment_ = Control<QComboBox>("ComboPayment");
  payment_->addItems({QString(), QStringLiteral("현금"), QStringLiteral("수표"), QStringLiteral("어음"),
                      QStringLiteral("외상")});
  state_ = Control<QComboBox>("ComboState");
  showState(QString::fromUtf8(kStatePlanned));
  choices->addWidget(new QLabel(QStringLiteral("발행구분")));
  choices->addWidget(issueKind_);
  choices->addWidget(new QLabel(QStringLiteral("결제구분")));
  choices->addWidget(payment_);
  choices->addWidget(new QLabel(QStringLiteral("전자발행상태")));
  choices->addWidget(state_);
  choices->addStretch(1);

  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(1);
  root->addLayout(grid);
  const char* titles[] = {"", "거래일자", "품      목", "규   격", "단   가", "수  량", "단 위", "공급가액", "포함", "부가세액"};
  for (int c = 0; c < 10; ++c) grid->addWidget(new QLabel(QString::fromUtf8(titles[c])), 0, c);
  // Rows are numbered from 1 on the screen and in the control names, but stored from 0: row 1 is
  // rows_[0] and its price box is EditPrice1.
  for (int n = 1; n <= kMaxLines; ++n) {
    Row& r = rows_[static_cast<std::size_t>(n - 1)];
    auto make = [&](const char* name, const char* mask, int bytes) {
      auto* e = Control<TxEdit>(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(n));
      if (*mask) e->setTextFormat(qs(mask));
      if (bytes) e->setMaxLength(bytes);
      e->setProperty("row", n);
      return e;
    };
    r.date = make("EditDate", "9999.99.99", 0);
    r.item = make("EditItem", "", 20);
    r.standard = make("EditSpec", "", 12);
    r.price = make("EditPrice", "9,999,999,999", 0);  // ten digits: the limit and one beyond it
    r.quantity = make("EditQuantity", "9,999,999", 0);
    r.unit = make("EditUnit", "", 12);
    r.amount = make("EditAmount", kAmountMask, 0);
    // The amount comes only from computeAmount() or a loaded document, so the operator can neither
    // type in it nor tab to it.
    r.amount->setReadOnly(true);
    r.amount->setFocusPolicy(Qt::NoFocus);
    r.included = Control<QCheckBox>(QStringLiteral("CheckIncluded%1").arg(n));
    r.vat = make("EditVat", "999,999,999", 0);
    for (TxEdit* masked : {r.date, r.price, r.quantity, r.amount, r.vat}) KeepMaskVisible(masked);
    setInputLanguage(r.item, settings_.SGS_HANName == "Y");
    setInputLanguage(r.standard, settings_.SGS_HANSpec == "Y");
    grid->addWidget(new QLabel(QString::number(n)), n, 0);
    QWidget* cells[] = {r.date, r.item, r.standard, r.price, r.quantity, r.unit, r.amount, r.included, r.vat};
    for (int c = 0; c < 9; ++c) grid->addWidget(cells[c], n, c + 1);
    // The row number is captured by value because the loop variable is gone by the time the signal
    // fires.
    connect(r.price, &TxEdit::exited, this, [this, n] { priceLeft(n); });
    connect(r.quantity, &TxEdit::exited, this, [this, n] { quantityLeft(n); });
    // toggled also fires when code changes the box, which fill() relies on; clicked would miss
    // those changes.
    connect(r.included, &QCheckBox::toggled, this, [this, n] { vatRule(n); });
    // A line is mostly of the document's own day: entering an empty line date offers the issue date.
    connect(r.date, &TxEdit::entered, this, [this, n] {
      const Row& row = rows_[static_cast<std::size_t>(n - 1)];
      if (IsBlank(str(row.date->text()))) row.date->setText(edits_[qmtax::issueDate]->text());
    });
    // An item can be typed without passing through the date box, or after its date was cleared.
    // The row then still gets the issue date; a date already there is kept.
    connect(r.item, &TxEdit::exited, this, [this, n] {
      const Row& row = rows_[static_cast<std::size_t>(n - 1)];
      if (!IsBlank(str(row.item->text())) && IsBlank(str(row.date->text())))
        row.date->setText(edits_[qmtax::issueDate]->text());
    });
  }
  root->addWidget(new QLabel(QStringLiteral("품목을 공백으로 저장하면 목록에서 자동으로 삭제됩니다.")));

  keys_ = new FunctionKeys(this, {{Qt::Key_F12, "자료저장[F12]", "ButtonSave"},
                                  {Qt::Key_Escape, "저장취소[Esc]", "ButtonCancel"},
                                  {0, "세금계산서 발행내역", "ButtonEarlier"},
                                  {0, "사업자 정보", "ButtonBizInfo"}});
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 4);
  root->addLayout(buttons);
  keys_->setAction("ButtonSave", [this] { saveDocument(); });
  // Disabling the button first makes saveDocument() return at once if it is called while the
  // dialog closes. save_ is set further down, which works because the lambda reads the member when
  // it runs.
  keys_->setAction("ButtonCancel", [this] {
    save_->setEnabled(false);
    reject();
  });
  keys_->setAction("ButtonEarlier", [this] { copyEarlier(); });
  keys_->update(true, {});
  keys_->watch();
  save_ = keys_->button("ButtonSave");
  keys_->button("ButtonEarlier")->setToolTip(QStringLiteral("이전에 발행한 세금계산서 자료에서 사업자정보를 가져옵니다."));
  keys_->button("ButtonBizInfo")->setEnabled(false);

  if (newMode_) {
    fill(NewTaxDocument(headers_));
  } else {
    // The caller has placed the header table on the row to change. Its record number is kept
    // because a save and a stale reload must find this same row later, wherever the table stands
    // by then.
    own_ = headers_.recNo();
    const TaxDocument doc = LoadTaxDocument(headers_, lines_);
    oldNumber_ = doc.header.number;
    fill(doc);
    // This must come after fill(), since one of the snapshots is read back from the boxes.
    tookAsRead(doc);
    // "Y" locks the number of an existing document; a new one can still be given any number here.
    if (settings_.SGS_ChangeNo == "Y") {
      TxEdit* no = edits_[qmtax::number];
      no->setReadOnly(true);
      no->setFocusPolicy(Qt::NoFocus);
      no->setColor(QColor(0xeb, 0xeb, 0xeb));
    }
  }
  edits_[qmtax::number]->setFocus();
}

// Strips the mask's separators before converting, so "1,234,500" becomes 1234500.
std::int64_t TFormQMTaxItem::number(const TxEdit* e) const { return StrToIntSafe(DigitsOnly(str(e->text()), true)); }

// Puts a document on the form, replacing whatever was there. The order matters: stored amounts
// first, then the rows, and the VAT boxes last, because a box that changes state recalculates from
// the rows and overwrites the header sums.
void TFormQMTaxItem::fill(const TaxDocument& doc) {
  const TaxRecord& h = doc.header;
  const std::pair<const char*, const std::string*> texts[] = {
      {qmtax::number, &h.number},         {qmtax::issueDate, &h.issueDate},   {qmtax::partnerNo, &h.partnerNo},
      {qmtax::bizNo, &h.bizNo},           {qmtax::subPlace, &h.subPlace},     {qmtax::firm, &h.firm},
      {qmtax::representative, &h.representative}, {qmtax::address1, &h.address1}, {qmtax::address2, &h.address2},
      {qmtax::businessType, &h.businessType}, {qmtax::businessItem, &h.businessItem}, {qmtax::contact, &h.contact},
      {qmtax::mobile, &h.mobile},         {qmtax::email, &h.email},           {qmtax::remark1, &h.remark1},
      {qmtax::remark2, &h.remark2},
  };
  for (const auto& [f, v] : texts) edits_[f]->setText(qs(*v));
  const std::pair<const char*, std::int64_t> amounts[] = {
      {qmtax::supply, h.supply},         {qmtax::vat, h.vat},           {qmtax::total, h.total},
      {qmtax::owedBefore, h.owedBefore}, {qmtax::received, h.received}, {qmtax::balance, h.balance}};
  for (const auto& [f, v] : amounts) edits_[f]->setText(amountText(v));
  issueKind_->setCurrentText(qs(h.issueKind));
  payment_->setCurrentText(qs(h.payment));
  showState(qs(h.state));
  // This caption is the form's only record of the partner kind: collect() compares its text to get
  // the kind back. The wording must stay identical here, in collect() and in copyEarlier().
  partnerLabel_->setText(h.partnerKind == kManagementNumberKind ? QStringLiteral("관리번호") : QStringLiteral("업체번호"));
  for (int n = 1; n <= kMaxLines; ++n) {
    const TaxEntryRow& d = doc.rows[static_cast<std::size_t>(n - 1)];
    Row& r = rows_[static_cast<std::size_t>(n - 1)];
    r.date->setText(qs(d.date));
    r.item->setText(qs(d.item));
    r.standard->setText(qs(d.standard));
    // A row without an item shows an empty price even if one is stored, one way the rows as shown
    // can differ from the rows as read.
    r.price->setText(IsBlank(d.item) ? QString() : amountText(d.price));
    r.quantity->setText(amountText(d.quantity));
    r.unit->setText(qs(d.unit));
    r.amount->setText(amountText(d.amount));
    r.vat->setText(amountText(d.vat));
  }
  // Checking a box runs the row's VAT rule and the totals as a click does, once every row is in.
  for (int n = 1; n <= kMaxLines; ++n) row(n).included->setChecked(doc.rows[static_cast<std::size_t>(n - 1)].vatIncluded);
}

// Reads the whole form without changing it. Texts are taken as the boxes show them and amounts as
// integers. It touches every header box, list and row, so it can run only after the constructor
// has made them all.
TaxDocument TFormQMTaxItem::collect() const {
  TaxDocument doc;
  TaxRecord& h = doc.header;
  auto text = [this](const char* f) { return str(edits_.at(f)->text()); };
  h.number = text(qmtax::number);
  h.issueDate = text(qmtax::issueDate);
  h.partnerNo = text(qmtax::partnerNo);
  h.bizNo = text(qmtax::bizNo);
  h.subPlace = text(qmtax::subPlace);
  h.firm = text(qmtax::firm);
  h.representative = text(qmtax::representative);
  h.address1 = text(qmtax::address1);
  h.address2 = text(qmtax::address2);
  h.businessType = text(qmtax::businessType);
  h.businessItem = text(qmtax::businessItem);
  h.contact = text(qmtax::contact);
  h.mobile = text(qmtax::mobile);
  h.email = text(qmtax::email);
  h.remark1 = text(qmtax::remark1);
  h.remark2 = text(qmtax::remark2);
  // The header sums are taken from their own boxes, not added up from the rows, so a figure typed
  // there is saved unless a later row calculation overwrites it.
  h.supply = number(edits_.at(qmtax::supply));
  h.vat = number(edits_.at(qmtax::vat));
  h.total = number(edits_.at(qmtax::total));
  h.owedBefore = number(edits_.at(qmtax::owedBefore));
  h.received = number(edits_.at(qmtax::received));
  h.balance = number(edits_.at(qmtax::balance));
  h.issueKind = str(issueKind_->currentText());
  h.payment = str(payment_->currentText());
  h.state = str(state_->currentText());
  h.partnerKind = partnerLabel_->text() == QStringLiteral("관리번호") ? kManagementNumberKind : kPartnerNumberKind;
  for (int n = 1; n <= kMaxLines; ++n) {
    const Row& r = rows_[static_cast<std::size_t>(n - 1)];
    TaxEntryRow& d = doc.rows[static_cast<std::size_t>(n - 1)];
    d.date = str(r.date->text());
    d.item = str(r.item->text());
    d.standard = str(r.standard->text());
    d.price = number(r.price);
    d.quantity = number(r.quantity);
    d.unit = str(r.unit->text());
    d.amount = number(r.amount);
    d.vatIncluded = r.included->isChecked();
    d.vat = number(r.vat);
  }
  return doc;
}

// An accepted price stays as typed. A refused one becomes 0, and computeAmount() then reads that 0
// from the box, so the amount, VAT and totals follow the corrected value.
void TFormQMTaxItem::priceLeft(int n) {
  const Row& r = row(n);
  const LimitedValue p = LimitPrice(number(r.price));
  // The refused value goes before the message shows: the box takes the focus from wherever the user
  // went, and that box's leaving must find the price already 0.
  if (p.message) {
    r.price->setText(QStringLiteral("0"));
    ShowMessageBox(p.message);
  }
  computeAmount(n);
}

void TFormQMTaxItem::quantityLeft(int n) {
  const Row& r = row(n);
  const LimitedValue q = LimitQuantity(number(r.quantity));
  // As in priceLeft(), the 0 must be in place before the message moves the focus.
  if (q.message) {
    r.quantity->setText(QStringLiteral("0"));
    ShowMessageBox(q.message);
  }
  computeAmount(n);
}

// Works from the boxes, so any correction must be written to them first. Whatever value RowAmount
// returns is shown, even when it comes with a message, and the VAT and totals are then rebuilt on
// it.
void TFormQMTaxItem::computeAmount(int n) {
  const Row& r = row(n);
  const LimitedValue a = RowAmount(number(r.price), number(r.quantity));
  if (a.message) ShowMessageBox(a.message);
  r.amount->setText(amountText(a.value));
  vatRule(n);
}

// Recalculates the VAT from the amount and the box, replacing any VAT typed by hand in this row.
void TFormQMTaxItem::vatRule(int n) {
  const Row& r = row(n);
  r.vat->setText(amountText(RowVat(number(r.amount), r.included->isChecked(), settings_)));
  totals();
}

// Adds up all rows as they stand in the boxes, not just the row that changed, and overwrites
// supply, VAT and total, including figures typed there.
void TFormQMTaxItem::totals() {
  const TaxTotals t = ComputeTotals(collect().rows);
  edits_[qmtax::supply]->setText(amountText(t.supply));
  edits_[qmtax::vat]->setText(amountText(t.vat));
  edits_[qmtax::total]->setText(amountText(t.total));
}

// The balance already shown is one of the inputs, so the result need not depend on the other three
// figures alone.
void TFormQMTaxItem::balanceLeft() {
  const std::int64_t b = RecomputeBalance(number(edits_[qmtax::total]), number(edits_[qmtax::owedBefore]),
                                          number(edits_[qmtax::received]), number(edits_[qmtax::balance]));
  edits_[qmtax::balance]->setText(amountText(b));
}

void TFormQMTaxItem::pickIssueDate() {
  std::string date;
  // Closing the calendar without a choice keeps the old date. Row dates already filled in do not
  // follow a new issue date.
  if (SelectDate(date)) edits_[qmtax::issueDate]->setText(qs(date));
}

void TFormQMTaxItem::copyEarlier() {
  TFormQMTaxSeek seek(0, {}, this);
  if (seek.exec() != QDialog::Accepted) return;
  // The record belongs to the search dialog, so it is used only while `seek` is alive in this
  // method.
  const TaxRecord& found = seek.found();
  // Only the partner's details and the two remarks are taken over; the number, issue date,
  // amounts, state and item rows of this document stay.
  const std::pair<const char*, const std::string*> copied[] = {
      {qmtax::partnerNo, &found.partnerNo}, {qmtax::bizNo, &found.bizNo},       {qmtax::firm, &found.firm},
      {qmtax::representative, &found.representative}, {qmtax::address1, &found.address1},
      {qmtax::address2, &found.address2},   {qmtax::businessType, &found.businessType},
      {qmtax::businessItem, &found.businessItem}, {qmtax::remark1, &found.remark1},
      {qmtax::remark2, &found.remark2},     {qmtax::contact, &found.contact},   {qmtax::mobile, &found.mobile},
      {qmtax::email, &found.email},         {qmtax::subPlace, &found.subPlace},
  };
  for (const auto& [f, v] : copied) edits_[f]->setText(qs(*v));
  // Any kind other than kPartnerNumberKind is taken over as a management number.
  partnerLabel_->setText(found.partnerKind == kPartnerNumberKind ? QStringLiteral("업체번호") : QStringLiteral("관리번호"));
}

void TFormQMTaxItem::tookAsRead(const TaxDocument& loaded) {
  // The header row stands where LoadTaxDocument read it.
  asRead_ = RowAsRead::of(headers_);
  rowsAsRead_ = loaded.rows;
  // Read from the boxes because showing a row can alter it. If a stored VAT of 999 appears as
  // 1,000 after its box was ticked by fill(), the shown row holds 1,000, and an untouched 1,000 at
  // save time is not mistaken for the operator's change.
  rowsAsShown_ = collect().rows;
}

void TFormQMTaxItem::saveDocument() {
  // The button's state is also the guard for F12: during a running save, or after cancelling, a
  // further call does nothing.
  if (!save_->isEnabled()) return;
  TaxDocument doc = collect();
  TaxSaveRequest request;
  request.newDocument = newMode_;
  request.own = own_;
  request.oldNumber = oldNumber_;
  request.lockWait = headers_.lockWait();
  // The snapshots go along only if they were taken from the row being saved. The request holds
  // pointers to members, which stay valid throughout the call.
  if (!newMode_ && asRead_.recno == own_) {
    request.asRead = &asRead_;
    request.rowsAsRead = &rowsAsRead_;
    request.rowsAsShown = &rowsAsShown_;
  }
  // Stays off while the save runs. Each path that leaves the form open switches it on again; after
  // a successful save it stays off because the dialog closes.
  save_->setEnabled(false);
  TaxSaveResult r;
  try {
    r = SaveTaxDocument(headers_, lines_, doc, request);
  } catch (const std::exception& refused) {
    // A document removed meanwhile, the numbering lock another desk holds, a table that cannot be written:
    // said here, and what was typed stays on the form to be saved again.
    save_->setEnabled(true);
    ShowMessageBox(refused.what());
    return;
  }
  if (r.outcome == TaxSaveResult::Outcome::Saved) {
    // Leaves the shared header table on the saved row, so the caller finds it there, also for a
    // new document.
    headers_.go(r.recno);
    accept();
    return;
  }
  save_->setEnabled(true);
  if (r.outcome == TaxSaveResult::Outcome::Stale) {
    // The stored document as it now stands; one deleted meanwhile leaves nothing to edit.
    if (!headers_.go(own_) || headers_.isDeleted()) {
      reject();
      return;
    }
    const TaxDocument stored = LoadTaxDocument(headers_, lines_);
    // The stored number may have changed too, and the next save must start from the current one.
    // The record number stays the same, and what the operator had typed is replaced by the stored
    // document.
    oldNumber_ = stored.header.number;
    fill(stored);
    tookAsRead(stored);
    edits_[qmtax::number]->setFocus();
    return;
  }
  // For any other outcome the form keeps its contents and the number is selected for retyping. It
  // is taken from `doc`, which was handed to the save, rather than from the box.
  edits_[qmtax::number]->setText(qs(doc.header.number));
  edits_[qmtax::number]->selectAll();
  edits_[qmtax::number]->setFocus();
}

void TFormQMTaxItem::showState(const QString& state) {
  // The states an operator may set, and the sending run's own: a document saved while its state is one
  // the list does not offer keeps that state, never the first of the list.
  state_->clear();
  for (const char* offered : {kStatePlanned, kStateLinked, kStateUpdate, kStateNoIssue, kStateSending, kStateUpdating})
    state_->addItem(QString::fromUtf8(offered));
  // Without this, setCurrentText would find no match and leave the first entry selected. An empty
  // state is not in the list either, so it gets an empty entry and is saved back as empty.
  if (state_->findText(state) < 0) state_->addItem(state);
  state_->setCurrentText(state);
}
