// The equipment value lists' pick list and maintenance window (see uQMComTable.h).
#include "partners/ui/uQMComTable.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "partners/EquipmentRecord.h"

using qtext::qs;
using qtext::str;

namespace {

// The grid's pop-up menu: its font, and a reset of its saved layout.
void offerLayoutMenu(QWidget* window, RegisterGrid* grid, FormLayout* layout) {
  // The view emits customContextMenuRequested only under this policy. The layout may be null, in
  // which case the menu still opens but its reset does nothing.
  grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(grid->view(), &QWidget::customContextMenuRequested, window, [grid, layout](const QPoint& at) {
    ShowGridLayoutMenu(grid->view(), at, [layout] {
      if (layout) layout->resetGrids();
    });
  });
}

const std::vector<FunctionKey>& tableKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  // Escape is listed twice on purpose: it cancels while a row is being edited and leaves the
  // window while browsing. The When column keeps the two apart, so they must not share a state.
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "신규입력[F2]", "SpeedButtonNew", W::Browse, N::Add, true},
      {Qt::Key_F3, "자료수정[F3]", "SpeedButtonRep", W::Browse, N::Change, true},
      {Qt::Key_F4, "자료삭제[F4]", "SpeedButtonDel", W::Browse, N::Delete, true},
      {Qt::Key_F5, "빈칸추가[F5] ", "SpeedButtonIns", W::Browse, N::Change, true},
      {Qt::Key_F12, "저장[F12]", "BitBtnSaveOk", W::Editing, N::Nothing, true},
      {Qt::Key_Escape, "취소[Esc]", "BitBtnSaveCancel", W::Editing, N::Nothing, true},
      {Qt::Key_Escape, "작업완료[Esc]", "BitBtnExit", W::Browse, N::Nothing, true},
  };
  return keys;
}

}  // namespace

