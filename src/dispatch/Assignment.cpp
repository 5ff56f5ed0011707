// Driver assignment, arrival, taking orders off the board and the driver messages: see Assignment.h.
#include "dispatch/Assignment.h"

#include <algorithm>

#include "base/MessageBox.h"
#include "base/dates.h"
#include "base/text.h"
#include "dispatch/BoardMaintenance.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/DriverRules.h"
#include "dispatch/SmsText.h"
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

// Puts the data set's tag back when the driver row has been written.
class KeepTag {
public:
  explicit KeepTag(xb::Table& t) : t_(t), tag_(t.indexOrder()), name_(tag_ ? t.indexOrderName() : std::string()) {}
  ~KeepTag() {
    try {
      if (tag_) t_.setIndexOrder(name_);
      else t_.setIndexOrder(0);
    } catch (...) {
    }
  }
  KeepTag(const KeepTag&) = delete;
  KeepTag& operator=(const KeepTag&) = delete;

private:
  xb::Table& t_;
  int tag_;
  std::string name_;
};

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

void AssignDriver(xb::Table& board, xb::Table& history, xb::Table& drivers, const Assignment& a,
                  const DayWindow& window) {
  const std::string departure = board.getString("KWD04") + board.getString("KWD05");
  const std::string arrival = board.getString("KWD07");

  writeRow(board, [&] {
    board.setString("KWD10", a.driver);
    board.setInt("KWD14", a.planned);
    board.setString("KWD18", a.mobile);
  });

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

  KeepTag keep(drivers);
  if (!SeekExact(drivers, "KWN03", "KWN03", a.driver)) return;
  writeRow(drivers, [&] {
    const std::string last = drivers.getString("KWN21") + drivers.getString("KWN22");
    if (!window.contains(last)) {
      drivers.setInt("KWN11", 0);
      drivers.setInt("KWN12", 0);
    }
    if (last < departure) {
      drivers.setString("KWN21", board.getString("KWD04"));
      drivers.setString("KWN22", board.getString("KWD05"));
      drivers.setString("KWN23", arrival);
      drivers.setString("KWN10", IsArrived(arrival) ? kDriverWaiting : "");
    }
  });
}

int AssignmentResult(bool driverSms, bool customerSms) {
  return (driverSms ? kAssignDriverSms : 0) + (customerSms ? kAssignCustomerSms : 0);
}

std::optional<TxSMS> AssignmentSms(int result, xb::Table& board, const TKWSet& settings, const BoardDetail& panel) {
  const bool toDriver = result >= kAssignDriverSms && !TrimBlanks(panel.driverMobile).empty();
  const bool toCustomer = result % kAssignDriverSms == kAssignCustomerSms && !TrimBlanks(board.getString("KWD12")).empty();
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

void RecordArrival(xb::Table& board, xb::Table& history, xb::Table& customers, xb::Table& drivers,
                   const Arrival& arrival, const DayWindow& window) {
  // The board row says what the earlier arrival counted, even when its run row has gone missing.
  const bool before = IsArrived(board.getString("KWD07"));
  const std::int64_t previous = before ? board.getInt("KWD17") : 0;
  const bool now = IsArrived(arrival.time);
  const TotalsChange change = totalsChange(before, previous, now, arrival.paid);
  const std::string departDate = board.getString("KWD04");
  const std::string driverName = TrimBlanks(board.getString("KWD10"));
  const std::string customerNo = board.getString("KWD01");

  writeRow(board, [&] {
    board.setString("KWD07", arrival.time);
    board.setString("KWD09", arrival.elapsed);
    board.setInt("KWD17", arrival.paid);
  });

  if (FindBoardRun(board, history)) {
    writeRow(history, [&] {
      RunRecord run = RunRecord::read(history);
      run.arrivalTime = arrival.time;
      run.elapsed = arrival.elapsed;
      run.paid = arrival.paid;
      run.write(history);
    });
  } else {
    ShowDatabaseError(false);
  }

  {
    KeepTag keep(drivers);
    if (SeekExact(drivers, "KWN03", "KWN03", driverName)) {
      writeRow(drivers, [&] {
        drivers.setString("KWN23", arrival.time);
        if (now) drivers.setString("KWN10", kDriverWaiting);
        if (window.contains(drivers.getString("KWN21") + drivers.getString("KWN22"))) {
          drivers.setInt("KWN11", notBelowZero(drivers.getInt("KWN11") + change.runs));
          drivers.setInt("KWN12", notBelowZero(drivers.getInt("KWN12") + change.amount));
        }
      });
    }
  }

  if (FindBoardCustomer(customers, customerNo)) {
    writeRow(customers, [&] {
      if (now) customers.setString("KWS06", departDate);
      customers.setInt("KWS07", notBelowZero(customers.getInt("KWS07") + change.runs));
      customers.setInt("KWS08", notBelowZero(customers.getInt("KWS08") + change.amount));
    });
  } else {
    ShowDatabaseError(false);
  }
}

void TakeOffBoard(xb::Table& board) {
  writeRow(board, [&] { board.setString("KWD01", kClosedMark); });
  board.remove();
  board.commit();
}

std::string DriverGroupFilter(const std::optional<std::string>& garage, const std::optional<std::string>& type,
                              const std::optional<std::string>& tonnage) {
  std::string filter = std::string("KWN10 <> ") + xb::quote(kDriverOnLeave);
  const std::pair<const char*, const std::optional<std::string>*> parts[] = {
      {"KWN04", &garage}, {"KWN05", &type}, {"KWN08", &tonnage}};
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
  request.keyField = "KWN01";
  request.nameField = "KWN03";
  request.mobileField = "KWN06";
  request.recipient1.text = text;
  return request;
}

}  // namespace dispatch
