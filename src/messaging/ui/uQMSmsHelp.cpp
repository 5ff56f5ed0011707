// The SMS accounts form: see uQMSmsHelp.h.
#include "messaging/ui/uQMSmsHelp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/rights.h"
#include "base/ui/DialogControls.h"
#include "base/ui/LockBox.h"
#include "base/ui/HelpPage.h"
#include "base/ui/TxEdit.h"
#include "messaging/SmsSettings.h"
#include "base/ui/qtext.h"

namespace {

using qtext::qs;

// One gateway row of the first tab: its radio button, the index of its ID edit in kAccountKeys, its
// sign-up button and whether that starts enabled.
struct GatewayRow {
  // A digit from '1' to '5'. It is the value stored as the chosen gateway, and gateway - '1' is
  // its place in radios_.
  char gateway;
  const char* radioName;
  const char* caption;
  // The password edit always takes the next index, account + 1.
  std::size_t account;
  const char* idName;
  const char* pwName;
  const char* joinName;
  bool joinEnabled;
};

// The order here is the order on screen, not that of the gateways: the second row is gateway '4'
// although its caption says 2. The accounts 0, 2, 4, 6 and 8 with their passwords fill slots 0 to
// 9. Each gateway and each pair must appear exactly once, or showEvent would meet a pointer that
// was never set.
constexpr GatewayRow kRows[] = {
    {'1', "RadioButtonS1", "1. 슈어엠 ", 4, "xEditSMS_SID", "xEditSMS_SPW", "SpeedButtonSJoin1", true},
    {'4', "RadioButtonS4", "2. 엠소프트 ", 2, "xEditSMS_4ID", "xEditSMS_4PW", "SpeedButton4Join", true},
    {'2', "RadioButtonS2", "3. 슈어엠2", 6, "xEditSMS_MID", "xEditSMS_MPW", "SpeedButtonSJoin2", false},
    {'3', "RadioButtonS3", "4. 나무넷", 8, "xEditSMS_NID", "xEditSMS_NPW", "SpeedButtonNJoin", false},
    {'5', "RadioButtonS5", "5. 문자네2012 ", 0, "xEditSMS_5ID", "xEditSMS_5PW", "SpeedButtonSJoin5", false},
};

}  // namespace

