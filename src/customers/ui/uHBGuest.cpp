// The customer register: see uHBGuest.h.
#include "customers/ui/uHBGuest.h"

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/addresspair.h"
#include "base/RecordPicture.h"
#include "base/layout.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/rights.h"
#include "base/rowsave.h"
#include "base/handover.h"
#include "base/sms.h"
#include "base/startup.h"
#include "base/text.h"
#include "address/zipcode.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/CardText.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormQMImage.h"
#include "base/ui/BoxRules.h"
#include "base/ui/TxEdit.h"
#include "address/ui/TxZipCode.h"
#include "base/boxrules.h"
#include "customers/uHBPrtA0.h"
#include "base/ui/WindowsColor.h"
#include "calendar/ui/uQMCalendar.h"
#include "phrases/ui/uQMTable.h"
#include "base/ui/uQMMemo.h"
#include "customers/ui/uHBGuestDialogs.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/RunRecord.h"
#include "customers/ui/uHBGuestHistory.h"
#include "customers/ui/uHBGuestSeek.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderFormRules.h"
#include "base/ui/qtext.h"

namespace {

using qtext::qs;
using qtext::str;

// One box of the card: which customer field it shows, its caption, its input rules and its place
// in the grid. buildCard turns each entry into a caption and a TxEdit, so a new entry here also
// needs a line in showCardValues and one in cardFromBoxes before it is shown and saved.
struct CardField {
  // Doubles as the key of the box in edits_ and, after the prefix "Edit", as its object name.
  const char* field;
  const char* label;
  // An empty string leaves the box without a text format.
  const char* format;
  // 0 sets no limit; the entries with a date or postal code format use it, since the format
  // already fixes the length.
  int maxLength;
  // The cell of the caption. The box goes to col + 1, so the second pair on a row starts at col 2.
  int row, col;
};

// The card's boxes in the order Enter walks them, with where they sit (two columns of label and box).
const CardField kCardFields[] = {
    {dispatch::kwm::number, "고객번호", "", 10, 0, 0},
    {dispatch::kwm::registered, "*등록일자", "9999.99.99", 0, 0, 2},
    {dispatch::kwm::name, " 고객성명", "", 26, 1, 0},
    {dispatch::kwm::info, " 고객정보", "", 26, 1, 2},
    {dispatch::kwm::category, "*고객분류", "", 10, 2, 0},
    {dispatch::kwm::memberNo, " 회원번호", "", 14, 2, 2},
    {dispatch::kwm::phone, "전화번호", "", 14, 3, 0},
    {dispatch::kwm::mobile, "휴 대 폰", "", 14, 3, 2},
    {dispatch::kwm::phone1, "기타전화", "", 14, 4, 0},
    {dispatch::kwm::phone2, "기타전화", "", 14, 4, 2},
    {dispatch::kwm::phone3, "기타전화", "", 14, 5, 0},
    {dispatch::kwm::postCode, "우편번호", "999-999", 0, 5, 2},
    {dispatch::kwm::address, "주소", "", 40, 6, 0},
    {dispatch::kwm::detail, "상세주소", "", 50, 6, 2},
    {dispatch::kwm::note1, "기타사항", "", 40, 7, 0},
    {dispatch::kwm::note2, "기타사항", "", 40, 7, 2},
};
// The mileage group's boxes.
const CardField kMileageFields[] = {
    {dispatch::kwm::lastRun, "최근거래", "9999.99.99", 0, 0, 0},
    {dispatch::kwm::runCount, "거래횟수", ",999", 7, 1, 0},
    {dispatch::kwm::runAmount, "누적금액", ",999", 10, 2, 0},
};
// Asked wherever typed input would be thrown away: closing the window, Esc, and jumping to an
// existing customer from the duplicate list.
const char* const kAskCancel = "확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다";
// These five boxes are reformatted when they are left, and Enter in one of them runs the duplicate
// check in its telephone form.
const char* const kTelephones[] = {dispatch::kwm::phone, dispatch::kwm::mobile, dispatch::kwm::phone1,
                                   dispatch::kwm::phone2, dispatch::kwm::phone3};

// The key table behind the bottom buttons. The third member is the name by which the constructor
// attaches an action or finds a button, so renaming one here means renaming it there too.
const std::vector<FunctionKey>& registerKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  // The static vector is built on the first call, and the returned reference stays valid from then
  // on. Esc names no state because its action serves both: cancelOrClose closes the window while
  // browsing and drops the card while editing.
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "신규[F2]", "ButtonNew", W::Browse, N::Add, true},
      {Qt::Key_F3, "수정[F3]", "ButtonChange", W::Browse, N::Change, true},
      {Qt::Key_F4, "삭제[F4]", "ButtonDelete", W::Browse, N::Delete, true},
      {Qt::Key_F5, "검색[F5]", "ButtonSearch", W::Browse},
      {Qt::Key_F6, "정렬[F6]", "ButtonSort", W::Browse},
      {Qt::Key_F7, "전체[F7]", "ButtonAll", W::Browse},
      {Qt::Key_F9, "출력[F9]", "ButtonPrint", W::Browse, N::Print, true},
      {Qt::Key_F12, "저장[F12]", "ButtonSave", W::Editing},
      {Qt::Key_Escape, "완료[Esc]", "ButtonCancel"},
      {Qt::Key_PageUp, "", "ButtonPrior", W::Browse},
      {Qt::Key_PageDown, "", "ButtonNext", W::Browse},
  };
  return keys;
}

// Columns of the run grid, in display order. The colours below are set by position, so inserting
// or moving an entry shifts them to other columns.
std::vector<TableModel::Column> runColumns() {
  const std::pair<const char*, const char*> list[] = {
      {dispatch::kwh::orderNo, "오더번호"},      {dispatch::kwh::departDate, "운행일자"},
      {dispatch::kwh::departTime, "출발시간"},   {dispatch::kwh::origin, "출발지"},
      {dispatch::kwh::arrivalDate, "도착일자"},  {dispatch::kwh::arrivalTime, "도착시간"},
      {dispatch::kwh::destination, "도착지"},    {dispatch::kwh::driver, "기사님"},
      {dispatch::kwh::vehicleType, "차종"},      {dispatch::kwh::tonnage, "톤수"},
      {dispatch::kwh::cargo, "화물내용"},        {dispatch::kwh::fare, "운행요금"},
      {dispatch::kwh::due, "미수금액"},          {dispatch::kwh::paid, "입금액"},
      {dispatch::kwh::receivedTime, "접수시간"}, {dispatch::kwh::receivedDate, "접수일자"},
      {dispatch::kwh::elapsed, "소요시간"},      {dispatch::kwh::callSerial, "발신번호"}};
  std::vector<TableModel::Column> out;
  for (const auto& [field, heading] : list) out.emplace_back(field, QString::fromUtf8(heading));
  ShowAmounts(out, dispatch::kwh::amounts);
  // Positions 0 and 2 are the order number and the departure time; position 4, coloured next, is
  // the arrival date.
  out[0].background = out[2].background = QColor(Qt::yellow);
  out[4].background = fromWindowsColor(16444890);
  return out;
}

}  // namespace

