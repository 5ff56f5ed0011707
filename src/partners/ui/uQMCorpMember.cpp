// The partner staff window (see uQMCorpMember.h).
#include "partners/ui/uQMCorpMember.h"

#include "partners/PartnerCard.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "partners/ui/ShownRow.h"
#include "phrases/ui/uQMTable.h"

using qtext::qs;
using qtext::str;

namespace {

// Edits the staff rows of one partner in a grid with an entry panel below it, and gives a row a
// personal number when it is marked as registered. setPartner must come before the window is
// shown, because showEvent opens the tables and narrows the staff table to that partner's number.
// From then on enter switches between browsing, new entry and change, and a return to browsing
// reloads the grid and refills the boxes through ShowStaff. ShowStaff also keeps asRead_, the
// image of the row on screen, which saveRow hands over with a change.
constexpr const char* kNumber = partners::qmcmem::number;
constexpr const char* kDepartment = partners::qmcmem::department;
constexpr const char* kPosition = partners::qmcmem::position;
constexpr const char* kName = partners::qmcmem::name;

// Escape stands in the list twice. The Browse and Editing conditions keep the two apart: during an
// entry it cancels, otherwise it closes the window.
const std::vector<FunctionKey>& staffKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "신규입력[F2]", "SpeedButtonNew", W::Browse, N::Add, true},
      {Qt::Key_F3, "자료수정[F3]", "SpeedButtonRep", W::Browse, N::Change, true},
      {Qt::Key_F4, "자료삭제[F4]", "SpeedButtonDel", W::Browse, N::Delete, true},
      {Qt::Key_F12, "자료저장[F12]", "BitBtnSaveOk", W::Editing, N::Nothing, true},
      {Qt::Key_Escape, "저장취소[Esc]", "BitBtnSaveCancel", W::Editing, N::Nothing, true},
      {Qt::Key_Escape, "작업완료[Esc]", "BitBtnExit", W::Browse, N::Nothing, true},
  };
  return keys;
}

// Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter, so both
// are tested.
bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