// Builds both tabs without values; showEvent fills them and shown() reads them back. The frame's
// escCloses is left out here because Esc stores in this form, which keyPressEvent handles.
TFormQMSmsHelp::TFormQMSmsHelp(QWidget* owner)
    : DialogFrame(owner, {.name = "FormQMSmsHelp",
                          .caption = QStringLiteral(" 문자메시지 회원가입 "),
                          .key = "FormQMSmsHelp",
                          .top = 120,
                          .left = 160,
                          .formFont = true}) {

  auto* root = new QVBoxLayout(this);
  tabs_ = new QTabWidget;
  root->addWidget(tabs_);

  auto* join = new QWidget;
  auto* grid = new QGridLayout(join);
  grid->addWidget(new QLabel(QStringLiteral("문자메시지를 보내려면 아래의 한곳을 선택하여 회원가입을 하셔야 합니다.")), 0, 0, 1, 5);
  grid->addWidget(new QLabel(QStringLiteral("회원가입 후 발급받은 아이디와 비밀번호를 입력하세요.")), 1, 0, 1, 5);
  // Rows 0 and 1 hold the two lines of text. The gateways then take rows 2 to 6, the server
  // addresses 7 and 8, and the note row 9.
  int row = 2;
  for (const GatewayRow& r : kRows) {
    auto* radio = new QRadioButton(QString::fromUtf8(r.caption));
    radio->setObjectName(QString::fromLatin1(r.radioName));
    // Gateway '4' goes to index 3, whatever row it is shown in.
    radios_[static_cast<std::size_t>(r.gateway - '1')] = radio;
    auto* id = new TxEdit;
    id->setObjectName(QString::fromLatin1(r.idName));
    auto* pw = new TxEdit;
    pw->setObjectName(QString::fromLatin1(r.pwName));
    pw->setEchoMode(QLineEdit::Password);
    pw->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*", as the gateways' pages show
    if (r.gateway == '3') pw->setCharCase(TxEdit::CharCase::Lower);
    // For gateway '1' the ID goes to slot 4 and the password to slot 5, the same slots the
    // settings use for their accounts.
    accounts_[r.account] = id;
    accounts_[r.account + 1] = pw;
    QPushButton* signUp = NoFocusButton(r.joinName, "회원가입");
    signUp->setEnabled(r.joinEnabled);
    // The grid gives all the radio buttons one parent, and that is what makes them exclude each
    // other.
    grid->addWidget(radio, row, 0);
    grid->addWidget(new QLabel(QStringLiteral("아이디")), row, 1);
    grid->addWidget(id, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("비밀번호")), row, 3);
    grid->addWidget(pw, row, 4);
    grid->addWidget(signUp, row, 5);
    ++row;
  }
  // The two web gateways work only with their server's address, which the operator sets here.
  const auto hostBox = [&](const char* name, const char* caption) {
    auto* e = new TxEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(120);
    grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
    grid->addWidget(new QLabel(QStringLiteral("서버주소")), row, 1);
    grid->addWidget(e, row, 2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("(https://...)")), row, 5);
    // row is captured by reference, so each call moves the next box, and finally the note, one row
    // down.
    ++row;
    return e;
  };
  xEditHost4_ = hostBox("xEditSMS_4Host", "  [ 2. 엠소프트 ]");
  xEditHost5_ = hostBox("xEditSMS_5Host", "  [ 5. 문자네2012 ]");
  hostsNote_ = new QLabel;
  hostsNote_->setObjectName(QStringLiteral("LabelHostsNote"));
  grid->addWidget(hostsNote_, row, 2, 1, 4);
  // Index 4 is gateway '5', the same one shown() falls back to. showEvent replaces this choice
  // with the stored one.
  radios_[4]->setChecked(true);
  tabs_->addTab(join, QStringLiteral(" 1.회원가입 및 로그인 "));

  auto* options = new QWidget;
  auto* box = new QVBoxLayout(options);
  CheckBoxOKTele_ = new QCheckBox(QStringLiteral("1. 문자메시지 전송시에 보내는사람 전화번호를"));
  CheckBoxOKTele_->setObjectName(QStringLiteral("CheckBoxOKTele"));
  xEditUserTele_ = new TxEdit;
  xEditUserTele_->setObjectName(QStringLiteral("xEditUserTele"));
  auto* tele = new QHBoxLayout;
  tele->addWidget(CheckBoxOKTele_);
  tele->addWidget(xEditUserTele_);
  tele->addWidget(new QLabel(QStringLiteral("로 지정합니다")));
  box->addLayout(tele);
  CheckBoxAnsw_ = new QCheckBox(QStringLiteral("2. 전송버튼 클릭시에 \"확실히 전송하겠습니까 ?\" 라고 재확인합니다"));
  CheckBoxAnsw_->setObjectName(QStringLiteral("CheckBoxAnsw"));
  CheckBoxDupe_ = new QCheckBox(QStringLiteral("3. 단체발송목록에서 중복된 전화번호는 제외합니다"));
  CheckBoxDupe_->setObjectName(QStringLiteral("CheckBoxDupe"));
  box->addWidget(CheckBoxAnsw_);
  box->addWidget(CheckBoxDupe_);
  box->addStretch(1);
  tabs_->addTab(options, QStringLiteral(" 2. 기본설정 "));

  auto* buttons = new QHBoxLayout;
  QPushButton* help = NoFocusButton("SpeedButtonHelp", "도움말[F1]");
  QPushButton* ok = NoFocusButton("BitBtnOk", "확인[Esc]");
  buttons->addWidget(help);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  root->addLayout(buttons);
  connect(help, &QPushButton::clicked, this, [] { OpenHelpPage("u_diz194", "u"); });
  connect(ok, &QPushButton::clicked, this, [this] { StoreAndClose(); });
}

// The argument must be '1' to '5'; it is not checked, and anything else would index outside the
// gateways.
QRadioButton* TFormQMSmsHelp::radio(char gateway) const { return radios_[static_cast<std::size_t>(gateway - '1')]; }

