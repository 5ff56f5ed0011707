// The driver register: see uHBDriver.h.
#include "dispatch/ui/uHBDriver.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/layout.h"
#include "base/openers.h"
#include "sheets/sheetentry.h"
#include "base/sms.h"
#include "base/startup.h"
#include "base/text.h"
#include "base/ui/FormLayout.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "phrases/ui/uQMTable.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/DriverRules.h"
#include "dispatch/DriverSheets.h"
#include "dispatch/ui/DriverColumns.h"
#include "dispatch/ui/uHBDriverHistory.h"
#include "dispatch/ui/uHBDriverTable.h"
#include "dispatch/ui/uKWDriverSort.h"
#include "dispatch/uHBPrt01.h"
#include "dispatch/DriverRecord.h"
#include "base/ui/qtext.h"

namespace {

using qtext::qs;
using qtext::str;

// The sort orders SORT remembers, by their place in the driver opener's tag list.
const char* const kSortTags[] = {dispatch::DriverRecord::kNumber, dispatch::DriverRecord::kRegistered, dispatch::DriverRecord::kName};

// One row for each function key of the register. The button name in a row is what the constructor
// passes to setAction(), so the two have to be changed together. The Esc row names no state, since
// cancelOrClose() serves both browsing and editing.
const std::vector<FunctionKey>& registerKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  // Static, so the list is built once and the returned reference stays valid for the life of the
  // program.
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "입력[F2]", "ButtonNew", W::Browse, N::Add, true},
      {Qt::Key_F3, "수정[F3]", "ButtonChange", W::Browse, N::Change, true},
      {Qt::Key_F4, "삭제[F4]", "ButtonDelete", W::Browse, N::Delete, true},
      {Qt::Key_F5, "검색[F5]", "ButtonSearch", W::Browse},
      {Qt::Key_F6, "정렬[F6]", "ButtonSort", W::Browse},
      {Qt::Key_F7, "출력[F7]", "ButtonPrint", W::Browse, N::Print, true},
      {Qt::Key_F8, "개별문자[F8]", "ButtonSms", W::Browse, N::Nothing, true},
      {Qt::Key_F9, "운행이력[F9]", "ButtonHistory", W::Browse},
      {Qt::Key_F12, "저장[F12]", "ButtonSave", W::Editing},
      {Qt::Key_Escape, "취소/완료[Esc]", "ButtonCancel"},
  };
  return keys;
}

}  // namespace

