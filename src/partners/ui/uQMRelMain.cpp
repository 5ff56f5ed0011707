// The related-persons window: see uQMRelMain.h.
#include "partners/ui/uQMRelMain.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "address/ui/TxZipCode.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textphone.h"
#include "base/textutil.h"
#include "base/textwidth.h"
#include "base/ui/BoxRules.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "calendar/ui/uQMCalendar.h"
#include "partners/ui/ShownRow.h"
#include "phrases/ui/uQMTable.h"

using namespace qtext;
using partners::RelationRecord;
using R = partners::RelationRecord;

namespace {

// Shows the persons related to one partner in a grid, with a card below it for entering, changing
// and deleting them. OwnerKey must be set before the window is shown, because showEvent() opens
// the table and filters it by that key; done() closes the table, so the next showing starts
// afresh. CardState holds whether the card is browsing or editing, and its changes update the
// function keys. showPerson() copies the current row into the boxes and remembers it in asRead_,
// typed() turns the boxes back into a record, and savePerson() passes both on to be stored.
struct Box {
  const char* field;
  const char* label;  // empty: no label (a second box of a line)
  const char* format;
  int maxLength;
  int row, column;
};

// The card: labels and boxes in the card's rows; a "*" label opens a chooser.
constexpr Box kBoxes[] = {
    {R::kDate, "*구분일자  ", "9999.99.99", 0, 0, 0},
    {R::kName, "고객성명", "", 22, 1, 0},
    {R::kInfo, "고객정보", "", 22, 2, 0},
    {R::kResident, "주민번호", "999999-9999999", 0, 3, 0},
    {R::kMobile, "휴대폰번호", "###-##########", 0, 4, 0},
    {R::kNote1, "참고사항1", "", 10, 5, 0},
    {R::kNote2, "참고사항2", "", 14, 6, 0},
    {R::kHomeAddress, "자택주소", "", 40, 0, 2},
    {R::kHomeDetail, "", "", 40, 1, 2},
    {R::kHomePhone1, "자택전화", "####-#########", 0, 2, 2},
    {R::kHomePhone2, "", "####-#########", 0, 3, 2},
    {R::kWorkName, "직장상호", "", 30, 4, 2},
    {R::kDepartment, "직장부서", "", 14, 5, 2},
    {R::kPosition, "*직   책", "", 14, 6, 2},
    {R::kWorkAddress, "직장주소", "", 40, 0, 4},
    {R::kWorkDetail, "", "", 40, 1, 4},
    {R::kWorkPhone1, "직장전화", "####-#########", 0, 2, 4},
    {R::kWorkPhone2, "", "####-#########", 0, 3, 4},
};

// These boxes get the telephone marking in the constructor, and showPerson() shows their values
// untrimmed.
constexpr const char* kTelephones[] = {R::kMobile, R::kHomePhone1, R::kHomePhone2, R::kWorkPhone1,
                                       R::kWorkPhone2};

std::vector<TableModel::Column> gridColumns() {
  const std::pair<const char*, const char*> columns[] = {
      {R::kName, "고객성명"},           {R::kInfo, "고객정보"},        {R::kDate, "구분일자"},
      {R::kResident, "주민번호"},       {R::kNote1, "참고사항1"},      {R::kNote2, "참고사항2"},
      {R::kMobile, "휴대폰번호"},       {R::kWorkAddress, "직장주소(시,구,동)"}, {R::kWorkDetail, "직장(번지,호)"},
      {R::kWorkName, "직장상호"},       {R::kDepartment, "직장부서"},  {R::kPosition, "직장직책"},
      {R::kWorkPhone1, "직장전화1"},    {R::kWorkPhone2, "직장전화2"}, {R::kHomeAddress, "자택주소(시,구,동)"},
      {R::kHomeDetail, "자택주소(번지,호)"}, {R::kHomePhone1, "자택전화1"}, {R::kHomePhone2, "자택전화2"},
      {R::kOwner, "관리번호"}};
  std::vector<TableModel::Column> out;
  for (const auto& [field, heading] : columns) out.emplace_back(field, qs(heading));
  // The yellow goes to whichever column is listed first, at present the name, so reordering the
  // list moves the colour too.
  out.front().background = QColor(Qt::yellow);
  return out;
}

}  // namespace

