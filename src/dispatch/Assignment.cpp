// Driver assignment, arrival, cancelling, taking orders off the board and the driver messages: see Assignment.h.
#include "dispatch/Assignment.h"

#include <algorithm>

#include "base/MessageBox.h"
#include "base/dates.h"
#include "base/text.h"
#include "codec/codec.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/BoardMaintenance.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/DriverRecord.h"
#include "dispatch/DriverRules.h"
#include "dispatch/SmsText.h"
#include "xbase/CursorGuard.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace dispatch {
namespace {

// Writes the current row under its lock and commits at once; a failed write leaves the row as it was.
template <class Write>
void writeRow(xb::Table& t, Write&& write) {
  t.edit();
  try {
    write();
    t.post();
  } catch (...) {
    t.cancel();
    throw;
  }
  t.commit();
}

// A board row another workstation has cancelled or closed carries its mark in KWD01 just before it is
// deleted; either way the order has left the board.
bool IsOffBoardMark(const std::string& customerNo) {
  return customerNo == kCancelledMark || customerNo == kClosedMark;
}

std::int64_t notBelowZero(std::int64_t v) { return std::max<std::int64_t>(0, v); }

// What an arrival changes in a run count and an amount total, from the arrived state before and after.
struct TotalsChange {
  std::int64_t runs = 0, amount = 0;
};
TotalsChange totalsChange(bool before, std::int64_t previous, bool now, std::int64_t paid) {
  if (now && !before) return {1, paid};
  if (now && before) return {0, paid - previous};
  if (before) return {-1, -previous};
  return {};
}

}  // namespace

DayWindow BoardDayWindow(const TKWSet& settings, clock_::TimePoint now) {
  const std::string today = DateToText(now);
  return {today + settings.DayStart, NextDayText(today) + settings.DayEnd};
}

std::string DriverChangedElsewhereQuestion(const std::string& orderNo, const std::string& stored,
                                           const std::string& typed) {
  // A driver the other workstation cleared is named as none, so the question never shows a blank name.
  auto named = [](const std::string& name) { return TrimBlanks(name).empty() ? std::string("(없음)") : TrimBlanks(name); };
  const std::string driver = named(typed), other = named(stored);
  return "다른 컴퓨터에서 이 오더(" + TrimBlanks(orderNo) + ")에 기사님을 먼저 지정하였습니다.\r\r"
         "지정된 기사님 : " + other + "\r이 컴퓨터의 기사님 : " + driver + "\r\r" + driver +
         " 기사님으로 바꾸시겠습니까 ?\r\r\"아니오\"를 선택하면 " + other + " 기사님이 그대로 남습니다.";
}

