// The partner card: see uCorpMain.h.
#include "partners/ui/uCorpMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>
#include <optional>

#include "address/ui/TxZipCode.h"
#include "address/zipcode.h"
#include "base/boxrules.h"
#include "base/MessageBox.h"
#include "base/RecordPicture.h"
#include "base/handover.h"
#include "base/layout.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/rights.h"
#include "base/sms.h"
#include "base/startup.h"
#include "base/text.h"
#include "base/ui/BoxRules.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/CardText.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormQMImage.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/qtext.h"
#include "partners/ui/uQMCom.h"
#include "partners/ui/uQMCorpMember.h"
#include "partners/ui/uQMLstMain.h"
#include "partners/ui/uQMModelMain.h"
#include "base/ui/uQMMemo.h"
#include "partners/RelationRecord.h"
#include "partners/ui/uQMRelMain.h"
#include "partners/ui/uQMSaup.h"
#include "calendar/ui/uQMCalendar.h"
#include "partners/PartnerListPrint.h"
#include "partners/PartnerSearch.h"
#include "partners/ui/uCorpMainSet.h"
#include "partners/ui/uCorpSeek.h"
#include "phrases/ui/uQMTable.h"

namespace {

using qtext::qs;
using qtext::str;
namespace qmc = partners::qmc;

// The colours of the card.
constexpr quint32 kCallerMatch = 16311512;  // the box holding the calling number
constexpr quint32 kDuplicateTested = 255;   // the caption of a box under a duplicate test
constexpr quint32 kNumberText = 16711680;   // the partner number

// Setting marks a box that buildCard leaves without a keyboard hint; the hints that come from the
// user's settings are given later by applySettings.
enum class InputMode { Hangul, Latin, Setting };

// One row of the table that buildCard turns into a caption and a box. The field name is the key in
// edits_ and also the tail of both object names, so "xEdit" plus the field finds the box and
// "StaticText" plus the field finds the caption.
struct CardBox {
  const char* field;
  const char* caption;
  // An empty format sets no mask on the box.
  const char* format;
  // 0 sets no length limit; the two date boxes use it, as their mask already fixes the length.
  int maxLength;
  InputMode input;
  // The caption stands in column col and its box in col + 1, so col 0 uses columns 0 and 1, and
  // col 2 uses columns 2 and 3.
  int row, col;  // place in the card's grid of captions and boxes
};

// The boxes of the group "조회", in the order Enter walks them.
const CardBox kBaseBoxes[] = {
    {qmc::number, "관리번호", "", 10, InputMode::Latin, 0, 0},
    {qmc::date, "*구분일자", "9999.99.99", 0, InputMode::Latin, 0, 2},
    {qmc::category, "*고객분류", "", 10, InputMode::Hangul, 1, 0},
    {qmc::name, "업 체 명", "", 30, InputMode::Hangul, 1, 2},
    {qmc::representative, " 대표자명", "", 18, InputMode::Hangul, 2, 0},
    {qmc::representativeMobile, "휴대폰", "", 14, InputMode::Latin, 2, 2},
    {qmc::contact, " 담당자명", "", 18, InputMode::Hangul, 3, 0},
    {qmc::contactMobile, "휴대폰", "", 14, InputMode::Latin, 3, 2},
    {qmc::position, "*직    책", "", 10, InputMode::Hangul, 4, 0},
    {qmc::groupCode, " 구분코드", "", 2, InputMode::Latin, 4, 2},
    {qmc::email, " E - Mail", "", 34, InputMode::Latin, 5, 0},
    {qmc::homepage, " HomePage", "", 34, InputMode::Latin, 5, 2},
    {qmc::opened, "개업일자", "9999.99.99", 0, InputMode::Setting, 6, 0},
    {qmc::sales, "년매출액", "", 18, InputMode::Setting, 7, 0},
    {qmc::staff, "종업원수", "", 18, InputMode::Setting, 7, 2},
    {qmc::remark1, "비고 - 1", "", 40, InputMode::Setting, 8, 0},
    {qmc::remark2, "비고 - 2", "", 40, InputMode::Setting, 9, 0},
    {qmc::remark3, "비고 - 3", "", 40, InputMode::Setting, 10, 0},
    {qmc::extra1, "기타 - 1", "", 30, InputMode::Setting, 11, 0},
    {qmc::extra2, "기타 - 2", "", 30, InputMode::Setting, 11, 2},
    {qmc::extra3, "기타 - 3", "", 30, InputMode::Setting, 12, 0},
    {qmc::extra4, "기타 - 4", "", 30, InputMode::Setting, 12, 2},
};

// The boxes of one address block: postal code, two address lines, two telephones and the fax.
struct AddressBlock {
  const char *postCode, *address, *detail, *phone, *phone2, *fax;
  // The object names of the block's two check boxes, which are also their keys in checks_.
  const char *mailBox, *roadBox;
};
constexpr AddressBlock kSiteBlock{qmc::sitePostCode, qmc::siteAddress, qmc::siteDetail, qmc::sitePhone,
                                  qmc::sitePhone2,   qmc::siteFax,     "CheckBoxDM21",   "CheckBoxQMM80"};
constexpr AddressBlock kHeadBlock{qmc::headPostCode, qmc::headAddress, qmc::headDetail, qmc::headPhone,
                                  qmc::headPhone2,   qmc::headFax,     "CheckBoxDM31",   "CheckBoxQMM90"};

const char* const kAskCancel = "확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다";

// The names in this table are the ones the constructor passes to setAction and button, so a name
// changed here must be changed there too.
const std::vector<FunctionKey>& cardKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  // Built at the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "신규등록[F2]", "SpeedButtonNew", W::Browse, N::Add, true},
      {Qt::Key_F3, "자료수정[F3]", "SpeedButtonRep", W::Browse, N::Change, true},
      {Qt::Key_F4, "삭제[F4]", "SpeedButtonDel", W::Browse, N::Delete, true},
      {Qt::Key_F5, "자료검색[F5]", "SpeedButtonSeek", W::Browse, N::Nothing, true},
      {Qt::Key_F6, "정렬[F6]", "SpeedButtonSort", W::Browse, N::Nothing, true},
      {Qt::Key_F7, "전체[F7]", "SpeedButtonAll", W::Browse, N::Nothing, true},
      {Qt::Key_F9, "출력[F9]", "SpeedButtonPRT", W::Browse, N::Print, true},
      {Qt::Key_F12, "저장[F12]", "BitBtnSaveOk", W::Editing},
      {Qt::Key_Escape, "취소[Esc]", "BitBtnSaveCancel", W::Editing},
      {0, "완료[Esc]", "BitBtnExit", W::Browse},
      {Qt::Key_PageUp, "", "ButtonPrior", W::Browse, N::Add, true},
      {Qt::Key_PageDown, "", "ButtonNext", W::Browse, N::Add, true},
  };
  return keys;
}

