// The caller-ID settings forms: see uQMCallerSet.h.
#include "callerid/ui/uQMCallerSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QValidator>
#include <QVBoxLayout>
#include <filesystem>

#include "base/MessageBox.h"
#include "codec/codec.h"
#include "base/boxrules.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/ui/DialogControls.h"
#include "callerid/CallerOptions.h"
#include "callerid/CarrierPanels.h"

namespace {

// One row describes one check box. The constructor builds the box from it, fill() reads readKey
// with formDefault, and save() writes saveKey. The box is filed in boxes_ under readKey, so code
// that looks a box up must use that exact spelling, such as "CurGo".
struct Switch {
  int page;
  const char* readKey;  // the key the form reads (and the default below)
  const char* saveKey;  // the spelling the form writes
  const char* name;
  const char* caption;
  // What reception does while the key is absent, so that a box left as shown saves what is in force.
  const char* formDefault;
};

// In page order: filling them in this order lets a later box untick the one it depends on.
const Switch kSwitches[] = {
    {0, "CIDNO", "CIDNO", "CheckBoxCIDNo", "1. 발신자정보표시(CID)를 사용하지 않습니다.", "N"},
    {0, "CIDSH", "CIDSH", "CheckBoxCIDSH",
     "2. 네트워크상의 다른 컴퓨터에 연결된 단말기로 전화가 걸려 오는 경우에도 화면에 '전화가 왔습니다 (수신번호)' 표시를 합니다. ", "Y"},
    {0, "SCRON", "SCRON", "CheckBoxScrOn",
     "3. 화면복구 - 수신내역 창이 닫혀있는 경우에 전화가 걸려오면 화면을 원상태로 만들어 수신번호가 바로 보이게 합니다.", "Y"},
    {0, "AUTGO", "AUTGO", "CheckBoxAutGo",
     "4. 자동닫기 - 다른 작업 중에 전화가 걸려오면 작업 중이던 창을 강제로 닫고 고객정보로 이동 할 것인지 확인하도록 합니다.  ", "N"},
    {0, "BIGON", "BIGON", "CheckBoxBigOn", "5. 크게보기 - 수신번호를 멀리서도 보이게 최대한으로 크게 보여줍니다.", "N"},
    {0, "DDDNO", "DDDNo", "CheckBoxDDDNo",
     "6. 전화번호 검색시에 지역번호(DDD)를 무시하고 검색합니다. 고객등록시에 지역번호를 넣지 않은 경우에만 선택하세요.", "Y"},
    {0, "CurGo", "CurGO", "CheckBoxCurGo",
     "7. 동일한 전화번호의 고객자료가 여러개인 경우 최근 등록일자 고객정보로 표시합니다.", "Y"},
    {0, "TOPON", "TopOn", "CheckBoxTopOn",
     "8. 발신자표시 메인화면에 발신자정보를 표시합니다 ( 3. 화면복구와 동시에 선택할 수 없습니다 )", "Y"},
    {1, "PRTON", "PRTON", "CheckBoxPrtOn",
     " 1. 접수입력 마감과 동시에 자동으로 프린터로 라벨을 출력합니다. 이 기능은 별도로 의뢰하셔야만 동작합니다.", "N"},
    {1, "ADDNO", "ADDNO", "CheckBoxAddNo",
     " 2. 행정주소 대신에 배달장소나 위치설명등으로 저장합니다. 이 기능은 해당 항목이 있는 경우에만 동작합니다.", "N"},
    {1, "CLPON", "CLPON", "CheckBoxClpOn", " 3. 수신된 전화번호를 클립보드(ClipBoard)에 저장합니다. - Ctrl+V로 붙여넣기", "N"},
    {1, "MOSON", "MOSON", "CheckBoxMosOn",
     " 4. 전화가 걸려온 날짜시간을 전화국에서 보내주는 날짜시간이 아닌 컴퓨터에서 제공하는 날짜시간으로 저장합니다. ", "N"},
    {1, "COPON", "COPON", "CheckBoxCopOn",
     " 5. 등록안된 전화번호의 고객이동시에 2번째 【 신규B 】로 이동합니다 ( 또는 업체관리 )", "N"},
    {1, "MEMON", "MEMON", "CheckBoxMemOn", " 6. 수신정보표시 왼쪽창을 고객정보의 메모장관리 용도로 사용합니다.", "N"},
    {1, "MEMGO", "MEMGO", "CheckBoxMemGo", " 7. 6)번 선택시 메모장의 편집에서 입력위치를 메모장의 첫줄로 합니다.", "N"},
    {1, "COLON", "COLON", "CheckBoxColOn", " 8. 우측의 파란색 창을 다른 색상과 번갈아 보이게 합니다.", "Y"},
    {1, "ENTON", "ENTON", "CheckBoxEntOn", " 9. 고객정보이동,신규고객이동 단축키로 [Enter]를 추가사용합니다.", "Y"},
    {1, "TIMON", "TIMON", "CheckBoxTimOn", "10. 복사작업에서 수신일시를 현재로 지정합니다. ( 비선택시 원본과 동일한 일시 )", "N"},
    {1, "DAYON", "DAYON", "CheckBoxDayOn",
     "11. 수신일자를 오더 접수일자로 지정합니다 ( 비선택시 금일날짜로, 일별접수가 있는 프로그램만 해당 )", "N"},
    {3, "CIDP1", "CIDP1", "CheckBoxCIDP1", "COM1", "Y"},
    {3, "CIDP2", "CIDP2", "CheckBoxCIDP2", "COM2", "N"},
    {3, "CIDP3", "CIDP3", "CheckBoxCIDP3", "COM3", "N"},
    {3, "CIDP4", "CIDP4", "CheckBoxCIDP4", "COM4", "N"},
    {3, "CIDP5", "CIDP5", "CheckBoxCIDP5", "COM5", "N"},
    {6, "NOBAL", "NOBAL", "CheckBoxNoBal", "1. 발신표시제한인 경우 수신내역에 저장하지 않습니다", "N"},
    {6, "NOLEN", "NOLEN", "CheckBoxNoLen", "2. 전화번호가 2자리 미만이면 수신내역에 저장하지 않습니다", "N"},
    {6, "SPMON", "SpmOn", "CheckBoxSpmOn", "3. 전화번호가 7자리 미만이면 스팸전화로 처리합니다", "N"},
    {7, "OKCALL", "OKCALL", "CheckBoxMyCall", " 1. 지금부터 외출하므로 전화가 걸려오면 ", "N"},
    {8, "CHKNA", "CHKNA", "CheckBoxChkNA", " 신규A【 F2 】", "N"},
    {8, "CHKNB", "CHKNB", "CheckBoxChkNB", " 신규B【 F3 】", "N"},
    {8, "MEMOFF", "MEMOFF", "CheckBoxMemOff", "4. 메모장을 표시하지 않습니다 ( 발신자 상세정보가 안보이게 됩니다 )", "N"},
};

// The keys section SET is written in, in this order, after CIDIS.
const char* const kSaveOrder[] = {"CIDSH", "SCRON", "AUTGO", "BIGON", "MEMON", "MEMGO", "COLON", "ENTON",
                                  "DAYON", "TIMON", "CIDNO", "DDDNO", "CurGo", "TOPON", "NOBAL", "NOLEN",
                                  "SPMON", "CIDP1", "CIDP2", "CIDP3", "CIDP4", "CIDP5"};
// This list mixes check boxes and text edits. save() looks each key up in boxes_ first and writes
// Y or N when it is there, otherwise the text from texts_. A key added here must therefore exist
// in one of the two maps.
const char* const kSaveOrderAfterLabels[] = {"OKCALL", "MYCALL", "PRTON", "ADDNO", "CLPON", "MOSON", "COPON",
                                             "CHKNA", "CHKNB", "FLDNA", "FLDNB"};

// The position in this list is what the accounts file stores under FW01 to FW09, so "무응답" is saved
// as 2. Inserting or reordering entries would change the meaning of files already written; new
// kinds belong at the end.
const char* const kForwardKinds[] = {"해제", "무조건", "무응답", "통화중", "동시링"};

// Options and ports are read from this file; the KT and internet phone accounts live in the other
// one. The split matters because save() writes the options while done() writes the accounts.
std::filesystem::path settingsFile() { return paths::logFile("QMCALLER.INI"); }
std::filesystem::path accountsFile() { return paths::logFile("QMUSER.INI"); }

std::string text(const QLineEdit* e) { return e->text().toStdString(); }
const char* yn(const QCheckBox* b) { return b->isChecked() ? "Y" : "N"; }

// Turns a zero-based row into the two-digit, one-based suffix used in keys and control names: 0
// gives "01" and 8 gives "09".
std::string nn(int i) { return IntToStrPad(i + 1, 2, '0'); }

// The match is exact, letter case included. A key without an entry yields the first one, so
// callers must pass a readKey that is in the table.
const Switch& switchOf(const std::string& readKey) {
  for (const Switch& s : kSwitches)
    if (readKey == s.readKey) return s;
  return kSwitches[0];
}

// The settings are stored in CP949: a character it has no form for is refused as it is typed.
class Cp949Validator : public QValidator {
public:
  using QValidator::QValidator;
  // Invalid, rather than Intermediate, makes the line edit reject the keystroke, so the text never
  // has to be repaired when it is saved. The converted bytes are thrown away; only the success of
  // the conversion counts.
  State validate(QString& input, int&) const override {
    std::string out;
    return codec::tryToCp949(input.toStdString(), out) ? Acceptable : Invalid;
  }
};

QLineEdit* edit(const QString& name, int maxLength = 0) {
  auto* e = Control<QLineEdit>(name);
  // The edit is the validator's parent, so the validator is destroyed together with it.
  e->setValidator(new Cp949Validator(e));
  // A maxLength of 0 means no limit of our own and leaves Qt's default in place.
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

// A test-panel button: reached with Tab and pressed with Space, never pressed by Enter in a box.
QPushButton* panelButton(const char* name, const char* caption) {
  auto* b = Control<QPushButton>(name, QString::fromUtf8(caption));
  b->setAutoDefault(false);
  return b;
}

// Creating a folder that exists is no error, and a failure is not thrown, so both dialogs can call
// this without a check of their own.
void ensureLogDir() {
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
}

}  // namespace

// Builds every page first and only then reads the files, since fill() walks all of kSwitches and
// texts_ and sets each control without testing that it exists. A new control must be created
// before the call to fill().
TFormQMCallerSet::TFormQMCallerSet(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMCallerSet",
                           .caption = QStringLiteral(" 환경설정"),
                           .key = "QMCallerSet2",
                           .top = 120,
                           .left = 40,
                           .border = FrameBorder::Dialog}) {
  auto* root = new QVBoxLayout(this);
  pages_ = Control<QTabWidget>("PageControl1");
  root->addWidget(pages_);
  static const char* const kCaptions[] = {" 1.기본설정A ", " 2.기본설정B ", " 3.단말기 모델 ",
                                          " 4.통신포트 ",  " 5. KT OPEN API ", " 6.인터넷전화(070) ",
                                          " 7.수신제한 ",  " 8.외출중 알림 ", " 9.화면표시 "};
  // The index here is Switch::page, counted from 0, while the tab captions count from 1: page 3 is
  // the tab " 4.통신포트 ".
  QVBoxLayout* page[9];
  for (int i = 0; i < 9; ++i) {
    auto* w = new QWidget;
    page[i] = new QVBoxLayout(w);
    pages_->addTab(w, QString::fromUtf8(kCaptions[i]));
  }
  auto note = [](QVBoxLayout* l, const char* t) { l->addWidget(new QLabel(QString::fromUtf8(t))); };
  for (const Switch& s : kSwitches) {
    if (s.page == 3 || s.page == 7) continue;  // made with their edits below
    if (s.page == 8) {
      addBox(nullptr, s.readKey, s.name, s.caption);  // laid out with their edits below
      continue;
    }
    page[s.page]->addWidget(addBox(nullptr, s.readKey, s.name, s.caption));
    // The layout appends in order, so a note added right after its box appears directly beneath
    // it.
    if (std::string(s.readKey) == "AUTGO") note(page[0], "등록안된 고객이거나 다른 작업중이 아니면 동작하지 않습니다");
    if (std::string(s.readKey) == "DDDNO") note(page[0], "이 옵션이 선택되면 전화번호 검색이 정확하게 안될 가능성이 있습니다.");
    if (std::string(s.readKey) == "MOSON") {
      note(page[1], "이 기능은 전화국에서 잘못된 날짜시간을 보내주는 경우 사용하면 편리합니다. ");
      note(page[1], "다만, 컴퓨터를 꺼놓은 상태에서 걸려온 전화는 반영이 안됩니다.");
    }
  }
  // The boxes that exclude one another, also while the form fills itself.
  // Only the operator's ticks exclude: the form shows what the file holds, and reception runs both while the
  // file has neither.
  connect(boxes_["TOPON"], &QCheckBox::toggled, this, [this](bool on) {
    // Unticking the other box fires its own toggled signal with on false, which does nothing, so
    // the two handlers cannot chase each other.
    if (on && !filling_) boxes_["SCRON"]->setChecked(false);
  });
  connect(boxes_["SCRON"], &QCheckBox::toggled, this, [this](bool on) {
    if (on && !filling_) boxes_["TOPON"]->setChecked(false);
  });

  // 3: the device kind.
  note(page[2], "사용하는 단말기의 모델명을 선택하십시오. ");
  // The first element is the value stored under CIDIS and does not follow the order on screen: the
  // first choice stores "7" and the third stores "5".
  static const std::pair<const char*, const char*> kKinds[] = {
      {"7", "1. USB전용 [ 콜스타 ]를 사용합니다. ( 4회선 버퍼기능 단말기 )"},
      {"8", "2. USB전용 [ 콜스타 ]를 사용합니다. ( 1회선,2회선 버퍼없는 단말기 )"},
      {"5", "3. [ 콜키퍼/Call Keeper ]를 사용합니다. ( 1회선 단말기 )"},
      {"4", "4. [ 부르미  고객관리 CID ]를 사용합니다. ( 2회선, 4회선 단말기 )"},
      {"9", "5. 디지털 키폰 [ LDK-50/100 ]을 사용합니다. ( 단말기 필요없음 )"}};
  for (const auto& [value, caption] : kKinds) {
    auto* r = Control<QRadioButton>(QStringLiteral("RadioButtonF") + QLatin1String(value), QString::fromUtf8(caption));
    kinds_[value] = r;
    page[2]->addWidget(r);
  }
  // Only a starting state; fill() later checks the stored kind, or clears all the buttons when the
  // stored value matches none of them.
  kinds_["7"]->setChecked(true);
  page[2]->addStretch();

  // 4: ports with their devices, and the line labels.
  auto* ports = new QGridLayout;
  // Port p is shown as COM p+1, so devices_[0] belongs to COM1 and to the box CIDP1.
  for (int p = 0; p < 5; ++p) {
    const Switch& s = switchOf("CIDP" + std::to_string(p + 1));
    ports->addWidget(addBox(nullptr, s.readKey, s.name, s.caption), p, 0);
    devices_[p] = edit(QStringLiteral("xEditCOM%1").arg(p + 1));
    ports->addWidget(devices_[p], p, 1);
  }
  page[3]->addLayout(ports);
  auto* labels = new QGridLayout;
  for (int l = 0; l < 5; ++l) labels->addWidget(new QLabel(QStringLiteral("회선(%1)").arg(l + 1)), 0, l);
  for (int p = 1; p <= 5; ++p)
    for (int l = 1; l <= 5; ++l) {
      // The first digit is the port and the second the line. CIDN23 is the third line of port 2
      // and goes to grid row 2, column 2, as row 0 holds the headings and columns count from 0.
      const std::string key = "CIDN" + std::to_string(p) + std::to_string(l);
      texts_[key] = edit(QString::fromStdString("xEdit" + key), 14);
      labels->addWidget(texts_[key], p, l - 1);
    }
  page[3]->addLayout(labels);
  auto* portSet = Control<QPushButton>("SpeedButtonPortSet", QStringLiteral("회선정보추가(20회선)"));
  // The extra line labels are a separate modal dialog that writes its own keys when accepted.
  // Cancelling this form afterwards does not take them back.
  connect(portSet, &QPushButton::clicked, this, [this] {
    TFormQMCallerPortSet f(this);
    f.exec();
  });
  page[3]->addWidget(portSet);

  buildKtPage(page[4]);
  buildPhonePage(page[5]);

  // 7, 8 and 9.
  auto* myCall = new QHBoxLayout;
  // This box has to be made before the connect below, because boxes_[...] on a missing key would
  // insert a null pointer. The loop above passed over page 7 for the sake of this combined row.
  myCall->addWidget(addBox(nullptr, "OKCALL", "CheckBoxMyCall", " 1. 지금부터 외출하므로 전화가 걸려오면 "));
  texts_["MYCALL"] = edit(QStringLiteral("xEditMyCall"), 14);
  myCall->addWidget(texts_["MYCALL"]);
  myCall->addWidget(new QLabel(QStringLiteral("로 발신자의 고객정보를 문자로 알려줍니다.")));
  page[7]->addLayout(myCall);
  page[7]->addStretch();
  connect(boxes_["OKCALL"], &QCheckBox::toggled, this, [this](bool on) {
    // This works in one direction: ticking the away notice unticks the big display, but ticking
    // the big display later leaves the notice on.
    if (on && !filling_) boxes_["BIGON"]->setChecked(false);
  });
  texts_["FLDNA"] = edit(QStringLiteral("xEditFldNA"), 8);
  texts_["FLDNB"] = edit(QStringLiteral("xEditFldNB"), 8);
  note(page[8], "1. 화면에 표시되는 단축키의 내용을 다음과 같이 변경합니다 ");
  for (const char* key : {"CHKNA", "CHKNB"}) {
    auto* row = new QHBoxLayout;
    row->addWidget(boxes_[key]);
    // The std::string makes this a comparison of the characters; two const char* values would be
    // compared by address.
    row->addWidget(texts_[key == std::string("CHKNA") ? "FLDNA" : "FLDNB"]);
    page[8]->addLayout(row);
  }
  note(page[8], "단축키 자체는 변경이 안됩니다 ( 예: F2 -> F8 )");
  note(page[8], "2. 화면크기를 선택하세요");
  standard_ = Control<QRadioButton>("RadioButtonS1", QStringLiteral("표준화면을 사용합니다. "));
  narrow_ = Control<QRadioButton>("RadioButtonS2", QStringLiteral("가로방향(좌우)으로 좁은 화면을 사용합니다. "));
  // Radio buttons with the same parent widget exclude one another. The screen sizes get a
  // container of their own, and so do the row counts below; placed straight on the page, all four
  // would form one group and only one could be checked.
  auto* sizes = new QWidget;
  auto* sizesLayout = new QVBoxLayout(sizes);
  sizesLayout->addWidget(standard_);
  sizesLayout->addWidget(narrow_);
  page[8]->addWidget(sizes);
  page[8]->addWidget(boxes_["MEMOFF"]);
  note(page[8], "4. 수신내역 표시갯수를 선택하세요");
  ten_ = Control<QRadioButton>("RadioButtonL11", QStringLiteral("10개"));
  six_ = Control<QRadioButton>("RadioButtonL06", QStringLiteral(" 6개"));
  auto* rows = new QWidget;
  auto* rowsLayout = new QHBoxLayout(rows);
  rowsLayout->addWidget(ten_);
  rowsLayout->addWidget(six_);
  page[8]->addWidget(rows);
  for (auto* l : page) l->addStretch();

  auto* buttons = new QHBoxLayout;
  auto* ok = NoFocusButton("AdvSmoothButtonOK", "   저장[F12]");
  auto* exit = NoFocusButton("AdvSmoothButtonExit", "  취소[Esc]");
  connect(ok, &QPushButton::clicked, this, [this] { save(); });
  connect(exit, &QPushButton::clicked, this, [this] { reject(); });
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  root->addLayout(buttons);
  // All nine page captions stay readable side by side: a tab bar scrolled to one end hides the others'.
  pages_->setMinimumWidth(pages_->tabBar()->sizeHint().width() + 8);
  // The folder is made before anything is read, so it is there by the time save() or done()
  // writes.
  ensureLogDir();
  fill();
  // Both test panels start logged out on every opening.
  kt_->logOut();
  phone_->logOut();
  // fill() has just cleared the status label, so the panels are shown after it; the other way
  // round the status text would be lost.
  showKtPanel();
  ShowInternetLineStates();
}

