// The e-mail account form " 이메일 회원가입 및 이용안내": the SMTP account of [Mail] in LOG/QMUSER.INI with
// its example values, and the test mail of the memo to the user's own address, over SMTP or through the
// mail program. Opened modally by the bulk e-mail form; only "확인[Esc]" stores, the frame's close discards.
#pragma once

#include <functional>

#include "base/ui/FormFrame.h"
#include "messaging/Mail.h"
#include <QCheckBox>
#include <QPlainTextEdit>

class QCheckBox;
class QPlainTextEdit;
class TxEdit;

class TFormQMMailHelp : public DialogFrame {
  Q_OBJECT
public:
  explicit TFormQMMailHelp(QWidget* owner = nullptr);

  TxEdit* editSite() const { return xEditMail_Site_; }
  TxEdit* editPort() const { return xEditMail_Port_; }
  TxEdit* editUser() const { return xEditMail_User_; }
  TxEdit* editPass() const { return xEditMail_Pass_; }
  TxEdit* editAddr() const { return xEditMail_Addr_; }
  QPlainTextEdit* memoMail() const { return MemoMail_; }
  QCheckBox* checkPlainLogin() const { return CheckBoxPlainLogin_; }

  // BitBtnOk: stores the section and closes.
  void StoreAndClose();
  // SpeedButtonTest: the memo to the address edit's addresses over SMTP, with the edits as they are.
  void SendTest();
  // Tests shorten the time limits.
  long connectTimeoutMs = 10000, messageTimeoutMs = 60000;

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  messaging::MailAccount shown() const;

  TxEdit* xEditMail_Site_;
  TxEdit* xEditMail_Port_;
  TxEdit* xEditMail_User_;
  TxEdit* xEditMail_Pass_;
  TxEdit* xEditMail_Addr_;
  QCheckBox* CheckBoxPlainLogin_;
  QPlainTextEdit* MemoMail_;
};
