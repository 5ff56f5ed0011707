// The partner transactions window (see uQMLstMain.h).
#include "partners/ui/uQMLstMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QTableWidgetItem>
#include <cstdio>
#include <filesystem>

#include "base/ui/DesktopFiles.h"
#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "calendar/ui/uQMCalendar.h"
#include "partners/TransactionPrint.h"
#include "partners/ui/uQMLstSet.h"
#include "partners/ui/uQMScope01.h"
#include "partners/ui/ShownRow.h"
#include "phrases/ui/uQMTable.h"
#include "sheets/sheetexport.h"
#include "xbase/CursorGuard.h"

using qtext::qs;
using qtext::str;

using partners::TransactionRecord;
using R = partners::TransactionRecord;

namespace {

// Maintains the transactions of one partner on a data tab and builds two lists across partners,
// outstanding balances and transactions of a period, which can be exported to a spreadsheet.
// setOwner must come before the window is shown, because showEvent limits the rows to that owner.
// On the data tab enter switches between browsing and editing, ShowTransaction fills the boxes and
// keeps the row image asRead_, and saveRow writes the boxes back. The list tabs read through
// tables of their own, so filling them does not move the data tab's current row.
constexpr const char* kAmountMask = "9,999,999,999,999";

// A key of 0 marks a button without a shortcut. Escape appears twice and is told apart by the
// Editing and Browse conditions.
const std::vector<FunctionKey>& dataKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "신규입력[F2]", "SpeedButtonNew", W::Browse, N::Add, true},
      {Qt::Key_F3, "자료수정[F3]", "SpeedButtonRep", W::Browse, N::Change, true},
      {Qt::Key_F4, "자료삭제[F4]", "SpeedButtonDel", W::Browse, N::Delete, true},
      {Qt::Key_F7, "잔액계산[F7]", "SpeedButtonCal", W::Browse, N::Nothing, true},
      {Qt::Key_F9, "보 고 서[F9]", "SpeedButtonPrt", W::Browse, N::Print, true},
      {0, "환경설정", "SpeedButtonSet", W::Browse, N::Supervisor, true},
      {Qt::Key_F12, "자료저장[F12]", "BitBtnSaveOk", W::Editing, N::Nothing, true},
      {Qt::Key_Escape, "취소[Esc]", "BitBtnSaveCancel", W::Editing, N::Nothing, true},
      {Qt::Key_Escape, "완료[Esc]", "BitBtnExit", W::Browse, N::Nothing, true},
  };
  return keys;
}

// The entry panel's boxes in tab order: field, caption, format, width in bytes.
struct EntryBox {
  const char* field;
  const char* caption;
  // An empty format means free text, and a width of 0 means that no length limit is set. In the
  // table below a box has one or the other.
  const char* format;
  int width;
};
// The order of this table also decides where each box lands in the panel, because buildDataTab
// works out row and column from the position.
const EntryBox kEntryBoxes[] = {
    {R::kDate, "*적요일자", "9999.99.99", 0},        {R::kContent, "*거래내용", "", 52},
    {R::kRemark, "비고사항", "", 52},                {R::kUnitPrice, "거래단가", "999,999,999", 0},
    {R::kVat, "부 가 세", "99,999,999", 0},          {R::kQuantity, "수    량", "999,999", 0},
    {R::kTrade, "거래금액", kAmountMask, 0},         {R::kDeposit, "입금금액", kAmountMask, 0},
    {R::kReceivable, "미수금액", kAmountMask, 0},
};

struct EntryCheck {
  // The key is used both to find the box in boxes_ and as the end of its object name, as in
  // CheckBoxLST02.
  const char* key;
  const char* caption;
};
const EntryCheck kEntryChecks[] = {
    {"LST02", "적요일자를 마지막 적요일자로 자동입력"},
    {"LST12", "거래금액의 10%를 부가세에 자동으로 할당합니다."},
    {"LST06", "거래금액을 입금금액에 자동으로 할당합니다."},
};

