// The month calendar " 달력" from which any form picks a date, showing the selected day's lunar date,
// and SelectDate, the routine that forms call to run it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calendar/calendarmonth.h"
#include "base/ui/FormFrame.h"
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

class QLabel;
class QPushButton;
class QSpinBox;

class TFormQMCalendar : public DialogFrame {
  Q_OBJECT
public:
  explicit TFormQMCalendar(QWidget* owner = nullptr);

  // The conversion the dialog shows, for callers that hold the form; see ConvertDate in base/lunar.h.
  static std::string ConvertDate(std::string_view dateText, bool& leap, std::string_view mode);

  // The selected day as "YYYY.MM.DD".
  std::string selectedText() const { return CalendarDayText(selected_); }
  void selectDate(CalendarDay day);

  QSpinBox* SpinEditYYYY() const { return spinYear_; }
  QSpinBox* SpinEditMM() const { return spinMonth_; }
  QLabel* LabelDate() const { return labelDate_; }
  QLabel* LabelUmDay() const { return labelUmDay_; }
  QLabel* LabelKanJi() const { return labelKanJi_; }
  QLabel* dayCell(int index) const { return cells_[size_t(index)]; }  // 0 to 41: StaticText01 to 42
  QPushButton* ButtonOK() const { return buttonOK_; }
  QPushButton* ButtonCancel() const { return buttonCancel_; }

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void showMonth();
  void yearChanged(int year);
  void monthChanged(int month);
  void cellClicked(int index, bool close);

  CalendarDay selected_;
  std::array<CalendarCell, 42> shown_{};
  bool showing_ = false;  // the fields are being set from the date, not by the user
  QSpinBox* spinYear_;
  QSpinBox* spinMonth_;
  std::array<QLabel*, 42> cells_{};
  QLabel* labelDate_;
  QLabel* labelUmDay_;
  QLabel* labelKanJi_;
  QPushButton* buttonOK_;
  QPushButton* buttonCancel_;
};

class TxEdit;

// Shows the calendar on today's date. `dateText` gets the selected day as "YYYY.MM.DD" whatever the
// outcome; true when the user picked it with OK.
bool SelectDate(std::string& dateText);

// The calendar pick of every window: the day picked goes into `box` as a value chosen for it
// (TakeChosen of base/ui/BoxRules.h: the caret behind it, the focus on the next box); false, with the focus back in the box
// as it was, when the calendar was cancelled.
bool PickDateInto(TxEdit* box);