// The side buttons and the right that enables each while browsing.
enum class SideRight { Always, Edit, Supervisor, Never };
struct SideButton {
  // The object name, which is also the button's key in side_.
  const char* name;
  const char* caption;
  SideRight right;
};
const SideButton kSideButtons[] = {
    {"SpeedButtonMEM", "메 모 장", SideRight::Edit},      {"SpeedButtonIMG", "그림참조", SideRight::Edit},
    {"SpeedButtonSAW", "사원정보", SideRight::Edit},      {"SpeedButtonLST", "거래내역", SideRight::Always},
    {"SpeedButtonCOM", "기타내역", SideRight::Edit},      {"SpeedButtonMOD", "일련번호", SideRight::Edit},
    {"SpeedButtonREL", "관계인자료", SideRight::Edit},   {"SpeedButtonDOC", "문서파일", SideRight::Edit},
    {"SpeedButtonTEL", "수신내역", SideRight::Always},    {"SpeedButtonSAP", "사업자정보", SideRight::Always},
    {"SpeedButtonSMS", "개별문자", SideRight::Always},    {"SpeedButtonMAL", "e-메일전송", SideRight::Always},
    {"SpeedButtonSET", "환경설정", SideRight::Supervisor}, {"SpeedButtonASD", "A/S현황", SideRight::Never},
};

// Sets the colour for all three palette groups; with the active group alone the box would change
// colour when the window loses focus or the box is disabled.
void paintBase(QWidget* w, const QColor& base) {
  QPalette p = w->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(group, QPalette::Base, base);
  w->setPalette(p);
}

void paintText(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
  QPalette p = w->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(group, role, colour);
  w->setPalette(p);
}

// This is a hint to the input method and restricts nothing: letters of the other kind can still be
// typed.
void setInputMode(TxEdit* box, bool hangul) {
  box->setInputMethodHints(hangul ? Qt::ImhNone : Qt::ImhPreferLatin);
}

// The Enter key of the number pad arrives with the keypad modifier, so that one is masked out;
// Enter with Shift, Ctrl or Alt does not count.
bool isEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

// Builds the card in an order the later steps depend on: first the boxes, address blocks and side
// buttons, then the function keys, then the state object, whose change handler uses all of them.
// partners_ is one data set shared by the hidden grid, the card and the side windows, and
// ShowRecord copies its current row into the boxes. No table is opened here; that waits for
// showEvent.
TFormCorpMain::TFormCorpMain(QWidget* parent)
    : WindowFrame(parent, {.name = "FormCorpMain",
                           .caption = QStringLiteral(" 업체 자료관리"),
                           .key = kPositionKey,
                           .top = 100,
                           .left = 12,
                           .stayOnTop = true,
                           .onClose = OnClose::Hide,
                           .formFont = true}) {
  resize(984, 591);
  // Rows close together, so that the whole card fits the window of the designed size.
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  root->setSpacing(3);

  // The header: the navigator and the counter over QMC (the grid stays hidden: the card is the view), and
  // the two texts of the order or of the last number.
  grid_ = new RegisterGrid(partners_, {{qmc::number, QStringLiteral("관리번호")}}, this);
  grid_->view()->hide();
  grid_->navigator()->setObjectName(QStringLiteral("DBNavigatorMaster"));
  grid_->counter()->setObjectName(QStringLiteral("StaticTextRec"));
  // While a card is being typed the grid may move without its new row overwriting the boxes.
  // state_ is made further down, so the handler relies on the grid keeping still until then.
  grid_->onCurrentChanged([this] {
    if (state_->browsing()) ShowRecord();
  });
  auto* header = new QHBoxLayout;
  header->addWidget(grid_->navigator());
  header->addWidget(grid_->counter());
  header->addStretch();
  const char* const sortNames[] = {"StaticTextSORT", "StaticTextLAST"};
  for (int i = 0; i < 2; ++i) {
    sortCaptions_[i] = Control<QLabel>(sortNames[i], {}, this);
    header->addWidget(sortCaptions_[i]);
  }
  root->addLayout(header);

  auto* middle = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  buildCard(left);
  auto* blocks = new QHBoxLayout;
  site_ = buildAddressBlock("GroupBoxAdd1", QStringLiteral("사업부주소"), false);
  head_ = buildAddressBlock("GroupBoxAdd2", QStringLiteral("본사주소"), true);
  blocks->addWidget(site_);
  blocks->addWidget(head_);
  left->addLayout(blocks);
  middle->addLayout(left, 1);
  auto* side = new QVBoxLayout;
  buildSideButtons(side);
  middle->addLayout(side);
  root->addLayout(middle, 1);

  // The key handler comes after the card and the side buttons, and before state_, whose change
  // handler calls keys_->update.
  keys_ = new FunctionKeys(this, cardKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 12);
  root->addLayout(buttons);
  // The two paging buttons carry PageUp and PageDown and are hidden; their actions are set below
  // like those of the visible buttons.
  for (const char* hidden : {"ButtonPrior", "ButtonNext"}) keys_->button(hidden)->hide();
  keys_->setAction("SpeedButtonNew", [this] { newPartner(); });
  keys_->setAction("SpeedButtonRep", [this] { changePartner(); });
  keys_->setAction("SpeedButtonDel", [this] { deletePartner(); });
  keys_->setAction("BitBtnSaveOk", [this] { saveCard(); });
  keys_->setAction("BitBtnSaveCancel", [this] { cancelOrClose(); });
  keys_->setAction("BitBtnExit", [this] { close(); });
  keys_->setAction("ButtonPrior", [this] { pagePartner(-1); });
  keys_->setAction("ButtonNext", [this] { pagePartner(1); });
  keys_->setAction("SpeedButtonSeek", [this] { seekPartner(); });
  keys_->setAction("SpeedButtonSort", [this] { sortPartners(); });
  keys_->setAction("SpeedButtonAll", [this] { showAllPartners(); });
  keys_->setAction("SpeedButtonPRT", [this] { printCard(); });

  state_ = std::make_unique<CardState>(card_, CardState::shortCaptions());
  // edits_ holds the boxes of both address blocks as well as those of the base group, so this loop
  // must come after both have been built.
  for (const auto& [field, e] : edits_) state_->addEdit(e);
  state_->setMemo(memo_);
  state_->addBrowseOnly(grid_->navigator());
  for (QWidget* w : {static_cast<QWidget*>(site_), static_cast<QWidget*>(head_)}) state_->addEditOnly(w);
  state_->setFocusTargets(nullptr, edits_[qmc::date]);
  // Brings everything that depends on the state into line: the function keys, the number box,
  // three check boxes and the side buttons. Code that changes the state needs to do none of this
  // itself.
  state_->onChange([this](CardState::State s) {
    keys_->update(s == CardState::State::Browse, folder_);
    // The number is typed only for a new partner, in blue.
    TxEdit* number = edits_[qmc::number];
    number->setReadOnly(s != CardState::State::NewEntry);
    if (s == CardState::State::Change) paintBase(number, fromWindowsColor(15461355));
    paintText(number, QPalette::Text, fromWindowsColor(kNumberText));
    for (const char* box : {"CheckBoxDM21", "CheckBoxDM31", "CheckBoxSMS49"})
      checks_[box]->setEnabled(s != CardState::State::Browse);
    applySideRights();
  });

  keys_->watch();
  // Alt+M and the choosers' Enter are seen wherever the focus is, as the function keys are.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // Settings come before the first state change, so the card starts with its own captions, masks
  // and keyboard hints.
  applySettings();
  state_->enter(CardState::State::Browse);
}