TFormQMRelMain::TFormQMRelMain(QWidget* parent)
    : DialogFrame(parent, {"FormQMRelMain", QStringLiteral(" 관계인 자료"), "RelMain", 140, 130,
                           FrameBorder::Sizeable, false, OnClose::Hide, true}) {
  resize(960, 560);
  auto* root = new QVBoxLayout(this);
  grid_ = new RegisterGrid(table_, gridColumns(), this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  grid_->onCurrentChanged([this] {
    // While a person is being typed, a row change in the grid must not reach the card, because
    // showPerson() would overwrite the boxes.
    if (state_->browsing()) showPerson();
  });
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ShowGridLayoutMenu(grid_->view(), at, [this] { formLayout()->resetGrids(); });
  });
  root->addWidget(grid_->view(), 1);
  root->addLayout(grid_->counterRow());

  card_ = Control<QGroupBox>("GroupBox1", {}, this);
  auto* cardGrid = new QGridLayout(card_);
  for (const Box& b : kBoxes) {
    auto* e = new TxEdit(card_);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(b.field));
    if (*b.format) e->setTextFormat(QString::fromLatin1(b.format));
    if (b.maxLength) e->setMaxLength(b.maxLength);
    // The other methods find the boxes by field name through this map. A field that they use but
    // kBoxes lacks would give a null pointer with operator[] and an exception with at().
    boxes_[b.field] = e;
    // The column in kBoxes is the label's; the box goes one to the right, so a column of 2 puts
    // the label in 2 and the box in 3.
    cardGrid->addWidget(e, b.row, b.column + 1);
    if (!*b.label) continue;
    if (b.label[0] == '*') {
      auto* chooser = Control<QPushButton>(QStringLiteral("Chooser") + QString::fromLatin1(b.field), qs(b.label), card_);
      // The button takes no focus, so a click on it leaves the focus where it was, and Tab passes
      // it by.
      chooser->setFocusPolicy(Qt::NoFocus);
      chooser->setFlat(true);
      cardGrid->addWidget(chooser, b.row, b.column);
      // Two labels are starred, the date and the position: the date opens the calendar, the other
      // one the phrase list.
      const bool date = std::string_view(b.field) == R::kDate;
      connect(chooser, &QPushButton::clicked, this, [this, date, e] {
        if (!date) {
          PickPhraseInto(e, "QMM26", this, 10);
          return;
        }
        PickDateInto(e);
      });
    } else {
      cardGrid->addWidget(new QLabel(qs(b.label), card_), b.row, b.column);
    }
  }
  root->addWidget(card_);

  // Enter in the date, position and address boxes asks before it moves on.
  TxEdit* date = boxes_[R::kDate];
  date->setKeyEnter(false);
  connect(date, &QLineEdit::returnPressed, this, [this, date] {
    // An untouched date box is recognised by its format 9999.99.99 with blanks for the digits:
    // four, two and two blanks around the dots. A partly typed date does not match, so Enter then
    // moves straight on.
    if (date->text() == QStringLiteral("    .  .  "))
      findChild<QPushButton*>(QStringLiteral("Chooser") + R::kDate)->click();
    focusNextChild();
  });
  TxEdit* position = boxes_[R::kPosition];
  position->setKeyEnter(false);
  connect(position, &QLineEdit::returnPressed, this, [this, position] {
    // The chooser is found by the object name given to it in the loop above, so the two spellings
    // must agree. click() runs the chooser's handler before it returns, and only then does the
    // focus move on.
    if (IsBlank(str(position->text()))) findChild<QPushButton*>(QStringLiteral("Chooser") + R::kPosition)->click();
    focusNextChild();
  });
  for (bool home : {true, false}) {
    TxEdit* address = boxes_[home ? R::kHomeAddress : R::kWorkAddress];
    address->setKeyEnter(false);
    // No focusNextChild() is needed here, because lookUpAddress() itself ends by moving the focus
    // to the detail box.
    connect(address, &QLineEdit::returnPressed, this, [this, home] { lookUpAddress(home); });
  }
  for (const char* field : kTelephones) MarkTelephoneBox(boxes_[field]);

  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  keys_ = new FunctionKeys(this, {
                                     {Qt::Key_F2, "신규입력[F2]", "ButtonNew", W::Browse, N::Add, true},
                                     {Qt::Key_F3, "자료수정[F3]", "ButtonChange", W::Browse, N::Change, true},
                                     {Qt::Key_F4, "자료삭제[F4]", "ButtonDelete", W::Browse, N::Delete, true},
                                     {Qt::Key_F12, "자료저장[F12]", "ButtonSave", W::Editing, N::Nothing, true},
                                     {0, "저장취소[Esc]", "ButtonCancel", W::Editing},
                                     {Qt::Key_Escape, "작업완료[Esc]", "ButtonClose", W::Browse},
                                 });
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 6);
  root->addLayout(buttons);
  keys_->setAction("ButtonNew", [this] { newPerson(); });
  keys_->setAction("ButtonChange", [this] { changePerson(); });
  keys_->setAction("ButtonDelete", [this] { deletePerson(); });
  keys_->setAction("ButtonSave", [this] { savePerson(); });
  keys_->setAction("ButtonCancel", [this] { cancelOrClose(); });
  keys_->setAction("ButtonClose", [this] { cancelOrClose(); });

  // The grid's callback above uses state_, so nothing before this line may make the grid report a
  // row change.
  state_ = std::make_unique<CardState>(card_);
  for (const auto& [field, e] : boxes_) state_->addEdit(e);
  // The grid and its navigator work only while browsing: savePerson() writes a change to the
  // table's current row, so that row must not move during an edit.
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  state_->setFocusTargets(grid_->view(), boxes_[R::kName]);
  state_->onChange([this](CardState::State s) { keys_->update(s == CardState::State::Browse, folder_); });
  shown_ = new ShownRow(grid_, table_, asRead_,
                        {RelationRecord::saveRule().what, partners::RelationRowName, [this] { showPerson(); },
                         [this] { return state_->browsing(); }});
  formLayout()->addGrid(grid_->view(), "QMRelMain");
  keys_->watch();
}