TFormQMCallerSet::~TFormQMCallerSet() = default;

void TFormQMCallerSet::buildKtPage(QVBoxLayout* page) {
  // The panel must exist before the handlers below can run, as they use kt_ without a test. It
  // holds the login state, while this form only displays it.
  kt_ = std::make_unique<callerid::KtTestPanel>();
  // A change the panel reports by itself goes through the same refresh as a button press.
  kt_->changed = [this] { showKtPanel(); };
  ktOn_ = Control<QCheckBox>("CheckBoxQookOK", QStringLiteral("단말기 없이 번호뜨는 KT OPEN API 서비스를 사용합니다. "));
  ktId_ = edit(QStringLiteral("xEditKTID"));
  ktPw_ = edit(QStringLiteral("xEditKTPW"));
  ktPw_->setEchoMode(QLineEdit::Password);
  page->addWidget(ktOn_);
  auto* account = new QFormLayout;
  account->addRow(QStringLiteral("아이디"), ktId_);
  account->addRow(QStringLiteral("비밀번호"), ktPw_);
  page->addLayout(account);
  ktLogin_ = panelButton("SpeedButtonQookLogin", "로그인");
  ktSetMyInfo_ = panelButton("SpeedButtonQookSetMyInfo", "환경설정");
  ktKickOut_ = panelButton("SpeedButtonQookLoginKickOut", "강제아웃");
  ktLogout_ = panelButton("SpeedButtonQookLogOut", "로그아웃");
  auto* join = panelButton("SpeedButtonJoin", "신규회원가입");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {ktLogin_, ktSetMyInfo_, ktKickOut_, ktLogout_, join}) buttons->addWidget(b);
  buttons->addStretch();
  page->addLayout(buttons);
  ktStatus_ = Control<QLabel>("LabelConnectQook");
  page->addWidget(ktStatus_);

  // Makes a click handler from a member function of the panel: call it, then refresh the page. The
  // inner lambda copies action, so it stays valid after run and this method are gone. It fits
  // actions without arguments, which is why login has its own handler.
  const auto run = [this](void (callerid::KtTestPanel::*action)()) {
    return [this, action] {
      (kt_.get()->*action)();
      showKtPanel();
    };
  };
  connect(ktLogin_, &QPushButton::clicked, this, [this] {
    // The override cursor is set and restored by hand around the login, so nothing that can return
    // early may be put between the two calls.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    kt_->logIn(text(ktId_), text(ktPw_));
    QApplication::restoreOverrideCursor();
    showKtPanel();
  });
  connect(ktLogout_, &QPushButton::clicked, this, run(&callerid::KtTestPanel::logOut));
  connect(ktSetMyInfo_, &QPushButton::clicked, this, run(&callerid::KtTestPanel::openRegistration));
  connect(join, &QPushButton::clicked, this, run(&callerid::KtTestPanel::signUp));
  // The kick-out button has no service operation behind it; pressing it leaves everything as it is.
}