// closeEvent closes the same tables; this covers a window destroyed without having been closed,
// and the isOpen test lets both run.
TFormCorpMain::~TFormCorpMain() {
  for (xb::Table* t : {&partners_, &events_, &documents_, &calls_})
    if (t->isOpen()) t->close();
}

// Makes the caption and box of each table row and links the boxes for Tab in table order. The
// boxes are stored in edits_, from which showing, saving and the settings all reach them by field
// name.
void TFormCorpMain::buildCard(QLayout* into) {
  card_ = Control<QGroupBox>("GroupBoxBase", {}, this);
  auto* rows = new QHBoxLayout(card_);
  auto* fields = new QGridLayout;
  fields->setVerticalSpacing(2);
  QWidget* previous = nullptr;
  for (const CardBox& box : kBaseBoxes) {
    auto* e = new TxEdit(card_);
    e->setObjectName(QStringLiteral("xEdit") + QString::fromLatin1(box.field));
    if (*box.format) e->setTextFormat(QString::fromUtf8(box.format));
    if (box.maxLength) e->setMaxLength(box.maxLength);
    if (box.input != InputMode::Setting) setInputMode(e, box.input == InputMode::Hangul);
    const std::string_view field(box.field);
    const QString captionName = QStringLiteral("StaticText") + QString::fromLatin1(box.field);
    // These three captions are buttons and are not entered in captions_, so caption() returns null
    // for them; applySettings finds them by object name instead.
    if (field == qmc::date || field == qmc::category || field == qmc::position) {
      // A caption with "*" opens the chooser of its box.
      QPushButton* caption = CaptionButton(card_, QString::fromUtf8(box.caption));
      caption->setObjectName(captionName);
      connect(caption, &QPushButton::clicked, this, [this, e] { pickInto(e); });
      fields->addWidget(caption, box.row, box.col);
    } else {
      auto* caption = Control<QLabel>(captionName, QString::fromUtf8(box.caption), card_);
      captions_[box.field] = caption;
      fields->addWidget(caption, box.row, box.col);
    }
    // The three remarks stand alone in their rows and their boxes span columns 1 to 3; the other
    // boxes take a single column.
    const bool wide = field == qmc::remark1 || field == qmc::remark2 || field == qmc::remark3;
    fields->addWidget(e, box.row, box.col + 1, 1, wide ? 3 : 1);
    edits_[box.field] = e;
    if (previous) setTabOrder(previous, e);
    previous = e;
  }
  auto* sms = Control<QCheckBox>("CheckBoxSMS49", QStringLiteral("문자발송"), card_);
  checks_["CheckBoxSMS49"] = sms;
  fields->addWidget(sms, 6, 3);

  TxEdit* number = edits_[qmc::number];
  number->setFocusPolicy(Qt::ClickFocus);  // Tab passes it by
  // Leaving the box aligns a typed number; saveCard makes the same call itself, since F12 can be
  // pressed with the focus still in the box.
  connect(number, &TxEdit::exited, this, [this] { leaveNumber(); });
  edits_[qmc::groupCode]->setCharCase(TxEdit::CharCase::Upper);
  edits_[qmc::email]->setCharCase(TxEdit::CharCase::Lower);
  edits_[qmc::homepage]->setCharCase(TxEdit::CharCase::Lower);
  for (const char* mobile : partners::kMobileFields) MarkTelephoneBox(edits_[mobile]);
  rows->addLayout(fields, 3);

  memo_ = Control<QPlainTextEdit>("Memo1", {}, card_);
  QFont fixed(QStringLiteral("굴림체"));
  fixed.setStyleHint(QFont::Monospace);
  // Set in pixels because openMemoPad passes pixelSize() on to the memo pad; Qt reports -1 there
  // for a font sized in points.
  fixed.setPixelSize(12);
  memo_->setFont(fixed);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  rows->addWidget(memo_, 2);
  into->addWidget(card_);
}

// Builds the site or the head office block from the same code, the field names and check box names
// coming from its AddressBlock. The boxes join edits_ and the check boxes join checks_, so the
// rest of the card treats them like the base boxes.
QGroupBox* TFormCorpMain::buildAddressBlock(const char* name, const QString& title, bool headOffice) {
  const AddressBlock& b = headOffice ? kHeadBlock : kSiteBlock;
  auto* group = Control<QGroupBox>(name, title, this);
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  auto box = [this, group](const char* field, int maxLength, bool hangul) {
    auto* e = new TxEdit(group);
    e->setObjectName(QStringLiteral("xEdit") + QString::fromLatin1(field));
    e->setMaxLength(maxLength);
    setInputMode(e, hangul);
    edits_[field] = e;
    return e;
  };
  TxEdit* post = box(b.postCode, 7, false);
  post->setFocusPolicy(Qt::ClickFocus);  // Tab passes it by
  TxEdit* address = box(b.address, 40, true);
  address->setKeyEnter(false);  // Enter runs the address search
  TxEdit* detail = box(b.detail, 50, true);
  // When the detail begins with a bracket, as in "(Building A)", the first character is selected
  // on entering the box, so the next key typed replaces it. Blanks before the bracket are ignored
  // by the test.
  connect(detail, &TxEdit::entered, this, [detail] {
    if (detail->text().trimmed().startsWith(QLatin1Char('('))) {
      detail->setCursorPosition(0);
      detail->setSelection(0, 1);
    }
  });
  TxEdit* phones[] = {box(b.phone, 14, false), box(b.phone2, 14, false), box(b.fax, 14, false)};
  for (TxEdit* e : phones) MarkTelephoneBox(e);
  auto* mail = Control<QCheckBox>(b.mailBox, QStringLiteral("D.M 발송"), group);
  auto* road = Control<QCheckBox>(b.roadBox, QStringLiteral("도로명"), group);
  checks_[b.mailBox] = mail;
  checks_[b.roadBox] = road;
  // clicked is sent for the user's own click and not for setChecked, so showCard and lookUpAddress
  // can set the tick without starting an address conversion.
  connect(road, &QCheckBox::clicked, this, [this, headOffice] { roadNameClicked(headOffice); });

  auto label = [group](const char* field, const char* text) {
    return Control<QLabel>(QStringLiteral("StaticText") + QString::fromLatin1(field), QString::fromUtf8(text), group);
  };
  QLabel* postCaption = label(b.postCode, "주    소");
  grid->addWidget(postCaption, 0, 0);
  grid->addWidget(post, 0, 1);
  grid->addWidget(road, 0, 2);
  grid->addWidget(mail, 0, 3);
  grid->addWidget(address, 1, 1, 1, 3);
  grid->addWidget(detail, 2, 1, 1, 3);
  // Of this block's captions these two go into captions_, where applySettings can reword them and
  // colour them red; the second telephone has no caption of its own.
  captions_[b.phone] = label(b.phone, "전화번호");
  captions_[b.fax] = label(b.fax, "팩스번호");
  grid->addWidget(captions_[b.phone], 3, 0);
  grid->addWidget(phones[0], 3, 1);
  grid->addWidget(phones[1], 3, 2, 1, 2);
  grid->addWidget(captions_[b.fax], 4, 0);
  grid->addWidget(phones[2], 4, 1);
  return group;
}

