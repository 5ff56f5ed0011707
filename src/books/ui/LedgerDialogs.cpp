// The ledgers' list, picker, search, order chooser and the bank settings: see LedgerDialogs.h. The three
// members of each family differ only in the rows of the tables below.
#include "books/ui/LedgerDialogs.h"

#include "base/MessageBox.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/BoxRules.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/qtext.h"
#include "books/BankLedger.h"
#include "calendar/ui/uQMCalendar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QBoxLayout>

using books::LedgerRecord;
using books::LedgerKind;
using qtext::qs;
using qtext::str;

namespace {

// Builds the dialogs around the bank, loan and card ledgers from one table of captions, places and
// fields, chosen by LedgerKind. TFormLedgerData edits a name list: its CardState says whether the
// card is browsing, adding or changing, the keys follow that state, and a save goes through
// SaveListRow together with the row as it was shown. TFormLedgerSeek picks a name from the same
// list, the order and search dialogs only supply settings to their shared bases, and TFormBankStat
// writes the bank settings.
constexpr quint32 kLightBlue = 0xFAEDDA;

// The key a dialog's layout goes by and its default position.
struct Place {
  const char* key;
  int top, left;
};

// The numbers in trimmed, gridColumns and seekColumns are positions in the family's listFields, so
// reordering those fields means changing these lists too. The cards' grid order 0, 1, 2, 4, 5, 6,
// 3, for example, puts field 3 last.
struct FamilyDialogs {
  const char* listCaption;
  Place list;
  const char* saveCaption;
  const char* cancelCaption;
  std::vector<int> trimmed;      // list fields shown trimmed in the card
  std::vector<int> gridColumns;  // list fields in grid order
  const char* seekCaption;
  Place seek;
  std::vector<int> seekColumns;
  const char* seekFirstHeading;  // empty: the field's caption
  // Passed to OpenLedgerList by the picker; the list dialog passes true for every family.
  bool seekAutoSave;
  Place found;
  Place sort;
  std::vector<SortOrderDialog::Item> sortItems;
};

// The kind's numeric value is the row's index, so the rows must stand in LedgerKind's order. The
// table is static, which keeps the returned reference valid.
const FamilyDialogs& dialogs(LedgerKind kind) {
  static const FamilyDialogs all[] = {
      {" 은행자료", {"BankData", 120, 12}, "자료저장[F12]", "저장취소[Esc]", {0, 1, 2, 3, 6}, {0, 1, 2, 3, 4, 5, 6},
       " 은행찾기", {"BankSeek", 270, 24}, {0, 1, 2, 3, 4, 5, 6}, "", true, {"BankFound", 250, 320},
       {"BankSort", 280, 450},
       {{QStringLiteral("1.적요일자순"), LedgerRecord::kDate}, {QStringLiteral("2.적요순"), LedgerRecord::kText},
        {QStringLiteral("3.거래은행순"), LedgerRecord::kName}}},
      {" 대출자료", {"LentData", 220, 150}, "저장[F12]", "취소[Esc]", {}, {0, 1, 2, 3, 4, 5}, " 대출찾기",
       {"LentSeek", 300, 320}, {0, 1, 2, 3, 4, 5}, "적요", false, {"LentFound", 320, 280}, {"LentSort", 350, 420},
       {{QStringLiteral("적요일자순"), LedgerRecord::kDate}, {QStringLiteral("거래은행순"), LedgerRecord::kName}}},
      {" 카드자료", {"CardData", 120, 12}, "자료저장[F12]", "저장취소[Esc]", {0, 1, 2}, {0, 1, 2, 4, 5, 6, 3},
       " 카드찾기", {"CardSeek", 280, 350}, {0, 1, 2}, "", false, {"CardFound", 280, 320}, {"CardSort", 300, 450},
       {{QStringLiteral("1.적요일자순"), LedgerRecord::kDate}, {QStringLiteral("2.거래카드순"), LedgerRecord::kName}}},
  };
  return all[static_cast<int>(kind)];
}

std::vector<TableModel::Column> listColumns(LedgerKind kind, const std::vector<int>& fields,
                                            const char* firstHeading = "") {
  const auto& listFields = books::Family(kind).listFields;
  std::vector<TableModel::Column> columns;
  for (int i : fields) {
    const books::ListField& f = listFields[static_cast<std::size_t>(i)];
    // columns is empty only for the first field, so firstHeading replaces that caption alone, as
    // with "적요" in the loan picker.
    const QString heading = (columns.empty() && *firstHeading) ? QString::fromUtf8(firstHeading)
                                                                : QString::fromUtf8(f.caption);
    columns.emplace_back(f.field, heading, f.number ? AmountCellText() : TableModel::CellText{});
  }
  return columns;
}

}  // namespace