namespace {

// The driver's latest run in the history other than `orderNo`, by departure: the history is walked back in
// departure-date order and stops once the dates fall below the best run found.
std::optional<RunRecord> latestOtherRun(xb::Table& history, const std::string& driver, const std::string& orderNo) {
  xb::CursorGuard keep(history, xb::CursorGuard::Order);
  history.setIndexOrder(kwh::departDate);
  std::optional<RunRecord> best;
  for (history.last(); !history.bof() && history.recNo() != 0; history.prior()) {
    const std::string date = history.getString(kwh::departDate);
    if (best && date < best->departDate) break;
    if (TrimBlanks(history.getString(kwh::driver)) != driver) continue;
    if (TrimBlanks(history.getString(kwh::orderNo)) == TrimBlanks(orderNo)) continue;
    RunRecord run = RunRecord::read(history);
    if (!best || run.departDate + run.departTime > best->departDate + best->departTime) best = std::move(run);
  }
  return best;
}

// A driver whose last run is `order` no longer drives it: the last run and state go back to their latest other
// run (blank when none, the driver waiting); a driver on leave keeps that state.
void backToOtherRun(DriverRecord& d, const BoardRecord& order, const std::optional<RunRecord>& other) {
  if (d.lastDate != order.departDate || d.lastTime != order.departTime) return;
  d.lastDate = other ? other->departDate : "";
  d.lastTime = other ? other->departTime : "";
  d.lastArrival = other ? other->arrivalTime : "";
  if (TrimBlanks(d.status) != kDriverOnLeave) d.status = other && !IsArrived(other->arrivalTime) ? "" : kDriverWaiting;
}

// Frees a driver taken off `order` (see backToOtherRun).
void freeDriver(xb::Table& drivers, xb::Table& history, const std::string& name, const BoardRecord& order) {
  xb::CursorGuard keep(drivers, xb::CursorGuard::Order);
  if (name.empty() || !SeekExact(drivers, DriverRecord::kName, DriverRecord::kName, name)) return;
  const std::optional<RunRecord> other = latestOtherRun(history, name, order.orderNo);
  writeRow(drivers, [&] {
    DriverRecord d = DriverRecord::read(drivers, DriverRecord::Memo::Skip);
    backToOtherRun(d, order, other);
    d.write(drivers);
  });
}

// The departure date of the customer's latest arrived run other than `orderNo`, blank when there is none. Tag
// KWH01 is customer + departure, so the walk goes back from the customer's last run to the first arrived one.
std::string latestCompletedRunDate(xb::Table& history, const std::string& customerNo, const std::string& orderNo) {
  xb::CursorGuard keep(history, xb::CursorGuard::Order);
  history.setIndexOrder(kwh::customerNo);
  std::string key = codec::toCp949(customerNo);
  key.resize(static_cast<std::size_t>(history.field(history.fieldIndex(kwh::customerNo)).width), ' ');
  history.setRangeKeys(key, key + std::string(1, '\xFF'));
  // The guard chooses the tag again only when it changed; a range left on it would bound the caller's walks.
  struct ClearRange {
    xb::Table& t;
    ~ClearRange() {
      try {
        t.clearRange();
      } catch (...) {
      }
    }
  } clear{history};
  const std::string own = TrimBlanks(orderNo);
  for (history.last(); !history.bof() && history.recNo() != 0; history.prior()) {
    if (!own.empty() && TrimBlanks(history.getString(kwh::orderNo)) == own) continue;
    if (IsArrived(history.getString(kwh::arrivalTime))) return history.getString(kwh::departDate);
  }
  return {};
}

// The customer's last completed run KWS06 after a run of `departDate` was counted or taken back. A counted run
// moves it on to its date unless a later run is there already; a run taken back that was the last one moves it
// back to the latest other arrived run in the history (its own run has left the history or stopped being
// arrived by then).
void followLastRun(xb::Table& customers, xb::Table& history, const BoardRecord& order, const TotalsChange& change,
                   bool arrivedNow) {
  const std::string stored = TrimBlanks(customers.getString(kwm::lastRun));
  if (arrivedNow) {
    if (stored < order.departDate) customers.setString(kwm::lastRun, order.departDate);
  } else if (change.runs < 0 && stored == order.departDate) {
    customers.setString(kwm::lastRun, latestCompletedRunDate(history, order.customerNo, order.orderNo));
  }
}

// The board row is locked (edit): its run leaves the history and the customer's figures lose what its arrival
// added. The board row says what the arrival counted (the arrival decides it from that row, under the same
// lock), even when the run row has gone missing or was changed since.
void takeBackRun(xb::Table& board, xb::Table& customers, xb::Table& history, const BoardRecord& order,
                 CancelOutcome& out) {
  if (FindBoardRun(board, history)) {
    history.remove();
    history.commit();
    out.historyRemoved = true;
  }
  out.arrived = IsArrived(order.arrivalTime);
  out.amountTaken = out.arrived ? order.paid.value_or(0) : 0;
  const TotalsChange change = totalsChange(out.arrived, out.amountTaken, false, 0);

  if (out.arrived && FindBoardCustomer(customers, order.customerNo)) {
    writeRow(customers, [&] {
      customers.setInt(kwm::runCount, notBelowZero(customers.getInt(kwm::runCount) + change.runs));
      customers.setInt(kwm::runAmount, notBelowZero(customers.getInt(kwm::runAmount) + change.amount));
      followLastRun(customers, history, order, change, false);
    });
    out.customerUpdated = true;
  }
}

// The board row is locked (edit) and its run has left the history: the driver of the order loses what its
// arrival added to the day's figures, when that arrival counted in the day the driver's figures now hold, and
// stops being on the order when it was their last run.
void takeBackFromDriver(xb::Table& drivers, xb::Table& history, const BoardRecord& order, const DayWindow& window,
                        CancelOutcome& out) {
  const std::string name = TrimBlanks(order.driver);
  xb::CursorGuard keep(drivers, xb::CursorGuard::Order);
  if (name.empty() || !SeekExact(drivers, DriverRecord::kName, DriverRecord::kName, name)) return;
  // The board row says what the arrival counted, even when its run row has gone missing.
  const bool arrived = IsArrived(order.arrivalTime);
  const std::int64_t paid = arrived ? order.paid.value_or(0) : 0;
  const std::optional<RunRecord> other = latestOtherRun(history, name, order.orderNo);
  writeRow(drivers, [&] {
    DriverRecord d = DriverRecord::read(drivers, DriverRecord::Memo::Skip);
    if (arrived && window.contains(order.departDate + order.departTime) && window.contains(d.lastDate + d.lastTime)) {
      d.todayRuns = notBelowZero(d.todayRuns.value_or(0) - 1);
      d.todayPaid = notBelowZero(d.todayPaid.value_or(0) - paid);
      out.driverRunTaken = true;
    }
    backToOtherRun(d, order, other);
    d.write(drivers);
  });
}

}  // namespace