// Creates the buttons from the table and connects their windows. Those that open a window for a
// stored partner first test recNo() for 0, which means that the data set stands on no row.
void TFormCorpMain::buildSideButtons(QLayout* into) {
  for (const SideButton& s : kSideButtons) {
    auto* b = Control<QPushButton>(s.name, QString::fromUtf8(s.caption), this);
    // A click on a side button leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    side_[s.name] = b;
    into->addWidget(b);
  }
  // The cast holds because the constructor passes a QVBoxLayout; a caller with another kind of
  // layout would break it.
  static_cast<QVBoxLayout*>(into)->addStretch();
  connect(side_["SpeedButtonMEM"], &QPushButton::clicked, this, [this] { openMemoPad(); });
  connect(side_["SpeedButtonIMG"], &QPushButton::clicked, this, [this] { openPicture(); });
  connect(side_["SpeedButtonSMS"], &QPushButton::clicked, this, [this] { sendSms(); });
  connect(side_["SpeedButtonSET"], &QPushButton::clicked, this, [this] { openSettings(); });
  connect(side_["SpeedButtonDOC"], &QPushButton::clicked, this, [this] {
    handover::ShowDocumentFiles("C" + str(edits_[qmc::number]->text()), str(edits_[qmc::name]->text()));
    // Documents may have been added or removed in that window, so the card is shown again to bring
    // the button's caption up to date.
    ShowRecord();
  });
  connect(side_["SpeedButtonTEL"], &QPushButton::clicked, this,
          [this] { handover::ShowReceivedCalls("C", str(edits_[qmc::number]->text())); });
  connect(side_["SpeedButtonMAL"], &QPushButton::clicked, this, [this] {
    // The entry is called without a test here; applySideRights keeps the button disabled as long
    // as no mail form is installed.
    handover::entry<handover::MailForm>()({"P", nullptr, str(edits_[qmc::name]->text()), str(edits_[qmc::email]->text())});
  });
  connect(side_["SpeedButtonREL"], &QPushButton::clicked, this, [this] {
    if (partners_.recNo() == 0) return;
    TFormQMRelMain persons(this);
    persons.OwnerKey = partners::RelationOwnerKey(partners_.getString(qmc::number));
    persons.exec();
  });
  connect(side_["SpeedButtonSAP"], &QPushButton::clicked, this, [this] {
    if (partners_.recNo() == 0) return;
    TFormQMSaup registration(this);
    registration.OwnerNo = partners_.getString(qmc::number);
    // The proposal takes what the boxes show, while the owner number above comes from the stored
    // row.
    registration.Proposal = {str(edits_[qmc::name]->text()),        str(edits_[qmc::representative]->text()),
                             str(edits_[qmc::siteAddress]->text()), str(edits_[qmc::siteDetail]->text()),
                             str(edits_[qmc::contact]->text()),     str(edits_[qmc::contactMobile]->text()),
                             str(edits_[qmc::email]->text())};
    registration.exec();
  });
  connect(side_["SpeedButtonLST"], &QPushButton::clicked, this, [this] {
    if (partners_.recNo() == 0) return;
    TFormQMLstMain transactions(this);
    transactions.setOwner(partners_.getString(qmc::number), partners_.getString(qmc::name), partners::kPartnerKind);
    transactions.exec();
  });
  connect(side_["SpeedButtonSAW"], &QPushButton::clicked, this, [this] {
    if (partners_.recNo() == 0) return;
    TFormQMCorpMember staff(this);
    staff.setPartner(partners_.getString(qmc::number), partners_.getString(qmc::name),
                     partners::StaffAddressOf(partners_));
    staff.exec();
  });
  connect(side_["SpeedButtonCOM"], &QPushButton::clicked, this, [this] {
    if (partners_.recNo() == 0) return;
    TFormQMCom equipment(this);
    equipment.setOwner(partners::EquipmentOwnerKey(partners_.getString(qmc::number)), partners_.getString(qmc::name));
    equipment.exec();
  });
  connect(side_["SpeedButtonMOD"], &QPushButton::clicked, this, [this] {
    if (partners_.recNo() == 0) return;
    TFormQMModelMain shipments(this);
    shipments.PartnerNo = partners_.getString(qmc::number);
    shipments.PartnerName = partners_.getString(qmc::name);
    shipments.exec();
  });
}

// A button is enabled only while browsing, and then according to its right in the table. Three
// buttons must also have their window installed in the hand-over directory.
void TFormCorpMain::applySideRights() {
  const bool browsing = state_->browsing();
  for (const SideButton& s : kSideButtons) {
    bool on = browsing;
    switch (s.right) {
      case SideRight::Always: break;
      case SideRight::Edit: on = on && CanEdit(folder_); break;
      case SideRight::Supervisor: on = on && IsSupervisor(folder_); break;
      case SideRight::Never: on = false; break;
    }
    side_[s.name]->setEnabled(on);
  }
  // Their windows belong to other parts of the program, which may not be there.
  side_["SpeedButtonDOC"]->setEnabled(side_["SpeedButtonDOC"]->isEnabled() &&
                                      handover::available<handover::DocumentFiles>());
  side_["SpeedButtonTEL"]->setEnabled(side_["SpeedButtonTEL"]->isEnabled() &&
                                      handover::available<handover::ReceivedCalls>());
  side_["SpeedButtonMAL"]->setEnabled(side_["SpeedButtonMAL"]->isEnabled() && handover::available<handover::MailForm>());
}