// The label takes the place of the grid's own counter, which is hidden; its text is the caller's
// to fill.
QLabel* AddRecordLabel(QBoxLayout* root, RegisterGrid* grid, QWidget* window) {
  auto* row = new QHBoxLayout;
  row->addWidget(grid->navigator());
  row->addStretch(1);
  auto* label = Control<QLabel>("LabelCount", {}, window);
  row->addWidget(label);
  grid->counter()->hide();
  root->addLayout(row);
  return label;
}

// ---- the name list ----

TFormLedgerData::TFormLedgerData(LedgerKind kind, QWidget* parent)
    : DialogFrame(parent, {.name = "FormLedgerData", .caption = QString::fromUtf8(dialogs(kind).listCaption),
                           .key = dialogs(kind).list.key, .top = dialogs(kind).list.top,
                           .left = dialogs(kind).list.left, .border = FrameBorder::Sizeable, .formFont = true}),
      kind_(kind),
      family_(books::Family(kind)) {
  const FamilyDialogs& d = dialogs(kind);
  resize(760, 520);
  auto* root = new QVBoxLayout(this);
  grid_ = new RegisterGrid(list_, listColumns(kind, d.gridColumns), this);
  grid_->view()->setObjectName(QStringLiteral("DBGridData"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ShowGridLayoutMenu(grid_->view(), at, [this] { formLayout()->resetGrids(); });
  });
  // The grid exists before state_ does, hence the null test. During an edit a change of row must
  // not overwrite what is in the boxes.
  grid_->onCurrentChanged([this] {
    if (state_ && state_->browsing()) showRow();
  });
  root->addWidget(grid_->view(), 1);
  count_ = AddRecordLabel(root, grid_, this);

  card_ = Control<QGroupBox>("GroupBoxItem", {}, this);
  auto* fields = new QGridLayout(card_);
  int n = 0;
  // edits_ gets one box per list field in the same order; showRow and SaveRow match boxes and
  // values by that index.
  for (const books::ListField& f : family_.listFields) {
    auto* e = Control<TxEdit>(QStringLiteral("xEdit") + QString::fromLatin1(f.field), {}, card_);
    if (*f.mask) e->setTextFormat(f.number ? QStringLiteral(",999") : QString::fromLatin1(f.mask));
    // An amount is as wide as its mask shows it (QML05's ten digits with their separators).
    e->setMaxLength(f.number ? static_cast<int>(std::string_view(f.mask).size()) : f.width);
    // Four fields to a line, each caption above its box: the sixth field, n = 5, has its caption
    // at row 2, column 1 and its box at row 3.
    const int row = n / 4 * 2, col = n % 4;
    // A field with a picker label gets a button that opens the calendar, and the event filter that
    // does the same on Enter.
    if (*f.pickerLabel) {
      QPushButton* caption = CaptionButton(card_, QString::fromUtf8(f.pickerLabel));
      connect(caption, &QPushButton::clicked, this, [this, e] {
        if (state_->browsing()) return;
        std::string date = str(e->text());
        // A calendar closed without a choice leaves the box as it was.
        if (SelectDate(date)) e->setText(qs(date));
      });
      fields->addWidget(caption, row, col);
      e->installEventFilter(this);
    } else {
      fields->addWidget(new QLabel(QString::fromUtf8(f.caption), card_), row, col);
    }
    fields->addWidget(e, row + 1, col);
    edits_.push_back(e);
    ++n;
  }
  root->addWidget(card_);

  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  // Escape is listed twice, as cancel while editing and as exit while browsing. Both entries call
  // CancelOrClose, which decides by the state.
  keys_ = new FunctionKeys(this, {{Qt::Key_F2, "신규입력[F2]", "SpeedButtonAdd", W::Browse, N::Add, true},
                                  {Qt::Key_F3, "자료수정[F3]", "SpeedButtonRep", W::Browse, N::Change, true},
                                  {Qt::Key_F4, "자료삭제[F4]", "SpeedButtonDel", W::Browse, N::Delete, true},
                                  {Qt::Key_F12, d.saveCaption, "BitBtnSaveOk", W::Editing, N::Nothing, true},
                                  {Qt::Key_Escape, d.cancelCaption, "BitBtnSaveCancel", W::Editing, N::Nothing, true},
                                  {Qt::Key_Escape, "작업완료[Esc]", "BitBtnExit", W::Browse, N::Nothing, true}});
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 6);
  root->addLayout(buttons);
  keys_->setAction("SpeedButtonAdd", [this] { NewRow(); });
  keys_->setAction("SpeedButtonRep", [this] { ChangeRow(); });
  keys_->setAction("SpeedButtonDel", [this] { DeleteRow(); });
  keys_->setAction("BitBtnSaveOk", [this] { SaveRow(); });
  keys_->setAction("BitBtnSaveCancel", [this] { CancelOrClose(); });
  keys_->setAction("BitBtnExit", [this] { CancelOrClose(); });

  // Set up after the boxes, the grid and the keys, since it is given the first two and its change
  // callback uses the third.
  state_ = std::make_unique<CardState>(card_);
  for (TxEdit* e : edits_) state_->addEdit(e);
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  state_->setFocusTargets(grid_->view(), edits_.front());
  // folder_ is read at the time of the change, so it is the value showEvent has set by then.
  state_->onChange([this](CardState::State s) { keys_->update(s == CardState::State::Browse, folder_); });
  keys_->watch();
  formLayout()->addGrid(grid_->view());
}