TFormQMRelMain::~TFormQMRelMain() {
  if (table_.isOpen()) table_.close();
}

void TFormQMRelMain::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  // Qt also sends a show event when a minimised window is restored. With the table already open
  // nothing is repeated, so the current row and a half-typed person survive.
  if (table_.isOpen()) return;
  folder_ = GetDataPath();
  OpenRelationTable(folder_, table_, true);
  table_.setIndexOrder(R::kOwnerTag);
  // The filter reads OwnerKey once, here; a new key set while the table is open has no effect
  // until the window has been closed and shown again.
  table_.setFilter(partners::RelationFilter(OwnerKey));
  table_.last();
  // Going to the last row leaves the data set at its end: standing on that row instead lets F3 and F4 act on
  // the person shown at once, without a click into the grid first.
  if (table_.recNo() != 0) table_.go(table_.recNo());
  grid_->reload();
  enter(CardState::State::Browse);
  showPerson();
}

void TFormQMRelMain::done(int result) {
  if (table_.isOpen()) table_.close();
  // Reloading after the close keeps the grid from showing rows of a table that is no longer open.
  // The window object can be shown again, and showEvent() then finds the table closed and opens it
  // anew.
  grid_->model()->reload();
  DialogFrame::done(result);
}

// QDialog answers Escape with reject(). Sending it through cancelOrClose() makes the first Escape
// during an edit end only the edit, and the next one close the window.
void TFormQMRelMain::reject() { cancelOrClose(); }