TFormQMCorpMember::TFormQMCorpMember(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMCorpMember",
                           .caption = QStringLiteral(" 사원정보관리"),
                           .key = kPositionKey,
                           .top = 140,
                           .left = 130,
                           .formFont = true}) {
  resize(620, 520);
  auto* root = new QVBoxLayout(this);
  grid_ = new RegisterGrid(staff_,
                           {{kNumber, QStringLiteral("개인번호"), {}, QColor(Qt::yellow)},
                            {kDepartment, QStringLiteral("부 서 명")},
                            {kPosition, QStringLiteral("직 책 명")},
                            {kName, QStringLiteral("성    명")},
                            {partners::qmcmem::registration, QStringLiteral("등록")}},
                           this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  grid_->onCurrentChanged([this] {
    // The grid exists before state_ is created further down, so the pointer is tested first.
    // During an entry a move of the grid must not overwrite what is being typed.
    if (state_ && state_->browsing()) ShowStaff();
  });
  root->addLayout(grid_->counterRow());
  root->addWidget(grid_->view(), 1);

  auto* lower = new QHBoxLayout;
  entry_ = Control<QGroupBox>("GroupBoxEntry", QStringLiteral("자료조회"));
  auto* g = new QGridLayout(entry_);
  const struct {
    const char* field;
    const char* caption;
    int width;
  } boxes[] = {{kNumber, " 관리번호", 10}, {kDepartment, " 부 서 명", 14}, {kPosition, "*직 책 명", 14}, {kName, " 성    명", 10}};
  int row = 0;
  for (const auto& b : boxes) {
    auto* e = Control<TxEdit>(b.field);
    e->setMaxLength(b.width);
    e->installEventFilter(this);
    // The field name is the key for all later access to the box, here and through edit().
    edits_[b.field] = e;
    QWidget* caption;
    // A leading '*' in the caption marks a box with a pick list: its caption becomes a button
    // instead of a plain label. Of the four boxes this is the position alone.
    if (b.caption[0] == '*') {
      auto* button = CaptionButton(entry_, qs(b.caption));
      connect(button, &QPushButton::clicked, this, [this] { pickPosition(); });
      caption = button;
    } else {
      caption = new QLabel(qs(b.caption));
    }
    g->addWidget(caption, row, 0);
    g->addWidget(e, row++, 1);
  }
  registration_ = Control<QComboBox>("ComboBoxReg");
  registration_->addItems({QStringLiteral("등록"), QStringLiteral("안함")});
  registration_->installEventFilter(this);
  g->addWidget(new QLabel(QStringLiteral(" 개인등록")), row, 0);
  g->addWidget(registration_, row++, 1);
  g->addWidget(new QLabel(QStringLiteral("LastNo")), row, 0);
  lastNo_ = Control<QLabel>("LabelLastNo");
  g->addWidget(lastNo_, row++, 1);
  lower->addWidget(entry_, 1);
  // This signal also fires when code sets the text, as ShowStaff does; registrationChanged uses
  // showing_ to tell the two apart.
  connect(registration_, &QComboBox::currentTextChanged, this, [this] { registrationChanged(); });
  // A typed number is brought into its aligned form as soon as the box is left. A blank one
  // becomes an empty string instead of being aligned.
  connect(edits_[kNumber], &TxEdit::exited, this, [this] {
    const std::string n = str(edits_[kNumber]->text());
    edits_[kNumber]->setText(qs(IsBlank(n) ? std::string() : partners::AlignStaffNumber(n)));
  });

  auto* buttons = new QGridLayout;
  keys_ = new FunctionKeys(this, staffKeys());
  keys_->placeButtons(buttons, 1);
  lower->addLayout(buttons);
  root->addLayout(lower);
  keys_->setAction("SpeedButtonNew", [this] { newRow(); });
  keys_->setAction("SpeedButtonRep", [this] { changeRow(); });
  keys_->setAction("SpeedButtonDel", [this] { deleteRow(); });
  keys_->setAction("BitBtnSaveOk", [this] { saveRow(); });
  keys_->setAction("BitBtnSaveCancel", [this] { cancelRow(); });
  keys_->setAction("BitBtnExit", [this] { close(); });

  state_ = std::make_unique<CardState>(entry_);
  // The number box is left out of this list because its enabling follows a rule of its own, set in
  // the onChange handler below.
  for (const char* f : {kDepartment, kPosition, kName}) state_->addEdit(edits_[f]);
  state_->addEdit(registration_);
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  state_->setFocusTargets(grid_->view(), edits_[kDepartment]);
  state_->onChange([this](CardState::State s) {
    keys_->update(s == CardState::State::Browse, folder_);
    entry_->setEnabled(s != CardState::State::Browse);
    // The number is typed only for a new row; a registered person keeps the number it has.
    edits_[kNumber]->setEnabled(s == CardState::State::NewEntry);
  });
  // ShownRow gets asRead_ and the means to refill the panel, so it works on the same row image
  // that ShowStaff writes and saveRow reads.
  shown_ = new ShownRow(grid_, staff_, asRead_,
                        {partners::StaffRecord::saveRule().what, partners::StaffRowName, [this] { ShowStaff(); },
                         [this] { return state_->browsing(); }});
  if (formLayout()) formLayout()->addGrid(grid_->view(), kPositionKey);
  keys_->watch();
}

TFormQMCorpMember::~TFormQMCorpMember() = default;

void TFormQMCorpMember::setPartner(const std::string& number, const std::string& name,
                                   const partners::StaffAddress& address) {
  number_ = number;
  name_ = name;
  address_ = address;
}

void TFormQMCorpMember::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Neither these nor a repeated show with the table open may open the tables again.
  if (event->spontaneous() || staff_.isOpen()) return;
  folder_ = GetDataPath();
  OpenMemberTable(folder_, members_, false);
  members_.setIndexOrder(partners::qmc::number);  // QMM.DBF keeps the partner layout
  OpenStaffTable(folder_, staff_, IsAutoSave());
  staff_.setIndexOrder(partners::qmcmem::owner);
  // Both ends of the range are the same number, so the grid holds the rows of this partner alone.
  // The range relies on the owner order set just before.
  staff_.setRange(number_, number_);
  staff_.first();
  enter(CardState::State::Browse);
}

void TFormQMCorpMember::closeEvent(QCloseEvent* event) {
  // An unfinished entry blocks closing, since the tables it would be saved to are closed below.
  if (!state_->browsing()) {
    event->ignore();
    return;
  }
  DialogFrame::closeEvent(event);
  if (staff_.isOpen()) staff_.close();
  if (members_.isOpen()) members_.close();
  // The model is reloaded after its table is closed, so that the grid does not go on showing rows
  // of a closed table.
  grid_->model()->reload();
}

bool TFormQMCorpMember::eventFilter(QObject* watched, QEvent* event) {
  // Handles Enter during an entry. On an empty position box it opens the pick list, and on the
  // registration box it moves to the next control. The comma expressions run the action and then
  // return true, which stops the key from being processed further.
  if (event->type() == QEvent::KeyPress && !state_->browsing() && isEnter(static_cast<QKeyEvent*>(event))) {
    if (watched == edits_[kPosition] && IsBlank(str(edits_[kPosition]->text()))) return pickPosition(), true;
    if (watched == registration_) return focusNextChild(), true;
  }
  return DialogFrame::eventFilter(watched, event);
}

// The state changes first, so that the ShowStaff call and the grid callbacks it may set off
// already see the window as browsing.
void TFormQMCorpMember::enter(CardState::State state) {
  state_->enter(state);
  if (state == CardState::State::Browse) {
    grid_->reload();
    ShowStaff();
  }
}

QString TFormQMCorpMember::mode() const { return entry_->title(); }