TFormLedgerData::~TFormLedgerData() = default;

void TFormLedgerData::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  folder_ = GetDataPath();
  // A repeated show finds the list open and keeps its row; after a close the list is opened
  // afresh.
  if (!list_.isOpen()) {
    books::OpenLedgerList(kind_, folder_, list_, true);
    list_.setIndexOrder(1);
    grid_->reload();
    grid_->goToRow(0);
  }
  updateCount();
  enter(CardState::State::Browse);
}

void TFormLedgerData::closeEvent(QCloseEvent* event) {
  DialogFrame::closeEvent(event);
  if (list_.isOpen()) list_.close();
}

void TFormLedgerData::updateCount() {
  const int row = grid_->model()->currentRow();
  // Rows count from 0, so row 4 of 20 shows as "5 / 20".
  count_->setText(QStringLiteral("%1 / %2").arg(row + 1).arg(grid_->model()->rowCount()));
}

void TFormLedgerData::showRow() {
  // The row as read is kept from the moment the row is shown: a save writes over it only what was typed since.
  asRead_ = list_.isOpen() ? RowAsRead::of(list_) : RowAsRead{};
  const bool on = !asRead_.empty();
  const books::ListRecord r = on ? books::ListRecord::read(list_, family_.listFields) : books::ListRecord{};
  const auto& trimmed = dialogs(kind_).trimmed;
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    // An empty row yields a record without values, which leaves the boxes blank.
    const std::string v = i < r.values.size() ? r.values[i] : std::string();
    const bool trim = std::find(trimmed.begin(), trimmed.end(), static_cast<int>(i)) != trimmed.end();
    edits_[i]->setText(qs(trim ? TrimBlanks(v) : v));
  }
  updateCount();
}