// Builds the window over a table that is still closed; showEvent() opens it and closeEvent()
// closes it again. The grid, the card and the keys meet in state_, which tells browsing from
// editing and is therefore made after all three.
TFormHBDriver::TFormHBDriver(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormHBDriver"));
  setWindowTitle(QStringLiteral(" 기사님 자료관리"));
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  setFont(f);
  resize(1000, 640);
  dispatch::registerTables();

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  grid_ = new RegisterGrid(drivers_, driver_columns::registerColumns(), this);
  grid_->view()->setObjectName(QStringLiteral("GridDriver"));
  grid_->setRowColour(driver_columns::leaveInRed(grid_->model()->columns()), Qt::yellow);
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showMenu(at); });
  // Passed on as F3, so a double click takes the route of the key and not a direct call of
  // changeCard().
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { keys_->press(Qt::Key_F3); });
  // While a card is being edited, a change of the grid's row must not overwrite the boxes. state_
  // is created further down, so the grid must not report a row change before that.
  grid_->onCurrentChanged([this] {
    if (state_->browsing()) displayCard();
  });
  root->addWidget(grid_->view(), 1);

  // The card: the fields in two columns, the leave box, the memo and the counter.
  card_ = new QGroupBox(this);
  card_->setObjectName(QStringLiteral("GroupBoxCard"));
  auto* cardRow = new QHBoxLayout(card_);
  auto* fields = new QGridLayout;
  const auto& list = driver_columns::cardFields();
  // Seven fields go below each other, then the next pair of columns starts, one for the caption
  // and one for the box. For example i = 7 gives row 0 and col 2, so its box stands in column 3.
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    const auto& field = list[i];
    auto* e = new TxEdit(card_);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(field.field));
    // The format is tested by its first character, so a field without one needs an empty string
    // and not a null pointer. A maxLength of 0 leaves the box's own limit alone.
    if (*field.format) e->setTextFormat(QString::fromUtf8(field.format));
    if (field.maxLength) e->setMaxLength(field.maxLength);
    driver_columns::selectOnEntry(e, field.field);
    const int row = i % 7, col = (i / 7) * 2;
    // The string_view makes this a comparison of the text; two char pointers would be compared by
    // address.
    if (std::string_view(field.field) == dispatch::DriverRecord::kVehicle) {
      // The vehicle type is one of the phrases of its list: the caption and Enter in the empty box pick it.
      QPushButton* caption = CaptionButton(card_, QString::fromUtf8(field.label));
      caption->setObjectName(QStringLiteral("LabelKWN05"));
      connect(caption, &QPushButton::clicked, this, [this] { pickVehicle(); });
      fields->addWidget(caption, row, col);
      e->installEventFilter(this);
    } else {
      fields->addWidget(new QLabel(QString::fromUtf8(field.label), card_), row, col);
    }
    fields->addWidget(e, row, col + 1);
    // The other methods reach the boxes through edits_[...], which inserts a null pointer for an
    // unknown name. Each field they use therefore has to be in cardFields().
    edits_[field.field] = e;
  }
  edits_[dispatch::DriverRecord::kNumber]->setCharCase(TxEdit::CharCase::Upper);
  driver_columns::offerAddressLookup(edits_[dispatch::DriverRecord::kPostalCode], edits_[dispatch::DriverRecord::kAddress1],
                                     edits_[dispatch::DriverRecord::kAddress2], edits_[dispatch::DriverRecord::kPhone]);
  connect(edits_[dispatch::DriverRecord::kNumber], &TxEdit::exited, this, [this] { leaveNumber(); });
  // The lambda copies phone, because the loop variable is gone by the time the box is left. The
  // text is set only if formatting changed it, so a number already in shape is not touched.
  for (const char* phone : {dispatch::DriverRecord::kMobile, dispatch::DriverRecord::kPhone})
    connect(edits_[phone], &TxEdit::exited, this, [this, phone] {
      const std::string formatted = FormatPhoneNo(str(edits_[phone]->text()));
      if (qs(formatted) != edits_[phone]->text()) edits_[phone]->setText(qs(formatted));
    });
  cardRow->addLayout(fields, 3);
  auto* side = new QVBoxLayout;
  leave_ = new QCheckBox(QStringLiteral("휴가중으로 처리하여 배차와 문자메시지"), card_);
  leave_->setObjectName(QStringLiteral("CheckBoxLeave"));
  // The caption of the box runs on in the label below it; the two are read as one sentence.
  side->addWidget(leave_);
  side->addWidget(new QLabel(QStringLiteral("단체발송에서 제외시키도록 합니다."), card_));
  memo_ = new QPlainTextEdit(card_);
  memo_->setObjectName(QStringLiteral("MemoKWN88"));
  side->addWidget(memo_, 1);
  cardRow->addLayout(side, 2);
  root->addWidget(card_);

  root->addLayout(grid_->counterRow());

  keys_ = new FunctionKeys(this, registerKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 10);
  root->addLayout(buttons);
  keys_->setAction("ButtonNew", [this] { newCard(); });
  keys_->setAction("ButtonChange", [this] { changeCard(); });
  keys_->setAction("ButtonDelete", [this] { deleteDriver(); });
  keys_->setAction("ButtonSearch", [this] { searchDriver(); });
  keys_->setAction("ButtonSort", [this] { sortOrder(); });
  // SMS goes through the messaging subsystem; without its sender the button stays off.
  if (handover::available<handover::SmsForm>()) keys_->setAction("ButtonSms", [this] { sendSms(); });
  keys_->setAction("ButtonPrint", [this] { printList(); });
  keys_->setAction("ButtonHistory", [this] { runHistory(); });
  keys_->setAction("ButtonSave", [this] { saveCard(); });
  keys_->setAction("ButtonCancel", [this] { cancelOrClose(); });

  state_ = std::make_unique<CardState>(card_);
  // Each box has to be in edits_ by now, as a box added later would be unknown to state_.
  for (const auto& [field, e] : edits_) state_->addEdit(e);
  state_->setMemo(memo_);
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  state_->setFocusTargets(grid_->view(), edits_[dispatch::DriverRecord::kNumber]);
  // Connected before the first enter() below, so that the buttons can follow the state from the
  // start. folder_ is still unset at that point.
  state_->onChange([this](CardState::State s) { keys_->update(s == CardState::State::Browse, folder_); });

  layout_ = FormLayout::install(this, kLayoutKey, 100, 2, Border::Sizeable);
  layout_->addGrid(grid_->view());
  keys_->watch();
  // Calls state_ directly, as there is no row to show yet. showEvent() goes through enter() once
  // the table is open and folder_ is set.
  state_->enter(CardState::State::Browse);
}