// Builds and wires the whole window but opens no table; showEvent does that. The order matters:
// the card, the memo and the run grid must exist before state_ takes them over, and the state
// handler must be set before the first state is entered at the end.
TFormHBGuest::TFormHBGuest(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormHBGuest"));
  setWindowTitle(QStringLiteral(" 고객자료관리"));
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  setFont(f);
  resize(1000, 680);
  dispatch::registerTables();

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  // The header: navigator and counter over KWM (its grid stays hidden: the card is the view), sort captions.
  customers_grid_ = new RegisterGrid(customers_, {{dispatch::kwm::number, QStringLiteral("고객번호")}}, this);
  customers_grid_->view()->hide();
  // Row moves redraw the card only while browsing; during typing they would overwrite the boxes.
  // state_ is created further down, so the grid must not report a current row before then.
  customers_grid_->onCurrentChanged([this] {
    if (state_->browsing()) ShowCustomerCard();
  });
  auto* header = new QHBoxLayout;
  header->addWidget(customers_grid_->navigator());
  header->addWidget(customers_grid_->counter());
  header->addStretch();
  // The first label holds a heading and the second its value. They normally show the sort order;
  // newCard borrows them for the last number.
  for (int i = 0; i < 2; ++i) {
    sortCaptions_[i] = new QLabel(this);
    sortCaptions_[i]->setObjectName(QStringLiteral("LabelSort%1").arg(i + 1));
    header->addWidget(sortCaptions_[i]);
  }
  root->addLayout(header);

  auto* middle = new QHBoxLayout;
  buildCard();
  middle->addWidget(card_, 3);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("MemoGuest"));
  QFont fixed(QStringLiteral("굴림체"));
  fixed.setStyleHint(QFont::Monospace);
  fixed.setPixelSize(12);
  memo_->setFont(fixed);
  middle->addWidget(memo_, 2);
  auto* side = new QVBoxLayout;
  buildSideButtons(side);
  middle->addLayout(side);
  root->addLayout(middle);

  runs_grid_ = new RegisterGrid(runs_, runColumns(), this);
  runs_grid_->view()->setObjectName(QStringLiteral("GridRuns"));
  runs_grid_->navigator()->hide();
  runs_grid_->counter()->hide();
  runs_grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(runs_grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* reset = menu.addAction(QStringLiteral(
        "&1. 이 버튼을 누르고 프로그램을 다시 실행하면 설정한 값이 무시되고 초기 설정값으로 되돌아갑니다."));
    if (menu.exec(runs_grid_->view()->viewport()->mapToGlobal(at)) == reset) layout_->resetGrids();
  });
  root->addWidget(runs_grid_->view(), 1);

  keys_ = new FunctionKeys(this, registerKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 11);
  root->addLayout(buttons);
  // Page Up and Page Down stay in the key table with their actions; only their buttons are hidden.
  for (const char* hidden : {"ButtonPrior", "ButtonNext"}) keys_->button(hidden)->hide();
  keys_->setAction("ButtonNew", [this] { newCard(); });
  keys_->setAction("ButtonChange", [this] { changeCard(); });
  keys_->setAction("ButtonDelete", [this] { deleteCustomer(); });
  keys_->setAction("ButtonSearch", [this] { searchCustomer(); });
  keys_->setAction("ButtonSort", [this] { sortOrder(); });
  keys_->setAction("ButtonAll", [this] { allCustomers(); });
  keys_->setAction("ButtonPrint", [this] { printCard(); });
  keys_->setAction("ButtonSave", [this] { saveCard(); });
  keys_->setAction("ButtonCancel", [this] { cancelOrClose(); });
  keys_->setAction("ButtonPrior", [this] { pageCustomer(-1); });
  keys_->setAction("ButtonNext", [this] { pageCustomer(1); });

  state_ = std::make_unique<CardState>(card_, CardState::shortCaptions());
  for (const auto& [field, e] : edits_) state_->addEdit(e);
  // "ZipSkip" is not handed to the state: it is a setting of this window kept in the INI file, not
  // a field of the customer.
  for (const char* box : {dispatch::kwm::mailing, dispatch::kwm::sms, dispatch::kwm::roadName})
    state_->addEditOnly(checks_[box]);
  state_->setMemo(memo_);
  state_->addBrowseOnly(customers_grid_->navigator());
  state_->setFocusTargets(runs_grid_->view(), edits_[dispatch::kwm::registered]);
  // Runs on each state change, so everything that depends on the state is adjusted here: the
  // function keys, the caption of Esc, the lock on the number box and the side buttons.
  state_->onChange([this](CardState::State s) {
    const bool browsing = s == CardState::State::Browse;
    keys_->update(browsing, folder_);
    keys_->button("ButtonCancel")->setText(browsing ? QStringLiteral("완료[Esc]") : QStringLiteral("취소[Esc]"));
    // The number is typed only for a new customer.
    edits_[dispatch::kwm::number]->setReadOnly(s != CardState::State::NewEntry);
    applySideRights();
  });

  layout_ = FormLayout::install(this, kLayoutKey, 100, 2, Border::Sizeable);
  layout_->addGrid(runs_grid_->view());
  keys_->watch();
  // Alt+M is seen wherever the focus is, as the function keys are.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // Calls the state object directly, not enter(), because no table is open yet and there is no
  // card to read. folder_ is still empty too, which keeps the memo, picture and document buttons
  // disabled until the window is shown.
  state_->enter(CardState::State::Browse);
}

// Closes the tables of a window destroyed without passing through closeEvent; after a normal close
// none is open and the loop does nothing.
TFormHBGuest::~TFormHBGuest() {
  for (xb::Table* t : {&customers_, &runs_, &events_, &documents_})
    if (t->isOpen()) t->close();
}

