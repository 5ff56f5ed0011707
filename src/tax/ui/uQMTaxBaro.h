// The electronic-issue window " 전자세금계산서" (TFormQMTaxBaro): the queue of documents to send with the
// sending run and the state check, the membership, account and certificate tabs, and the three options kept
// in LOG/QMETAX.INI. Long-lived: the register makes it once and shows it over itself.
#pragma once

#include <QString>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/ui/FormFrame.h"
#include "tax/ETaxIssue.h"
#include "tax/TaxSettings.h"
#include "xbase/Table.h"

class FunctionKeys;
class QCheckBox;
class QLabel;
class TxEdit;
class QPushButton;
class QTabWidget;
class RegisterGrid;

class TFormQMTaxBaro : public WindowFrame {
public:
  explicit TFormQMTaxBaro(QWidget* parent = nullptr);
  ~TFormQMTaxBaro() override;

  // Set by the register before showing.
  tax::TSGSet TaxSettings;
  std::string MarkCode;
  int MarkCount = 0;
  std::string ScopeFilter;
  int ScopeCount = 0;
  // Called once the window has closed, so the register shows the states the sending and checking wrote.
  std::function<void()> Closed;

  // Where the page buttons send an address; tests replace it.
  using PageOpener = std::function<void(const QString&)>;
  static PageOpener SetPageOpener(PageOpener opener);

  void ReadETaxSettings(bool fill);
  void ShowSendQueue();
  void ColourColumns();
  void SendQueue();         // F5
  void CheckIssueStates();  // "상태확인[F8]"
  void OpenBox(const char* togo);
  void MarkNoIssue();       // pop-up "&1. 발행안함"
  void CheckMembership();   // "가입여부확인"
  void RegisterMember();    // "신규회원가입"
  void UpdateMember();      // "회원정보수정"
  void ShowBalance();
  void ShowCertificate();
  // The "서비스주소" box kept as the service's address when it changed; false (and said) when refused.
  bool SaveServiceAddress();
  tax::MemberFields memberFields() const;

  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  QTabWidget* tabs() const { return tabs_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* countLabel() const { return count_; }
  TxEdit* edit(const char* name) const;
  QLabel* balanceLabel(int i) const { return balance_[i]; }
  QCheckBox* option(int i) const { return options_[i]; }
  xb::Table& taxTable() { return headers_; }
  const tax::ETaxSettings& settings() const { return etax_; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void lockIdentity(bool locked);
  bool memberTypedButNotKept() const;
  void showMenu(const QPoint& at);
  tax::ETaxIssuer issuer() const;
  // Runs a service call with the hourglass; an error goes to the message box and gives false.
  bool serviced(const std::function<void()>& call);

  std::filesystem::path dataPath_, docPath_;
  std::vector<std::string> formLines_;
  tax::ETaxSettings etax_;
  xb::Table headers_, lines_;
  QTabWidget* tabs_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* count_ = nullptr;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  std::vector<TxEdit*> edits_;
  QPushButton* newMember_ = nullptr;
  QPushButton* memberPage_ = nullptr;
  QCheckBox* changePassword_ = nullptr;
  QLabel* balance_[6] = {};
  QLabel* certificate_ = nullptr;
  QCheckBox* options_[3] = {};
  TxEdit* address_ = nullptr;
  QLabel* addressNote_ = nullptr;  // why the address box is locked
  // While a sending run lasts, Esc and closing stop it between two service calls instead of closing the
  // window under it, and no other service button starts.
  bool sending_ = false;
  bool stopAsked_ = false;
  // The member boxes as last filled from what is kept: a closing window asks before it drops a change.
  tax::MemberFields shownMember_;
  std::string refusedAddress_;  // said once when the box is left, not again for the same text
};
