// The annual events " 연중행사": the register of the active events (holidays, anniversaries, birthdays) in
// month-and-day order, with its card, search and printed list.
#pragma once

#include "base/rowsave.h"
#include "base/ui/CardState.h"
#include "books/AnnualEventRecord.h"
#include "base/ui/FormFrame.h"
#include "xbase/Table.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <QGroupBox>
#include <QLabel>

class FunctionKeys;
class QGroupBox;
class QLabel;
class RegisterGrid;
class TxEdit;

class TFormYearData : public WindowFrame {
public:
  explicit TFormYearData(QWidget* parent = nullptr);
  ~TFormYearData() override;

  xb::Table& table() { return events_; }
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  QLabel* countLabel() const { return count_; }
  QGroupBox* card() const { return card_; }
  TxEdit* edit(const std::string& field) const { return edits_.at(field); }
  const CardState& cardState() const { return *state_; }

  void NewEvent();
  void ChangeEvent();
  void DeleteEvent();
  void FindEvent();
  void PrintEvents();
  void SaveEvent();
  void CancelOrClose();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void showRecord();
  void enter(CardState::State state);
  void pickCalendar();
  void updateCount();

  xb::Table events_;
  std::filesystem::path folder_;
  bool shown_ = false;
  std::uint32_t editing_ = 0;
  // The event as the panel shows it: the row a change is written over, and the value a box left as shown
  // stands for.
  RowAsRead asRead_;
  books::AnnualEventRecord shownEvent_;
  RegisterGrid* grid_;
  FunctionKeys* keys_;
  QLabel* count_;
  QGroupBox* card_;
  std::map<std::string, TxEdit*> edits_;
  std::unique_ptr<CardState> state_;
};