// Copies the panel's view to the label and buttons. Which buttons are enabled is decided in the
// view, so a rule about that belongs in the panel and not here.
void TFormQMCallerSet::showKtPanel() {
  const auto& v = kt_->view();
  ktStatus_->setText(QString::fromStdString(v.status));
  ktLogin_->setEnabled(v.login);
  ktSetMyInfo_->setEnabled(v.setMyInfo);
  ktKickOut_->setEnabled(v.kickOut);
  ktLogout_->setEnabled(v.logout);
}

// Builds nine line rows and one shared row of controls. The rows are kept in lg_, where the index
// is the line number less one, and the panel is given that same index.
void TFormQMCallerSet::buildPhonePage(QVBoxLayout* page) {
  phone_ = std::make_unique<callerid::InternetPhonePanel>();
  phone_->changed = [this] { ShowInternetLineStates(); };
  lgOn_ = Control<QCheckBox>("CheckBoxLGCenOK", QStringLiteral("단말기 없이 번호뜨는 LG U+ 고급형 인터넷전화를 사용합니다. "));
  page->addWidget(lgOn_);
  auto* lines = new QGridLayout;
  // The eleven headings stand above the eleven widgets each row adds below, in the same order; the
  // empty ones cover the use box and the three buttons. A widget added to the row needs a heading
  // in the same place.
  int column = 0;
  for (const char* heading : {"", "전화번호", "비밀번호", "내선", "통화상대", "", "", "", "착신번호", "착신방식", "시작"})
    lines->addWidget(new QLabel(QString::fromUtf8(heading)), 0, column++);
  for (int i = 0; i < 9; ++i) {
    const std::string n = nn(i);
    const QString q = QString::fromStdString(n);
    LgRow& r = lg_[i];
    r.use = Control<QCheckBox>(QStringLiteral("CheckBoxLGCenU") + q, QStringLiteral("회선") + q);
    r.id = edit(QStringLiteral("xEditLGCenID") + q, 14);
    r.pw = edit(QStringLiteral("xEditLGCenPW") + q, 14);
    r.pw->setEchoMode(QLineEdit::Password);
    r.extension = edit(QStringLiteral("xEditLGCenNE") + q);
    r.party = edit(QStringLiteral("xEditLGCenTE") + q);
    // The panel fills these two boxes, so typing is blocked and Tab passes over them. A click
    // still gives them the focus, so that their text can be selected and copied.
    for (QLineEdit* e : {r.extension, r.party}) {
      e->setReadOnly(true);
      e->setFocusPolicy(Qt::ClickFocus);
    }
    r.reject = panelButton(("SpeedButtonLGCenTE" + n).c_str(), "거부");
    r.hold = panelButton(("SpeedButtonLGCenHG" + n).c_str(), "보류");
    r.record = panelButton(("SpeedButtonLGCenRC" + n).c_str(), "시작");
    // A whole line number shows without scrolling; the two-syllable buttons need little room.
    r.id->setMinimumWidth(r.id->fontMetrics().horizontalAdvance(QStringLiteral("0000-0000-0000")) + 12);
    for (QPushButton* b : {r.reject, r.hold, r.record})
      b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("해지")) + 24);
    r.target = edit(QStringLiteral("xEditLGCenFT") + q);
    r.kind = Control<QComboBox>(QStringLiteral("ComboBoxLGCenFW") + q);
    for (const char* k : kForwardKinds) r.kind->addItem(QString::fromUtf8(k));
    r.start = edit(QStringLiteral("xEditLGCenFD") + q);
    // Reset for each line, as the counter has just run past the last column of the headings or of
    // the row above.
    column = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{r.use, r.id, r.pw, r.extension, r.party, r.reject, r.hold,
                                                      r.record, r.target, r.kind, r.start})
      lines->addWidget(w, i + 1, column++);
    // The counterpart of the KT page's run, with the row number added. i is copied into each
    // handler, so the buttons of the third row keep calling the panel with 2 after the loop has
    // moved on.
    const auto press = [this, i](void (callerid::InternetPhonePanel::*action)(int)) {
      return [this, i, action] {
        (phone_.get()->*action)(i);
        ShowInternetLineStates();
      };
    };
    connect(r.reject, &QPushButton::clicked, this, press(&callerid::InternetPhonePanel::reject));
    connect(r.hold, &QPushButton::clicked, this, press(&callerid::InternetPhonePanel::hold));
    connect(r.record, &QPushButton::clicked, this, press(&callerid::InternetPhonePanel::record));
  }
  page->addLayout(lines);

  lgLine_ = Control<QComboBox>("ComboBoxLGCenLine");
  lgPickUpLine_ = Control<QComboBox>("ComboBoxLGCenPickUp");
  // This extra first entry shifts the indexes of the two line boxes: "회선03" is index 3 here but
  // index 2 in lgLine_. pickUp() receives both as they are, so the entry cannot be dropped without
  // changing how the panel reads its first argument.
  lgPickUpLine_->addItem(QStringLiteral("임의로"));
  for (int i = 0; i < 9; ++i) {
    const QString line = QStringLiteral("회선") + QString::fromStdString(nn(i));
    lgLine_->addItem(line);
    lgPickUpLine_->addItem(line);
  }
  lgLogin_ = panelButton("SpeedButtonLGCenLogin", "로그인");
  lgLogout_ = panelButton("SpeedButtonLGCenLogout", "로그아웃");
  lgNumber_ = edit(QStringLiteral("xEditLGCenCall"));
  lgCall_ = panelButton("SpeedButtonLGCenCall", "걸기");
  lgPickUp_ = panelButton("SpeedButtonLGCenPickUp", "당겨받기");
  lgForward_ = panelButton("SpeedButtonLGCenFW", "진행");
  auto* shared = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{lgLine_, lgLogin_, lgLogout_, lgNumber_, lgCall_, lgPickUpLine_,
                                                    lgPickUp_, lgForward_})
    shared->addWidget(w);
  shared->addStretch();
  page->addLayout(shared);

  connect(lgLogin_, &QPushButton::clicked, this, [this] {
    std::array<callerid::InternetLineInput, callerid::InternetPhonePanel::kLines> rows;
    for (int i = 0; i < 9; ++i) {
      const LgRow& r = lg_[i];
      // The fields are filled by position: use, id, extension, then password, which is not the
      // order on screen. All rows are passed, including unticked ones, with the tick as the first
      // field.
      rows[static_cast<std::size_t>(i)] = {r.use->isChecked(), text(r.id), text(r.extension), text(r.pw)};
    }
    phone_->logIn(rows);
    ShowInternetLineStates();
  });
  connect(lgLogout_, &QPushButton::clicked, this, [this] {
    phone_->logOut();
    ShowInternetLineStates();
  });
  // The line goes over as the box's index, so "회선01" is 0.
  connect(lgCall_, &QPushButton::clicked, this, [this] { phone_->dial(text(lgNumber_), lgLine_->currentIndex()); });
  connect(lgPickUp_, &QPushButton::clicked, this,
          [this] { phone_->pickUp(lgPickUpLine_->currentIndex(), lgLine_->currentIndex()); });
  connect(lgForward_, &QPushButton::clicked, this, [this] {
    std::array<callerid::ForwardingInput, callerid::InternetPhonePanel::kLines> rows;
    for (int i = 0; i < 9; ++i) {
      const LgRow& r = lg_[i];
      // The forwarding kind is passed as its caption here, while saveAccounts() stores its index.
      // Changing a caption in kForwardKinds therefore affects this call but not the saved files.
      rows[static_cast<std::size_t>(i)] = {text(r.target), r.kind->currentText().toStdString(), text(r.start)};
    }
    const std::string message = phone_->forward(rows);
    // The start boxes are set again from rows after the call, so whatever forward() changed there
    // is visible before the message appears.
    for (int i = 0; i < 9; ++i) lg_[i].start->setText(QString::fromStdString(rows[static_cast<std::size_t>(i)].start));
    ShowMessageBox(message);
  });
}