// Going back to browsing forgets the record under edit and refills the boxes from the table, so
// anything typed and not saved is dropped.
void TFormLedgerData::enter(CardState::State state) {
  state_->enter(state);
  if (state == CardState::State::Browse) {
    editing_ = 0;
    showRow();
  }
}

void TFormLedgerData::NewRow() {
  state_->enter(CardState::State::NewEntry);
  // Each box starts as a single blank; in the first it is selected, so typing replaces it.
  for (TxEdit* e : edits_) e->setText(QStringLiteral(" "));
  edits_.front()->selectAll();
}

void TFormLedgerData::ChangeRow() {
  // Past the last row (a grid walk's end) the data set still holds the row shown, which is the one changed.
  if (!list_.isOpen() || list_.recNo() == 0) return;
  // Remembered by record number, because the table may move before the save or the cancel.
  editing_ = list_.recNo();
  // Reads the row again, so that asRead_ holds it as it stands when the change begins.
  showRow();
  state_->enter(CardState::State::Change);
  edits_.front()->selectAll();
}

void TFormLedgerData::SaveRow() {
  if (state_->browsing()) return;
  books::ListRecord r;
  for (TxEdit* e : edits_) r.values.push_back(str(e->text()));
  std::uint32_t written = 0;
  try {
    // Record number 0 asks for a new row. The number returned is what finds the row again after
    // the reload.
    written = books::SaveListRow(list_, kind_, state_->appendsOnSave() ? 0 : editing_, r, &asRead_);
  } catch (const std::exception& e) {
    // What was typed stays in the boxes.
    ShowMessageBox(e.what());
    edits_.front()->setFocus();
    return;
  }
  // The saved row may have a new place in the order, so the grid is reloaded before the record is
  // looked up. The card is still in its editing state here, which keeps row changes from refilling
  // the boxes halfway; enter does that at the end.
  grid_->reload();
  ShowRecno(grid_->view(), grid_->model(), written, 0);
  enter(CardState::State::Browse);
}

void TFormLedgerData::CancelOrClose() {
  if (state_->browsing()) {
    close();
    return;
  }
  // A change returns to its own record. For a new entry editing_ is 0 and the table stays where it
  // is.
  if (editing_ != 0) list_.go(editing_);
  enter(CardState::State::Browse);
}

void TFormLedgerData::DeleteRow() {
  // Stricter than ChangeRow: past the last row nothing is deleted, even though the data set still
  // holds a record.
  if (list_.recNo() == 0 || list_.eof()) {
    ShowMessageBox(std::string(books::kNothingToDelete));
    return;
  }
  card_->setTitle(QStringLiteral("자료삭제"));
  const books::ListRecord r = books::ListRecord::read(list_, family_.listFields);
  if (AskYesNo(books::DeleteQuestion(r.values[0], r.values[1]))) {
    list_.remove();
    list_.commit();
    // Taken after the removal and before the reload: the record the table now stands on is the one
    // to show. At the end of the table there is none, and 0 skips the search.
    const std::uint32_t here = list_.eof() ? 0 : list_.recNo();
    grid_->reload();
    if (here) ShowRecno(grid_->view(), grid_->model(), here, 0);
  }
  // Reached after a refusal as well, so the card shows the current row in both cases.
  enter(CardState::State::Browse);
}

// Enter in a date box without digits opens the calendar. The key is used up even when no date is
// chosen, so the box keeps the focus; with digits in it, Enter goes on to the base class.
bool TFormLedgerData::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && !state_->browsing()) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* e = qobject_cast<TxEdit*>(watched);
    if (e && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && DigitsOnly(str(e->text()), false).empty()) {
      std::string date = str(e->text());
      if (SelectDate(date)) e->setText(qs(date));
      return true;
    }
  }
  return DialogFrame::eventFilter(watched, event);
}

