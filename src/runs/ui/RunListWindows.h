// The run-list windows that a driver's and a customer's run history share: the frame of a run list
// (`RunHistoryWindow`), the run change " 운행내역", the layout setting " 환경설정" and the departure-date
// range " 범위설정".
#pragma once

#include <QDialog>
#include <QRadioButton>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/ui/FunctionKeys.h"
#include "base/ui/TableModel.h"
#include "dispatch/RunHistory.h"
#include "xbase/Table.h"

class QRadioButton;
class RegisterGrid;
class TxEdit;

// A list of runs on its own KWH data set: the grid with its counter and layout, the function keys, and the
// change, deletion and print of a run around the list's own range.
class RunHistoryWindow : public QDialog {
public:
  ~RunHistoryWindow() override;
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  xb::Table& runs() { return runs_; }

protected:
  // The keys of a run list; only the print's and the SMS's captions differ between the lists.
  static std::vector<FunctionKey> HistoryKeys(const char* printCaption, const char* smsCaption);
  // `showRuns` puts the list's range back on the data set.
  RunHistoryWindow(QWidget* parent, const char* objectName, const std::string& caption,
                   std::vector<TableModel::Column> columns, const std::vector<FunctionKey>& keys,
                   const char* layoutKey, std::function<void(xb::Table&)> showRuns);
  void done(int result) override;
  // Enables the keys by rights once the derived window has set their actions.
  void startKeys();
  // The editor runs on the current run; the list follows when it says it wrote.
  void changeWith(const std::function<bool()>& editor);
  void deleteWith(const std::string& question);
  // The print walks `filter` over the departure order; the list's range and row come back afterwards.
  void printWith(const std::string& filter, const std::function<void()>& print);
  std::filesystem::path folder_;
  xb::Table runs_;

private:
  void closeTable();
  std::function<void(xb::Table&)> showRuns_;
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

protected:
  // A further box of another list's editor, or one that replaces a box's value: shown from `value` and
  // written into the run as it stands (read-only ones too).
  struct ExtraBox {
    const char* field;
    const char* label;
    int length;
    std::string value;
    bool readOnly = false;
    bool driverPicker = false;  // the caption and Enter open the driver picker
  };
  TFormHBDriverHistoryRep(xb::Table& runs, QWidget* parent, const char* objectName, const char* positionKey,
                          const std::vector<ExtraBox>& extra);

private:
  void updateElapsed();
  xb::Table& runs_;
  std::map<std::string, TxEdit*> edits_;
  std::vector<std::string> more_;  // the extra boxes' fields
};

// The print layout setting BFORM.
class TFormHBDriverHistorySet : public SaveKeyDialog {
public:
  explicit TFormHBDriverHistorySet(QWidget* parent = nullptr);
  QRadioButton* option(int i) const { return options_[i]; }
  void save() override;

protected:
  struct Layouts {
    const char* objectName;
    const char* positionKey;
    const char* iniKey;
    const char* note;
    const char* captions[3];
  };
  TFormHBDriverHistorySet(QWidget* parent, const Layouts& layouts);

private:
  QRadioButton* options_[3] = {};
  std::string iniKey_;
};

// The departure-date range " 범위설정": false when cancelled; the texts are checked before it closes.
bool ShowHBScope04(QWidget* parent, dispatch::RunRange& range);
