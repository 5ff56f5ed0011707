// The day planner " 일정계획관리": the days of one year with their lunar dates, the thirty timed daySlots and the
// memo of the current day, adding and deleting days, monthly events, the copy of the annual events, the
// lunar recomputation and the export of the year.
#pragma once

#include "base/ui/FormFrame.h"
#include "books/PlannerRecord.h"
#include "xbase/Table.h"

#include <array>
#include <filesystem>
#include <string>
#include <QLabel>
#include <QPlainTextEdit>

class FunctionKeys;
class QLabel;
class QPlainTextEdit;
class RegisterGrid;
class TxEdit;

class TFormYearMain : public WindowFrame {
public:
  explicit TFormYearMain(QWidget* parent = nullptr);
  ~TFormYearMain() override;

  int shownYear() const { return year_; }
  xb::Table& table() { return planner_; }
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  TxEdit* timeEdit(int slot) const { return times_[slot - 1]; }
  TxEdit* textEdit(int slot) const { return texts_[slot - 1]; }
  QPlainTextEdit* memo() const { return memo_; }
  bool memoMode() const { return memoMode_; }

  void OpenShownYear(const std::string& date = {});
  void ShowCurrentDay();
  void EnterMemoMode();
  void LeaveMemoMode();

  void AddDay();
  void DeleteDay();
  void SaveMemo();
  void BitBtnYearDataClick();
  void MonthlyEvent();
  void RecomputeLunar();
  void ExportYear();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void changeYear(int year, const std::string& date = {});
  void pickDate();
  void leaveTime(int slot);
  void leaveText();
  // The slot box holding the focus left before the window lets go of its table, its text saved; false when
  // the box refuses what it holds (the window stays open on it).
  bool leaveSlotBox();
  // A memo typed in memo mode and not saved, asked about before the window closes: yes saves it as 메모저장
  // does, no lets it go. False when the save is refused (the window stays open, the memo kept).
  bool settleMemo();
  bool memoChanged() const;
  // Writes the memo box over the day as read (nothing when it is the memo read) and shows the day as stored.
  // Throws RowGoneError for a day removed meanwhile and the data set's error when its row stays locked.
  void writeMemo();
  std::array<books::PlannerSlot, books::kSlotCount> slotsOnScreen() const;
  bool hasDay();
  void reloadOn(std::uint32_t recno);
  void showMenu(const QPoint& at);
  // After a save: the day as stored now on the panel (only the boxes that differ), kept as read; a day removed
  // meanwhile is said and the year shown again.
  void showSaved(bool timesSaved);
  void showDay(const std::array<bool, books::kSlotCount>& keepTimes);
  void refuseGone(const std::exception& e);

  xb::Table planner_;
  xb::Table events_;
  std::filesystem::path folder_;
  int year_ = 0;
  bool memoMode_ = false;
  bool timeLeftByMouse_ = false;  // the last time box was left by a click elsewhere
  bool showing_ = false;
  // A save is under way: a box the question of that save takes the focus from is not saved meanwhile (the
  // panel shows the day as stored once the save is done).
  bool saving_ = false;
  RegisterGrid* grid_;
  FunctionKeys* keys_;
  QLabel* yearLabel_;
  QLabel* monthLabel_;
  QLabel* dayLabel_;
  QLabel* position_;
  std::array<TxEdit*, books::kSlotCount> times_{};
  std::array<TxEdit*, books::kSlotCount> texts_{};
  QPlainTextEdit* memo_;
  // The day as the panel shows it, from the moment it shows it: what a save is written over and compared with.
  books::PlannerDayAsRead asRead_;
  QString shownMemo_;
};