// Shows one column of the value lists, the one named by field, under the given title. The grid is
// built over a table that is still closed; showEvent opens it and reloads the grid.
TFormQMComMenu::TFormQMComMenu(const std::string& field, const QString& title, QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMComMenu", .caption = QStringLiteral(" 테이블선택"), .key = kPositionKey,
                           .top = 180, .left = 320, .formFont = true}),
      field_(field),
      title_(title) {
  resize(280, 420);
  auto* root = new QVBoxLayout(this);
  grid_ = new RegisterGrid(lists_, {{field_, title_}}, this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  // These lists have no navigator; left unplaced it would float over the window's corner.
  grid_->navigator()->hide();
  grid_->counter()->hide();
  root->addWidget(grid_->view(), 1);
  auto* buttons = new QHBoxLayout;
  auto* choose = Control<QPushButton>("BitBtnOK", QStringLiteral("선택[F12]"));
  auto* cancel = Control<QPushButton>("BitBtnCancel", QStringLiteral("취소[Esc]"));
  auto* table = Control<QPushButton>("BitBtnTable", QStringLiteral("테이블관리"));
  buttons->addWidget(table);
  buttons->addWidget(choose);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  // The local button is also called choose and hides the method of that name, hence the explicit
  // this.
  connect(choose, &QPushButton::clicked, this, [this] { this->choose(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(table, &QPushButton::clicked, this, [this] { openTable(); });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { this->choose(); });
  // Activation lets the keyboard choose the current row from the grid as a double click does.
  connect(grid_->view(), &QTableView::activated, this, [this] { this->choose(); });
  WindowKey(this, Qt::Key_F12, choose);
  WindowKey(this, Qt::Key_Escape, cancel);
  if (formLayout()) formLayout()->addGrid(grid_->view(), kPositionKey);
  offerLayoutMenu(this, grid_, formLayout());
}

TFormQMComMenu::~TFormQMComMenu() = default;

void TFormQMComMenu::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  // The open table marks the first real show. Without this test a restored window would jump back
  // to the first record.
  if (event->spontaneous() || lists_.isOpen()) return;
  OpenTableShared(GetDataPath(), lists_, IsAutoSave(), "QMCOMT.DBF");
  lists_.first();
  grid_->reload();
}

// The model is reloaded after the table is closed, so the grid does not go on presenting rows of a
// closed table.
void TFormQMComMenu::closeEvent(QCloseEvent* event) {
  DialogFrame::closeEvent(event);
  if (lists_.isOpen()) lists_.close();
  grid_->model()->reload();
}

// With no current record the result is an empty string and the dialog is still accepted, so the
// equipment window then blanks its edit.
void TFormQMComMenu::choose() {
  chosen_ = lists_.recNo() != 0 ? TrimBlanks(lists_.getString(field_)) : std::string();
  accept();
}

// The maintenance window works through its own table object, so this one has to be refreshed
// before the grid is reloaded. The result of exec is ignored because rows are saved there one at a
// time, not on closing.
void TFormQMComMenu::openTable() {
  TFormQMComTable table(field_, title_, this);
  table.exec();
  lists_.refresh();
  grid_->reload();
}

// Wires the grid, the edit, the function keys and the CardState that switches between browsing and
// editing. The table is opened in showEvent, which also enters the first Browse state.
TFormQMComTable::TFormQMComTable(const std::string& field, const QString& title, QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMComTable", .caption = QStringLiteral(" 테이블관리"), .key = kPositionKey,
                           .top = 280, .left = 320, .stayOnTop = true, .formFont = true}),
      field_(field),
      title_(title) {
  resize(420, 460);
  auto* root = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  grid_ = new RegisterGrid(lists_, {{field_, title_}}, this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  // These lists have no navigator; left unplaced it would float over the window's corner.
  grid_->navigator()->hide();
  grid_->counter()->hide();
  // The callback is installed before state_ is created, hence the null test. While a row is being
  // edited, a move in the grid must not replace the typed text or the remembered original value.
  grid_->onCurrentChanged([this] {
    if (state_ && state_->browsing()) ShowValue();
  });
  left->addWidget(grid_->view(), 1);
  group_ = Control<QGroupBox>("GroupBoxEntry", QStringLiteral("자료조회"));
  auto* g = new QGridLayout(group_);
  edit_ = Control<TxEdit>("EditValue");
  edit_->setMaxLength(partners::kEquipmentValueWidth);
  g->addWidget(new QLabel(QStringLiteral("내 용")), 0, 0);
  g->addWidget(edit_, 0, 1);
  counter_ = Control<QLabel>("LabelCount");
  g->addWidget(counter_, 1, 1);
  left->addWidget(group_);
  root->addLayout(left, 1);
  auto* buttons = new QGridLayout;
  keys_ = new FunctionKeys(this, tableKeys());
  keys_->placeButtons(buttons, 1);
  root->addLayout(buttons);
  keys_->setAction("SpeedButtonNew", [this] { newRow(); });
  keys_->setAction("SpeedButtonRep", [this] { changeRow(); });
  keys_->setAction("SpeedButtonDel", [this] { removeValue(); });
  keys_->setAction("SpeedButtonIns", [this] { insertBlank(); });
  keys_->setAction("BitBtnSaveOk", [this] { saveRow(); });
  keys_->setAction("BitBtnSaveCancel", [this] { cancelRow(); });
  keys_->setAction("BitBtnExit", [this] { close(); });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] {
    // The double click follows the F3 button, so it cannot start a change where that key is
    // disabled.
    if (state_->browsing() && keys_->button("SpeedButtonRep")->isEnabled()) changeRow();
  });

  state_ = std::make_unique<CardState>(group_);
  state_->addEdit(edit_);
  state_->addBrowseOnly(grid_->view());
  state_->setFocusTargets(grid_->view(), edit_);
  // Each state change sets the function keys for browsing or editing and opens the entry group
  // only for editing. The text is selected then, so typing replaces the old value.
  state_->onChange([this](CardState::State s) {
    keys_->update(s == CardState::State::Browse, folder_);
    group_->setEnabled(s != CardState::State::Browse);
    if (s != CardState::State::Browse) edit_->selectAll();
  });
  if (formLayout()) formLayout()->addGrid(grid_->view(), kPositionKey);
  offerLayoutMenu(this, grid_, formLayout());
  keys_->watch();
}

TFormQMComTable::~TFormQMComTable() = default;

void TFormQMComTable::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  if (event->spontaneous() || lists_.isOpen()) return;
  folder_ = GetDataPath();
  OpenTableShared(folder_, lists_, IsAutoSave(), "QMCOMT.DBF");
  lists_.first();
  enter(CardState::State::Browse);
}