// Covers a register destroyed without a close event, in which case the table is still open.
TFormHBDriver::~TFormHBDriver() {
  if (drivers_.isOpen()) drivers_.close();
}

// Uses find() and not edits_[...], so asking for an unknown field returns null and adds no entry.
TxEdit* TFormHBDriver::edit(const std::string& field) const {
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

void TFormHBDriver::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. They, and a show while the table is open, must not open it again or move the current
  // row.
  if (event->spontaneous() || drivers_.isOpen()) return;
  folder_ = GetDataPath();
  OpenHBDriverTable(folder_, drivers_, true);
  const std::string sort = ReadStringIni(kLayoutKey, "SORT", "1");
  // Only the first character counts and the result is forced into 1 to 3: "2" picks kSortTags[1],
  // "9" becomes 3, and an empty value becomes 1. The index below thus stays inside the array
  // whatever the settings hold.
  const int position = std::clamp(sort.empty() ? 1 : sort[0] - '0', 1, 3);
  drivers_.setIndexOrder(kSortTags[position - 1]);
  drivers_.last();
  grid_->reload();
  enter(CardState::State::Browse);
}

void TFormHBDriver::closeEvent(QCloseEvent* event) {
  if (drivers_.isOpen()) {
    const std::string tag = drivers_.indexOrderName();
    // Writes the place in kSortTags counted from 1, which showEvent() turns back into the tag:
    // index 1 is stored as "2". An order that is not in the list leaves the remembered one
    // unchanged.
    for (int i = 0; i < 3; ++i)
      if (tag == kSortTags[i]) WriteStringIni(kLayoutKey, "SORT", std::to_string(i + 1));
    // Closing the table is also what lets the next showEvent() open and read it afresh.
    drivers_.close();
  }
  // Comes after the close, so the grid is reloaded from the closed table and does not go on
  // showing its old rows.
  grid_->model()->reload();
  event->accept();
}

// Going back to browsing forgets the record being edited and refills the card from the table, so
// whatever was typed and not saved is dropped. Callers must have the table on the row to be shown.
void TFormHBDriver::enter(CardState::State state) {
  state_->enter(state);
  if (state == CardState::State::Browse) {
    editing_ = 0;
    displayCard();
  }
}

// Fills the card from the current row, or blanks it when the table is closed. It replaces asRead_
// as well, so it must not run while a change is being typed: saveCard() hands asRead_ over as the
// row the change started from.
void TFormHBDriver::displayCard() {
  const dispatch::DriverCard c = drivers_.isOpen() ? dispatch::ReadDriverCard(drivers_) : dispatch::DriverCard{};
  // The row as the card shows it, taken with the boxes, wherever a walk of the grid left the data set.
  asRead_ = drivers_.isOpen() ? RowAsRead::of(drivers_) : RowAsRead{};
  // The map points into c, which outlives it. A field added to the card needs an entry here and a
  // line in saveCard().
  const std::map<std::string, const std::string*> values = {
      {dispatch::DriverRecord::kNumber, &c.number},     {dispatch::DriverRecord::kRegistered, &c.date},       {dispatch::DriverRecord::kName, &c.name},     {dispatch::DriverRecord::kGarage, &c.garage},
      {dispatch::DriverRecord::kVehicle, &c.vehicle},    {dispatch::DriverRecord::kMobile, &c.mobile},     {dispatch::DriverRecord::kPlate, &c.plate},    {dispatch::DriverRecord::kTonnage, &c.tonnage},
      {dispatch::DriverRecord::kResidentNo, &c.residentNo}, {dispatch::DriverRecord::kPostalCode, &c.postalCode}, {dispatch::DriverRecord::kAddress1, &c.address1}, {dispatch::DriverRecord::kAddress2, &c.address2},
      {dispatch::DriverRecord::kPhone, &c.phone}};
  for (const auto& [field, value] : values) edits_[field]->setText(qs(*value));
  leave_->setChecked(c.onLeave);
  memo_->setPlainText(qs(c.memo));
  grid_->updateCounter();
}