void TFormQMRelMain::enter(CardState::State state) {
  state_->enter(state);
  if (!state_->browsing()) {
    boxes_[R::kName]->setFocus();
    boxes_[R::kName]->selectAll();
  }
}

void TFormQMRelMain::showPerson() {
  // With the table closed, no record number or the cursor at the end, an empty record is shown and
  // asRead_ is emptied with it, so the boxes and the remembered row always agree.
  const bool any = table_.isOpen() && table_.recNo() && !table_.eof();
  const RelationRecord r = any ? RelationRecord::read(table_) : RelationRecord{};
  asRead_ = any ? RowAsRead::of(table_) : RowAsRead{};
  const auto shown = [&](const char* field, const std::string& value) {
    // The boxes with a format (date, resident number and telephones) get their value with its
    // blanks, because trimming could shift the characters against the fixed positions of the
    // format. The rest are shown trimmed.
    const bool asStored = std::string_view(field) == R::kDate || std::string_view(field) == R::kResident ||
                          std::find_if(std::begin(kTelephones), std::end(kTelephones), [&](const char* t) {
                            return std::string_view(t) == field;
                          }) != std::end(kTelephones);
    boxes_[field]->setText(qs(asStored ? value : textutil::trimmed(value)));
  };
  // The pairs point into r, which avoids copying the strings but means r must outlive the loop
  // below.
  const std::pair<const char*, const std::string*> values[] = {
      {R::kDate, &r.date},           {R::kName, &r.name},           {R::kInfo, &r.info},
      {R::kResident, &r.resident},   {R::kNote1, &r.note1},         {R::kNote2, &r.note2},
      {R::kMobile, &r.mobile},       {R::kWorkAddress, &r.workAddress}, {R::kWorkDetail, &r.workDetail},
      {R::kWorkName, &r.workName},   {R::kDepartment, &r.department}, {R::kPosition, &r.position},
      {R::kWorkPhone1, &r.workPhone1}, {R::kWorkPhone2, &r.workPhone2}, {R::kHomeAddress, &r.homeAddress},
      {R::kHomeDetail, &r.homeDetail}, {R::kHomePhone1, &r.homePhone1}, {R::kHomePhone2, &r.homePhone2}};
  for (const auto& [field, value] : values) shown(field, *value);
  grid_->updateCounter();
}

// The counterpart of showPerson(): a new card field needs a line here, one in showPerson() and a
// box in kBoxes, or it is lost on a save. The owner is not set here, since savePerson() passes
// OwnerKey separately.
RelationRecord TFormQMRelMain::typed() const {
  RelationRecord r;
  const auto t = [&](const char* field) { return str(boxes_.at(field)->text()); };
  r.date = t(R::kDate);
  r.name = t(R::kName);
  r.info = t(R::kInfo);
  r.resident = t(R::kResident);
  r.note1 = t(R::kNote1);
  r.note2 = t(R::kNote2);
  r.mobile = t(R::kMobile);
  r.workAddress = t(R::kWorkAddress);
  r.workDetail = t(R::kWorkDetail);
  r.workName = t(R::kWorkName);
  r.department = t(R::kDepartment);
  r.position = t(R::kPosition);
  r.workPhone1 = t(R::kWorkPhone1);
  r.workPhone2 = t(R::kWorkPhone2);
  r.homeAddress = t(R::kHomeAddress);
  r.homeDetail = t(R::kHomeDetail);
  r.homePhone1 = t(R::kHomePhone1);
  r.homePhone2 = t(R::kHomePhone2);
  return r;
}