// Creates the card's boxes and ticks and files them in edits_ and checks_, which the rest of the
// class uses to reach them. It must run before state_ is made, since the constructor registers
// these maps' contents there.
void TFormHBGuest::buildCard() {
  card_ = new QGroupBox(this);
  card_->setObjectName(QStringLiteral("GroupBoxCard"));
  auto* cardRows = new QVBoxLayout(card_);
  auto* fields = new QGridLayout;
  // Shared by the card and the mileage group: it makes the box, puts its caption beside it and
  // enters it in edits_.
  auto addBox = [this](QGridLayout* into, QWidget* owner, const CardField& field) {
    auto* e = new TxEdit(owner);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(field.field));
    if (*field.format) e->setTextFormat(QString::fromUtf8(field.format));
    if (field.maxLength) e->setMaxLength(field.maxLength);
    const std::string_view name(field.field);
    if (name == dispatch::kwm::registered || name == dispatch::kwm::category) {
      // The registration date takes the calendar and the class a phrase of its list: the caption opens them.
      QPushButton* caption = CaptionButton(owner, QString::fromUtf8(field.label));
      caption->setObjectName(QStringLiteral("Label") + QString::fromLatin1(field.field));
      // The box pointer is captured by value, as the local variable is gone by the time of the
      // click.
      connect(caption, &QPushButton::clicked, this, [this, e] { pickInto(e); });
      into->addWidget(caption, field.row, field.col);
    } else {
      into->addWidget(new QLabel(QString::fromUtf8(field.label), owner), field.row, field.col);
    }
    into->addWidget(e, field.row, field.col + 1);
    edits_[field.field] = e;
  };
  for (const CardField& field : kCardFields) addBox(fields, card_, field);
  cardRows->addLayout(fields);

  auto* lower = new QHBoxLayout;
  auto* flags = new QVBoxLayout;
  // The first three names are customer fields; "ZipSkip" is only a key in checks_ and is never
  // read from or written to the customer.
  const std::pair<const char*, const char*> boxes[] = {{dispatch::kwm::mailing, "D.M 발송"},
                                                       {dispatch::kwm::sms, "문자발송"},
                                                       {dispatch::kwm::roadName, "도로명"},
                                                       {"ZipSkip", "우편생략"}};
  for (const auto& [name, caption] : boxes) {
    auto* b = new QCheckBox(QString::fromUtf8(caption), card_);
    b->setObjectName(QStringLiteral("CheckBox") + QString::fromLatin1(name));
    checks_[name] = b;
    flags->addWidget(b);
  }
  // Connected to clicked, which Qt does not emit for setChecked. Showing a card or taking over a
  // found address can therefore set the tick without starting an address conversion.
  connect(checks_[dispatch::kwm::roadName], &QCheckBox::clicked, this, [this] { roadNameClicked(); });
  lower->addLayout(flags);
  auto* mileage = new QGroupBox(QStringLiteral("마일리지(포인트)"), card_);
  mileage->setObjectName(QStringLiteral("GroupBoxMileage"));
  auto* mileageRows = new QGridLayout(mileage);
  // The mileage boxes land in the same edits_ map, so they are filled, read back and switched
  // between states together with the card's own boxes.
  for (const CardField& field : kMileageFields) addBox(mileageRows, mileage, field);
  lower->addWidget(mileage);
  cardRows->addLayout(lower);

  MarkDigitsBox(edits_[dispatch::kwm::number]);
  connect(edits_[dispatch::kwm::number], &TxEdit::exited, this, [this] { leaveNumber(); });
  for (const char* phone : kTelephones) MarkTelephoneBox(edits_[phone]);
  for (const char* phone : kTelephones)
    connect(edits_[phone], &TxEdit::exited, this, [this, phone] {
      const std::string formatted = FormatPhoneNo(str(edits_[phone]->text()));
      // Written back only when the format changed something, so leaving an already formatted
      // number does not touch the box or its cursor.
      if (qs(formatted) != edits_[phone]->text()) edits_[phone]->setText(qs(formatted));
    });
}

// Creates the buttons beside the memo and connects each to its window. Which of them are enabled
// is decided in applySideRights.
void TFormHBGuest::buildSideButtons(QLayout* into) {
  const std::pair<const char*, const char*> list[] = {
      {"ButtonMemo", "메모장"},    {"ButtonPicture", "그림참조"}, {"ButtonHistory", "운행이력"},
      {"ButtonSms", "문자메시지"}, {"ButtonDocument", "문서파일"}, {"ButtonCalls", "수신내역"},
      {"ButtonSetup", "환경설정"}};
  for (const auto& [name, caption] : list) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    // Clicking a side button leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    side_[name] = b;
    into->addWidget(b);
  }
  // The cast requires the caller to pass a QVBoxLayout, as the constructor does; another layout
  // type would be undefined behaviour.
  static_cast<QVBoxLayout*>(into)->addStretch();
  connect(side_["ButtonMemo"], &QPushButton::clicked, this, [this] { openMemoPad(); });
  connect(side_["ButtonPicture"], &QPushButton::clicked, this, [this] { openPicture(); });
  connect(side_["ButtonSms"], &QPushButton::clicked, this, [this] { sendSms(); });
  connect(side_["ButtonSetup"], &QPushButton::clicked, this, [this] { openSettings(); });
  connect(side_["ButtonHistory"], &QPushButton::clicked, this, [this] { openRunHistory(); });
  // Documents are filed under "M" plus the customer number, the same key ShowCustomerCard looks
  // up. The card is redrawn afterwards so that the button's caption follows what was added or
  // removed.
  connect(side_["ButtonDocument"], &QPushButton::clicked, this, [this] {
    handover::ShowDocumentFiles("M" + customers_.getString(dispatch::kwm::number),
                      TrimBlanks(customers_.getString(dispatch::kwm::name)));
    ShowCustomerCard();
  });
  connect(side_["ButtonCalls"], &QPushButton::clicked, this,
          [this] { handover::ShowReceivedCalls("P", str(edits_[dispatch::kwm::number]->text())); });
}

// Uses find instead of operator[], so an unknown name yields null and adds no empty entry to the
// map. edit() and check() work the same way.
QPushButton* TFormHBGuest::sideButton(const char* name) const {
  auto it = side_.find(name);
  return it == side_.end() ? nullptr : it->second;
}

