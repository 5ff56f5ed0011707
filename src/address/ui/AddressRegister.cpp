// The address registers' shared window: see AddressRegister.h.
#include "address/ui/AddressRegister.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "address/addressregisters.h"
#include "base/startup.h"
#include "base/ui/FormLayout.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TxEdit.h"
#include "address/ui/TxZipCode.h"

namespace {

// Runs a register window over one table: a grid to browse, a card of edits for one row, and
// function keys whose effect depends on the card's state. The constructor builds the grid and
// card, the derived class lays them out and calls finish for the keys, states and layout, and the
// first show opens the table. The current row of table_ is shared by grid, card and actions, while
// editing_ remembers the record under change. Saving and cancelling use that number to find the
// row again, then return to Browse, which refreshes the card and the counter.
std::vector<FunctionKey> withSharedKeys(std::vector<FunctionKey> own) {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "신규[F2]", "ButtonNew", W::Browse, N::Add, true},
      {Qt::Key_F3, "수정[F3]", "ButtonChange", W::Browse, N::Change, true},
      {Qt::Key_F4, "삭제[F4]", "ButtonDelete", W::Browse, N::Delete, true},
      {Qt::Key_F5, "검색[F5]", "ButtonSearch", W::Browse, N::Nothing, true},
  };
  keys.insert(keys.end(), own.begin(), own.end());
  keys.push_back({Qt::Key_F12, "자료저장[F12]", "ButtonSave", W::Editing, N::Nothing, true});
  keys.push_back({Qt::Key_Escape, "저장취소[Esc]", "ButtonCancel", W::Editing});
  // Key code 0 leaves Escape to the ButtonCancel entry alone; cancelOrClose closes the window when
  // nothing is being edited.
  keys.push_back({0, "완료[Esc]", "ButtonClose", W::Browse});
  return keys;
}

}  // namespace

AddressRegister::AddressRegister(Design design, QWidget* parent) : QDialog(parent), design_(std::move(design)) {
  setObjectName(QString::fromLatin1(design_.objectName));
  setWindowTitle(design_.title);
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  setFont(f);
  resize(900, 620);

  grid_ = new RegisterGrid(table_, design_.columns, this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showMenu(at); });
  // The handlers here read keys_ and state_ when they fire, not now: both are null until finish
  // has run. A double click takes the same route as F3.
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { keys_->press(Qt::Key_F3); });
  grid_->onCurrentChanged([this] {
    // While a card is being edited, a move in the grid must not overwrite what was typed.
    if (state_->browsing()) displayCard();
  });

  card_ = new QGroupBox(this);
  card_->setObjectName(QStringLiteral("GroupBoxCard"));
  cardFields_ = new QGridLayout(card_);
  for (int i = 0; i < static_cast<int>(design_.fields.size()); ++i) {
    const CardField& field = design_.fields[i];
    auto* e = new TxEdit(card_);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(field.field));
    if (field.maxLength) e->setMaxLength(field.maxLength);
    cardFields_->addWidget(new QLabel(QString::fromUtf8(field.label), card_), i, 0);
    cardFields_->addWidget(e, i, 1);
    edits_[field.field] = e;
  }
  // A design must list a ZIPCODE field. The map's operator[] would otherwise insert a null
  // pointer, and this call and newCard would go through it.
  edits_["ZIPCODE"]->setCharCase(TxEdit::CharCase::Upper);
  position_ = grid_->counter();
}

AddressRegister::~AddressRegister() {
  // Covers a window destroyed without a close event. The tableClosing hook cannot run here,
  // because the derived part is already gone.
  if (table_.isOpen()) table_.close();
}

void AddressRegister::finish(QVBoxLayout* root) {
  // The keys are made before the card state, whose change handler updates them, and the first
  // Browse state is entered last, when edits, grid and handler are registered.
  keys_ = new FunctionKeys(this, withSharedKeys(design_.keys));
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 6);
  root->addLayout(buttons);
  keys_->setAction("ButtonNew", [this] { newCard(); });
  keys_->setAction("ButtonChange", [this] { changeCard(); });
  keys_->setAction("ButtonDelete", [this] { deleteRow(); });
  keys_->setAction("ButtonSearch", [this] { findRow(); });
  keys_->setAction("ButtonSave", [this] { saveCard(); });
  keys_->setAction("ButtonCancel", [this] { cancelOrClose(); });
  keys_->setAction("ButtonClose", [this] { close(); });

  state_ = std::make_unique<CardState>(card_);
  for (const auto& [field, e] : edits_) state_->addEdit(e);
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  state_->setFocusTargets(grid_->view(), edits_["ZIPCODE"]);
  state_->onChange([this](CardState::State s) { keys_->update(s == CardState::State::Browse, folder_); });

  layout_ = FormLayout::install(this, design_.layoutKey, design_.defaultTop, design_.defaultLeft, Border::Sizeable);
  layout_->addGrid(grid_->view());
  keys_->watch();
  state_->enter(CardState::State::Browse);
}

