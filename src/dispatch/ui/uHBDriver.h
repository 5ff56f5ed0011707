// The driver register " 기사님 자료관리": a grid of every driver over the card of one. Created once at
// program start, it stays on top; other windows open a driver in it through GotoDriver. The rules live in
// dispatch/DriverRules; the card states, grid, keys and dialogs are the registers' shared pattern.
#pragma once

#include <QWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "base/rowsave.h"
#include "base/ui/CardState.h"
#include "xbase/Table.h"

class FormLayout;
class FunctionKeys;
class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class RegisterGrid;
class TxEdit;

class TFormHBDriver : public QWidget {
public:
  explicit TFormHBDriver(QWidget* parent = nullptr);
  ~TFormHBDriver() override;

  // Shows the driver with this number (as stored, ten characters): a card being entered or changed is
  // saved first; a number not found leaves the register where it was. The calling number is not used.
  void GotoDriver(const std::string& callingNumber, const std::string& driverNo);

  // The grid pop-up's spreadsheet entries: the drivers to a file ("HBDriver6"), and THBNimport.
  void exportDrivers();
  void importDrivers();

  // The keys' actions.
  void newCard();
  void changeCard();
  void deleteDriver();
  void searchDriver();
  void sortOrder();
  void printList();
  void sendSms();
  void runHistory();
  void saveCard();
  void cancelOrClose();

  const CardState& cardState() const { return *state_; }
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  TxEdit* edit(const std::string& field) const;
  QCheckBox* leaveBox() const { return leave_; }
  QPlainTextEdit* memo() const { return memo_; }
  QGroupBox* card() const { return card_; }
  xb::Table& drivers() { return drivers_; }

  static constexpr const char* kLayoutKey = "HBDriver6";

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void enter(CardState::State state);
  void displayCard();
  void showMenu(const QPoint& at);
  void leaveNumber();
  void pickVehicle();
  std::filesystem::path folder_;
  xb::Table drivers_;
  QGroupBox* card_ = nullptr;
  std::map<std::string, TxEdit*> edits_;
  QCheckBox* leave_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  FormLayout* layout_ = nullptr;
  std::unique_ptr<CardState> state_;
  std::uint32_t editing_ = 0;  // the record a change writes back to
  // The row as the card last showed it: a change save writes only what the operator changed.
  RowAsRead asRead_;
};