// ---- the picker ----

TFormLedgerSeek::TFormLedgerSeek(LedgerKind kind, QWidget* parent)
    : DialogFrame(parent, {.name = "FormLedgerSeek", .caption = QString::fromUtf8(dialogs(kind).seekCaption),
                           .key = dialogs(kind).seek.key, .top = dialogs(kind).seek.top,
                           .left = dialogs(kind).seek.left, .border = FrameBorder::Sizeable, .formFont = true}),
      kind_(kind) {
  const FamilyDialogs& d = dialogs(kind);
  resize(560, 360);
  auto* root = new QVBoxLayout(this);
  std::vector<TableModel::Column> columns = listColumns(kind, d.seekColumns, d.seekFirstHeading);
  columns[0].background = Qt::yellow;
  // The tint is for the third column, which a shorter column list would not have.
  if (columns.size() > 2) columns[2].background = fromWindowsColor(kLightBlue);
  grid_ = new RegisterGrid(list_, std::move(columns), this);
  grid_->view()->setObjectName(QStringLiteral("DBGridSeek"));
  grid_->view()->installEventFilter(this);
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { accept(); });
  root->addWidget(grid_->view(), 1);
  using W = FunctionKey::When;
  keys_ = new FunctionKeys(this, {{Qt::Key_F12, "자료선택[F12]", "BitBtnOk", W::Always},
                                  {Qt::Key_Escape, "작업취소[Esc]", "BitBtnCancel", W::Always}});
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 2);
  root->addLayout(buttons);
  keys_->setAction("BitBtnOk", [this] { accept(); });
  keys_->setAction("BitBtnCancel", [this] { reject(); });
  keys_->watch();
  // Enter, F12 and a double click all accept and Escape rejects; either way the dialog ends in
  // done, where the name is read.
  WindowKey(this, Qt::Key_Return, [this] { accept(); });
  formLayout()->addGrid(grid_->view());
}

TFormLedgerSeek::~TFormLedgerSeek() = default;

void TFormLedgerSeek::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  if (list_.isOpen()) return;
  books::OpenLedgerList(kind_, GetDataPath(), list_, dialogs(kind_).seekAutoSave);
  list_.setIndexOrder(1);
  grid_->reload();
  grid_->goToRow(0);
  keys_->update(true, GetDataPath());
}

// Every way of ending the dialog comes through here, so this is the place to read the name, before
// the list is closed. An empty list, or a position past its end, gives a name of blanks in the key
// field's width.
void TFormLedgerSeek::done(int result) {
  if (list_.isOpen()) {
    const books::ListField& key = books::Family(kind_).listFields.front();
    const bool on = list_.recNo() != 0 && !list_.eof();
    SelectedName = books::PaddedName(on ? list_.getString(key.field) : std::string(), key.width);
    list_.close();
  }
  DialogFrame::done(result);
}

// No value means the picker was cancelled, which a caller can tell from a chosen name made of
// blanks.
std::optional<std::string> PickLedgerName(LedgerKind kind, QWidget* parent) {
  TFormLedgerSeek picker(kind, parent);
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  return picker.SelectedName;
}

// ---- the order chooser and the search ----

