// The board's steps after an order is taken: assigning a driver (and the SMS it asks for), recording the
// arrival, the driver SMS dialog, and taking orders off the board.
#include <QApplication>
#include <QPushButton>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "dispatch/Assignment.h"
#include "dispatch/BoardMaintenance.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/ui/uHBDay.h"
#include "dispatch/ui/uHBDayBDCall.h"
#include "dispatch/ui/uHBDayBDEnd.h"
#include "dispatch/ui/uHBDayBDMan.h"
#include "dispatch/ui/uKWDayMagam.h"

void TFormHBDay::assignDriver() {
  if (!buttons_["ButtonAssign"]->isEnabled()) return;
  TimerPause pause(this);
  if (!syncCurrentRow()) {
    ShowMessageBox(dispatch::kNothingToAssign);
    return;
  }
  const std::uint32_t recno = board_.recNo();
  TFormHBDayBDMan dialog(board_, history_, drivers_, dispatch::BoardDayWindow(settings_, clock_::now()), this);
  if (dialog.exec() != QDialog::Accepted) {
    // A refused assignment (the order left the board, or another workstation's driver kept) shows the board
    // as it now stands.
    reReadAt(recno);
    return;
  }
  const int result = dialog.assignmentResult();
  // The SMS names the driver as the refilled panel shows them.
  reReadAt(recno);
  if (result == 0 || !syncCurrentRow()) return;
  if (auto request = dispatch::AssignmentSms(result, board_, settings_, detail_)) request->Send();
}

void TFormHBDay::recordArrival() {
  if (!buttons_["ButtonArrival"]->isEnabled()) return;
  TimerPause pause(this);
  if (!syncCurrentRow()) {
    ShowMessageBox(dispatch::kNothingToArrive);
    return;
  }
  const std::uint32_t recno = board_.recNo();
  TFormHBDayBDEnd dialog(board_, history_, customers_, drivers_, dispatch::BoardDayWindow(settings_, clock_::now()),
                         this);
  if (dialog.exec() == QDialog::Accepted && dialog.takeOffBoard() && board_.go(recno)) {
    takeCurrentOffBoard();
    return;
  }
  reReadAt(recno);
}

void TFormHBDay::driverSms() {
  if (!buttons_["ButtonDriverSms"]->isEnabled()) return;
  TimerPause pause(this);
  TFormHBDayBDCall::Values v;
  if (syncCurrentRow()) {
    const dispatch::BoardRecord order = dispatch::BoardRecord::read(board_);
    v.driver = order.driver;
    v.mobile = order.driverMobile;
    v.garage = order.origin;
    v.type = order.vehicleType;
    v.tonnage = order.tonnage;
    v.text = driverSmsText();
  }
  TFormHBDayBDCall dialog(v, this);
  dialog.exec();
}

void TFormHBDay::takeOffBoard() {
  if (!buttons_["ButtonTakeOff"]->isEnabled()) return;
  TimerPause pause(this);
  if (!syncCurrentRow()) {
    ShowMessageBox(dispatch::kNothingToTakeOff);
    return;
  }
  const std::uint32_t recno = board_.recNo();
  const dispatch::BoardRecord order = dispatch::BoardRecord::read(board_);
  TFormKWDayMagam dialog(order.name, order.info, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (dialog.mode() == "1") {
    if (board_.go(recno)) takeCurrentOffBoard();
    return;
  }
  if (closeBoardRange_)
    closeBoardRange_(dialog.mode(), dialog.fromDate(), dialog.toDate());
  else
    dispatch::CloseBoardRange(folder_, dialog.mode(), dialog.fromDate(), dialog.toDate());
  board_.refresh();
  reReadAt(recno);
}

void TFormHBDay::takeCurrentOffBoard() {
  dispatch::TakeOffBoard(board_);
  reReadAt(board_.recNo());
}