// Runs in the constructor, at each opening of the tables and after the settings dialog is
// accepted, so each step must be repeatable on boxes that already hold text.
void TFormCorpMain::applySettings() {
  settings_ = partners::LoadCardSettings();
  for (const partners::InputModeSetting& m : partners::InputModeSettings())
    setInputMode(edits_[m.field], settings_.hangul[m.field]);
  for (const auto& [field, text] : settings_.captions) {
    // Most captions are labels; a field without one may have a caption button, which is looked up
    // by its object name. A field with neither is passed over.
    if (auto* label = caption(field)) {
      label->setText(qs(text));
    } else if (auto* button = findChild<QPushButton*>(QStringLiteral("StaticText") + qs(field))) {
      button->setText(qs(text));
    }
  }
  for (const char* post : {qmc::sitePostCode, qmc::headPostCode}) {
    // The stored text is taken before the mask changes and put back afterwards, so switching the
    // mask on or off does not lose the postal code on show.
    const std::string kept = StoredBoxText(edits_[post]);
    edits_[post]->setTextFormat(settings_.noZip ? QString() : QStringLiteral("###-###"));
    // Seven places are the length of "###-###", and the limit stays the same when the mask is off.
    edits_[post]->setMaxLength(7);
    edits_[post]->setText(qs(kept));
  }
  // Every label is painted, black or red, so a field taken out of the duplicate test loses its red
  // caption.
  for (const auto& [field, label] : captions_)
    paintText(label, QPalette::WindowText,
              settings_.redCaptions.count(field) ? fromWindowsColor(kDuplicateTested) : QColor(Qt::black));
}

// folder_ must be set first: the tables are opened from it, and the memo, picture and rights
// checks use it later.
void TFormCorpMain::openTables() {
  folder_ = GetDataPath();
  OpenDocumentTable(folder_, documents_, false);
  // ShowRecord seeks by owner key in this table, which needs this order.
  documents_.setIndexOrder("QMDOC01");
  OpenEventLogTable(folder_, events_, true);
  OpenPartnerTable(folder_, partners_, true);
}

// Opens the tables when the window is first shown and again after each close, since closeEvent
// closes them. A spontaneous event comes from the window system, for instance on restoring a
// minimised window, and must not reset the card.
void TFormCorpMain::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  if (event->spontaneous() || partners_.isOpen()) return;
  openTables();
  applySettings();
  partners_.setIndexOrder(partners::StoredSortOrder());
  // The card starts on the last partner in the stored sort order.
  partners_.last();
  grid_->reload();
  openedForCaller_ = false;
  // The window's own enter also clears editing_ and fills the card, which state_->enter alone does
  // not do.
  enter(CardState::State::Browse);
}

// Once the close is agreed, the sort order is saved, the tables are closed and the grid is
// emptied, so that the next showEvent starts afresh.
void TFormCorpMain::closeEvent(QCloseEvent* event) {
  // Closing the window over a card being typed asks as Esc does; no keeps the window and the card.
  if (!state_->browsing() && !AskYesNo(kAskCancel)) {
    event->ignore();
    return;
  }
  // Must run while the table is open. Order 0 is stored as 1, and other orders are stored as they
  // are.
  if (partners_.isOpen()) partners::StoreSortOrder(partners_.indexOrder() == 0 ? 1 : partners_.indexOrder());
  // Calls the state object directly, because filling the card again would be wasted work just
  // before the tables close.
  state_->enter(CardState::State::Browse);
  for (xb::Table* t : {&partners_, &events_, &documents_, &calls_})
    if (t->isOpen()) t->close();
  // Reloaded after the tables are closed, so the grid keeps no rows of a closed table.
  grid_->model()->reload();
  WindowFrame::closeEvent(event);
  // A window that sent the user here through GotoPartner comes back to the front, provided it is
  // still visible.
  if (caller_ && caller_->isVisible()) {
    caller_->raise();
    caller_->activateWindow();
  }
}

// Entering Browse forgets the record being changed and shows the data set's current row, so
// callers must move partners_ to the row they want before calling this.
void TFormCorpMain::enter(CardState::State state) {
  state_->enter(state);
  if (state == CardState::State::Browse) {
    editing_ = 0;
    ShowRecord();
  }
}

QString TFormCorpMain::mode() const { return card_->title(); }