void TFormQMComTable::closeEvent(QCloseEvent* event) {
  // Closing is refused during an edit; the operator has to save or cancel first, and the table
  // stays open until then.
  if (!state_->browsing()) {
    event->ignore();
    return;
  }
  DialogFrame::closeEvent(event);
  if (lists_.isOpen()) lists_.close();
  grid_->model()->reload();
}

// The state is switched before the grid is reloaded, because the grid's callback shows the current
// value only while browsing. The edit states skip the reload and leave the shown value as it is,
// which changeRow relies on.
void TFormQMComTable::enter(CardState::State state) {
  state_->enter(state);
  if (state == CardState::State::Browse) {
    grid_->reload();
    ShowValue();
  }
}

QString TFormQMComTable::mode() const { return group_->title(); }

// Shows the current record and remembers its number and trimmed value, which saveRow later passes
// on as the original. On record 3 of 40 the counter reads "3 / 40"; without a current record the
// edit is blank and the remembered number is 0.
void TFormQMComTable::ShowValue() {
  const bool any = lists_.isOpen() && lists_.recNo() != 0;
  shownRecno_ = any ? lists_.recNo() : 0;
  shownValue_ = any ? TrimBlanks(lists_.getString(field_)) : std::string();
  edit_->setText(qs(shownValue_));
  counter_->setText(QStringLiteral("%1 / %2").arg(any ? lists_.recNo() : 0).arg(lists_.isOpen() ? lists_.count() : 0));
}

void TFormQMComTable::newRow() {
  enter(CardState::State::NewEntry);
  // Entering NewEntry leaves the last browsed value in the edit, so it is cleared here.
  edit_->clear();
}

void TFormQMComTable::changeRow() {
  if (lists_.recNo() == 0) return;
  enter(CardState::State::Change);
}

void TFormQMComTable::removeValue() {
  if (lists_.recNo() == 0) {
    ShowMessageBox("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    return;
  }
  if (!AskYesNo(TrimBlanks(lists_.getString(field_)) + "\r\r확실히 삭제하겠습니까 ?")) return;
  // The number is taken before the removal and the table sent back to it afterwards, so the
  // position does not depend on where RemoveListValue leaves the table.
  const std::uint32_t at = lists_.recNo();
  partners::RemoveListValue(lists_, field_, at);
  lists_.go(at);
  enter(CardState::State::Browse);
}

// The blank is inserted before editing starts, and cancelRow does not take it out again. ShowValue
// must run before the Change state is entered, since that state does not call it and saveRow needs
// the blank row's number and value as its original.
void TFormQMComTable::insertBlank() {
  const std::uint32_t blank = partners::InsertListBlank(lists_, field_, lists_.recNo());
  grid_->reload();
  lists_.go(blank);
  grid_->showCurrent();
  ShowValue();
  enter(CardState::State::Change);
}

void TFormQMComTable::saveRow() {
  if (state_->browsing()) return;
  std::uint32_t at = 0;
  try {
    // A new entry passes record 0, and a change with no remembered record passes the table's
    // current one. Otherwise the save names the remembered record and its old value: after
    // browsing to record 7, it is 7 that is saved, along with the text shown there.
    at = state_->appendsOnSave() || shownRecno_ == 0
             ? partners::SaveValueCell(lists_, field_, state_->appendsOnSave() ? 0 : lists_.recNo(),
                                       str(edit_->text()))
             : partners::SaveChangedValueCell(lists_, field_, shownRecno_, shownValue_, str(edit_->text()),
                                              str(title_));
  } catch (const RowGoneError& gone) {
    // The window stays in its edit state with the typed text, so the operator can copy it or
    // cancel.
    ShowMessageBox(gone.what());
    return;
  }
  // Entering Browse reloads the grid and shows whichever record is current at that point. The move
  // to the saved record comes after it, so the value and counter have to be shown once more.
  enter(CardState::State::Browse);
  lists_.go(at);
  grid_->showCurrent();
  ShowValue();
}

// Entering Browse runs ShowValue, which puts the record's stored value back over the typed text.
void TFormQMComTable::cancelRow() { enter(CardState::State::Browse); }