// The returned function keeps the bare pointer, so the mask must live as long as the grid. The
// callers pass string literals or kAmountMask, which last for the whole run.
TableModel::CellText masked(const char* mask) {
  return [mask](const xb::Table& t, int field) { return FormatNumberMask(std::to_string(t.getInt(field)), mask); };
}

// buildDataTab sets column widths by position, so inserting or moving a column here means
// adjusting the range there. Positions 3 to 9 are the masked number columns.
std::vector<TableModel::Column> gridColumns() {
  return {{R::kDate, QStringLiteral("적요일자")},
          {R::kContent, QStringLiteral("거래내용")},
          {R::kRemark, QStringLiteral("비고사항")},
          {R::kUnitPrice, QStringLiteral("거래단가"), masked("999,999,999")},
          {R::kVat, QStringLiteral("부가세"), masked("99,999,999")},
          {R::kQuantity, QStringLiteral("수량"), masked("999,999")},
          {R::kTrade, QStringLiteral("거래금액"), masked(kAmountMask)},
          {R::kDeposit, QStringLiteral("입금금액"), masked(kAmountMask)},
          {R::kReceivable, QStringLiteral("미수금액"), masked(kAmountMask)},
          {R::kBalance, QStringLiteral("미수잔액"), masked(kAmountMask)},
          {R::kRemark, QStringLiteral("비고사항")},
          {R::kDate, QStringLiteral("적요일자")},
          {R::kTime, QStringLiteral("적요시간")}};
}

std::int64_t whole(const TxEdit* e) { return StrToIntSafe(str(e->text())); }
QString amountText(std::int64_t v) { return QString::number(v); }

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// Indexed by list number, 0 for the balances and 1 for the period; exportList uses the entry in
// the proposed file name.
const char* const kListNames[] = {"업체미수", "기간거래"};

}  // namespace

TFormQMLstMain::TFormQMLstMain(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMLstMain",
                           .caption = QStringLiteral(" 거래내역"),
                           .key = kPositionKey,
                           .top = 140,
                           .left = 130,
                           .formFont = true}) {
  resize(1000, 640);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  tabs_ = Control<QTabWidget>("PageControl1");
  // The data tab is built first, since it creates grid_, keys_ and state_, which the rest of the
  // constructor and the handlers rely on.
  tabs_->addTab(buildDataTab(), QStringLiteral(" 자료관리 "));
  tabs_->addTab(buildListTab(0), QStringLiteral(" 업체별 미수잔액 "));
  tabs_->addTab(buildListTab(1), QStringLiteral(" 기간별 거래내역 "));
  root->addWidget(tabs_);
  // Connected after the tabs are added, so that building the window does not set off tabChanged
  // before the tables' folder is known.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { tabChanged(i); });
  if (formLayout()) formLayout()->addGrid(grid_->view(), kGridKey);
  keys_->watch();
  // F4, F5 and Esc on the list tabs act on the tab shown; the data tab keeps its own keys.
  installEventFilter(this);
}

TFormQMLstMain::~TFormQMLstMain() = default;