// Brings all nine rows and the shared buttons in line with the panel's view. It runs after the
// button actions that change the panel's state and whenever the panel reports a change, so it must
// not alter anything in the panel itself.
void TFormQMCallerSet::ShowInternetLineStates() {
  const auto& v = phone_->view();
  for (int i = 0; i < 9; ++i) {
    const callerid::InternetLineView& line = v.lines[static_cast<std::size_t>(i)];
    const LgRow& r = lg_[i];
    r.extension->setText(QString::fromStdString(line.extension));
    r.party->setText(QString::fromStdString(line.party));
    // Only the caption and hint of the use box are replaced, so "회선01" from the page's
    // construction gives way to the view's text. The tick is left alone: it is the operator's
    // setting and is saved with the accounts.
    r.use->setText(QString::fromStdString(line.useCaption));
    r.use->setToolTip(QString::fromStdString(line.useHint));
    // The captions are held by reference to the view's strings, so this small table is good for
    // one pass of the loop only and is built anew for each line.
    const struct {
      QPushButton* button;
      const std::string& caption;
      bool enabled;
    } buttons[] = {{r.reject, line.rejectCaption, line.reject},
                   {r.hold, line.holdCaption, line.hold},
                   {r.record, line.recordCaption, line.record}};
    for (const auto& b : buttons) {
      b.button->setText(QString::fromStdString(b.caption));
      b.button->setEnabled(b.enabled);
    }
  }
  lgLogin_->setEnabled(v.login);
  lgLogout_->setEnabled(v.logout);
  lgCall_->setEnabled(v.call);
  lgPickUp_->setEnabled(v.pickUp);
  lgForward_->setEnabled(v.forward);
}