TxEdit* TFormQMCorpMember::edit(const char* field) const {
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

// Fills the panel from the current staff row, or empties the text boxes when there is none; record
// number 0 means no row. asRead_ is taken in the same call, so that the image and the boxes
// describe the same row.
void TFormQMCorpMember::ShowStaff() {
  const bool any = staff_.isOpen() && staff_.recNo() != 0;
  const partners::StaffRecord r = any ? partners::StaffRecord::read(staff_) : partners::StaffRecord{};
  asRead_ = any ? RowAsRead::of(staff_) : RowAsRead{};
  // While this flag is set, registrationChanged does nothing; otherwise filling the box could
  // replace the stored number with a proposal.
  showing_ = true;
  edits_[kNumber]->setText(qs(r.number));
  edits_[kDepartment]->setText(qs(TrimBlanks(r.department)));
  edits_[kPosition]->setText(qs(TrimBlanks(r.position)));
  edits_[kName]->setText(qs(TrimBlanks(r.name)));
  if (any) registration_->setCurrentText(qs(TrimBlanks(r.registration)));
  showing_ = false;
  grid_->updateCounter();
}

// Keeps the proposal in offered_ as well as in the box, so that saveRow can tell an offered number
// from a typed one.
void TFormQMCorpMember::proposeNumber() {
  const partners::StaffNumberProposal p = partners::ProposeStaffNumber(members_);
  lastNo_->setText(qs(p.last));
  offered_ = p.proposal;
  edits_[kNumber]->setText(qs(p.proposal));
}

// Choosing registration during an entry proposes a number, and turning it off empties the box.
void TFormQMCorpMember::registrationChanged() {
  if (showing_ || state_->browsing()) return;
  if (str(registration_->currentText()) == partners::kStaffRegistered)
    proposeNumber();
  else
    edits_[kNumber]->clear();
}

void TFormQMCorpMember::newRow() {
  enter(CardState::State::NewEntry);
  for (const char* f : {kDepartment, kPosition, kName}) edits_[f]->clear();
  // The registration box keeps the choice it had from the row shown before, so the number must be
  // worked out here: no change signal comes if the choice stays the same.
  if (str(registration_->currentText()) == partners::kStaffRegistered)
    proposeNumber();
  else
    edits_[kNumber]->clear();
  edits_[kNumber]->setFocus();
  edits_[kNumber]->selectAll();
}

void TFormQMCorpMember::changeRow() {
  if (!shown_->changeable()) return;
  enter(CardState::State::Change);
}

// Removes the staff row alone; the member table is not touched here.
void TFormQMCorpMember::deleteRow() {
  if (staff_.recNo() == 0) {
    ShowMessageBox("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    return;
  }
  if (!AskYesNo("확실히 삭제하겠습니까 ?\r\r")) return;
  staff_.remove();
  staff_.commit();
  if (!staff_.eof()) staff_.prior();
  grid_->reload();
  ShowStaff();
}

void TFormQMCorpMember::saveRow() {
  if (state_->browsing()) return;
  partners::StaffSaveRequest r;
  r.staff.number = str(edits_[kNumber]->text());
  r.staff.department = str(edits_[kDepartment]->text());
  r.staff.position = str(edits_[kPosition]->text());
  r.staff.name = str(edits_[kName]->text());
  r.staff.registration = str(registration_->currentText());
  r.staff.owner = number_;
  r.partnerName = name_;
  r.address = address_;
  // A change writes to the row under the cursor. The number stored there is passed on only if that
  // row was registered, and the row image only if it was taken from the same record.
  if (!state_->appendsOnSave()) {
    r.staffRecNo = staff_.recNo();
    const partners::StaffRecord stored = partners::StaffRecord::read(staff_);
    if (stored.registered()) r.previousNumber = stored.number;
    if (asRead_.recno == r.staffRecNo) r.asRead = &asRead_;
  }
  partners::StaffSaveOutcome outcome;
  try {
    outcome = partners::SaveStaff(members_, staff_, r);
  } catch (const RowGoneError& gone) {
    ShowMessageBox(gone.what());
    return;
  }
  switch (outcome) {
    case partners::StaffSaveOutcome::BlankNumber:
      ShowMessageBox(partners::kStaffBlankNumber);
      edits_[kNumber]->setFocus();
      return;
    case partners::StaffSaveOutcome::NumberTaken:
      // The number this window offered was taken by another desk meanwhile: the next free one is offered,
      // read again, so that the next save does not meet the same refusal. A typed number stays as typed.
      if (partners::AlignStaffNumber(r.staff.number) == offered_) proposeNumber();
      ShowMessageBox(partners::kStaffNumberTaken);
      // In a change the number box is disabled, so it has to be opened here before the operator
      // can type another number.
      edits_[kNumber]->setEnabled(true);
      edits_[kNumber]->setFocus();
      return;
    case partners::StaffSaveOutcome::Saved: break;
  }
  // The record number is noted before enter reloads the grid, so that the saved row can be made
  // current again afterwards.
  const std::uint32_t at = staff_.recNo();
  enter(CardState::State::Browse);
  staff_.go(at);
  grid_->showCurrent();
  ShowStaff();
}

// Going back to browsing refills the boxes from the table, which drops what was typed.
void TFormQMCorpMember::cancelRow() { enter(CardState::State::Browse); }

void TFormQMCorpMember::pickPosition() {
  if (state_->browsing()) return;
  PickPhraseInto(edits_[kPosition], "QMM26", this);
}