QWidget* TFormQMLstMain::buildDataTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  ownerName_ = Control<QLabel>("StaticTextName");
  v->addWidget(ownerName_);
  grid_ = new RegisterGrid(rows_, gridColumns(), this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  // Amounts of thirteen digits fit their columns until the operator's saved layout says otherwise.
  for (int c = 3; c <= 9; ++c) grid_->view()->setColumnWidth(c, c >= 6 ? 130 : 90);
  grid_->onCurrentChanged([this] {
    // state_ is created at the end of this method, after the grid, hence the test for null. While
    // editing, a move in the grid must leave the typed values alone.
    if (state_ && state_->browsing()) ShowTransaction();
  });
  shown_ = new ShownRow(grid_, rows_, asRead_,
                        {R::saveRule().what,
                         [](const xb::Table& t, const RowAsRead& row) {
                           return TrimBlanks(TextAsRead(t, row, R::kDate) + " " + TextAsRead(t, row, R::kContent));
                         },
                         [this] { ShowTransaction(); }, [this] { return state_ && state_->browsing(); }});
  v->addWidget(grid_->view(), 1);
  v->addLayout(grid_->counterRow());

  auto* lower = new QHBoxLayout;
  entry_ = Control<QGroupBox>("GroupBoxEntry", QStringLiteral("자료조회"));
  auto* g = new QGridLayout(entry_);
  int row = 0;
  for (const EntryBox& b : kEntryBoxes) {
    auto* e = Control<TxEdit>(b.field);
    if (*b.format) e->setTextFormat(QString::fromLatin1(b.format));
    if (b.width) e->setMaxLength(b.width);
    edits_[b.field] = e;
    QWidget* caption;
    if (b.caption[0] == '*') {
      auto* button = CaptionButton(entry_, qs(b.caption));
      // Two boxes have a starred caption: the date opens the calendar, the content opens the
      // phrase list.
      if (std::string(b.field) == R::kDate)
        connect(button, &QPushButton::clicked, this, [this] { pickDate(edits_[R::kDate]); });
      else
        connect(button, &QPushButton::clicked, this, [this] { pickContent(); });
      caption = button;
    } else {
      caption = new QLabel(qs(b.caption));
    }
    // Five boxes go below each other, then a new pair of columns begins. Quantity, at position 5,
    // lands in row 0 and column 2, with its box in column 3.
    const int r = row % 5, c = (row / 5) * 2;
    g->addWidget(caption, r, c);
    g->addWidget(e, r, c + 1);
    e->installEventFilter(this);
    ++row;
  }
  // The tick boxes start below the five rows used by the entry boxes and span all four columns. A
  // sixth row of boxes would collide with them.
  int r = 5;
  for (const EntryCheck& c : kEntryChecks) {
    auto* box = Control<QCheckBox>(QString::fromLatin1("CheckBox") + QString::fromLatin1(c.key), qs(c.caption));
    boxes_[c.key] = box;
    g->addWidget(box, r++, 0, 1, 4);
  }
  lower->addWidget(entry_, 3);
  memo_ = Control<QPlainTextEdit>("MemoQMLST88");
  lower->addWidget(memo_, 2);

  auto* buttons = new QGridLayout;
  keys_ = new FunctionKeys(this, dataKeys());
  keys_->placeButtons(buttons, 2);
  lower->addLayout(buttons);
  v->addLayout(lower);

  // The data tab's keys act only while it is shown; F4 on a list tab fills that list again.
  auto onDataTab = [this](void (TFormQMLstMain::*act)()) {
    return [this, act] {
      if (tabs_->currentIndex() == 0) (this->*act)();
    };
  };
  keys_->setAction("SpeedButtonNew", onDataTab(&TFormQMLstMain::newRow));
  keys_->setAction("SpeedButtonRep", onDataTab(&TFormQMLstMain::changeRow));
  keys_->setAction("SpeedButtonDel", [this] {
    // F4 has two meanings: delete on the data tab, refill on a list tab. Testing the tab here
    // keeps a refill from ever deleting a row.
    if (tabs_->currentIndex() == 0)
      deleteRow();
    else
      fillList(tabs_->currentIndex() - 1);
  });
  keys_->setAction("SpeedButtonCal", onDataTab(&TFormQMLstMain::recalc));
  keys_->setAction("SpeedButtonPrt", onDataTab(&TFormQMLstMain::printStatement));
  keys_->setAction("SpeedButtonSet", [this] { openSettings(); });
  keys_->setAction("BitBtnSaveOk", [this] { saveRow(); });
  keys_->setAction("BitBtnSaveCancel", [this] { cancelRow(); });
  keys_->setAction("BitBtnExit", [this] { close(); });

  // Leaving the price (or clicking the VAT box) applies the VAT rule and the trade amount; leaving VAT or
  // quantity (or clicking the deposit box) the trade amount alone.
  connect(edits_[R::kUnitPrice], &TxEdit::exited, this, [this] { applyAmountRules(true); });
  for (const char* f : {R::kVat, R::kQuantity})
    connect(edits_[f], &TxEdit::exited, this, [this] { applyAmountRules(false); });
  connect(boxes_["LST12"], &QCheckBox::clicked, this, [this] { applyAmountRules(true); });
  connect(boxes_["LST06"], &QCheckBox::clicked, this, [this] { applyAmountRules(false); });

  state_ = std::make_unique<CardState>(entry_);
  // All the boxes are handed over here; the memo is not a TxEdit and is registered separately
  // below.
  for (const auto& [field, e] : edits_) state_->addEdit(e);
  state_->setMemo(memo_);
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  state_->setFocusTargets(grid_->view(), edits_[R::kDate]);
  state_->onChange([this](CardState::State s) {
    keys_->update(s == CardState::State::Browse, folder_);
    entry_->setEnabled(s != CardState::State::Browse);
    // The tabs are locked during an entry, so the operator cannot leave a half-typed row by
    // switching to a list.
    tabs_->tabBar()->setEnabled(s == CardState::State::Browse);
  });
  return page;
}