// Looks up without inserting: an unknown field gives null, whereas edits_[field] would add an
// empty entry to the map, which the loops over edits_ would then dereference.
TxEdit* TFormCorpMain::edit(const std::string& field) const {
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

QLabel* TFormCorpMain::caption(const std::string& field) const {
  auto it = captions_.find(field);
  return it == captions_.end() ? nullptr : it->second;
}

QCheckBox* TFormCorpMain::check(const char* name) const {
  auto it = checks_.find(name);
  return it == checks_.end() ? nullptr : it->second;
}

QPushButton* TFormCorpMain::sideButton(const char* name) const {
  auto it = side_.find(name);
  return it == side_.end() ? nullptr : it->second;
}

// ---- showing ----------------------------------------------------------------------------------------------

void TFormCorpMain::showCard(const partners::PartnerCard& c) {
  for (const auto& [field, box] : edits_) box->setText(qs(c[field]));
  checks_["CheckBoxDM21"]->setChecked(c.siteMail);
  checks_["CheckBoxDM31"]->setChecked(c.headMail);
  checks_["CheckBoxSMS49"]->setChecked(c.sms);
  checks_["CheckBoxQMM80"]->setChecked(c.siteRoadName);
  checks_["CheckBoxQMM90"]->setChecked(c.headRoadName);
}

// The reverse of showCard, except that it takes StoredBoxText, the form in which a box is saved,
// rather than the displayed text.
partners::PartnerCard TFormCorpMain::cardFromBoxes() const {
  partners::PartnerCard c;
  for (const auto& [field, box] : edits_) c[field] = StoredBoxText(box);
  c.siteMail = checks_.at("CheckBoxDM21")->isChecked();
  c.headMail = checks_.at("CheckBoxDM31")->isChecked();
  c.sms = checks_.at("CheckBoxSMS49")->isChecked();
  c.siteRoadName = checks_.at("CheckBoxQMM80")->isChecked();
  c.headRoadName = checks_.at("CheckBoxQMM90")->isChecked();
  return c;
}

// Fills the card, the memo and the button captions from the current row of partners_, or empties
// them when there is none. It also keeps the row and memo as read, which saveCard passes on as the
// basis of a change.
void TFormCorpMain::ShowRecord() {
  if (!partners_.isOpen()) return;
  const bool row = partners_.recNo() != 0;
  const partners::PartnerCard c = partners::ReadPartnerCard(partners_);
  // The row as the card shows it, taken with the boxes: the grid below walks the data set.
  asRead_ = row ? RowAsRead::of(partners_) : RowAsRead{};
  showCard(c);
  grid_->showCurrent();
  grid_->updateCounter();
  // The memo is a file found by the partner's number and not a field of the row. Its lines are
  // kept apart from the box so that a save can compare with what was read.
  memoAsRead_ = row ? LoadMemoFromFile(MemoFilePath(folder_, kPartnerMemoPrefix, c[qmc::number]))
                    : std::vector<std::string>{};
  memo_->setPlainText(row ? MemoBoxText(memoAsRead_) : QString());
  sortCaptions_[0]->setText(QStringLiteral("정렬순서"));
  sortCaptions_[1]->setText(qs(partners::SortOrderName(partners_.indexOrder())));
  // The picture's key has the blanks of the number trimmed, while the document key further down
  // keeps the number as stored; the two are not interchangeable.
  const std::string key = "C" + TrimBlanks(c[qmc::number]);
  const bool picture = row && std::filesystem::exists(record_picture::pictureFile(folder_, key));
  side_["SpeedButtonIMG"]->setText(picture ? QStringLiteral("그림있음") : QStringLiteral("그림참조"));
  bool documents = false;
  if (documents_.isOpen() && row) {
    documents_.refresh();
    const std::string owner = "C" + c[qmc::number];
    // The key is compared again after the seek, so that only an exact owner counts, and the row
    // must also have a value above 0 in QMDOC02.
    documents = documents_.seek(owner) && documents_.getString("QMDOC01") == owner && documents_.getInt("QMDOC02") > 0;
  }
  side_["SpeedButtonDOC"]->setText(documents ? QStringLiteral("문서있음") : QStringLiteral("문서파일"));
  if (settings_.addPic && row && isVisible()) openPicture();
  // A call belongs to the card only until the next row is shown. GotoPartner therefore sets the
  // serial after calling this method.
  callSerial_.clear();
}

// ---- the keys ---------------------------------------------------------------------------------------------

void TFormCorpMain::leaveNumber() {
  if (state_->state() != CardState::State::NewEntry) return;
  const QString typed = edits_[qmc::number]->text();
  const QString aligned = qs(partners::AlignPartnerNumber(str(typed)));
  if (aligned != typed && !aligned.isEmpty()) edits_[qmc::number]->setText(aligned);
}

// The state changes first, then the boxes are filled with the defaults of a new card, and the
// proposed number comes last.
void TFormCorpMain::newPartner() {
  if (!partners_.isOpen()) return;
  state_->enter(CardState::State::NewEntry);
  showCard(partners::NewPartnerCard(partners::DirectMailDefault()));
  memo_->clear();
  const partners::NumberProposal p = partners::ProposePartnerNumber(partners_);
  // The two header texts show the last number instead of the sort order during entry; ShowRecord
  // puts the order back.
  sortCaptions_[0]->setText(QStringLiteral("LastNo"));
  sortCaptions_[1]->setText(qs(p.last));
  // Must follow showCard, which writes every box, the number included.
  edits_[qmc::number]->setText(qs(p.proposal));
  edits_[qmc::number]->setFocus();
}

void TFormCorpMain::changePartner() {
  if (!partners_.isOpen()) return;
  // The change is of the partner the card shows; a card that holds no row as read reads the current one first.
  if (asRead_.empty()) {
    if (partners_.recNo() == 0) return;
    ShowRecord();
    if (asRead_.empty()) return;
  }
  // Taken from the row as the card read it, and not from the data set's position, which may have
  // moved since.
  editing_ = asRead_.recno;
  state_->enter(CardState::State::Change);
}

// Deletes the current partner and then shows its predecessor in the present order. With records 11
// and 12 in that order, deleting 12 shows 11; deleting the first one shows the new first row.
void TFormCorpMain::deletePartner() {
  if (!partners_.isOpen()) return;
  if (partners_.recNo() == 0) {
    ShowMessageBox(partners::kNothingToDelete);
    return;
  }
  if (!AskYesNo(partners::kDeletePartnerQuestion)) return;
  const std::uint32_t doomed = partners_.recNo();
  partners_.prior();
  // 0 means there is no predecessor: the step back ran past the beginning or did not move.
  const std::uint32_t before = partners_.bof() || partners_.recNo() == doomed ? 0 : partners_.recNo();
  // Back to the partner to be deleted; without this the deletion would find the data set on the
  // row before it.
  partners_.go(doomed);
  partners::PartnerTables tables{partners_, events_};
  partners::DeletePartner(tables);
  if (before != 0)
    partners_.go(before);
  else
    partners_.first();
  grid_->reload();
  ShowRecord();
}

// Moves by one row in the grid's order, so PageDown on row 4 asks for row 5. Without a current
// row, counting starts at row 0.
void TFormCorpMain::pagePartner(int step) {
  if (!partners_.isOpen()) return;
  const QModelIndex here = grid_->view()->currentIndex();
  grid_->goToRow((here.isValid() ? here.row() : 0) + step);
}

// Returns false when the save was refused and the card is still being edited. With nothing to save
// it returns true, so a caller can take true as leave to move on.
bool TFormCorpMain::saveCard() {
  if (!partners_.isOpen() || state_->browsing()) return true;
  // F12 may be pressed inside the number box, before it was left and right-aligned.
  leaveNumber();
  partners::PartnerCard c = cardFromBoxes();
  partners::PartnerSaveRequest request;
  request.newPartner = state_->appendsOnSave();
  request.own = editing_;
  request.dataFolder = folder_;
  request.callSerial = callSerial_;
  request.memo = MemoBoxLines(memo_);
  // A change passes the row and the memo as they were read, so the save can tell which boxes the
  // operator altered; a new partner has no earlier state to compare with.
  if (!request.newPartner) {
    request.asRead = &asRead_;
    request.memoAsRead = &memoAsRead_;
  }
  partners::PartnerTables tables{partners_, events_, &calls_};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  partners::PartnerSaveResult r;
  try {
    r = partners::SavePartnerCard(tables, c, request);
  } catch (const RowGoneError& gone) {
    QApplication::restoreOverrideCursor();
    ShowMessageBox(gone.what());
    return false;
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  // The box takes the number as it stands in c after the call, whether or not the save went
  // through.
  if (!c[qmc::number].empty()) edits_[qmc::number]->setText(qs(c[qmc::number]));
  if (r.outcome != partners::PartnerSaveResult::Outcome::Saved) {
    // The focus goes to the box that caused the refusal; for other outcomes it is left where it
    // is.
    if (r.outcome == partners::PartnerSaveResult::Outcome::BlankNumber) edits_[qmc::number]->setFocus();
    if (r.outcome == partners::PartnerSaveResult::Outcome::NoName) edits_[qmc::name]->setFocus();
    return false;
  }
  // Moves to the saved row before the grid reloads, so that the card then shows it, be it new or
  // changed.
  partners_.go(r.recno);
  grid_->reload();
  enter(CardState::State::Browse);
  return true;
}

void TFormCorpMain::cancelOrClose() {
  if (state_->browsing()) {
    close();
    return;
  }
  if (!AskYesNo(kAskCancel)) return;
  // A cancelled change returns to the partner being changed. For a new entry editing_ is 0 and the
  // data set stays where it is.
  if (editing_ != 0) partners_.go(editing_);
  enter(CardState::State::Browse);
}

// Puts the caret on a blank line, at the top or the bottom of the memo according to the setting.
// With "abc" as the first line and the top chosen, a line break is inserted before it and the
// caret goes to the new empty line; a line that is already blank is used as it is.
void TFormCorpMain::moveToMemo() {
  if (state_->browsing()) return;
  memo_->setFocus();
  QTextCursor cursor(memo_->document());
  if (settings_.goMemo) {
    cursor.movePosition(QTextCursor::Start);
    if (!memo_->document()->firstBlock().text().trimmed().isEmpty()) {
      cursor.insertText(QStringLiteral("\n"));
      cursor.movePosition(QTextCursor::Start);
    }
  } else {
    cursor.movePosition(QTextCursor::End);
    if (!memo_->document()->lastBlock().text().trimmed().isEmpty()) cursor.insertText(QStringLiteral("\n"));
    cursor.movePosition(QTextCursor::StartOfBlock);
  }
  // The cursor used above is a separate object, so the box's own caret moves only with this call.
  memo_->setTextCursor(cursor);
}

// Brings the card to a partner for another window, such as one handling a call. A card being typed
// is saved first, and the result is false when the tables are closed or that save is refused; it
// is true even when the number is not found, and the card then stays on the row it had.
bool TFormCorpMain::GotoPartner(QWidget* caller, const std::string& callingNumber, const std::string& callSerial,
                                const std::string& partnerNo) {
  openedForCaller_ = true;
  caller_ = caller;
  if (!partners_.isOpen()) return false;
  // A save refused keeps the card as typed: it is not handed over.
  if (!state_->browsing() && !saveCard()) return false;
  partners_.refresh();
  // The search below changes both order and position, so both are noted first.
  const xb::Table::Bookmark before = partners_.bookmark();
  const int order = partners_.indexOrder();
  partners_.setIndexOrder(qmc::number);
  const std::string number = partners::AlignPartnerNumber(partnerNo);
  // The comparison after the seek accepts only the exact number, so a near match does not count as
  // found.
  if (!number.empty() && partners_.seek(number) && partners_.getString(qmc::number) == number) {
    const std::uint32_t found = partners_.recNo();
    // The user's order is put back before moving by record number, which identifies the row
    // whatever the order.
    partners_.setIndexOrder(order);
    partners_.go(found);
  } else {
    partners_.gotoBookmark(before);
  }
  grid_->reload();
  ShowRecord();
  // After ShowRecord, which clears the serial; set earlier it would be lost.
  callSerial_ = callSerial;
  const std::string field = partners::MatchingTelephoneField(cardFromBoxes(), callingNumber);
  if (!field.empty()) paintBase(edits_[field], fromWindowsColor(kCallerMatch));
  return true;
}

bool TFormCorpMain::NewPartnerFromCaller(const std::string& telephone, const std::string& callSerial) {
  if (!partners_.isOpen()) return false;
  if (!state_->browsing() && !saveCard()) return false;
  // Goes through the F2 key rather than newPartner, so the key's conditions, browsing and the
  // right to add, apply here too. The state is then tested to see whether an entry really began.
  keys_->press(Qt::Key_F2);
  if (state_->state() != CardState::State::NewEntry) return false;
  // Only the first two digits decide: a number starting 010 goes to the contact's mobile, one
  // starting 02 to the site telephone.
  const char* box = telephone.rfind("01", 0) == 0 ? qmc::contactMobile : qmc::sitePhone;
  edits_[box]->setText(qs(FormatPhoneNo(telephone)));
  callSerial_ = callSerial;
  return true;
}

// ---- choosers and addresses -------------------------------------------------------------------------------

namespace {
// The phrase list of staff positions, named after the field it was first kept for.
constexpr char kPositionPhrases[] = "QMM26";
}  // namespace

// Opens the calendar for the date box and a phrase list for the others. A box that is neither date
// nor position is served with the list of categories.
void TFormCorpMain::pickInto(TxEdit* box) {
  if (state_->browsing()) return;
  if (box == edits_[qmc::date]) {
    PickDateInto(box);
  } else {
    const bool position = box == edits_[qmc::position];
    PickPhraseInto(box, position ? kPositionPhrases : qmc::category, this, position ? 10 : 0);
  }
}

// Handles Enter in a postal code or address box. False means that no search was due and the key
// should go on to the next rule; true means the key is used up, whether or not an address was
// found.
bool TFormCorpMain::lookUpAddress(TxEdit* box) {
  const bool headOffice = box == edits_[qmc::headPostCode] || box == edits_[qmc::headAddress];
  const AddressBlock& b = headOffice ? kHeadBlock : kSiteBlock;
  TxEdit* post = edits_[b.postCode];
  TxEdit* address = edits_[b.address];
  TxEdit* detail = edits_[b.detail];
  QCheckBox* road = checks_[b.roadBox];
  const std::string line1 = TrimBlanks(str(address->text()));
  TxZipCode zip;
  bool found = false;
  if (box == address) {
    // A typed address is searched only while the postal code box holds nothing but the dash of its
    // mask; with a code present the address counts as settled.
    if (!line1.empty() && TrimBlanks(str(post->text())) != "-") return false;
    found = zip.SeekAddress(line1, str(detail->text()), road->isChecked(), this);
  } else {
    // From the postal code box a search runs only if the address is blank, so an existing address
    // is not replaced.
    if (!line1.empty()) return false;
    found = zip.SeekZipCode(StoredBoxText(post), line1, str(detail->text()), road->isChecked(), this);
  }
  if (found) {
    // The tick follows the kind of address that was chosen in the search.
    road->setChecked(zip.RoadName);
    for (const char* phone : {b.phone, b.phone2, b.fax}) zip.ShowIn(post, address, detail, edits_[phone]);
  }
  // The focus moves on after a failed search as well: from the address to the detail, with its
  // first character selected, and from the postal code to the end of the address.
  if (box == address) {
    detail->setFocus();
    detail->setCursorPosition(0);
    detail->setSelection(0, 1);
  } else {
    address->setFocus();
    address->setCursorPosition(static_cast<int>(address->text().size()));
  }
  return true;
}

// Switches the block between its two kinds of address. The stored pair is tried first; if it
// yields nothing, a typed address is converted, but only when the box was ticked. Unticking
// without a stored address leaves the text as it is.
void TFormCorpMain::roadNameClicked(bool headOffice) {
  if (state_->browsing()) return;
  const AddressBlock& b = headOffice ? kHeadBlock : kSiteBlock;
  const bool ticked = checks_[b.roadBox]->isChecked();
  const bool addressBlank = TrimBlanks(str(edits_[b.address]->text())).empty();
  // A card being changed shows its stored address of the chosen kind; a new card has none.
  std::optional<addresspair::PostalAddress> shown;
  // Reads the current row of partners_, so the data set must still stand on the partner being
  // changed.
  if (state_->state() == CardState::State::Change)
    shown = addresspair::AfterRoadNameClick(partners::StoredAddressPair(partners_, headOffice), ticked, addressBlank);
  if (shown) {
    edits_[b.postCode]->setText(qs(shown->postCode));
    edits_[b.address]->setText(qs(TrimBlanks(shown->address)));
    edits_[b.detail]->setText(qs(TrimBlanks(shown->detail)));
  } else if (ticked && !addressBlank) {
    std::string road, detail, zip;
    // A failed conversion leaves all three boxes untouched.
    if (zipcode::ConvertToRoadAddress(paths::programDir(),
                                      str(edits_[b.address]->text()) + " " + str(edits_[b.detail]->text()), road,
                                      detail, zip)) {
      edits_[b.postCode]->setText(qs(zip));
      edits_[b.address]->setText(qs(road));
      edits_[b.detail]->setText(qs(detail));
    }
  }
  focusNextChild();
}

// The order of the Enter rules matters: address search first, then moving on from an address box,
// then the duplicate test, and last the chooser for an empty box. The first rule that applies uses
// up the key, and anything left over goes to the base class.
bool TFormCorpMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_M && key->modifiers() == Qt::AltModifier) {
      moveToMemo();
      return true;
    }
    if (isEnter(key) && !state_->browsing()) {
      for (const char* field : {qmc::sitePostCode, qmc::siteAddress, qmc::headPostCode, qmc::headAddress})
        if (watched == edits_[field] && lookUpAddress(edits_[field])) return true;
      // These two boxes had their own Enter handling switched off in buildAddressBlock, so without
      // this step Enter would leave the focus in them when no search runs.
      if (watched == edits_[qmc::siteAddress] || watched == edits_[qmc::headAddress]) {
        focusNextChild();
        return true;
      }
      if (state_->state() == CardState::State::NewEntry && checkDuplicate(watched)) return true;
      // The stored text is tested because the mask's dots remain in an empty date box.
      const bool emptyDate = watched == edits_[qmc::date] && StoredBoxText(edits_[qmc::date]).empty();
      const bool emptyPick = (watched == edits_[qmc::category] || watched == edits_[qmc::position]) &&
                             static_cast<TxEdit*>(watched)->text().trimmed().isEmpty();
      if (emptyDate || emptyPick) {
        pickInto(static_cast<TxEdit*>(watched));
        return true;
      }
    }
  }
  return WindowFrame::eventFilter(watched, event);
}