TxEdit* TFormHBGuest::edit(const std::string& field) const {
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

QCheckBox* TFormHBGuest::check(const std::string& name) const {
  auto it = checks_.find(name);
  return it == checks_.end() ? nullptr : it->second;
}

// The title of the card's group box is the mode text; this window never writes it itself but gives
// the box and the captions to the state object.
QString TFormHBGuest::mode() const { return card_->title(); }

// True for a window the user opened himself. GotoCustomer sets openedForOther_ even when it then
// fails, and only a show that opens the tables clears it, so after such a call this stays false
// until the window has been closed and shown again.
bool TFormHBGuest::busy() const { return isVisible() && !openedForOther_; }

// Called from the state handler only, so the buttons reflect the rights, the data folder and the
// current row as they were when the last state was entered. Moving to another row does not
// recompute them.
void TFormHBGuest::applySideRights() {
  const bool browsing = state_->browsing();
  // Memo, picture and documents need all three: no card being typed, an opened data folder and the
  // right to edit.
  const bool change = browsing && !folder_.empty() && CanEdit();
  side_["ButtonMemo"]->setEnabled(change);
  side_["ButtonPicture"]->setEnabled(change);
  // The windows behind documents, calls and messages are reached through handover; where none is
  // available the button stays disabled.
  side_["ButtonDocument"]->setEnabled(change && handover::available<handover::DocumentFiles>());
  side_["ButtonCalls"]->setEnabled(browsing && handover::available<handover::ReceivedCalls>());
  side_["ButtonSms"]->setEnabled(browsing && handover::available<handover::SmsForm>());
  side_["ButtonSetup"]->setEnabled(browsing);
  side_["ButtonHistory"]->setEnabled(browsing && customers_.recNo() != 0);
}

// ---- showing and closing ----------------------------------------------------------------------------------

void TFormHBGuest::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, for example on restoring a minimised window.
  // Neither that nor a show with the tables already open may reopen them, which would lose the
  // current position.
  if (event->spontaneous() || customers_.isOpen()) return;
  folder_ = GetDataPath();
  // The tick is stored under the address field's name; closeEvent writes the same key. Anything
  // other than "Y" reads as off.
  checks_["ZipSkip"]->setChecked(ReadStringIni(kLayoutKey, dispatch::kwm::address, "N") == "Y");
  OpenDocumentTable(folder_, documents_, false);
  documents_.setIndexOrder("QMDOC01");
  OpenEventLogTable(folder_, events_, true);
  OpenHBCustomerTable(folder_, customers_, true);
  OpenHBRunHistoryTable(folder_, runs_, true, false, "KWH.DBF");
  // The runs must be ordered by customer number, because the card narrows them with a key range on
  // that number.
  runs_.setIndexOrder(dispatch::kwh::customerNo);
  // Read before the first card is shown, since ShowCustomerCard already consults addPic.
  options_ = customers::ReadRegisterOptions();
  const std::string sort = ReadStringIni(kLayoutKey, "SORT", "1");
  // atoi gives 0 for text that is not a number, and the clamp turns that into 1; a value above
  // kSortPositions becomes the last position. A damaged setting thus still selects an existing
  // order.
  customers_.setIndexOrder(customers::SortTag(std::clamp(std::atoi(sort.c_str()), 1, customers::kSortPositions)));
  // The window opens on the last customer of the chosen order.
  customers_.last();
  customers_grid_->reload();
  openedForOther_ = false;
  // Last step: it needs the open tables, the folder and the options, and it recomputes the keys
  // and side buttons now that there is a current row.
  enter(CardState::State::Browse);
}

// Saves the window's settings, returns to browsing, closes the tables and tells the owner, in that
// order. The window object survives, and the next show opens everything again.
void TFormHBGuest::closeEvent(QCloseEvent* event) {
  // Closing the window over a card being typed asks as Esc does; no keeps the window and the card.
  if (!state_->browsing() && !AskYesNo(kAskCancel)) {
    event->ignore();
    return;
  }
  if (customers_.isOpen()) {
    const int position = customers::SortPositionOfTag(customers_.indexOrderName());
    // An order that is none of the sort positions gives 0 and is saved as 1, so the next opening
    // falls back to the first order.
    WriteStringIni(kLayoutKey, "SORT", std::to_string(position == 0 ? 1 : position));
    WriteStringIni(kLayoutKey, dispatch::kwm::address, checks_["ZipSkip"]->isChecked() ? "Y" : "N");
  }
  // Before the tables are closed, because the state handler still asks customers_ for its record
  // number. The state object is called directly since rereading the card would be wasted here.
  state_->enter(CardState::State::Browse);
  for (xb::Table* t : {&customers_, &runs_, &events_, &documents_})
    if (t->isOpen()) t->close();
  // The grids read from the tables just closed, so both models are reloaded to drop the rows they
  // still show.
  customers_grid_->model()->reload();
  runs_grid_->model()->reload();
  event->accept();
  // The owner is told last, when the tables are closed and the event is accepted.
  if (onClosed_) onClosed_();
}

// The way back to browsing: it forgets the record under change and rereads the card, which
// replaces whatever was typed. newCard and changeCard enter their states on state_ directly,
// because they must not reread.
void TFormHBGuest::enter(CardState::State state) {
  state_->enter(state);
  if (state == CardState::State::Browse) {
    editing_ = 0;
    ShowCustomerCard();
  }
}

// Fills the boxes and the three customer ticks from a card; "ZipSkip" is left as it is. A default
// card blanks everything.
void TFormHBGuest::showCardValues(const customers::CustomerCard& c) {
  // The map holds pointers into c, so no text is copied and the map must not outlive this call.
  const std::map<std::string, const std::string*> values = {
      {dispatch::kwm::number, &c.number},     {dispatch::kwm::registered, &c.date},
      {dispatch::kwm::name, &c.name},         {dispatch::kwm::info, &c.info},
      {dispatch::kwm::category, &c.category}, {dispatch::kwm::memberNo, &c.memberNo},
      {dispatch::kwm::phone, &c.phone},       {dispatch::kwm::mobile, &c.mobile},
      {dispatch::kwm::phone1, &c.phone1},     {dispatch::kwm::phone2, &c.phone2},
      {dispatch::kwm::phone3, &c.phone3},     {dispatch::kwm::postCode, &c.postCode},
      {dispatch::kwm::address, &c.address1},  {dispatch::kwm::detail, &c.address2},
      {dispatch::kwm::note1, &c.note1},       {dispatch::kwm::note2, &c.note2},
      {dispatch::kwm::lastRun, &c.lastRun},   {dispatch::kwm::runCount, &c.runCount},
      {dispatch::kwm::runAmount, &c.amount}};
  // operator[] would add a null box for an unknown field and the call would crash, so each field
  // listed above needs its entry in kCardFields or kMileageFields.
  for (const auto& [field, value] : values) edits_[field]->setText(qs(*value));
  checks_[dispatch::kwm::mailing]->setChecked(c.mailing);
  checks_[dispatch::kwm::sms]->setChecked(c.sms);
  checks_[dispatch::kwm::roadName]->setChecked(c.roadName);
}

