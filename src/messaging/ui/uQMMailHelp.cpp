// The e-mail account form: see uQMMailHelp.h.
#include "messaging/ui/uQMMailHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/ui/DialogControls.h"
#include "base/ui/HelpPage.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"

using qtext::qs;
using qtext::str;

namespace {

// Edits the mail account and tries it out. Opening the form loads the stored account into the
// fields, and from then on shown() is the one place that reads them back. The SMTP test and the
// mail-program link both work on what is typed, without storing it first. Only StoreAndClose()
// saves, and both the OK button and Esc lead there, so Esc here does not discard edits.
const char* const kSampleBody =
    "<p>안녕하세요. 화물콜에서 보내는 시험 메일입니다.</p>\n"
    "<p><font size=\"2\" color=\"red\">메일 내용에는 HTML 태그를 사용할 수 있습니다.</font></p>\n"
    "<img src=\"https://hanmaeum.example/logo.gif\">";

// The field has no parent yet; the form takes ownership when the grid holding it is added to the
// root layout.
TxEdit* accountEdit(const char* name) {
  auto* e = new TxEdit;
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

}  // namespace

TFormQMMailHelp::TFormQMMailHelp(QWidget* owner)
    : DialogFrame(owner, {.name = "FormQMMailHelp",
                          .caption = QStringLiteral(" 이메일 회원가입 및 이용안내"),
                          .key = "FormQMMailHelp",
                          .top = 120,
                          .left = 160,
                          .formFont = true}) {
  auto* root = new QVBoxLayout(this);
  root->addWidget(new QLabel(QStringLiteral("POP3, SMTP를 제공하는 메일계정이 있어야 합니다.")));
  root->addWidget(new QLabel(QStringLiteral("자체 메일서버가 있는 경우도 가능합니다.")));
  xEditMail_Site_ = accountEdit("xEditMail_Site");
  xEditMail_Port_ = accountEdit("xEditMail_Port");
  xEditMail_User_ = accountEdit("xEditMail_User");
  xEditMail_Pass_ = accountEdit("xEditMail_Pass");
  xEditMail_Addr_ = accountEdit("xEditMail_Addr");
  xEditMail_Port_->setCharCase(TxEdit::CharCase::Lower);
  xEditMail_Addr_->setCharCase(TxEdit::CharCase::Lower);
  // The password keeps its case: a server compares it as typed.
  xEditMail_Pass_->setEchoMode(QLineEdit::Password);
  // 42 is the character code of the asterisk, matching the "****" shown as the example.
  xEditMail_Pass_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  // A default-constructed account supplies the example texts, so they follow the defaults of the
  // struct.
  const messaging::MailAccount example;
  const struct {
    const char* label;
    TxEdit* edit;
    std::string example;
  } rows[] = {{"SMTP 서 버 명", xEditMail_Site_, example.site},
              {"SMTP 포트번호", xEditMail_Port_, example.port},
              {"회원 아 이 디", xEditMail_User_, example.user},
              {"회원 비밀번호", xEditMail_Pass_, "****"},
              {"나의 메일주소", xEditMail_Addr_, example.addr}};
  auto* grid = new QGridLayout;
  int row = 0;
  for (const auto& r : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(r.label)), row, 0);
    grid->addWidget(r.edit, row, 1);
    // row advances only with the last of the three widgets, which keeps label, field and example
    // on one line.
    grid->addWidget(new QLabel(QStringLiteral("예) ") + qs(r.example)), row++, 2);
  }
  root->addLayout(grid);
  // Off by default: a password goes only over an encrypted connection.
  CheckBoxPlainLogin_ = Control<QCheckBox>(
      "CheckBoxPlainLogin", QStringLiteral("암호화(STARTTLS)를 제공하지 않는 메일서버에도 비밀번호를 보냅니다"));
  root->addWidget(CheckBoxPlainLogin_);
  MemoMail_ = Control<QPlainTextEdit>("MemoMail");
  // Set once here and not reloaded in showEvent(), so an edited body lasts as long as the form
  // object. The plain-text editor shows the tags as source.
  MemoMail_->setPlainText(QString::fromUtf8(kSampleBody));
  // The stretch factor gives the body the spare height when the window grows.
  root->addWidget(MemoMail_, 1);

  auto* buttons = new QHBoxLayout;
  QPushButton* test = NoFocusButton("SpeedButtonTest", "SMTP 방식");
  QPushButton* look = NoFocusButton("SpeedButtonLook", "아웃룩(OutLook) 방식");
  QPushButton* help = NoFocusButton("SpeedButtonHelp", "도움말[F1]");
  QPushButton* ok = NoFocusButton("BitBtnOk", "확인[Esc]");
  for (QPushButton* b : {test, look, help}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  root->addLayout(buttons);
  connect(test, &QPushButton::clicked, this, [this] { SendTest(); });
  connect(look, &QPushButton::clicked, this, [this] {
    const messaging::MailAccount a = shown();
    // Hands a mailto link to the system's mail program; the SMTP server and password fields play
    // no part in this.
    QDesktopServices::openUrl(QUrl(qs(messaging::MailtoLink(a.addr, messaging::kTestSubject,
                                                           str(MemoMail_->toPlainText()), {}))));
  });
  connect(help, &QPushButton::clicked, this, [] { OpenHelpPage("u_diz124", "u"); });
  connect(ok, &QPushButton::clicked, this, [this] { StoreAndClose(); });
  // editingFinished comes on Enter or when the field loses focus, not at each keystroke. setText()
  // does not emit it, so loading the account in showEvent() leaves the stored address alone.
  connect(xEditMail_User_, &QLineEdit::editingFinished, this,
          [this] { xEditMail_Addr_->setText(qs(messaging::CompletedAddress(shown()))); });
  resize(620, 460);
}