// ---- finding partners -------------------------------------------------------------------------------------

void TFormCorpMain::seekPartner() {
  partners::PartnerPick pick;
  if (ShowPartnerSearch(0, "", pick, this)) {
    partners_.refresh();
    partners_.go(pick.recno);
  }
  ShowRecord();
}

// The dialog works on partners_ itself, so the grid has to be reloaded before the card is shown.
void TFormCorpMain::sortPartners() {
  TFormCorpSort dialog(partners_, this);
  dialog.exec();
  grid_->reload();
  ShowRecord();
}

void TFormCorpMain::showAllPartners() {
  TFormCorpAll dialog(partners_, this);
  dialog.exec();
  grid_->reload();
  ShowRecord();
}

void TFormCorpMain::printCard() {
  if (!partners_.isOpen() || partners_.recNo() == 0) return;
  partners::TQMPrt21 print;
  print.Partners = &partners_;
  print.RangeSelectable = false;  // the range is preset to the current partner
  print.Run("업체카드 인쇄");
  // The print works on the same data set as the card, so the card is filled again from wherever
  // that now stands.
  ShowRecord();
}

// Looks for other partners holding the text just typed in one of the fields chosen for the test.
// True means Enter is used up: either the card has gone to the partner found, or the operator
// chose to keep typing. False lets Enter carry on.
bool TFormCorpMain::checkDuplicate(QObject* watched) {
  for (const std::string& field : settings_.duplicateTested) {
    if (watched != edits_[field]) continue;
    // The number is looked for as the box will keep it: typed whole over the preset, with dashes or without.
    SettleBox(edits_[field]);
    const std::string typed = str(edits_[field]->text());
    // The "01" a new card starts a mobile with is no number: looking for it would list every partner.
    if (IsBlank(typed) || boxrules::OnlyMobilePreset(typed)) return false;
    const std::string text = partners::DuplicateSearchText(typed);
    // Counting uses a table opened for this purpose, so partners_ keeps its row and order while
    // the new card is being typed.
    xb::Table own;
    OpenPartnerTable(folder_, own, false);
    const std::uint32_t found = partners::CountPartnersContaining(own, text);
    own.close();
    if (found == 0) return false;
    TFormCorpDupe list(text, this);
    // Closing the list without a choice counts as no duplicate, and the entry continues.
    if (list.exec() != QDialog::Accepted || list.PickRecNo() == 0) return false;
    // Going to the partner found drops the entry when the operator confirms the cancel.
    if (!AskYesNo(kAskCancel)) return true;
    partners_.refresh();
    partners_.go(list.PickRecNo());
    editing_ = list.PickRecNo();
    enter(CardState::State::Browse);
    return true;
  }
  return false;
}