// The reverse of showCardValues. Texts pass through StoredBoxText instead of being taken raw, and
// at() throws for a field without a box instead of inserting one.
customers::CustomerCard TFormHBGuest::cardFromBoxes() const {
  customers::CustomerCard c;
  auto v = [this](const char* field) { return StoredBoxText(edits_.at(field)); };
  c.number = v(dispatch::kwm::number);
  c.date = v(dispatch::kwm::registered);
  c.name = v(dispatch::kwm::name);
  c.info = v(dispatch::kwm::info);
  c.category = v(dispatch::kwm::category);
  c.memberNo = v(dispatch::kwm::memberNo);
  c.phone = v(dispatch::kwm::phone);
  c.mobile = v(dispatch::kwm::mobile);
  c.phone1 = v(dispatch::kwm::phone1);
  c.phone2 = v(dispatch::kwm::phone2);
  c.phone3 = v(dispatch::kwm::phone3);
  c.postCode = v(dispatch::kwm::postCode);
  c.address1 = v(dispatch::kwm::address);
  c.address2 = v(dispatch::kwm::detail);
  c.note1 = v(dispatch::kwm::note1);
  c.note2 = v(dispatch::kwm::note2);
  c.lastRun = v(dispatch::kwm::lastRun);
  c.runCount = v(dispatch::kwm::runCount);
  c.amount = v(dispatch::kwm::runAmount);
  c.mailing = checks_.at(dispatch::kwm::mailing)->isChecked();
  c.sms = checks_.at(dispatch::kwm::sms)->isChecked();
  c.roadName = checks_.at(dispatch::kwm::roadName)->isChecked();
  return c;
}

// Redraws everything that depends on the current customer: boxes, runs, memo, sort captions and
// the picture and document captions. It also records the row, memo and number as read, which
// saveCard later compares against, so any action that may move or change the customer ends here.
void TFormHBGuest::ShowCustomerCard() {
  if (!customers_.isOpen()) {
    showCardValues({});
    return;
  }
  const customers::CustomerCard c = customers::ReadCustomerCard(customers_);
  // The row as the card shows it, taken with the boxes: the grids below walk the data set.
  asRead_ = RowAsRead::of(customers_);
  showCardValues(c);
  // Record number 0 means there is no current customer. The runs are then ranged to the key "NULL"
  // instead of a number, as newCard does.
  customers::RangeRunsToCustomer(runs_, customers_.recNo() == 0 ? std::string("NULL") : c.number);
  runs_.last();
  runs_grid_->reload();
  customers_grid_->showCurrent();
  const std::vector<std::string> lines =
      customers_.recNo() == 0 ? std::vector<std::string>{}
                              : LoadMemoFromFile(MemoFilePath(folder_, kCustomerMemoPrefix, c.number));
  memo_->setPlainText(MemoBoxText(lines));
  // Kept as a pair with the number: saveCard passes these lines on as the memo's known content
  // only if the number is still the same.
  memoAsRead_ = lines;
  numberAsRead_ = c.number;
  showSortCaptions();
  // Only the file's existence is checked, to choose the caption; the picture itself is loaded by
  // openPicture.
  const bool picture = customers_.recNo() != 0 &&
                       std::filesystem::exists(record_picture::pictureFile(folder_, TrimBlanks(c.number)));
  side_["ButtonPicture"]->setText(picture ? QStringLiteral("그림있음") : QStringLiteral("그림참조"));
  bool documents = false;
  if (documents_.isOpen() && customers_.recNo() != 0) {
    // Refreshed for each card, so the lookup works on the table's present content. Both a matching
    // row and a count above 0 are needed: a row whose QMDOC02 is 0 still shows the plain caption.
    documents_.refresh();
    documents = dispatch::SeekExact(documents_, "QMDOC01", "QMDOC01", "M" + c.number) &&
                documents_.getInt("QMDOC02") > 0;
  }
  side_["ButtonDocument"]->setText(documents ? QStringLiteral("문서있음") : QStringLiteral("문서파일"));
  // With addPic set the picture window follows each card shown. The visibility check keeps it from
  // popping up when the card is redrawn in a hidden window.
  if (options_.addPic && customers_.recNo() != 0 && isVisible()) openPicture();
}

// Also puts the heading back after newCard has used both labels for the last number. A closed
// table, or an order that is no sort position, leaves the value blank.
void TFormHBGuest::showSortCaptions() {
  const int position = customers::SortPositionOfTag(customers_.isOpen() ? customers_.indexOrderName() : "");
  sortCaptions_[0]->setText(QStringLiteral("정렬순서"));
  sortCaptions_[1]->setText(position == 0 ? QString() : QString::fromUtf8(customers::SortLabel(position)));
}

// ---- the keys ---------------------------------------------------------------------------------------------

void TFormHBGuest::leaveNumber() {
  // Runs when the box is left and again from saveCard. The text is replaced only if the alignment
  // changes it, so a second call has no effect.
  const QString typed = edits_[dispatch::kwm::number]->text();
  const QString aligned = qs(dispatch::RightAlignNumber(str(typed)));
  if (aligned != typed) edits_[dispatch::kwm::number]->setText(aligned);
}

// Starts an empty card with a proposed number. The table keeps its position and editing_ stays 0,
// so cancelling simply shows the customer at that position again.
void TFormHBGuest::newCard() {
  if (!customers_.isOpen()) return;
  state_->enter(CardState::State::NewEntry);
  // The mailing tick on the screen is read before the boxes are overwritten and passed on to the
  // new card.
  showCardValues(customers::NewCustomerCard(checks_[dispatch::kwm::mailing]->isChecked()));
  memo_->clear();
  const customers::NumberProposal p = customers::ProposeCustomerNumber(customers_);
  sortCaptions_[0]->setText(QStringLiteral("LastNo"));
  sortCaptions_[1]->setText(qs(p.last));
  edits_[dispatch::kwm::number]->setText(qs(p.proposal));
  // A new customer has no runs yet, so the grid must not go on showing those of the previous card.
  runs_.setRange(std::string("NULL"), std::string("NULL"));
  runs_grid_->reload();
  edits_[dispatch::kwm::number]->setFocus();
}

