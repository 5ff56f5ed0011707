// The all-runs register " 모든운행자료": every run of the run history in order-number order, opened modally
// from the order board, with the put-back of a run onto the board, its deletion, an SMS to its customer, the
// customer's record and the spreadsheet export and import of runs. The rules live in dispatch/RunBuffer.
#pragma once

#include <QDialog>
#include <filesystem>

#include "xbase/Table.h"

class FormLayout;
class FunctionKeys;
class RegisterGrid;

class TFormHBBuffer : public QDialog {
public:
  explicit TFormHBBuffer(QWidget* parent = nullptr);
  ~TFormHBBuffer() override;

  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  xb::Table& runs() { return runs_; }

  void putBack();       // F4
  void deleteRun();     // F7
  void sendSms();       // F8
  void showCustomer();  // F11
  // The grid pop-up's entries: the runs to a file ("HBBuffer4"), and THBHimport.
  void exportRuns();
  void importRuns();

  static constexpr const char* kLayoutKey = "HBBuffer4";

protected:
  void done(int result) override;

private:
  void showMenu(const QPoint& at);
  bool hasRun();
  void closeTables();

  std::filesystem::path folder_;
  xb::Table board_, runs_;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
};
