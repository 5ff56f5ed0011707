// The consultation register " 상담관리": a grid of the consultations over the entry panel of one, with the
// five lists, the running clock that re-reads other workstations' appends every 3 seconds, and the tools,
// prints, receipt, SMS and spreadsheet entries. Created once per program, it stays on top. The rules live in
// consult/ConsultRules; the card states, grid and keys are the registers' shared pattern.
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
#include "consult/ConsultRules.h"
#include "xbase/Table.h"

class FormLayout;
class FunctionKeys;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class RegisterGrid;
class TxEdit;

class TFormQMFront : public QWidget {
public:
  // The customer chosen in the customer search.
  struct CustomerPick {
    std::string customerNo, name, secondName, phone, mobile;
  };
  // The program's customer search (Orvanta's; Pellinor has none): true with the chosen customer.
  using CustomerSearchRoutine = std::function<bool(CustomerPick& chosen, QWidget* parent)>;
  // The program's record opener: an order form for the customer number.
  using OpenRecordRoutine = std::function<void(QWidget* caller, const std::string& customerNo)>;

  explicit TFormQMFront(QWidget* parent = nullptr);
  ~TFormQMFront() override;

  CustomerSearchRoutine CustomerSearch;
  OpenRecordRoutine OpenRecord;
  // The caller of the next new consultation (Pellinor).
  void SetCaller(const std::string& customerNo, const std::string& info, const std::string& phone);

  // The keys' and buttons' actions.
  void newConsultation();
  void changeConsultation();
  void deleteConsultation();
  void searchConsultations();
  void sortOrder();
  void openCustomer();
  void printList();
  void scopeFilter();
  void SaveConsultation();
  void cancelOrClose();
  void selectList(consult::ListKind kind);
  void sameCustomer();
  void samePhone();
  void toggleClock();
  void settings();
  void smsOne();
  void smsAll();
  void bulkDeletion();
  void printReceipt();
  void exportSheet();
  void importSheet();
  void pickCustomer();

  void ShowConsultation();
  void TimerFrontTimer();
  void MarkSortColumn();
  void LoadRegisterSettings();

  const CardState& cardState() const { return *state_; }
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  TxEdit* edit(const std::string& field) const;
  QCheckBox* doneBox() const { return done_; }
  QPlainTextEdit* memo() const { return memo_; }
  QPushButton* clockButton() const { return clock_; }
  QPushButton* listButton(consult::ListKind kind) const;
  QPushButton* sameCustomerButton() const { return sameCustomer_; }
  QLabel* counter() const;
  QMenu* gridMenu() const { return menu_; }
  xb::Table& consults() { return table_; }
  bool clockRunning() const { return clockRunning_; }
  const std::string& filterText() const { return filterText_; }
  std::uint32_t filterCount() const { return filterCount_; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildPanel(QGroupBox* panel);
  void buildMenu();
  void enter(CardState::State state);
  void applyList(const std::string& filter, std::uint32_t count, const std::string& text);
  void failSameList(const char* message);
  void updateCounter();
  void updateMenu();
  void pickPhrase(const char* field);
  void pickDate(const char* field);
  void handlerLeft();
  consult::ConsultRecord readPanel() const;
  void writePanel(const consult::ConsultRecord& r);

  std::filesystem::path folder_;
  xb::Table table_;
  std::map<std::string, TxEdit*> edits_;
  QGroupBox* panel_ = nullptr;
  QCheckBox* done_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QLabel* customerCaption_ = nullptr;
  QPushButton* customerLink_ = nullptr;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  FormLayout* layout_ = nullptr;
  QMenu* menu_ = nullptr;
  std::map<std::string, QAction*> actions_;
  QPushButton* lists_[3] = {};
  QPushButton* sameCustomer_ = nullptr;
  QPushButton* samePhone_ = nullptr;
  QPushButton* clock_ = nullptr;
  QTimer* timer_ = nullptr;
  std::unique_ptr<CardState> state_;
  consult::Caller caller_;
  std::string lastConsultant_;
  std::string filterText_;
  std::uint32_t filterCount_ = 0;
  std::uint32_t knownCount_ = 0;
  std::string reportLayout_ = "1";
  bool clockRunning_ = true;
  std::uint32_t editing_ = 0;
  // The row as the panel last showed it: a change save writes only what the operator changed over it.
  RowAsRead asRead_;
};
