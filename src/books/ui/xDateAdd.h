// The planner's " 날짜추가" dialog: month and day of the day to add, preset to today. A day the shown year lacks
// is refused by the dialog itself, which stays open on the box at fault.
#pragma once

#include "base/ui/FormFrame.h"

#include <string>

class TxEdit;

class TFormDateAdd : public DialogFrame {
public:
  explicit TFormDateAdd(int year, QWidget* parent = nullptr);
  std::string month() const;
  std::string day() const;
  TxEdit* editMonth() const { return month_; }
  TxEdit* editDay() const { return day_; }

private:
  void confirm();

  int year_;
  TxEdit* month_;
  TxEdit* day_;
};