// ---- side windows -----------------------------------------------------------------------------------------

void TFormCorpMain::openMemoPad() {
  if (partners_.recNo() == 0) return;
  TFormQMMemo pad(this);
  pad.MemoFileName = MemoFilePath(folder_, kPartnerMemoPrefix, str(edits_[qmc::number]->text()));
  pad.MemoWidth = memo_->width();
  pad.MemoFontSize = memo_->font().pixelSize();
  pad.CaretAtTop = settings_.goMemo;
  pad.exec();
  // The pad works on the memo's file, so showing the card again reads the text and the kept copy
  // of it anew.
  ShowRecord();
}

// The picture window is made at first use and then reused, each call giving it the current
// partner's data. ShowRecord calls this method when the setting asks for it, so it must not call
// ShowRecord in turn.
void TFormCorpMain::openPicture() {
  if (partners_.recNo() == 0) return;
  if (!picture_) {
    picture_ = new TFormQMImage(folder_);
    // The flags are passed on because setParent with a parent alone would clear them and embed the
    // picture in the card instead of keeping it a window.
    picture_->setParent(this, picture_->windowFlags());
  }
  picture_->setDataFolder(folder_);
  // The address shown is the one ticked for mail: the site's if its box is ticked, otherwise the
  // head office's.
  const bool site = checks_["CheckBoxDM21"]->isChecked();
  picture_->RecordNo = qs("C" + TrimBlanks(str(edits_[qmc::number]->text())));
  picture_->RecordName = edits_[qmc::name]->text();
  picture_->InfoLine1 = edits_[site ? qmc::siteAddress : qmc::headAddress]->text();
  picture_->InfoLine2 = edits_[site ? qmc::siteDetail : qmc::headDetail]->text();
  ShowForward(picture_);
  picture_->LoadRecordPicture();
}

// The message is addressed to the contact person and mobile as the boxes show them, not to the
// representative.
void TFormCorpMain::sendSms() {
  TxSMS request;
  request.mode = "P";
  request.dataSet = &partners_;
  request.recipient1.name = str(edits_[qmc::contact]->text());
  request.recipient1.phone = str(edits_[qmc::contactMobile]->text());
  request.Send();
}

void TFormCorpMain::openSettings() {
  TFormCorpMainSet settings(this);
  // Settings are applied only when the dialog was accepted; the card is shown again in both cases.
  if (settings.exec() == QDialog::Accepted) applySettings();
  ShowRecord();
}
