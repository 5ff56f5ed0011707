// The SMS accounts form " 문자메시지 회원가입 ": which gateway the workstation uses, the account of each
// gateway, the sender number and the sending options, kept in [SMS] of LOG/QMUSER.INI. Opened modally
// from the main menu; only "확인[Esc]" stores, closing by the frame discards.
#pragma once

#include <array>

#include "messaging/SmsSettings.h"
#include "base/ui/FormFrame.h"
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TxEdit;

class TFormQMSmsHelp : public DialogFrame {
  Q_OBJECT
public:
  explicit TFormQMSmsHelp(QWidget* owner = nullptr);

  // The radio buttons in the order of their captions: S1 (SMS "1"), S4 ("4"), S2 ("2"), S3 ("3"), S5 ("5").
  QRadioButton* radio(char gateway) const;
  // The account edits in kAccountKeys order.
  TxEdit* accountEdit(std::size_t index) const { return accounts_[index]; }
  TxEdit* editUserTele() const { return xEditUserTele_; }
  TxEdit* editHost5() const { return xEditHost5_; }
  TxEdit* editHost4() const { return xEditHost4_; }
  // Why the two addresses are locked for anyone but the supervisor; hidden for the supervisor.
  QLabel* hostsNote() const { return hostsNote_; }
  QCheckBox* checkOKTele() const { return CheckBoxOKTele_; }
  QCheckBox* checkAnsw() const { return CheckBoxAnsw_; }
  QCheckBox* checkDupe() const { return CheckBoxDupe_; }
  QPushButton* buttonJoin(const char* name) const;

  // BitBtnOk: stores the section and closes.
  void StoreAndClose();

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  messaging::SmsSettings shown() const;

  std::array<QRadioButton*, 5> radios_{};  // "1".."5"
  std::array<TxEdit*, 10> accounts_{};
  TxEdit* xEditUserTele_;
  TxEdit* xEditHost5_;
  TxEdit* xEditHost4_;
  QLabel* hostsNote_ = nullptr;
  QCheckBox* CheckBoxOKTele_;
  QCheckBox* CheckBoxAnsw_;
  QCheckBox* CheckBoxDupe_;
  QTabWidget* tabs_;
};
