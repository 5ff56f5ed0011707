// A driver's run history " 운행이력": every run of one driver in departure order, with the change and
// deletion of a run, an SMS to its customer, the print of the driver's runs and its layout setting. Also
// the dialogs it opens: the run change " 운행내역", the layout setting " 환경설정" and the departure-date
// range " 범위설정" (which the customer run history shares).
#pragma once

#include <QDialog>
#include <filesystem>
#include <map>
#include <string>

#include "dispatch/RunHistory.h"
#include "xbase/Table.h"

class FunctionKeys;
class QRadioButton;
class RegisterGrid;
class TxEdit;

class TFormHBDriverHistory : public QDialog {
public:
  // `name` as shown or as stored: it is trimmed.
  TFormHBDriverHistory(const std::string& name, QWidget* parent = nullptr);
  ~TFormHBDriverHistory() override;

  void changeRun();
  void deleteRun();
  void printRuns();
  void sendSms();
  void layoutSetting();

  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  xb::Table& runs() { return runs_; }
  static constexpr const char* kLayoutKey = "HBDriverHistory3";

protected:
  void done(int result) override;

private:
  void closeTable();
  std::string name_;
  std::filesystem::path folder_;
  xb::Table runs_;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
};

// A dialog whose F12 saves, wherever its focus is.
class SaveKeyDialog : public QDialog {
public:
  virtual void save() = 0;

protected:
  using QDialog::QDialog;
  void keyPressEvent(QKeyEvent* event) override;
};

// The run change: shown on the list's data set at its current run; OK when the change was written.
class TFormHBDriverHistoryRep : public SaveKeyDialog {
public:
  TFormHBDriverHistoryRep(xb::Table& runs, QWidget* parent = nullptr);
  TxEdit* edit(const std::string& field) const { return edits_.at(field); }
  void save() override;

private:
  void updateElapsed();
  xb::Table& runs_;
  std::map<std::string, TxEdit*> edits_;
};

// The print layout setting BFORM.
class TFormHBDriverHistorySet : public SaveKeyDialog {
public:
  explicit TFormHBDriverHistorySet(QWidget* parent = nullptr);
  QRadioButton* option(int i) const { return options_[i]; }
  void save() override;

private:
  QRadioButton* options_[3] = {};
};

// The departure-date range " 범위설정": false when cancelled; the texts are checked before it closes.
bool ShowHBScope04(QWidget* parent, dispatch::RunRange& range);