// Registers the box under its read key, which is how fill(), save() and the exclusion handlers
// find it. The first argument is ignored. A second box with the same key would replace the first
// in the map, and the first would no longer be filled or saved.
QCheckBox* TFormQMCallerSet::addBox(QWidget*, const char* key, const char* name, const char* caption) {
  auto* b = Control<QCheckBox>(name, QString::fromUtf8(caption));
  boxes_[key] = b;
  return b;
}

void TFormQMCallerSet::fill() {
  const auto file = settingsFile();
  // While this is set, the handlers that untick other boxes do nothing. With an empty file both
  // SCRON and TOPON default to Y; without the flag, ticking TOPON would untick SCRON and the next
  // save would store that.
  filling_ = true;
  // Only an exact "Y" ticks a box; any other stored text leaves it empty, and formDefault applies
  // when the key is absent.
  for (const Switch& s : kSwitches)
    boxes_[s.readKey]->setChecked(ini::readString(file, "SET", s.readKey, s.formDefault) == "Y");
  const auto& defaults = callerid::CallerOptionDefaults();
  // at() throws for an unknown key, so every edit added to texts_ needs an entry in
  // CallerOptionDefaults as well.
  for (auto& [key, e] : texts_) e->setText(QString::fromStdString(ini::readString(file, "SET", key, defaults.at(key))));
  for (int p = 0; p < 5; ++p)
    devices_[p]->setText(QString::fromStdString(
        ini::readString(file, "PORT", "COM" + std::to_string(p + 1), callerid::DefaultComDevice(p + 1))));
  // Reception knows no kind until one is stored: no button is checked then, and saving keeps that.
  storedKind_ = ini::readString(file, "SET", "CIDIS", callerid::CallerOptionDefaults().at("CIDIS"));
  const auto kind = kinds_.find(storedKind_);
  if (kind != kinds_.end()) {
    // The buttons exclude one another, so checking this one also clears the preset "7".
    kind->second->setChecked(true);
  } else {
    // Qt does not let the checked button of an exclusive group be unchecked by code, so the
    // exclusion is lifted for the moment of clearing and then restored for the operator's clicks.
    for (auto& [value, button] : kinds_) {
      button->setAutoExclusive(false);
      button->setChecked(false);
      button->setAutoExclusive(true);
    }
  }
  (ini::readString(file, "SET", "SCRIS", "1") == "2" ? narrow_ : standard_)->setChecked(true);
  (ini::readString(file, "SET", "LINIS", "11") == "11" ? ten_ : six_)->setChecked(true);

  const auto user = accountsFile();
  // Account names and passwords go through ReadAccountText, the partner of WriteAccountText in
  // saveAccounts(). Reading and writing must use the same pair, while the plain Y/N keys go
  // through ini directly.
  ktId_->setText(QString::fromStdString(callerid::ReadAccountText(user, "KT", "UserID")));
  ktPw_->setText(QString::fromStdString(callerid::ReadAccountText(user, "KT", "UserPW")));
  ktOn_->setChecked(ini::readString(user, "KT", "UserOK", "N") == "Y");
  ktStatus_->clear();
  lgOn_->setChecked(ini::readString(user, "LGCEN", "UserOK", "N") == "Y");
  // The stored number is the box's index, counted from 0, and so are the FW values below.
  lgLine_->setCurrentIndex(static_cast<int>(ini::readInt(user, "LGCEN", "LINE", 0)));
  for (int i = 0; i < 9; ++i) {
    const std::string n = nn(i);
    LgRow& r = lg_[i];
    r.use->setChecked(ini::readString(user, "LGCEN", "US" + n, "N") == "Y");
    r.id->setText(QString::fromStdString(callerid::ReadAccountText(user, "LGCEN", "ID" + n)));
    r.pw->setText(QString::fromStdString(callerid::ReadAccountText(user, "LGCEN", "PW" + n)));
    r.target->setText(QString::fromStdString(boxrules::settingText(ini::readString(user, "LGCEN", "FT" + n, "_"))));
    r.start->setText(QString::fromStdString(boxrules::settingText(ini::readString(user, "LGCEN", "FD" + n, "_"))));
    r.kind->setCurrentIndex(static_cast<int>(ini::readInt(user, "LGCEN", "FW" + n, 0)));
  }
  filling_ = false;
  // Set last, once every control shows what the files hold. done() saves the accounts only when
  // this is true, as controls that were not yet filled would overwrite the stored accounts with
  // blanks.
  filled_ = true;
}

