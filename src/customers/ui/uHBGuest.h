// The customer register " 고객자료관리": the card of one customer with its memo and its runs. Created once at
// program start, it stays on top; other windows open a customer in it through handover::GotoCustomer. The rules live
// in customers/CustomerRules; the card states, grids, keys and dialogs are the registers' shared pattern.
#pragma once

#include <QWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/ui/CardState.h"
#include "customers/CustomerRules.h"
#include "xbase/Table.h"

class FormLayout;
class FunctionKeys;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class RegisterGrid;
class TFormQMImage;
class TxEdit;

class TFormHBGuest : public QWidget {
public:
  explicit TFormHBGuest(QWidget* parent = nullptr);
  ~TFormHBGuest() override;

  // Shows the customer with this number (as stored, ten characters) for another window. A card being typed
  // is saved first; when that save is declined or refused the card stays as typed and the answer is false.
  // A number not found leaves the card on the customer shown before.
  bool GotoCustomer(const std::string& customerNo);
  // Visible and opened from the menu: the user is working here, and no other window may take it over.
  bool busy() const;

  // Runs when the window closes (the program gives the order board the focus).
  void onClosed(std::function<void()> run) { onClosed_ = std::move(run); }

  // The keys' actions.
  void newCard();
  void changeCard();
  void deleteCustomer();
  void searchCustomer();
  void sortOrder();
  void allCustomers();
  void printCard();
  void saveCard();
  void cancelOrClose();
  void moveToMemo();
  void pageCustomer(int step);

  // The card's state by its caption: "조회", "입력", "수정".
  QString mode() const;
  const CardState& cardState() const { return *state_; }
  TxEdit* edit(const std::string& field) const;
  QCheckBox* check(const std::string& name) const;
  QPlainTextEdit* memo() const { return memo_; }
  QGroupBox* card() const { return card_; }
  RegisterGrid* runGrid() const { return runs_grid_; }
  RegisterGrid* customerGrid() const { return customers_grid_; }
  FunctionKeys* keys() const { return keys_; }
  QPushButton* sideButton(const char* name) const;
  QLabel* sortCaption(int i) const { return sortCaptions_[i]; }
  xb::Table& customers() { return customers_; }
  xb::Table& runs() { return runs_; }
  const customers::RegisterOptions& options() const { return options_; }

  static constexpr const char* kLayoutKey = "HBGuest5";

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The calendar for the registration date, the class's phrase list for the class.
  void pickInto(TxEdit* box);
  // Enter in the address or the postal code: the address search, and the found address in the card. False
  // when the box should just move on.
  bool lookUpAddress(TxEdit* box);
  // "도로명" clicked while typing: the other kind of the stored address, or the typed one converted.
  void roadNameClicked();

private:
  void buildCard();
  void buildSideButtons(QLayout* into);
  void enter(CardState::State state);
  void ShowCustomerCard();
  void showSortCaptions();
  void applySideRights();
  void leaveNumber();
  void checkDuplicate(TxEdit* box, bool telephone);
  void checkMemberNumber();
  void openMemoPad();
  void openPicture();
  void sendSms();
  void openSettings();
  void openRunHistory();
  customers::CustomerCard cardFromBoxes() const;
  void showCardValues(const customers::CustomerCard& c);

  std::filesystem::path folder_;
  xb::Table customers_, runs_, events_, documents_;
  QGroupBox* card_ = nullptr;
  std::map<std::string, TxEdit*> edits_;
  std::map<std::string, QCheckBox*> checks_;
  std::map<std::string, QPushButton*> side_;
  QPlainTextEdit* memo_ = nullptr;
  RegisterGrid* customers_grid_ = nullptr;
  RegisterGrid* runs_grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  FormLayout* layout_ = nullptr;
  QLabel* sortCaptions_[2] = {nullptr, nullptr};
  TFormQMImage* picture_ = nullptr;
  std::unique_ptr<CardState> state_;
  customers::RegisterOptions options_;
  std::uint32_t editing_ = 0;
  // The row and memo as the card last showed them: a change save writes only what the operator changed.
  RowAsRead asRead_;
  std::vector<std::string> memoAsRead_;
  std::string numberAsRead_;
  bool openedForOther_ = false;
  std::function<void()> onClosed_;
};
