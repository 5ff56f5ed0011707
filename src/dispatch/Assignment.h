// The steps of an order after it is taken, without windows: assigning a driver, recording the arrival,
// cancelling the order, taking the order off the board, the SMS requests that go with them, and the driver day window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/sms.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/BoardSettings.h"
#include "dispatch/RunRecord.h"

namespace xb {
class Table;
}

namespace dispatch {

// The span of one working day: a driver's last run (KWN21 + KWN22 joined) counts for today when it lies
// between `start` and `end` as text. Today's date + DayStart to tomorrow's date + DayEnd.
struct DayWindow {
  std::string start, end;
  bool contains(std::string_view dateTime) const { return dateTime >= start && dateTime <= end; }
};
DayWindow BoardDayWindow(const TKWSet& settings, clock_::TimePoint now);

// ---- Driver assignment ---------------------------------------------------------------------------------

struct Assignment {
  std::string driver;          // the name box as typed
  std::int64_t planned = 0;    // planned payment KWD14
  std::string mobile;          // the driver's mobile KWD18
  // The driver the board row named when the dialog read it. When the row names another one at the save,
  // another workstation assigned that driver meanwhile; without a value nothing is compared.
  std::optional<std::string> driverAsRead;
};

enum class AssignOutcome {
  Assigned,
  LeftBoard,      // the order had left the board: refused with its message, nothing written
  KeptElsewhere,  // the operator kept the driver another workstation assigned: nothing written
};

// Writes the assignment on the board's current row and its run (KWH10, KWH14; KWH77 := KWH04), and
// brings the driver's last run and state up to date: the driver is found by the whole name, a day run
// outside `window` starts a new day (KWN11, KWN12 := 0), and a later departure than the recorded one
// becomes the last run (KWN21-KWN23; KWN10 "대기" when the order has arrived, empty while it is on the
// road). A missing run shows the database-failure message and the other writes still happen. The driver
// table's tag is put back. Each row is locked while written and committed at once.
// The board row is read again under its lock first. An order another workstation cancelled or took off the
// board is refused (LeftBoardText and kAssignNotDone) with nothing written. A row naming another driver than
// `a.driverAsRead` (and than the one typed) was assigned elsewhere meanwhile: DriverChangedElsewhereQuestion
// is asked with the row let go, and no keeps it. A driver the order no longer names is freed when this order
// is their last run: their last run and state become those of their latest other run in the history (none:
// blank), so the board does not keep them on a truck they are not driving.
AssignOutcome AssignDriver(xb::Table& board, xb::Table& history, xb::Table& drivers, const Assignment& a,
                           const DayWindow& window);

// The question of an assignment that found order `orderNo` given driver `stored` by another workstation.
std::string DriverChangedElsewhereQuestion(const std::string& orderNo, const std::string& stored,
                                           const std::string& typed);
inline constexpr const char* kAssignNotDone = "\r\r기사님을 지정하지 않았습니다.";

// What the board sends after an assignment: 100 for the driver SMS plus 1 for the customer's.
inline constexpr int kAssignDriverSms = 100;
inline constexpr int kAssignCustomerSms = 1;
int AssignmentResult(bool driverSms, bool customerSms);

// The SMS of an assignment's result on the board's current row, with the panel as refilled after it: the
// driver (sender: the customer's mobile when it has 10 or more characters, else the telephone) and then
// the customer (sender KWD18 when KWS_GPhoneOK is "Y"), each only when wanted and when their mobile is not
// blank. Nothing (no request) when no one is left.
std::optional<TxSMS> AssignmentSms(int result, xb::Table& board, const TKWSet& settings, const BoardDetail& panel);

// ---- Arrival -------------------------------------------------------------------------------------------

struct Arrival {
  std::string time;          // arrival KWD07 "HH:MM"; blank (or "  :  ") clears the arrival
  std::string elapsed;       // KWD09
  std::int64_t paid = 0;     // amount paid KWD17
};

// The elapsed time "HH:MM" from departure to arrival (across midnight when the arrival is earlier); blank
// when either time is blank.
std::string ElapsedTime(std::string_view departure, std::string_view arrival);

// Records the arrival on the board's current row and its run (KWH07, KWH09, KWH17; KWH19 "완료" while
// arrived; KWH77 := KWH04), the driver's last arrival and state, and the figures of the driver's day and of the
// customer. The board row is locked and read afresh first and held until every figure is written, so a cancel
// or arrival from another workstation comes wholly before or after this one. The figures follow the arrived
// state as the board row has it under its lock: becoming arrived adds one run and the amount paid, staying
// arrived adds the difference to the previous amount, clearing the arrival takes back one run and the previous
// amount; they never drop below zero. The driver's day counts the order when it departs inside `window` and the
// driver's last run lies there too; the driver's last arrival (KWN23) and state are written only while this
// order is the driver's last run, and a driver on leave stays on leave. The customer's last completed run
// (KWS06) moves on to the departure date unless a later one is there, and a cleared arrival of that run moves
// it back to the latest other arrived run. An order that has left the board since it was read (cancelled,
// closed, deleted) is refused with kOrderLeftBoard and nothing is written: false then. A missing run or
// customer shows the database-failure message once the row is let go, and the other writes still happen.
bool RecordArrival(xb::Table& board, xb::Table& history, xb::Table& customers, xb::Table& drivers,
                   const Arrival& arrival, const DayWindow& window);

// ---- Cancelling an order -------------------------------------------------------------------------------

// Cancels the board's current order: deletes its run from the history, takes back from the customer's figures
// what the arrival added to them (one run and the amount paid, as the board row under its lock says the arrival
// counted; never below zero; the last completed run KWS06, when it was this order's date, goes back to the
// customer's latest other arrived run, blank when none), gives the driver back what the order took, marks the
// board row "*접수취소*" and deletes it. The run is found by its order number (a live KWH00 row of this
// customer); only an order without a number falls back to customer + departure date + time. An arrived order's
// run and amount leave the driver's day figures (KWN11, KWN12) when they counted in the day those figures hold
// (the order and the driver's last run both inside `window`); an order that was the driver's last run no longer
// is: the last run and state become those of the driver's latest other run (none: blank, 대기), as for a driver
// replaced on an order. The board row is locked and read afresh first and stays locked until it is marked, so
// that no other workstation's arrival or cancel comes in between: an order another workstation has cancelled or
// taken off the board since this one read it is refused with the left-board message ending kCancelNotDone, and
// nothing is written (its finished run stays in the history). Each other write locks its row and is committed
// at once. The data sets' orders are changed; the board stays on the row after the cancelled one.
CancelOutcome CancelOrder(xb::Table& board, xb::Table& customers, xb::Table& history, xb::Table& drivers,
                          const DayWindow& window);

// ---- Off the board -------------------------------------------------------------------------------------

// Takes the board's current order off the board: KWD01 "*자료마감*", then the row is deleted; its run
// stays. The data set is left on the next row.
void TakeOffBoard(xb::Table& board);

// ---- Driver messages -----------------------------------------------------------------------------------

// The filter of the group send: drivers not on leave, and for each given text the garage KWN04, vehicle
// type KWN05 or tonnage KWN08 equal to it (trimmed, quoted). No text given: every driver not on leave.
std::string DriverGroupFilter(const std::optional<std::string>& garage, const std::optional<std::string>& type,
                              const std::optional<std::string>& tonnage);

// One driver: mode "P" with the name, mobile and text.
TxSMS SingleDriverSms(const std::string& name, const std::string& mobile, const std::string& text);

// Every row `drivers` lets through (its filter set by the caller): mode "A" over KWN01, KWN03 and KWN06, the
// text for every driver in recipient1.text.
TxSMS DriverGroupSms(xb::Table& drivers, const std::string& text);

// The messages of these steps.
inline constexpr const char* kNothingToAssign = "기사님을 지정할 접수자료가 없습니다.\r확인 후 다시 작업바랍니다.";
inline constexpr const char* kOrderLeftBoard =
    "기존 접수했던 자료가 없어서 도착처리를 하지 않았습니다.\r\r다른 컴퓨터에서 접수를 취소하였거나 마감하여\r"
    "배차판에서 빠진 오더입니다.";
inline constexpr const char* kNothingToArrive = "도착처리할 접수자료가 없습니다.\r확인 후 다시 작업바랍니다.";
inline constexpr const char* kNothingToTakeOff =
    "화면에서 지울 운행일보내역이 없습니다. 화면상에서 지우길 원하는\r자료위치를 정확히 지정하거나 자료가 "
    "존재하는지 확인하십시오\r\r";
inline constexpr const char* kNoDriverMobile = "기사님의 휴대폰번호가 없으므로\r문자메시지 전송이 불가능합니다.";
inline constexpr const char* kDriverWaiting = "대기";

}  // namespace dispatch