QWidget* TFormQMLstMain::buildListTab(int which) {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  // The period list alone has date boxes; the balance list takes no period.
  if (which == 1) {
    periodFrom_ = Control<TxEdit>("MaskEditFrom");
    periodTo_ = Control<TxEdit>("MaskEditTo");
    for (TxEdit* e : {periodFrom_, periodTo_}) e->setTextFormat(QStringLiteral("9999.99.99"));
    auto* from = Control<QPushButton>("ButtonFrom", QStringLiteral("부터"));
    auto* to = Control<QPushButton>("ButtonTo", QStringLiteral("까지"));
    connect(from, &QPushButton::clicked, this, [this] { pickDate(periodFrom_); });
    connect(to, &QPushButton::clicked, this, [this] { pickDate(periodTo_); });
    top->addWidget(new QLabel(QStringLiteral("적요일자")));
    top->addWidget(periodFrom_);
    top->addWidget(from);
    top->addWidget(periodTo_);
    top->addWidget(to);
  }
  top->addStretch();
  const char* names[2][3] = {{"ButtonRefresh1", "ButtonExcel1", "ButtonClose1"},
                             {"ButtonRefresh2", "ButtonExcel2", "ButtonClose2"}};
  auto* refresh = Control<QPushButton>(names[which][0], QStringLiteral(" 화면갱신[F4]"));
  auto* excel = Control<QPushButton>(names[which][1], QStringLiteral(" 엑셀로 저장[F5] "));
  auto* closeButton = Control<QPushButton>(names[which][2], QStringLiteral(" 닫기[Esc]"));
  for (auto* b : {refresh, excel, closeButton}) top->addWidget(b);
  connect(refresh, &QPushButton::clicked, this, [this, which] { fillList(which); });
  connect(excel, &QPushButton::clicked, this, [this] { exportList(); });
  connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
  v->addLayout(top);
  auto* table = Control<QTableWidget>(which == 0 ? "GridReceivables" : "GridPeriod");
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(20);
  // fillList and exportList find the table by this same index, which is the tab index less one.
  lists_[which] = table;
  v->addWidget(table, 1);
  return page;
}

// The owner key is built from number and kind together. The kind is also kept by itself, for new
// rows and for the two lists.
void TFormQMLstMain::setOwner(const std::string& number, const std::string& name, const std::string& kind) {
  number_ = number;
  name_ = name;
  kind_ = kind;
  owner_ = partners::TransactionOwnerKey(number, kind);
}

void TFormQMLstMain::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  // Restoring a minimised window also sends a show event, a spontaneous one. Running on would open
  // the table again and reset the tab and the period.
  if (event->spontaneous() || rows_.isOpen()) return;
  folder_ = GetDataPath();
  tabs_->setCurrentIndex(0);
  ownerName_->setText(qs(" " + TrimBlanks(name_)));
  OpenTransactionTable(folder_, rows_, IsAutoSave());
  partners::ShowOwnerTransactions(rows_, owner_);
  grid_->reload();
  // The tick boxes are remembered between uses: they are read here and written back in closeEvent.
  const auto boxes = partners::ReadTransactionEntryBoxes();
  boxes_["LST02"]->setChecked(boxes.keepDate);
  boxes_["LST12"]->setChecked(boxes.vatFromPrice);
  boxes_["LST06"]->setChecked(boxes.depositFromTrade);
  const std::string today = DateToText(clock_::now());
  // The first eight characters are year and month with their dots, so 2024.05.17 gives a period
  // from 2024.05.01 to 2024.05.17.
  periodFrom_->setText(qs(today.substr(0, 8) + "01"));
  periodTo_->setText(qs(today));
  enter(CardState::State::Browse);
}