void TFormHBGuest::changeCard() {
  if (!customers_.isOpen()) return;
  // The change is of the customer the card shows, wherever the data set stands; a card that holds no row as
  // read reads the current one first, so that the boxes and the row they are compared with are one reading.
  if (asRead_.empty()) {
    if (customers_.recNo() == 0) return;
    ShowCustomerCard();
    if (asRead_.empty()) return;
  }
  // The record number identifies the row for both ways out: saveCard hands it to the save, and
  // cancelOrClose returns to it.
  editing_ = asRead_.recno;
  state_->enter(CardState::State::Change);
}

// Needs a current customer and a yes. The runs and the event log are handed to the deletion along
// with the customer table, so all three must be open.
void TFormHBGuest::deleteCustomer() {
  if (!customers_.isOpen() || customers_.recNo() == 0) return;
  if (!AskYesNo(customers::kDeleteCustomerQuestion)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  customers::DeleteCustomer(customers_, runs_, events_);
  QApplication::restoreOverrideCursor();
  // Deleting can leave the table past its end or on no row; going to the last one gives the card a
  // customer to show, if any remain.
  if (customers_.recNo() == 0 || customers_.eof()) customers_.last();
  customers_grid_->reload();
  ShowCustomerCard();
}

void TFormHBGuest::searchCustomer() {
  if (!state_->browsing() || !customers_.isOpen()) return;
  CustomerSearchChoice choice;
  // The dialog hands back a record number, not a position in this window's table, so the table is
  // refreshed and moved here. A cancelled search moves nothing, but the card is redrawn either
  // way.
  if (ShowCustomerSearch(0, "", choice, this)) {
    customers_.refresh();
    customers_.go(choice.recno);
  }
  customers_grid_->reload();
  ShowCustomerCard();
}

// The dialog works on this window's own table, so an order chosen there is in force at once.
// closeEvent later saves whichever order is active.
void TFormHBGuest::sortOrder() {
  if (!customers_.isOpen()) return;
  TFormHBGuestSort dialog(customers_, this);
  dialog.exec();
  customers_grid_->reload();
  ShowCustomerCard();
}

// The list shares the three tables with this window and may leave them elsewhere, hence the reload
// and the redraw afterwards.
void TFormHBGuest::allCustomers() {
  if (!customers_.isOpen()) return;
  TFormHBGuestAll all(customers_, runs_, events_, this);
  all.exec();
  customers_grid_->reload();
  ShowCustomerCard();
}

void TFormHBGuest::printCard() {
  if (!customers_.isOpen() || customers_.recNo() == 0) return;
  PrintCustomerCards(customers_, runs_, false);
  // Printing was given the tables the window displays; the redraw restores the run range and the
  // card for the current customer.
  ShowCustomerCard();
  customers_grid_->view()->setFocus();
}

void TFormHBGuest::pageCustomer(int step) {
  if (!customers_.isOpen()) return;
  const QModelIndex here = customers_grid_->view()->currentIndex();
  // Without a current row counting starts from 0, so a step of 1 goes to row 1. From row 0 a step
  // of -1 asks for row -1; the limits are left to goToRow. The card follows through the grid's
  // row-change handler.
  customers_grid_->goToRow((here.isValid() ? here.row() : 0) + step);
}

// Stores the typed card, then its memo, then returns to browsing. Each refusal returns with the
// card still in its editing state, which is how GotoCustomer recognises that nothing was saved.
void TFormHBGuest::saveCard() {
  if (!customers_.isOpen() || state_->browsing()) return;
  // F12 may be pressed inside the number box, before it was left and right-aligned.
  leaveNumber();
  customers::CustomerCard c = cardFromBoxes();
  const bool append = state_->appendsOnSave();
  customers::CustomerTables tables{customers_, events_, runs_};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  customers::CustomerSaveResult r;
  // Both handlers restore the cursor before anything else, since an override cursor left in place
  // would cover the whole application. A row that has gone is reported and the card kept; other
  // exceptions go on to the caller.
  try {
    // An existing customer is saved with the record number and the row as it was read, for
    // comparison with what is stored now. A new one has no earlier row, so null is passed.
    r = customers::SaveCustomerCard(tables, c, append ? customers::CustomerSaveKind::New
                                                      : customers::CustomerSaveKind::Existing,
                                    editing_, xb::Table::kDefaultLockWait,
                                    append ? nullptr : &asRead_);
  } catch (const RowGoneError& gone) {
    QApplication::restoreOverrideCursor();
    ShowMessageBox(gone.what());
    return;
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  // The box takes the number the card holds after the call, whatever the outcome.
  edits_[dispatch::kwm::number]->setText(qs(c.number));
  if (r.outcome != customers::CustomerSaveResult::Outcome::Saved) {
    // A blank number or a card naming nobody puts the focus on the box to be filled in; any other
    // refusal leaves it where it is.
    if (r.outcome == customers::CustomerSaveResult::Outcome::BlankNumber) edits_[dispatch::kwm::number]->setFocus();
    if (r.outcome == customers::CustomerSaveResult::Outcome::NamesNobody) edits_[dispatch::kwm::name]->setFocus();
    return;
  }
  const auto memoFile = MemoFilePath(folder_, kCustomerMemoPrefix, c.number);
  // A customer new to this number's file never read it: what another desk wrote there is asked about.
  const bool ownFile = !append && TrimBlanks(c.number) == TrimBlanks(numberAsRead_);
  // Only after the customer is stored, so a refused card never touches the memo file. An empty
  // list as the earlier content means that this card has not read the file.
  SaveMemoOverStored(MemoBoxLines(memo_), ownFile ? memoAsRead_ : std::vector<std::string>{}, memoFile, "고객", c.number);
  // The state is still editing during the move and the reload, so the row-change handler ignores
  // them; enter() then reads the stored row once.
  customers_.go(r.recno);
  customers_grid_->reload();
  enter(CardState::State::Browse);
}

void TFormHBGuest::cancelOrClose() {
  if (state_->browsing()) {
    close();
    return;
  }
  if (!AskYesNo(kAskCancel)) return;
  // Only a change has a record to return to. For a new card editing_ is 0 and the table stays
  // where it stands.
  if (editing_ != 0) customers_.go(editing_);
  enter(CardState::State::Browse);
}

void TFormHBGuest::moveToMemo() {
  if (state_->browsing()) return;
  memo_->setFocus();
  QTextCursor cursor(memo_->document());
  // With goMemo writing starts on a blank line at the top: "abc" becomes an empty line followed by
  // "abc". If there is text below an already blank first line, no further line is added.
  if (options_.goMemo) {
    cursor.movePosition(QTextCursor::Start);
    if (!memo_->document()->firstBlock().text().isEmpty() || memo_->document()->isEmpty()) {
      cursor.insertText(QStringLiteral("\n"));
      cursor.movePosition(QTextCursor::Start);
    }
  } else {
    // Otherwise writing continues on a blank last line: "abc" gains one empty line below it, while
    // a memo already ending in an empty line stays as it is.
    cursor.movePosition(QTextCursor::End);
    if (!memo_->document()->lastBlock().text().isEmpty()) cursor.insertText(QStringLiteral("\n"));
    cursor.movePosition(QTextCursor::StartOfBlock);
  }
  // The cursor above is a copy: its insertions change the document at once, but the visible caret
  // moves only when it is handed back.
  memo_->setTextCursor(cursor);
}

// Shows a customer on behalf of another window. True means the card was handed over, not that the
// number was found: an unknown number returns to the previous row and still gives true. False
// means that the tables are closed or a card being typed could not be saved.
bool TFormHBGuest::GotoCustomer(const std::string& customerNo) {
  openedForOther_ = true;
  if (!customers_.isOpen()) return false;
  if (!state_->browsing()) {
    // Saved without asking; success shows as a return to the browsing state.
    saveCard();
    // A save declined or refused keeps the card as typed: it is not handed over.
    if (!state_->browsing()) return false;
  }
  customers_.refresh();
  // The search runs on the number order, so the user's position and sort order are noted first and
  // put back afterwards.
  const xb::Table::Bookmark before = customers_.bookmark();
  const std::string order = customers_.indexOrderName();
  if (!dispatch::SeekExact(customers_, dispatch::kwm::number, dispatch::kwm::number,
                           dispatch::RightAlignNumber(customerNo))) {
    customers_.gotoBookmark(before);
  } else {
    const std::uint32_t found = customers_.recNo();
    customers_.setIndexOrder(order);
    // The record number stays the same under any order, so the found row can be selected again
    // once the user's order is back.
    customers_.go(found);
  }
  customers_grid_->reload();
  ShowCustomerCard();
  return true;
}

// ---- checks while typing ----------------------------------------------------------------------------------

void TFormHBGuest::checkDuplicate(TxEdit* box, bool telephone) {
  // Only a new card is checked; a customer under change would find himself.
  if (state_->state() != CardState::State::NewEntry) return;
  const std::string text = dispatch::DuplicateSearchText(str(box->text()), telephone);
  // Nothing to search for, or no match, ends the check silently and typing goes on.
  if (text.empty() || dispatch::CountCustomersContaining(customers_, text) == 0) return;
  TFormHBGuestDupe dupe(text, this);
  if (dupe.exec() != QDialog::Accepted || dupe.chosenRecno() == 0) return;
  customers_.refresh();
  const std::uint32_t chosen = dupe.chosenRecno();
  // Taking an existing customer discards the card being typed, so it needs the same consent as a
  // cancel. A no keeps the new card.
  if (!AskYesNo(kAskCancel)) return;
  customers_.go(chosen);
  enter(CardState::State::Browse);
}

void TFormHBGuest::checkMemberNumber() {
  if (state_->state() != CardState::State::NewEntry) return;
  const std::string text = customers::MemberNumberHolderText(customers_, str(edits_[dispatch::kwm::memberNo]->text()));
  // Only a notice: the number stays in the box and Enter moves on.
  if (!text.empty()) ShowMessageBox(text);
}

void TFormHBGuest::roadNameClicked() {
  // While editing, the click has already changed the tick, so isChecked below gives the new
  // setting. There are two sources for the address: the stored pair in change mode, otherwise a
  // conversion of what is typed.
  if (state_->browsing()) return;
  const bool change = state_->state() == CardState::State::Change;
  const bool ticked = checks_[dispatch::kwm::roadName]->isChecked();
  const bool addressBlank = TrimBlanks(str(edits_[dispatch::kwm::address]->text())).empty();
  // The stored record is the card's own in change mode: it keeps both kinds of address. A new card has none.
  std::optional<addresspair::PostalAddress> shown;
  if (change)
    shown =
        addresspair::AfterRoadNameClick(dispatch::CustomerRecord::read(customers_).addressPair(), ticked, addressBlank);
  // No stored address to show leads to the conversion, which runs only when the tick was set and
  // an address is typed. If it fails, or the tick was removed, the boxes keep their text.
  if (shown) {
    edits_[dispatch::kwm::postCode]->setText(qs(shown->postCode));
    edits_[dispatch::kwm::address]->setText(qs(TrimBlanks(shown->address)));
    edits_[dispatch::kwm::detail]->setText(qs(TrimBlanks(shown->detail)));
  } else if (ticked && !addressBlank) {
    std::string road, detail, zip;
    if (zipcode::ConvertToRoadAddress(
            paths::programDir(),
            str(edits_[dispatch::kwm::address]->text()) + " " + str(edits_[dispatch::kwm::detail]->text()), road,
            detail, zip)) {
      edits_[dispatch::kwm::postCode]->setText(qs(zip));
      edits_[dispatch::kwm::address]->setText(qs(road));
      edits_[dispatch::kwm::detail]->setText(qs(detail));
    }
  }
  focusNextChild();
}

// Called for Enter in the address or postal code box. The result tells eventFilter what to do with
// the key: true means it is used up and the focus already placed, false lets Enter move on as
// usual.
bool TFormHBGuest::lookUpAddress(TxEdit* box) {
  const std::string address = TrimBlanks(str(edits_[dispatch::kwm::address]->text()));
  TxZipCode zip;
  bool found = false;
  if (box == edits_[dispatch::kwm::address]) {
    // A card that has its address and postal code, or a workstation that skips the search, just moves on. An
    // empty code box ("   -" on the screen) holds no code.
    const bool codeHeld = !boxrules::Digits(str(edits_[dispatch::kwm::postCode]->text())).empty();
    if (checks_["ZipSkip"]->isChecked() || (!address.empty() && codeHeld)) return false;
    found = zip.SeekAddress(address, str(edits_[dispatch::kwm::detail]->text()),
                            checks_[dispatch::kwm::roadName]->isChecked(), this);
  } else {
    // From the postal code box the search runs only while the address is blank, so a typed address
    // is not replaced. "ZipSkip" has no influence here.
    if (!address.empty()) return false;
    found = zip.SeekZipCode(str(edits_[dispatch::kwm::postCode]->text()), address,
                            str(edits_[dispatch::kwm::detail]->text()), checks_[dispatch::kwm::roadName]->isChecked(),
                            this);
  }
  if (found) {
    // The tick follows the kind of address found, and setChecked does not trigger roadNameClicked.
    checks_[dispatch::kwm::roadName]->setChecked(zip.RoadName);
    zip.ShowIn(edits_[dispatch::kwm::postCode], edits_[dispatch::kwm::address], edits_[dispatch::kwm::detail],
               edits_[dispatch::kwm::phone]);
  }
  // The focus moves on whether or not something was found: from the address to the detail, from
  // the code to the end of the address.
  if (box == edits_[dispatch::kwm::address]) {
    edits_[dispatch::kwm::detail]->setFocus();
    edits_[dispatch::kwm::detail]->setSelection(0, 1);
  } else {
    edits_[dispatch::kwm::address]->setFocus();
    edits_[dispatch::kwm::address]->setCursorPosition(edits_[dispatch::kwm::address]->text().size());
  }
  return true;
}

// The registration date gets the calendar; any other box gets the phrase list of the customer
// class. A further box with its own list therefore needs its own branch here.
void TFormHBGuest::pickInto(TxEdit* box) {
  if (state_->browsing()) return;
  if (box != edits_[dispatch::kwm::registered]) {
    PickPhraseInto(box, dispatch::kwm::category, this);
    return;
  }
  PickDateInto(box);
}

// Sees the keys of the child widgets that existed at the end of the constructor. The tests run
// from those that use up the key to those that only look on, so their order decides who gets an
// Enter.
bool TFormHBGuest::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_M && key->modifiers() == Qt::AltModifier) {
      moveToMemo();
      return true;
    }
    // The Enter key of the number pad arrives with KeypadModifier set, so that bit is masked out;
    // Shift, Ctrl or Alt together with Enter do not count.
    const bool enterKey = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                          (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enterKey && !state_->browsing() &&
        (watched == edits_[dispatch::kwm::address] || watched == edits_[dispatch::kwm::postCode])) {
      if (lookUpAddress(static_cast<TxEdit*>(watched))) return true;
    }
    if (enterKey && !state_->browsing()) {
      // An untouched date box still contains the dots of its format, so it is compared with that
      // text instead of being tested for emptiness. With a date or class filled in, Enter just
      // moves on.
      if ((watched == edits_[dispatch::kwm::registered] &&
           edits_[dispatch::kwm::registered]->text() == QStringLiteral("    .  .  ")) ||
          (watched == edits_[dispatch::kwm::category] && edits_[dispatch::kwm::category]->text().trimmed().isEmpty())) {
        pickInto(static_cast<TxEdit*>(watched));
        return true;
      }
    }
    // These checks do not return true, so Enter still reaches the box afterwards. Each of them
    // tests for a new card itself.
    if (enterKey) {
      if (watched == edits_[dispatch::kwm::memberNo]) {
        checkMemberNumber();
      } else if (watched == edits_[dispatch::kwm::name] || watched == edits_[dispatch::kwm::info]) {
        checkDuplicate(static_cast<TxEdit*>(watched), false);
      } else {
        for (const char* phone : kTelephones)
          if (watched == edits_[phone]) checkDuplicate(static_cast<TxEdit*>(watched), true);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- side windows -----------------------------------------------------------------------------------------

void TFormHBGuest::openMemoPad() {
  // The pad edits the same file the memo box shows. Rereading the card afterwards also renews
  // memoAsRead_, so a later save compares with the pad's text.
  if (customers_.recNo() == 0) return;
  TFormQMMemo pad(this);
  pad.MemoFileName = MemoFilePath(folder_, kCustomerMemoPrefix, customers_.getString(dispatch::kwm::number));
  pad.MemoWidth = memo_->width();
  pad.MemoFontSize = memo_->font().pixelSize();
  pad.exec();
  ShowCustomerCard();
}

void TFormHBGuest::openPicture() {
  if (customers_.recNo() == 0) return;
  // Created on first use and then kept. The parent makes Qt delete it with this window, and
  // passing the flags along keeps it a window of its own, since setParent would otherwise reset
  // them.
  if (!picture_) {
    picture_ = new TFormQMImage(folder_);
    picture_->setParent(this, picture_->windowFlags());
  }
  // The folder and the record are set on each call, before loading, because the same window serves
  // one customer after another.
  picture_->setDataFolder(folder_);
  picture_->RecordNo = qs(TrimBlanks(customers_.getString(dispatch::kwm::number)));
  picture_->RecordName = qs(TrimBlanks(customers_.getString(dispatch::kwm::name)));
  picture_->InfoLine1 = qs(TrimBlanks(customers_.getString(dispatch::kwm::address)));
  picture_->InfoLine2 = qs(TrimBlanks(customers_.getString(dispatch::kwm::detail)));
  ShowForward(picture_);
  picture_->LoadRecordPicture();
}

void TFormHBGuest::sendSms() {
  if (customers_.recNo() == 0) return;
  TxSMS request;
  request.mode = "P";
  // The request points at this window's own table, so the table must stay open and on this row
  // while it is sent.
  request.dataSet = &customers_;
  request.recipient1.name = customers_.getString(dispatch::kwm::name);
  request.recipient1.phone = customers_.getString(dispatch::kwm::mobile);
  request.Send();
}

void TFormHBGuest::openRunHistory() {
  if (customers_.recNo() == 0) return;
  auto f = [this](const char* field) { return customers_.getString(field); };
  // The braces are filled by position: name, number, information, telephone, mobile.
  TFormHBGuestHistory history({f(dispatch::kwm::name), f(dispatch::kwm::number), f(dispatch::kwm::info),
                               f(dispatch::kwm::phone), f(dispatch::kwm::mobile)},
                              this);
  history.exec();
}

void TFormHBGuest::openSettings() {
  TFormHBGuestSet settings(this);
  // The options are reread only after the dialog is accepted; until then the window works with
  // those read when it was opened.
  if (settings.exec() == QDialog::Accepted) options_ = customers::ReadRegisterOptions();
}