// Finds the button by its object name and returns null when no child has that name.
QPushButton* TFormQMSmsHelp::buttonJoin(const char* name) const {
  return findChild<QPushButton*>(QString::fromLatin1(name));
}

// Reads the stored settings at each show, so edits that were not stored before are dropped.
void TFormQMSmsHelp::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  const messaging::SmsSettings s = messaging::ReadSmsSettings();
  // Needs a gateway string that is not empty and starts with a digit from 1 to 5, as radio() does
  // not check it.
  radio(s.gateway[0])->setChecked(true);
  for (std::size_t i = 0; i < accounts_.size(); ++i) accounts_[i]->setText(qs(s.accounts[i]));
  xEditHost5_->setText(qs(s.host5));
  xEditHost4_->setText(qs(s.host4));
  // The accounts go wherever these point: only the supervisor moves them.
  const bool supervisor = IsSupervisor();
  for (TxEdit* host : {xEditHost4_, xEditHost5_}) LockForSupervisor(host, hostsNote_, supervisor);
  xEditUserTele_->setText(qs(s.userTele));
  CheckBoxOKTele_->setChecked(s.okTele);
  CheckBoxAnsw_->setChecked(s.answ);
  CheckBoxDupe_->setChecked(s.dupe);
  tabs_->setCurrentIndex(0);
}

// Collects the widgets into settings, the reverse of showEvent, with the accounts in the same
// index order. Nothing is stored here.
messaging::SmsSettings TFormQMSmsHelp::shown() const {
  messaging::SmsSettings s;
  // Gateway "5" is the default, so only 1 to 4 are tested below; with no button checked the result
  // is "5" as well.
  s.gateway = "5";
  for (char g : {'1', '2', '3', '4'})
    if (radio(g)->isChecked()) {
      s.gateway = std::string(1, g);
      break;
    }
  for (std::size_t i = 0; i < accounts_.size(); ++i) s.accounts[i] = accounts_[i]->text().toStdString();
  // The server addresses are trimmed, since blanks around a pasted address are not part of it.
  // Accounts and passwords are taken exactly as typed.
  s.host5 = xEditHost5_->text().trimmed().toStdString();
  s.host4 = xEditHost4_->text().trimmed().toStdString();
  s.userTele = xEditUserTele_->text().toStdString();
  s.okTele = CheckBoxOKTele_->isChecked();
  s.answ = CheckBoxAnsw_->isChecked();
  s.dupe = CheckBoxDupe_->isChecked();
  return s;
}

// Stores everything or nothing: the first refused address ends the call with the form still open.
// It serves both the OK button and Esc.
void TFormQMSmsHelp::StoreAndClose() {
  // An address its gateway cannot use is refused here, with the box to mend it, before anything is stored.
  for (TxEdit* host : {xEditHost4_, xEditHost5_}) {
    // A read-only box holds what showEvent loaded and this user cannot mend it, so a refusal would
    // only keep the form from closing.
    if (host->isReadOnly()) continue;
    if (const std::string refusal = messaging::SmsHostRefusal(host->text().toStdString()); !refusal.empty()) {
      ShowMessageBox(refusal);
      // The address boxes are on the first tab, which has to be in front before one of them can
      // take the focus.
      tabs_->setCurrentIndex(0);
      host->setFocus();
      return;
    }
  }
  // Writes the complete settings, including the addresses of locked boxes as they were loaded.
  messaging::StoreSmsSettings(shown());
  accept();
}

void TFormQMSmsHelp::keyPressEvent(QKeyEvent* e) {
  // Handled before QDialog, whose own Esc rejects the dialog and would lose the edits. When an
  // address is refused, the form stays open.
  if (e->key() == Qt::Key_Escape && IsPlainKey(e)) {
    StoreAndClose();
    return;
  }
  if (e->key() == Qt::Key_F1) {
    OpenHelpPage("u_diz194", "u");
    return;
  }
  if (e->key() == Qt::Key_F3) {
    // Enables the sign-up button of gateway '2', which kRows starts disabled. It stays enabled for
    // the life of the form, since showEvent does not reset it; the other disabled buttons are not
    // affected.
    buttonJoin("SpeedButtonSJoin2")->setEnabled(true);
    return;
  }
  QDialog::keyPressEvent(e);
}