// The table stays on its current row and asRead_ keeps that row, so a cancel can bring the earlier
// person back to the card. Of the new record's values only the date and the mobile number are
// shown, after all boxes have been cleared.
void TFormQMRelMain::newPerson() {
  const RelationRecord r = partners::NewRelation();
  for (const auto& [field, e] : boxes_) e->clear();
  boxes_[R::kDate]->setText(qs(r.date));
  boxes_[R::kMobile]->setText(qs(r.mobile));
  enter(CardState::State::NewEntry);
}

void TFormQMRelMain::changePerson() {
  // A refusal leaves the card browsing, so no edit starts on a row that can no longer be changed.
  if (!shown_->changeable()) return;
  enter(CardState::State::Change);
}

void TFormQMRelMain::savePerson() {
  if (state_->browsing()) return;
  const bool append = state_->appendsOnSave();
  // A change needs a row to write to; a new entry does not, so it can be saved even when the
  // partner has no persons yet.
  if (!append && (table_.recNo() == 0 || table_.eof())) return;
  try {
    // The remembered row goes along only for a change, and only if it is the row the table stands
    // on now. For a new entry asRead_ still describes the person shown before it, so a null
    // pointer is passed instead.
    partners::SaveRelation(table_, typed(), OwnerKey, append,
                           !append && asRead_.recno == table_.recNo() ? &asRead_ : nullptr);
  } catch (const RowGoneError& gone) {
    ShowMessageBox(gone.what());
    // Returning here leaves the card in its editing state with the typed text intact.
    return;
  }
  // The record number is taken before the reload, which may move the table's cursor; go() then
  // returns to the saved person so that the grid marks that row.
  const std::uint32_t saved = table_.recNo();
  grid_->reload();
  table_.go(saved);
  grid_->showCurrent();
  enter(CardState::State::Browse);
  // The card is filled again from the table, so it shows what was stored rather than what was
  // typed, and asRead_ is renewed for the next change.
  showPerson();
}

void TFormQMRelMain::deletePerson() {
  if (table_.count() == 0 || table_.recNo() == 0) {
    ShowMessageBox("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    return;
  }
  // The question is built from the row as read from the table at this moment, not from the text in
  // the boxes.
  if (!AskYesNo(partners::RelationDeleteQuestion(RelationRecord::read(table_)))) return;
  table_.edit();
  table_.remove();
  table_.commit();
  grid_->reload();
  // After the removal the card takes whichever row is now current, or goes blank when none is
  // left.
  showPerson();
}

void TFormQMRelMain::cancelOrClose() {
  if (state_->browsing()) {
    // The base class version is named explicitly, because this class's reject() calls
    // cancelOrClose() again and would recurse without end.
    DialogFrame::reject();
    return;
  }
  // Typing changes only the boxes, never the table, so cancelling needs no undo: showPerson()
  // reads the row once more.
  enter(CardState::State::Browse);
  showPerson();
}

void TFormQMRelMain::lookUpAddress(bool home) {
  TxEdit* address = boxes_[home ? R::kHomeAddress : R::kWorkAddress];
  TxEdit* detail = boxes_[home ? R::kHomeDetail : R::kWorkDetail];
  TxZipCode zip;
  // When the lookup returns false, the address, the detail and the telephones keep their text, and
  // only the focus moves on.
  if (zip.SeekAddress(TrimBlanks(str(address->text())), str(detail->text()), false, this)) {
    address->setText(qs(zip.Address));
    detail->setText(qs(zip.Detail));
    // Both branches name std::array so that the conditional has a single type, and the loop keeps
    // the chosen array alive until it ends.
    for (const char* field : home ? std::array{R::kHomePhone1, R::kHomePhone2} : std::array{R::kWorkPhone1, R::kWorkPhone2}) {
      TxEdit* phone = boxes_[field];
      phone->setText(qs(partners::WithAreaCode(str(phone->text()), TrimBlanks(zip.AreaCode))));
    }
  }
  detail->setFocus();
}