// Runs when the number box is left and again at the start of saveCard(), because F12 can save
// while the cursor is still in the box.
void TFormHBDriver::leaveNumber() {
  const QString typed = edits_[dispatch::DriverRecord::kNumber]->text();
  const QString aligned = qs(dispatch::RightAlignNumber(str(typed)));
  if (aligned != typed) edits_[dispatch::DriverRecord::kNumber]->setText(aligned);
}

void TFormHBDriver::newCard() {
  if (!drivers_.isOpen()) return;
  state_->enter(CardState::State::NewEntry);
  const dispatch::DriverCard blank = dispatch::NewDriverCard();
  // Clears every box first and then presets date, mobile and number; the other way round the
  // presets would be lost.
  for (const auto& [field, e] : edits_) e->clear();
  edits_[dispatch::DriverRecord::kRegistered]->setText(qs(blank.date));
  edits_[dispatch::DriverRecord::kMobile]->setText(qs(blank.mobile));
  leave_->setChecked(false);
  memo_->clear();
  // Only a proposal for the number: the box stays editable and saveCard() takes what it then
  // holds.
  edits_[dispatch::DriverRecord::kNumber]->setText(qs(dispatch::NextDriverNumber(drivers_)));
  edits_[dispatch::DriverRecord::kNumber]->setFocus();
}

void TFormHBDriver::changeCard() {
  if (!drivers_.isOpen()) return;
  // The change is of the driver the card shows; a card that holds no row as read reads the current one first.
  if (asRead_.empty()) {
    if (drivers_.recNo() == 0) return;
    displayCard();
    if (asRead_.empty()) return;
  }
  // Taken from the row as read and not from drivers_.recNo(), since the data set may meanwhile
  // stand on another row than the one on the card.
  editing_ = asRead_.recno;
  state_->enter(CardState::State::Change);
}

void TFormHBDriver::deleteDriver() {
  // A record number of 0 means there is no current row, as in an empty table.
  if (!drivers_.isOpen() || drivers_.recNo() == 0) return;
  if (!AskYesNo(dispatch::DeleteDriverQuestion(drivers_, "기 사 님: "))) return;
  dispatch::DeleteCurrentDriver(drivers_);
  grid_->reload();
  // Reads whichever row is current after the deletion, which also replaces asRead_, so a change
  // begun next does not refer to the deleted driver.
  displayCard();
}

void TFormHBDriver::searchDriver() {
  // A card being entered or changed stays on its record: the search is for browsing.
  if (!state_->browsing() || !drivers_.isOpen()) return;
  TFormHBDriverTable picker({}, this);
  // An accepted picker without a record number counts as no choice.
  const bool chosen = picker.exec() == QDialog::Accepted && picker.choice().recno != 0;
  // The picker has its own data set, through which drivers may have been added, changed or deleted.
  const std::uint32_t here = drivers_.recNo();
  drivers_.refresh();
  // Tries three places in turn. With 7 chosen and 3 current before, it goes to 7; if nothing was
  // chosen or 7 cannot be reached, it returns to 3; if 3 is gone too, it takes the last row.
  if (!(chosen && drivers_.go(picker.choice().recno)) && here != 0 && !drivers_.go(here)) drivers_.last();
  grid_->reload();
  displayCard();
}

void TFormHBDriver::sortOrder() {
  if (!drivers_.isOpen()) return;
  TFormKWDriverSort dialog(drivers_, this);
  // The result is not looked at, because the dialog works on the register's own data set; grid and
  // card are read again either way.
  dialog.exec();
  grid_->reload();
  if (state_->browsing()) displayCard();
}

