// " 기사님 지정": assigns a driver and the planned payment to the board's current order, and says which SMS
// the board sends afterwards (driver, customer or both), as the dialog's check boxes choose.
#pragma once

#include "dispatch/Assignment.h"
#include "runs/ui/BoardDialogs.h"
#include <QCheckBox>

namespace xb {
class Table;
}

class TFormHBDayBDMan : public BoardDialog {
public:
  TFormHBDayBDMan(xb::Table& board, xb::Table& history, xb::Table& drivers, dispatch::DayWindow window,
                  QWidget* parent = nullptr);

  // 100 for the driver SMS plus 1 for the customer's; 0 when cancelled.
  int assignmentResult() const { return result_; }

  // The caption's click: the picker without a start text, then the planned payment.
  void pickFromCaption();

protected:
  void ok() override;
  void showEvent(QShowEvent* event) override;
  void done(int r) override;

private:
  void pickFromBox();

  xb::Table& board_;
  xb::Table& history_;
  xb::Table& drivers_;
  dispatch::DayWindow window_;
  std::uint32_t recno_ = 0;    // the board row the dialog opened on, its order and driver then
  std::string orderNo_;
  std::string driverAsRead_;
  int result_ = 0;
  bool shown_ = false;
  TxEdit* name_;
  TxEdit* planned_;
  TxEdit* mobile_;
  QCheckBox* askPicker_;
  QCheckBox* driverSms_;
  QCheckBox* customerSms_;
};