// Reloads on each show, replacing typed values that were not stored.
void TFormQMMailHelp::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  const messaging::MailAccount a = messaging::ReadMailAccount();
  xEditMail_Site_->setText(qs(a.site));
  xEditMail_Port_->setText(qs(a.port));
  xEditMail_User_->setText(qs(a.user));
  xEditMail_Pass_->setText(qs(a.pass));
  xEditMail_Addr_->setText(qs(a.addr));
  CheckBoxPlainLogin_->setChecked(a.plainLogin);
}

messaging::MailAccount TFormQMMailHelp::shown() const {
  messaging::MailAccount a;
  a.site = str(xEditMail_Site_->text());
  a.port = str(xEditMail_Port_->text());
  a.user = str(xEditMail_User_->text());
  a.pass = str(xEditMail_Pass_->text());
  a.addr = str(xEditMail_Addr_->text());
  a.plainLogin = CheckBoxPlainLogin_->isChecked();
  return a;
}

void TFormQMMailHelp::StoreAndClose() {
  messaging::StoreMailAccount(shown());
  accept();
}

void TFormQMMailHelp::SendTest() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Lets the wait cursor appear and pending input arrive before the send, which holds up this
  // thread until it returns. The fields are read afterwards.
  QApplication::processEvents();
  const messaging::MailAccount a = shown();
  const std::string result = messaging::SendTestMail(
      a, str(MemoMail_->toPlainText()), messaging::SmtpTransport(a, connectTimeoutMs, messageTimeoutMs));
  // Undoes the one override above, before the message box, so that the box is not shown under a
  // wait cursor.
  QApplication::restoreOverrideCursor();
  ShowMessageBox(result);
}

void TFormQMMailHelp::keyPressEvent(QKeyEvent* e) {
  // Must be caught before QDialog sees it, because its own Esc handling rejects the dialog and the
  // account would not be stored.
  if (e->key() == Qt::Key_Escape && IsPlainKey(e)) {
    StoreAndClose();
    return;
  }
  if (e->key() == Qt::Key_F1) {
    OpenHelpPage("u_diz124", "u");
    return;
  }
  QDialog::keyPressEvent(e);
}