void TFormHBDriver::printList() {
  if (!drivers_.isOpen()) return;
  // The list walks the data set; the register comes back to the driver it was on.
  const std::uint32_t here = drivers_.recNo();
  THBPrt01 print;
  // The print job borrows the register's data set and does not get its own, so drivers_ has to
  // stay open until Run() returns.
  print.Drivers = &drivers_;
  print.Run(THBPrt01::kTitle);
  if (here != 0) drivers_.go(here);
  grid_->reload();
  if (state_->browsing()) displayCard();
}

void TFormHBDriver::sendSms() {
  if (!drivers_.isOpen() || drivers_.recNo() == 0) return;
  dispatch::DriverSmsRequest(drivers_).Send();
}

void TFormHBDriver::runHistory() {
  if (!drivers_.isOpen() || drivers_.recNo() == 0) return;
  // The history is asked for by the name in the card's box, not by driver number or record.
  TFormHBDriverHistory history(str(edits_[dispatch::DriverRecord::kName]->text()), this);
  history.exec();
}

// Gathers the card, saves it and returns to browsing only if the save went through. On every other
// way out the state stays as it is, which GotoDriver() relies on to tell whether the card was
// saved.
void TFormHBDriver::saveCard() {
  if (!drivers_.isOpen()) return;
  leaveNumber();
  dispatch::DriverCard c;
  c.number = str(edits_[dispatch::DriverRecord::kNumber]->text());
  c.date = driver_columns::fieldValue(edits_[dispatch::DriverRecord::kRegistered], dispatch::DriverRecord::kRegistered);
  c.name = str(edits_[dispatch::DriverRecord::kName]->text());
  c.garage = str(edits_[dispatch::DriverRecord::kGarage]->text());
  c.vehicle = str(edits_[dispatch::DriverRecord::kVehicle]->text());
  c.mobile = driver_columns::fieldValue(edits_[dispatch::DriverRecord::kMobile], dispatch::DriverRecord::kMobile);
  c.plate = str(edits_[dispatch::DriverRecord::kPlate]->text());
  c.tonnage = str(edits_[dispatch::DriverRecord::kTonnage]->text());
  c.residentNo = str(edits_[dispatch::DriverRecord::kResidentNo]->text());
  c.postalCode = driver_columns::fieldValue(edits_[dispatch::DriverRecord::kPostalCode], dispatch::DriverRecord::kPostalCode);
  c.address1 = str(edits_[dispatch::DriverRecord::kAddress1]->text());
  c.address2 = str(edits_[dispatch::DriverRecord::kAddress2]->text());
  c.phone = driver_columns::fieldValue(edits_[dispatch::DriverRecord::kPhone], dispatch::DriverRecord::kPhone);
  c.memo = str(memo_->toPlainText());
  c.onLeave = leave_->isChecked();
  const bool append = state_->appendsOnSave();
  // The record to write: none for a new driver, the one remembered by changeCard() during a
  // change, and the current row if called while browsing. An existing card with no record has
  // nothing to write to, so the next line stops there.
  const std::uint32_t own = append ? 0 : state_->browsing() ? drivers_.recNo() : editing_;
  if (!append && own == 0) return;
  dispatch::DriverSaveResult r;
  try {
    // asRead_ goes along only for an existing driver; a new one has no earlier row, and asRead_
    // may still hold the driver shown before.
    r = dispatch::SaveDriverCard(drivers_, c,
                                 append ? dispatch::DriverSaveKind::New : dispatch::DriverSaveKind::Existing,
                                 dispatch::DriverFields::Card, own, append ? nullptr : &asRead_);
  } catch (const RowGoneError& gone) {
    // Returning here leaves the state and the boxes alone, so the typed text is not lost with the
    // row.
    ShowMessageBox(gone.what());
    return;
  }
  // Done before the outcome is checked, so the box shows the number as it stands in c after a
  // refused save too.
  edits_[dispatch::DriverRecord::kNumber]->setText(qs(c.number));
  if (r.outcome != dispatch::DriverSaveResult::Outcome::Saved) {
    if (r.outcome == dispatch::DriverSaveResult::Outcome::BlankName) edits_[dispatch::DriverRecord::kName]->setFocus();
    return;
  }
  // Has to come before enter(), which fills the card from the current row; otherwise the card
  // could show a different driver than the one just saved.
  drivers_.go(r.recno);
  grid_->reload();
  enter(CardState::State::Browse);
}