// The form opens on the first tab each time it is shown, whichever tab was last in use.
void TFormQMCallerSet::showEvent(QShowEvent* event) {
  pages_->setCurrentIndex(0);
  DialogFrame::showEvent(event);
}

// Writes the options and ports, then closes through accept(). The accounts are not written here:
// accept() leads to done(), which stores them for every way of closing.
void TFormQMCallerSet::save() {
  const auto file = settingsFile();
  // Starts from the stored value, so when no button is checked the file keeps what it had. A
  // stored kind unknown to this form thus survives a save.
  std::string kind = storedKind_;
  for (const auto& [value, r] : kinds_)
    if (r->isChecked()) kind = value;
  ini::writeString(file, "SET", "CIDIS", kind);
  // The box is found by its read key but written under the save spelling: the DDDNO box is stored
  // as "DDDNo" and the TOPON box as "TopOn".
  for (const char* key : kSaveOrder) ini::writeString(file, "SET", switchOf(key).saveKey, yn(boxes_[key]));
  for (int p = 1; p <= 5; ++p)
    for (int l = 1; l <= 5; ++l) {
      const std::string key = "CIDN" + std::to_string(p) + std::to_string(l);
      ini::writeString(file, "SET", key, text(texts_[key]));
    }
  for (const char* key : kSaveOrderAfterLabels) {
    const auto box = boxes_.find(key);
    // find() is used because boxes_[key] would add an empty entry for a text key. The key is
    // written as listed, which is right since the boxes in this list have the same read and save
    // spelling.
    ini::writeString(file, "SET", key, box != boxes_.end() ? yn(box->second) : text(texts_[key]));
  }
  // fill() compares with these exact strings: "2" selects the narrow screen, and "11" selects the
  // button captioned "10개". Both places have to change together.
  ini::writeString(file, "SET", "SCRIS", narrow_->isChecked() ? "2" : "1");
  ini::writeString(file, "SET", "LINIS", ten_->isChecked() ? "11" : "06");
  // MEMOFF is in neither of the two save lists, so this line is the only one that stores it.
  ini::writeString(file, "SET", "MEMOFF", yn(boxes_["MEMOFF"]));
  for (int p = 0; p < 5; ++p) callerid::SaveComDevice(p + 1, text(devices_[p]));
  // Closing comes last, after all the options have been written from the controls.
  accept();
}