TxEdit* AddressRegister::edit(const std::string& field) const {
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

std::string AddressRegister::text(const char* field) const { return edits_.at(field)->text().toStdString(); }

void AddressRegister::setText(const char* field, const std::string& value) {
  edits_.at(field)->setText(QString::fromStdString(value));
}

void AddressRegister::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window shown again with its table still open keeps its row and state.
  if (table_.isOpen()) return;
  // The folder is set first: openTable relies on it, and the key update on entering Browse is
  // given it too.
  folder_ = GetDataPath();
  openTable();
  grid_->reload();
  enter(CardState::State::Browse);
}

void AddressRegister::closeEvent(QCloseEvent* event) {
  if (table_.isOpen()) {
    // The hook runs while the table is still open, so an override can read it.
    tableClosing();
    table_.close();
  }
  grid_->model()->reload();
  event->accept();
}

// QDialog's own reject hides the window without a close event, which would leave the table open
// and skip tableClosing. The closeEvent above accepts by itself, since QDialog's version would
// call reject again.
void AddressRegister::reject() {
  // Esc reaches the key table; a window-manager close ends the register like 완료.
  close();
}

void AddressRegister::enter(CardState::State state) {
  state_->enter(state);
  if (state == CardState::State::Browse) {
    editing_ = 0;
    displayCard();
    grid_->updateCounter();
  }
}

// Returns the title it replaces, so that the caller can put it back.
QString AddressRegister::modeCaption(const char* caption) {
  const QString before = card_->title();
  card_->setTitle(QString::fromUtf8(caption));
  return before;
}

void AddressRegister::newCard() {
  if (!table_.isOpen()) return;
  // editing_ is not set for a new card, so cancelling leaves the table on the row it was on.
  state_->enter(CardState::State::NewEntry);
  prefillNew();
  // The code box of a new entry is typed over, not onto: the code it was filled with is selected whole,
  // unless the register chose its own part to type into.
  TxEdit* code = edits_["ZIPCODE"];
  if (!code->hasSelectedText()) code->selectAll();
}

void AddressRegister::changeCard() {
  if (!table_.isOpen() || table_.recNo() == 0) return;
  // Kept by record number because the table may be moved before the card is saved or cancelled.
  editing_ = table_.recNo();
  state_->enter(CardState::State::Change);
}

void AddressRegister::deleteRow() {
  if (!table_.isOpen()) return;
  if (table_.recNo() == 0 || table_.count() == 0) {
    ShowMessageBox(zipcode::kNothingToDelete);
    return;
  }
  const QString before = modeCaption("자료삭제");
  if (AskYesNo(zipcode::DeleteAddressQuestion(table_))) {
    table_.remove();
    table_.commit();
    grid_->reload();
  }
  card_->setTitle(before);
  enter(CardState::State::Browse);
}

void AddressRegister::findRow() {
  if (!table_.isOpen()) return;
  modeCaption("자료찾기");
  // 0 means that the search was cancelled or the road-name table is missing; the table is then not
  // moved.
  const std::uint32_t recno = TxZipCode().PickAddress(design_.roadName, this);
  if (recno > 0) {
    table_.refresh();
    table_.go(recno);
  }
  grid_->reload();
  enter(CardState::State::Browse);
}

void AddressRegister::saveCard() {
  if (!table_.isOpen() || state_->browsing()) return;
  const bool append = state_->appendsOnSave();
  // When the row cannot be reached again, nothing is written and the card stays in its editing
  // state.
  if (!append && !table_.go(editing_)) return;
  // Where the table goes after a change when the register follows on to the next row.
  std::uint32_t next = 0;
  if (!append) {
    // The following row is looked up before writing, since the new values may change the row's
    // place in the sort order. With records 12, 40, 7 in that order, changing 40 gives next = 7;
    // changing 7, the last, gives 0.
    table_.next();
    next = table_.eof() ? 0 : table_.recNo();
    table_.go(editing_);
  }
  const std::uint32_t written = writeCard(append);
  // On the last row afterChange is offered the written record itself. A 0 from it, or an appended
  // row, leaves the table on the record written.
  const std::uint32_t target = append ? 0 : afterChange(next == 0 ? written : next);
  table_.go(target ? target : written);
  grid_->reload();
  enter(CardState::State::Browse);
}

void AddressRegister::cancelOrClose() {
  if (state_->browsing()) {
    close();
    return;
  }
  // Back to the row under change, so that the card shows its stored values again.
  if (editing_ != 0) table_.go(editing_);
  enter(CardState::State::Browse);
}

void AddressRegister::showMenu(const QPoint& at) {
  QMenu menu(this);
  fillMenu(menu);
  // A scroll area reports the menu position in viewport coordinates, so the viewport does the
  // mapping. The call blocks until the menu closes, which lets the menu live on the stack.
  menu.exec(grid_->view()->viewport()->mapToGlobal(at));
}