AssignOutcome AssignDriver(xb::Table& board, xb::Table& history, xb::Table& drivers, const Assignment& a,
                           const DayWindow& window) {
  // The row is read again under its lock: another workstation may have cancelled the order, taken it off the
  // board or assigned its own driver since the dialog read it. The lock is let go while the operator reads
  // the question, and the row compared again when it is taken back.
  std::optional<std::string> asRead = a.driverAsRead;
  const std::string typed = TrimBlanks(a.driver);
  BoardRecord order;
  for (;;) {
    board.edit();
    try {
      order = BoardRecord::read(board);
      if (const LeftBoard how = HowLeftBoard(board); how != LeftBoard::No) {
        board.cancel();
        ShowMessageBox(LeftBoardText(order.orderNo, how) + kAssignNotDone);
        return AssignOutcome::LeftBoard;
      }
      const std::string stored = TrimBlanks(order.driver);
      if (asRead && stored != TrimBlanks(*asRead) && stored != typed) {
        board.cancel();
        if (!AskYesNo(DriverChangedElsewhereQuestion(order.orderNo, stored, typed))) return AssignOutcome::KeptElsewhere;
        asRead = stored;
        continue;
      }
      BoardRecord r = order;
      r.driver = a.driver;
      r.planned = a.planned;
      r.driverMobile = a.mobile;
      r.write(board);
      board.post();
    } catch (...) {
      if (board.state() == xb::Table::State::Edit) board.cancel();
      throw;
    }
    board.commit();
    break;
  }
  const std::string departure = order.departDate + order.departTime;
  const std::string& arrival = order.arrivalTime;

  if (FindBoardRun(board, history)) {
    writeRow(history, [&] {
      RunRecord run = RunRecord::read(history);
      run.driver = a.driver;
      run.due = a.planned;
      run.write(history);
    });
  } else {
    ShowDatabaseError(false);
  }

  // The driver the order named before is no longer on it.
  if (const std::string replaced = TrimBlanks(order.driver); !replaced.empty() && replaced != typed)
    freeDriver(drivers, history, replaced, order);

  // The drivers keep their tag once the driver row has been written.
  xb::CursorGuard keep(drivers, xb::CursorGuard::Order);
  if (!SeekExact(drivers, DriverRecord::kName, DriverRecord::kName, a.driver)) return AssignOutcome::Assigned;
  writeRow(drivers, [&] {
    DriverRecord d = DriverRecord::read(drivers, DriverRecord::Memo::Skip);
    const std::string last = d.lastDate + d.lastTime;
    if (!window.contains(last)) {
      d.todayRuns = 0;
      d.todayPaid = 0;
    }
    if (last < departure) {
      d.lastDate = order.departDate;
      d.lastTime = order.departTime;
      d.lastArrival = arrival;
      d.status = IsArrived(arrival) ? kDriverWaiting : "";
    }
    d.write(drivers);
  });
  return AssignOutcome::Assigned;
}