// Stores both accounts and all nine lines, ticked or not, so a line that is switched off keeps its
// number and password for later. The keys mirror those in fill(); a key changed here must be
// changed there too.
void TFormQMCallerSet::saveAccounts() {
  const auto user = accountsFile();
  ini::writeString(user, "KT", "UserOK", yn(ktOn_));
  callerid::WriteAccountText(user, "KT", "UserID", text(ktId_));
  callerid::WriteAccountText(user, "KT", "UserPW", text(ktPw_));
  ini::writeString(user, "LGCEN", "UserOK", yn(lgOn_));
  ini::writeString(user, "LGCEN", "LINE", std::to_string(lgLine_->currentIndex()));
  for (int i = 0; i < 9; ++i) {
    const std::string n = nn(i);
    const LgRow& r = lg_[i];
    ini::writeString(user, "LGCEN", "US" + n, yn(r.use));
    callerid::WriteAccountText(user, "LGCEN", "ID" + n, text(r.id));
    callerid::WriteAccountText(user, "LGCEN", "PW" + n, text(r.pw));
    ini::writeString(user, "LGCEN", "FT" + n, text(r.target));
    ini::writeString(user, "LGCEN", "FD" + n, text(r.start));
    // The index is stored rather than the caption, matching the readInt in fill().
    ini::writeString(user, "LGCEN", "FW" + n, std::to_string(r.kind->currentIndex()));
  }
}

