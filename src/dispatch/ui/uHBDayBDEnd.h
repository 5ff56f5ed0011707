// " 도착완료": records the arrival time, the elapsed time and the amount paid of the board's current order,
// and may ask the board to take the order off the board at once.
#pragma once

#include "dispatch/Assignment.h"
#include "runs/ui/BoardDialogs.h"
#include <QCheckBox>

namespace xb {
class Table;
}

class TFormHBDayBDEnd : public BoardDialog {
public:
  TFormHBDayBDEnd(xb::Table& board, xb::Table& history, xb::Table& customers, xb::Table& drivers,
                  dispatch::DayWindow window, QWidget* parent = nullptr);

  // Set at OK when "도착완료된 자료는 화면에서 지웁니다." was ticked.
  bool takeOffBoard() const { return takeOff_; }

protected:
  void ok() override;
  void done(int r) override;

private:
  void updateElapsed();

  xb::Table& board_;
  xb::Table& history_;
  xb::Table& customers_;
  xb::Table& drivers_;
  dispatch::DayWindow window_;
  bool takeOff_ = false;
  TxEdit* departTime_;
  TxEdit* arrival_;
  TxEdit* elapsed_;
  TxEdit* paid_;
  QCheckBox* auto_;
};