void TFormQMLstMain::closeEvent(QCloseEvent* event) {
  // A row being edited has to be saved or cancelled first, so the table is never closed under an
  // open entry.
  if (!state_->browsing()) {
    event->ignore();
    return;
  }
  partners::WriteTransactionEntryBoxes(
      {boxes_["LST02"]->isChecked(), boxes_["LST12"]->isChecked(), boxes_["LST06"]->isChecked()});
  DialogFrame::closeEvent(event);
  if (rows_.isOpen()) rows_.close();
  // Reloading after the close makes the grid let go of rows that can no longer be read.
  grid_->model()->reload();
}

bool TFormQMLstMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return DialogFrame::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // The list-tab keys are handled when the window itself receives them; keys that reach an entry
  // box go on to the rules below.
  if (tabs_ && tabs_->currentIndex() > 0 && watched == this) {
    const int which = tabs_->currentIndex() - 1;
    if (key->key() == Qt::Key_F4) return fillList(which), true;
    if (key->key() == Qt::Key_F5) return exportList(), true;
    if (key->key() == Qt::Key_Escape) return close(), true;
  }
  if (isEnter(key) && !state_->browsing()) {
    auto* box = qobject_cast<TxEdit*>(watched);
    // An untouched date is not an empty string: the mask leaves four, two and two blanks around
    // its dots, so the comparison uses exactly that text.
    if (box == edits_[R::kDate] && str(box->text()) == "    .  .  ") return pickDate(box), true;
    // The remark box also leads back to the phrase list as long as the content is blank.
    if ((box == edits_[R::kContent] || box == edits_[R::kRemark]) && IsBlank(str(edits_[R::kContent]->text())))
      return pickContent(), true;
    // Enter on the deposit works out the receivable. There is no return here, so the key goes on
    // to its normal handling.
    if (box == edits_[R::kDeposit]) {
      auto a = amounts();
      partners::ApplyReceivableRule(a);
      showAmounts(a);
    }
  }
  return DialogFrame::eventFilter(watched, event);
}

void TFormQMLstMain::enter(CardState::State state) {
  state_->enter(state);
  if (state == CardState::State::Browse) {
    // Cleared when browsing begins, so that no later save can refer to the row of an earlier
    // change.
    editing_ = 0;
    grid_->reload();
    ShowTransaction();
  }
}

QString TFormQMLstMain::mode() const { return entry_->title(); }