// Qt sends both accept() and reject() through done(), so this is the one place that sees every
// closing. Saving comes first, while the controls still hold what the operator typed; then the
// test panels are logged out, and the base class closes the form.
void TFormQMCallerSet::done(int result) {
  // The accounts are kept whichever button closes the form.
  if (filled_) saveAccounts();
  if (kt_->loggedIn()) kt_->logOut();
  phone_->logOut();
  DialogFrame::done(result);
}

void TFormQMCallerSet::keyPressEvent(QKeyEvent* event) {
  if (!IsPlainKey(event)) return DialogFrame::keyPressEvent(event);
  // The echo mode changes only what is displayed. text() returns the typed password in either
  // mode, so showing or hiding it has no effect on what is saved.
  const auto mask = [this](QLineEdit::EchoMode mode) {
    ktPw_->setEchoMode(mode);
    for (int i = 0; i < 3; ++i) lg_[i].pw->setEchoMode(mode);
  };
  // The four keys handled here return without reaching the base class, so F12 and Escape act once.
  // Anything else is passed on to DialogFrame.
  switch (event->key()) {
    case Qt::Key_F12: save(); return;
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_F3: mask(QLineEdit::Normal); return;
    case Qt::Key_F4: mask(QLineEdit::Password); return;
    default: DialogFrame::keyPressEvent(event);
  }
}

TFormQMCallerPortSet::TFormQMCallerPortSet(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMCallerPortSet",
                           .caption = QStringLiteral(" 환경설정"),
                           .key = "QMCallerPortSet",
                           .top = 120,
                           .left = 40}) {
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const auto& defaults = callerid::CallerOptionDefaults();
  for (int i = 0; i < 15; ++i) {
    const std::string key = "CIDx" + IntToStrPad(i + 6, 2, '0');
    grid->addWidget(new QLabel(QStringLiteral("회선(%1)").arg(i + 6)), i % 5 * 2, i / 5);
    labels_[i] = edit(QString::fromStdString("xEdit" + key), 14);
    // The default comes from at(), so CIDx06 to CIDx20 must all be present in
    // CallerOptionDefaults.
    labels_[i]->setText(QString::fromStdString(ini::readString(settingsFile(), "SET", key, defaults.at(key))));
    grid->addWidget(labels_[i], i % 5 * 2 + 1, i / 5);
  }
  root->addLayout(grid);
  for (const char* t : {"5회선 이상의 단말기를 위한 회선구분입니다.", "회선구분에는 수신 전화번호나 담당자명을 입력하면 됩니다.  ",
                        "회선이 여러개인 경우 어떤 회선으로 걸려온 전화였는지 구분하는데 사용할 수 있습니다.  "})
    root->addWidget(new QLabel(QString::fromUtf8(t)));
  auto* buttons = new QHBoxLayout;
  auto* ok = NoFocusButton("BitBtnOk", "저장[F12]");
  auto* cancel = NoFocusButton("BitBtnCancel", "취소[Esc]");
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
}

// Saving is part of accept(), so the button and F12 both store the labels, while Cancel and Escape
// go through reject() and leave the file alone.
void TFormQMCallerPortSet::accept() {
  ensureLogDir();
  // All fifteen keys are written, blank ones too, so clearing a label also clears it in the file.
  // The key is built as in the constructor; the two must stay the same.
  for (int i = 0; i < 15; ++i)
    ini::writeString(settingsFile(), "SET", "CIDx" + IntToStrPad(i + 6, 2, '0'), text(labels_[i]));
  DialogFrame::accept();
}

void TFormQMCallerPortSet::keyPressEvent(QKeyEvent* event) {
  // This calls the override above, so F12 saves before closing just as the button does.
  if (IsPlainKey(event) && event->key() == Qt::Key_F12) return accept();
  if (IsPlainKey(event) && event->key() == Qt::Key_Escape) return reject();
  DialogFrame::keyPressEvent(event);
}