int AssignmentResult(bool driverSms, bool customerSms) {
  return (driverSms ? kAssignDriverSms : 0) + (customerSms ? kAssignCustomerSms : 0);
}

std::optional<TxSMS> AssignmentSms(int result, xb::Table& board, const TKWSet& settings, const BoardDetail& panel) {
  const bool toDriver = result >= kAssignDriverSms && !TrimBlanks(panel.driverMobile).empty();
  const bool toCustomer = result % kAssignDriverSms == kAssignCustomerSms && !TrimBlanks(board.getString(BoardRecord::kMobile)).empty();
  if (!toDriver && !toCustomer) return std::nullopt;
  // The customer's part is the board's own customer SMS; the driver goes before it.
  TxSMS request = CustomerSmsRequest(board, settings, panel);
  if (!toDriver) return request;
  const SmsOrder order = ReadSmsOrder(board);
  SmsRecipient driver;
  driver.name = panel.driver;
  driver.phone = panel.driverMobile;
  driver.text = DriverSmsText(settings, order, panel);
  driver.sender = TextWidth(TrimBlanks(panel.mobile)) >= 10 ? panel.mobile : panel.phone;
  request.recipient2 = toCustomer ? request.recipient1 : SmsRecipient{};
  request.recipient1 = driver;
  return request;
}

std::string ElapsedTime(std::string_view departure, std::string_view arrival) {
  // A time needs its four digits; "  :  " or a blank box would otherwise read as noon.
  auto blank = [](std::string_view t) { return DigitsOnly(std::string(t), false).size() < 3; };
  if (blank(departure) || blank(arrival)) return {};
  // The mask leaves " 9:30" for a one-digit hour, which reads as nine only with its zero.
  auto zeroed = [](std::string_view t) {
    std::string s(t);
    std::replace(s.begin(), s.end(), ' ', '0');
    return s;
  };
  return TimeDiff(zeroed(departure), zeroed(arrival)).substr(0, 5);
}

bool RecordArrival(xb::Table& board, xb::Table& history, xb::Table& customers, xb::Table& drivers,
                   const Arrival& arrival, const DayWindow& window) {
  // The board row is locked and read afresh, and held until every figure of the arrival is written: another
  // workstation may have recorded the same arrival, changed its amount or cancelled the order since this one
  // read the row, and a cancel taking the row between the board's write and the figures' would take back a run
  // not counted yet. What the arrival adds is decided from the row as it stands under the lock; the board row
  // says what an earlier arrival counted, even when its run row has gone missing.
  bool runMissing = false, customerMissing = false;
  board.edit();
  try {
    const BoardRecord order = BoardRecord::read(board);
    if (board.isDeleted() || IsOffBoardMark(order.customerNo)) {
      board.cancel();
      ShowMessageBox(kOrderLeftBoard);
      return false;
    }
    const bool before = IsArrived(order.arrivalTime);
    const std::int64_t previous = before ? order.paid.value_or(0) : 0;
    const bool now = IsArrived(arrival.time);
    const TotalsChange change = totalsChange(before, previous, now, arrival.paid);
    const std::string departure = order.departDate + order.departTime;

    if (FindBoardRun(board, history)) {
      writeRow(history, [&] {
        RunRecord run = RunRecord::read(history);
        run.arrivalTime = arrival.time;
        run.elapsed = arrival.elapsed;
        run.paid = arrival.paid;
        run.write(history);
      });
    } else {
      runMissing = true;
    }

    {
      // The drivers keep their tag once the driver row has been written.
      xb::CursorGuard keep(drivers, xb::CursorGuard::Order);
      if (SeekExact(drivers, DriverRecord::kName, DriverRecord::kName, TrimBlanks(order.driver))) {
        writeRow(drivers, [&] {
          DriverRecord d = DriverRecord::read(drivers, DriverRecord::Memo::Skip);
          // The last run's arrival and the state are this order's only while it is the driver's last run: an
          // earlier order arriving late leaves a driver on a later run on the road.
          if (d.lastDate + d.lastTime <= departure) {
            d.lastDate = order.departDate;
            d.lastTime = order.departTime;
            d.lastArrival = arrival.time;
            if (TrimBlanks(d.status) != kDriverOnLeave) d.status = now ? kDriverWaiting : "";
          }
          // The day's figures count the order when it departs in the day they hold, as its cancel takes it back.
          if (window.contains(departure) && window.contains(d.lastDate + d.lastTime)) {
            d.todayRuns = notBelowZero(d.todayRuns.value_or(0) + change.runs);
            d.todayPaid = notBelowZero(d.todayPaid.value_or(0) + change.amount);
          }
          d.write(drivers);
        });
      }
    }

    if (FindBoardCustomer(customers, order.customerNo)) {
      writeRow(customers, [&] {
        customers.setInt(kwm::runCount, notBelowZero(customers.getInt(kwm::runCount) + change.runs));
        customers.setInt(kwm::runAmount, notBelowZero(customers.getInt(kwm::runAmount) + change.amount));
        followLastRun(customers, history, order, change, now);
      });
    } else {
      customerMissing = true;
    }

    BoardRecord r = order;
    r.arrivalTime = arrival.time;
    r.elapsed = arrival.elapsed;
    r.paid = arrival.paid;
    r.write(board);
    board.post();
  } catch (...) {
    if (board.state() == xb::Table::State::Edit) board.cancel();
    throw;
  }
  board.commit();
  // Told once the row is let go, so no other workstation waits while the operator reads.
  if (runMissing) ShowDatabaseError(false);
  if (customerMissing) ShowDatabaseError(false);
  return true;
}

