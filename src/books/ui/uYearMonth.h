// The planner's " 월간행사등록" dialog: an event written into the same day of every month of the shown year.
#pragma once

#include "base/ui/FormFrame.h"

namespace xb {
class Table;
}
class TxEdit;

class TFormYearMonth : public DialogFrame {
public:
  TFormYearMonth(int year, xb::Table& planner, QWidget* parent = nullptr);
  TxEdit* editDay() const { return day_; }
  TxEdit* editEvent() const { return event_; }
  void accept() override;

private:
  int year_;
  xb::Table& planner_;
  TxEdit* day_;
  TxEdit* event_;
};