TxEdit* TFormQMLstMain::edit(const char* field) const {
  // Looked up with find, because operator[] would add an empty entry for an unknown field; such a
  // field gives null.
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

QCheckBox* TFormQMLstMain::box(const char* key) const {
  auto it = boxes_.find(key);
  return it == boxes_.end() ? nullptr : it->second;
}

// Shows the current row, or blank and zero values when the table is closed or has no current row
// (record number 0).
void TFormQMLstMain::ShowTransaction() {
  const bool any = rows_.isOpen() && rows_.recNo() != 0;
  const TransactionRecord r = any ? TransactionRecord::read(rows_) : TransactionRecord{};
  // Kept with what the boxes show, so a change saves over what this screen showed whatever walk followed.
  asRead_ = any ? RowAsRead::of(rows_) : RowAsRead{};
  edits_[R::kDate]->setText(qs(r.date));
  edits_[R::kContent]->setText(qs(TrimBlanks(r.content)));
  edits_[R::kRemark]->setText(qs(TrimBlanks(r.remark)));
  edits_[R::kUnitPrice]->setText(amountText(r.unitPrice));
  edits_[R::kVat]->setText(amountText(r.vat));
  edits_[R::kQuantity]->setText(amountText(r.quantity));
  edits_[R::kTrade]->setText(amountText(r.trade));
  edits_[R::kDeposit]->setText(amountText(r.deposit));
  edits_[R::kReceivable]->setText(amountText(r.receivable));
  memo_->setPlainText(qs(r.memo));
  grid_->updateCounter();
}

// Collects the numbers for the amount rules. A blank receivable stays unset, so the rules can tell
// it from an entered zero; the other amounts have no such distinction.
partners::TransactionAmounts TFormQMLstMain::amounts() const {
  partners::TransactionAmounts a;
  a.unitPrice = whole(edits_.at(R::kUnitPrice));
  a.vat = whole(edits_.at(R::kVat));
  a.quantity = whole(edits_.at(R::kQuantity));
  a.trade = whole(edits_.at(R::kTrade));
  a.deposit = whole(edits_.at(R::kDeposit));
  const std::string receivable = str(edits_.at(R::kReceivable)->text());
  if (!IsBlank(receivable)) a.receivable = StrToIntSafe(receivable);
  return a;
}

// Runs the rules over the boxes in a fixed order: the VAT is settled before the trade amount is
// computed, so the computation gets the new VAT. While browsing it does nothing, so leaving a box
// cannot alter the display.
void TFormQMLstMain::applyAmountRules(bool withVat) {
  if (state_->browsing()) return;
  auto a = amounts();
  if (withVat) partners::ApplyVatRule(a, boxes_["LST12"]->isChecked());
  partners::ComputeTradeAmount(a, boxes_["LST06"]->isChecked());
  showAmounts(a);
}

// Price and quantity are not written back; they are what the operator typed. An unset receivable
// empties its box instead of showing 0.
void TFormQMLstMain::showAmounts(const partners::TransactionAmounts& a) {
  edits_[R::kVat]->setText(amountText(a.vat));
  edits_[R::kTrade]->setText(amountText(a.trade));
  edits_[R::kDeposit]->setText(amountText(a.deposit));
  if (a.receivable)
    edits_[R::kReceivable]->setText(amountText(*a.receivable));
  else
    edits_[R::kReceivable]->clear();
}

void TFormQMLstMain::newRow() {
  // The date is read before the boxes are cleared, because NewTransactionDate may carry it over to
  // the new row when LST02 is ticked.
  const std::string shown = str(edits_[R::kDate]->text());
  enter(CardState::State::NewEntry);
  for (auto& [field, e] : edits_) e->clear();
  memo_->clear();
  edits_[R::kDate]->setText(
      qs(partners::NewTransactionDate(boxes_["LST02"]->isChecked(), shown, DateToText(clock_::now()))));
  edits_[R::kDate]->selectAll();
}

void TFormQMLstMain::changeRow() {
  if (!shown_->changeable()) return;
  // The record number is held for saveRow, so the save goes to the row the change began on. enter
  // does not clear it for the Change state.
  editing_ = rows_.recNo();
  enter(CardState::State::Change);
  edits_[R::kDate]->selectAll();
}

// Asks with a question built from the current row, and does nothing on an empty list except show a
// message.
void TFormQMLstMain::deleteRow() {
  if (rows_.recNo() == 0) {
    ShowMessageBox(partners::kNoTransactionToDelete);
    return;
  }
  if (!AskYesNo(partners::DeleteTransactionQuestion(rows_))) return;
  partners::DeleteTransaction(rows_, owner_);
  grid_->reload();
  ShowTransaction();
}

void TFormQMLstMain::recalc() {
  rows_.first();
  partners::RecalcBalance(rows_, owner_);
  grid_->model()->refresh();
  grid_->showCurrent();
  // Shown again last, so that the boxes and asRead_ come from the row as it stands after the
  // recalculation.
  ShowTransaction();
}

// Gathers the boxes into a record and saves it as a new row or over the row named by editing_. The
// window goes back to browsing only after the save has succeeded.
void TFormQMLstMain::saveRow() {
  if (state_->browsing()) return;
  TransactionRecord r;
  r.owner = owner_;
  r.kind = kind_;
  r.date = str(edits_[R::kDate]->text());
  r.content = str(edits_[R::kContent]->text());
  r.remark = str(edits_[R::kRemark]->text());
  r.unitPrice = whole(edits_[R::kUnitPrice]);
  r.vat = whole(edits_[R::kVat]);
  r.quantity = whole(edits_[R::kQuantity]);
  r.trade = whole(edits_[R::kTrade]);
  r.deposit = whole(edits_[R::kDeposit]);
  r.receivable = whole(edits_[R::kReceivable]);
  r.memo = str(memo_->toPlainText());
  const bool newRow = state_->appendsOnSave();
  std::uint32_t at = 0;
  try {
    // The row image is passed for a change only, and only if it was taken from the record being
    // changed; otherwise a null pointer says that there is none.
    at = partners::SaveTransaction(rows_, r, newRow, editing_,
                                   !newRow && asRead_.recno == editing_ ? &asRead_ : nullptr,
                                   boxes_["LST06"]->isChecked());
  } catch (const RowGoneError& gone) {
    // What was typed stays on the screen; the row is not written anywhere.
    ShowMessageBox(gone.what());
    return;
  }
  enter(CardState::State::Browse);
  // enter has reloaded the grid, so the saved row is sought out by its record number, made current
  // and shown.
  rows_.go(at);
  grid_->showCurrent();
  ShowTransaction();
}

// Nothing has been written during the entry, so returning to browsing and refilling the boxes is
// enough.
void TFormQMLstMain::cancelRow() { enter(CardState::State::Browse); }

void TFormQMLstMain::printStatement() {
  TFormQMScope01 scope(this);
  // The dialog can end without a choice in two ways, by its result or by the Cancelled mode, and
  // both stop here.
  if (scope.exec() != QDialog::Accepted || scope.scope().mode == partners::StatementScope::Cancelled) return;
  const auto& s = scope.scope();
  // The report reads the same rows_ that the grid shows, so it has to run inside this call, while
  // the statement filter is in force.
  grid_->runFiltered(partners::StatementFilter(owner_, s), [&] {
    TQMPrtR0 report;
    report.Rows = &rows_;
    report.DataFolder = folder_;
    report.Execute(partners::StatementTitle(name_, s));
  });
  // The report moves through rows_, so the panel and its row image are filled again from the row
  // that is current now.
  ShowTransaction();
}

void TFormQMLstMain::openSettings() {
  TFormQMLstSet dialog(this);
  dialog.exec();
}

void TFormQMLstMain::pickDate(TxEdit* into) {
  // The entry date may change during an entry only; the two period boxes belong to a list tab and
  // have no such limit.
  if (into == edits_[R::kDate] && state_->browsing()) return;
  std::string date;
  // If no date is chosen the box keeps its text, and the focus returns to it in either case.
  if (SelectDate(date)) into->setText(qs(date));
  into->setFocus();
}

void TFormQMLstMain::pickContent() {
  if (state_->browsing()) return;
  PickPhraseInto(edits_[R::kContent], "QMLST03", this);
}

void TFormQMLstMain::tabChanged(int index) {
  // Tab 1 is list 0 and tab 2 is list 1. Each visit fills the list anew, so it shows what has been
  // saved in the meantime.
  if (index > 0) fillList(index - 1);
}

void TFormQMLstMain::FillReceivables() { fillList(0); }
void TFormQMLstMain::FillPeriodList() { fillList(1); }

void TFormQMLstMain::fillList(int which) {
  // Separate table objects are opened for the reading, which leaves the range and position of
  // rows_ untouched.
  xb::Table partnerRows, transactions;
  OpenPartnerTable(folder_, partnerRows, false);
  OpenTransactionTable(folder_, transactions, false);
  const auto rows = which == 0 ? partners::FillReceivables(partnerRows, transactions, kind_)
                               : partners::FillPeriodList(partnerRows, transactions, str(periodFrom_->text()),
                                                          str(periodTo_->text()), kind_);
  const auto& titles = which == 0 ? partners::ReceivableColumns() : partners::PeriodColumns();
  QTableWidget* t = lists_[which];
  // clear also removes the column headings, so they are set again after it.
  t->clear();
  t->setColumnCount(static_cast<int>(titles.size()));
  t->setRowCount(static_cast<int>(rows.size()));
  QStringList heads;
  for (const auto& h : titles) heads << qs(h);
  t->setHorizontalHeaderLabels(heads);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
      auto* item = new QTableWidgetItem(qs(rows[r][c]));
      if (c == 0) item->setBackground(Qt::yellow);
      t->setItem(r, c, item);
    }
  t->resizeColumnsToContents();
  for (int c = 0; c < t->columnCount(); ++c) t->setColumnWidth(c, t->columnWidth(c) + 4);
  if (!rows.empty()) {
    // The last line is selected and takes the focus; with no rows there is nothing to select and
    // the focus stays where it was.
    t->selectRow(static_cast<int>(rows.size()) - 1);
    t->setFocus();
  }
}