CancelOutcome CancelOrder(xb::Table& board, xb::Table& customers, xb::Table& history, xb::Table& drivers,
                          const DayWindow& window) {
  CancelOutcome out;
  // The row is read again under its lock, which is held until it carries the cancel mark: another workstation
  // may have cancelled the order or closed it off the board since this one read it, and a closed order's
  // finished run and totals must stay. Its arrival waits for the lock and then finds the mark.
  board.edit();
  try {
    if (const LeftBoard how = HowLeftBoard(board); how != LeftBoard::No) {
      const std::string orderNo = board.getString(BoardRecord::kOrderNo);
      board.cancel();
      out.refused = true;
      ShowMessageBox(LeftBoardText(orderNo, how) + kCancelNotDone);
      return out;
    }
    const BoardRecord order = BoardRecord::read(board);
    takeBackRun(board, customers, history, order, out);
    takeBackFromDriver(drivers, history, order, window, out);
    BoardRecord r = order;
    r.customerNo = kCancelledMark;
    r.write(board);
    board.post();
  } catch (...) {
    if (board.state() == xb::Table::State::Edit) board.cancel();
    throw;
  }
  board.commit();
  board.remove();
  board.commit();
  return out;
}

void TakeOffBoard(xb::Table& board) {
  writeRow(board, [&] {
    BoardRecord r = BoardRecord::read(board);
    r.customerNo = kClosedMark;
    r.write(board);
  });
  board.remove();
  board.commit();
}

std::string DriverGroupFilter(const std::optional<std::string>& garage, const std::optional<std::string>& type,
                              const std::optional<std::string>& tonnage) {
  std::string filter = std::string("KWN10 <> ") + xb::quote(kDriverOnLeave);
  const std::pair<const char*, const std::optional<std::string>*> parts[] = {
      {DriverRecord::kGarage, &garage}, {DriverRecord::kVehicle, &type}, {DriverRecord::kTonnage, &tonnage}};
  for (const auto& [field, value] : parts)
    if (*value) filter += std::string(" .and. ") + field + " == " + xb::quote(TrimBlanks(**value));
  return filter;
}

TxSMS SingleDriverSms(const std::string& name, const std::string& mobile, const std::string& text) {
  TxSMS request;
  request.mode = "P";
  request.recipient1 = {name, mobile, text, {}};
  return request;
}

TxSMS DriverGroupSms(xb::Table& drivers, const std::string& text) {
  TxSMS request;
  request.mode = "A";
  request.dataSet = &drivers;
  request.keyField = DriverRecord::kNumber;
  request.nameField = DriverRecord::kName;
  request.mobileField = DriverRecord::kMobile;
  request.recipient1.text = text;
  return request;
}

}  // namespace dispatch