// Esc closes the window only while browsing; during an entry or a change it just drops the card.
void TFormHBDriver::cancelOrClose() {
  if (state_->browsing()) {
    close();
    return;
  }
  // editing_ must be used before enter(), which resets it to 0. For a new entry it is 0 already
  // and the table stays where it is.
  if (editing_ != 0) drivers_.go(editing_);
  enter(CardState::State::Browse);
}

// Brings the register to the driver with this number; the first argument is not used. An open card
// is saved first, since displayCard() at the end would overwrite it.
void TFormHBDriver::GotoDriver(const std::string&, const std::string& driverNo) {
  if (!drivers_.isOpen()) return;
  if (!state_->browsing()) {
    saveCard();
    // A save the user declined or that was refused keeps the card; the register stays where it is.
    if (!state_->browsing()) return;
  }
  // The driver may have been added since the register read its rows (by a picker, another workstation).
  drivers_.refresh();
  const xb::Table::Bookmark before = drivers_.bookmark();
  // The search runs on the number tag, so the user's sort order is noted here and set again below.
  const std::string order = drivers_.indexOrderName();
  if (!dispatch::SeekExact(drivers_, dispatch::DriverRecord::kNumber, dispatch::DriverRecord::kNumber, driverNo)) {
    drivers_.gotoBookmark(before);
  } else {
    // A record number names the same row in any index order. It is therefore kept, the order is
    // restored, and only then is the row sought again by it.
    const std::uint32_t found = drivers_.recNo();
    drivers_.setIndexOrder(order);
    drivers_.go(found);
  }
  grid_->reload();
  displayCard();
}

void TFormHBDriver::showMenu(const QPoint& at) {
  QMenu menu(this);
  QAction* exportAll = menu.addAction(QStringLiteral("&1. 기사자료 엑셀저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
  QAction* import = menu.addAction(QStringLiteral("&2. 기사자료 엑셀붙여넣기 - 외부의 엑셀파일을 불러옵니다"));
  QAction* reset = menu.addAction(QStringLiteral(
      "&3. 이 버튼을 누르고 프로그램을 다시 실행하면 설정한 값이 무시되고 초기 설정값으로 되돌아갑니다."));
  // The entry stays visible but disabled when no exporter has been made available; the import
  // entry does the same for its importer.
  exportAll->setEnabled(handover::available<sheet::TableExporter>());
  import->setEnabled(handover::available<sheet::SheetImporter>());
  // The view reports the click in the coordinates of its viewport, so it is mapped from there;
  // mapping from the view would be off by the headers. Dismissing the menu returns null, which
  // matches none of the actions.
  QAction* chosen = menu.exec(grid_->view()->viewport()->mapToGlobal(at));
  if (chosen == reset) layout_->resetGrids();
  else if (chosen == exportAll) exportDrivers();
  else if (chosen == import) importDrivers();
}

void TFormHBDriver::exportDrivers() {
  sheet::TableExport request;
  // The export works on the register's own data set, so grid and card are read again afterwards
  // from wherever it stands.
  request.table = &drivers_;
  request.columns = dispatch::DriverExportColumns();
  request.settingsKey = std::string(dispatch::kDriverExportKey);
  sheet::ExportTable(request);
  grid_->reload();
  displayCard();
}

void TFormHBDriver::importDrivers() {
  // The import is given the open register table itself, so reloading the grid is enough to show
  // added rows.
  dispatch::THBNimport(drivers_);
  grid_->reload();
  displayCard();
}

// Shared by the caption button and by Enter in the empty box.
void TFormHBDriver::pickVehicle() {
  PickPhraseInto(edits_[dispatch::DriverRecord::kVehicle], "GVM23", this);
}

bool TFormHBDriver::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == edits_[dispatch::DriverRecord::kVehicle]) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the numeric keypad carries the keypad modifier, which is masked out so both Enter
    // keys work. With Shift, Ctrl or Alt the key is left to the box.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Blanks count as empty. Once a vehicle type is filled in, Enter keeps its usual effect in the
    // box.
    if (enter && edits_[dispatch::DriverRecord::kVehicle]->text().trimmed().isEmpty()) {
      pickVehicle();
      // Returning true ends the key press here, so the box does not also act on the Enter that
      // opened the list.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