// Writes the list as it stands on the screen, headings included, without reading the tables again.
void TFormQMLstMain::exportList() {
  const int which = tabs_->currentIndex() - 1;
  // On the data tab the index comes out as -1, which would reach outside lists_.
  if (which < 0) return;
  QTableWidget* t = lists_[which];
  const std::filesystem::path doc = paths::join(paths::programDir(), "DOC");
  std::error_code ec;
  // The overload with an error code does not throw, so a folder that cannot be made does not end
  // the export here; the operator can still choose another place.
  std::filesystem::create_directories(doc, ec);
  const clock_::Civil now = clock_::toCivil(clock_::now());
  char stamp[32];
  // Two digits each for year, month, day and hour: 17 May 2024 at nine in the morning gives
  // -24-05-17-09.
  std::snprintf(stamp, sizeof stamp, "-%02d-%02d-%02d-%02d", now.year % 100, now.month, now.day, now.hour);
  const std::string proposed = (doc / ("VELDOR-" + std::string(kListNames[which]) + stamp + ".xlsx")).string();
  // The dialog's own overwrite question is turned off, because the question below asks it;
  // otherwise the operator would be asked twice.
  const QString chosen = ChooseSaveFile(this, {}, qs(proposed), QStringLiteral("Excel Files (*.xlsx)"),
                                       QStringLiteral("xlsx"), QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return;
  const std::filesystem::path file = str(chosen);
  if (std::filesystem::exists(file)) {
    char question[1024];
    std::snprintf(question, sizeof question, "파일 %s 이미 존재합니다. 덮어쓰시겠습니까  ?", file.string().c_str());
    if (!AskYesNo(question)) return;
  }
  std::vector<sheet::Row> sheetRows;
  sheet::Row head;
  for (int c = 0; c < t->columnCount(); ++c) head.push_back(str(t->horizontalHeaderItem(c)->text()));
  sheetRows.push_back(head);
  // Sequence numbers, amounts and counts go out as numbers, so that the spreadsheet totals them.
  std::vector<bool> numeric;
  // The decision is made by column title, so changing a heading can also change whether its column
  // goes out as numbers.
  for (const std::string& title : head) numeric.push_back(partners::IsNumberColumn(title));
  for (int r = 0; r < t->rowCount(); ++r) {
    sheet::Row row;
    // A cell without an item becomes an empty string, so that the following cells stay in their
    // columns.
    for (int c = 0; c < t->columnCount(); ++c) row.push_back(t->item(r, c) ? str(t->item(r, c)->text()) : "");
    sheetRows.push_back(std::move(row));
  }
  try {
    sheet::writeXlsx(file, sheetRows, numeric);
  } catch (const std::exception& e) {
    ShowMessageBox(sheet::saveFailedMessage(e));
    return;
  }
  if (AskYesNo("작업을 정상적으로 완료하였습니다.\r\r" + file.string() + " 엑셀파일을 지금 열어보겠습니끼 ?"))
    OpenWithDesktop(file);
}