namespace {

SortOrderDialog::Config sortConfig(LedgerKind kind) {
  const FamilyDialogs& d = dialogs(kind);
  SortOrderDialog::Config c;
  c.title = QStringLiteral(" 정렬순서");
  c.layoutKey = d.sort.key;
  c.defaultTop = d.sort.top;
  c.defaultLeft = d.sort.left;
  c.items = d.sortItems;
  const int items = static_cast<int>(d.sortItems.size());
  // The rule is called long after this function has returned, so it keeps the item count by value.
  c.keyRule = [items](QChar typed) {
    using A = SortOrderDialog::KeyAnswer::Act;
    // Characters beyond ASCII, a Korean letter for one, are not cut down to a char that might
    // match a key; they count as -2. Of the answers, -1 closes the dialog, any other negative
    // gives the default answer, and 0 or more chooses.
    const int answer = typed.unicode() < 128 ? books::LedgerSortKey(static_cast<char>(typed.unicode()), items) : -2;
    if (answer == -1) return SortOrderDialog::KeyAnswer{A::Close, 0};
    if (answer < 0) return SortOrderDialog::KeyAnswer{};
    return SortOrderDialog::KeyAnswer{A::Choose, answer};
  };
  return c;
}

FindNextDesign foundDesign(LedgerKind kind, xb::Table& ledger, std::function<void()> followed) {
  const FamilyDialogs& d = dialogs(kind);
  FindNextDesign f;
  f.name = "FormLedgerFound";
  f.key = d.found.key;
  f.top = d.found.top;
  f.left = d.found.left;
  f.notFound = std::string(books::kLedgerNotFound);
  // The ledger is held by reference and must outlive the dialog; kind and callback are copied.
  f.find = [kind, &ledger, followed](const FindRequest& r) -> std::optional<std::string> {
    if (!books::FindLedgerRow(ledger, kind, {r.text, r.caseSensitive, r.anywhere, r.fromStart}))
      return std::nullopt;
    // Called only after a hit, with the ledger already on the found row. Calling an empty
    // std::function would throw, hence the test.
    if (followed) followed();
    return books::FoundLedgerLine(ledger, kind);
  };
  return f;
}

}  // namespace

TFormLedgerSort::TFormLedgerSort(LedgerKind kind, xb::Table& ledger, QWidget* parent)
    : SortOrderDialog(ledger, sortConfig(kind), parent) {}

TFormLedgerFound::TFormLedgerFound(LedgerKind kind, xb::Table& ledger, QWidget* parent,
                                   std::function<void()> followed)
    : FindNextDialog(foundDesign(kind, ledger, std::move(followed)), parent) {}

// ---- the bank settings ----

TFormBankStat::TFormBankStat(const std::filesystem::path& dataFolder, QWidget* parent)
    : DialogFrame(parent, {.name = "FormBankStat", .caption = QStringLiteral(" 예금관리(환경설정)"),
                           .key = "BankStat", .top = 260, .left = 400, .formFont = true}),
      folder_(dataFolder) {
  auto* root = new QVBoxLayout(this);
  root->addWidget(new QLabel(QStringLiteral("1.예금관리의 잔액을 거래은행별로 계산하거나"), this));
  root->addWidget(new QLabel(QStringLiteral("거래은행구분없이 계산할 수 있습니다."), this));
  // Radio buttons with a common parent exclude each other in Qt, so checking the one that matches
  // the stored setting is enough.
  perAccount_ = Control<QRadioButton>("RadioButton1", QStringLiteral("거래은행구분"), this);
  overall_ = Control<QRadioButton>("RadioButton2", QStringLiteral("구분안함"), this);
  auto_ = Control<QCheckBox>("CheckBox1", QStringLiteral("2. 거래정보 입력시 자동으로 잔액계산을 합니다."), this);
  (books::IsBankStatPerAccount(folder_) ? perAccount_ : overall_)->setChecked(true);
  auto_->setChecked(books::IsBankAutoBalance(folder_));
  for (QWidget* w : std::initializer_list<QWidget*>{perAccount_, overall_, auto_}) root->addWidget(w);
  auto* ok = Control<QPushButton>("BitBtnOk", QStringLiteral("확인[Esc]"), this);
  connect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
  root->addWidget(ok);
  // Escape confirms like Enter and F12, as the button's caption says; none of these keys discards
  // a change.
  for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_F12}) WindowKey(this, key, ok);
}

// One radio button is enough to store the choice, as the other is its opposite.
void TFormBankStat::Confirm() {
  books::WriteBankSettings(folder_, perAccount_->isChecked(), auto_->isChecked());
  accept();
}
