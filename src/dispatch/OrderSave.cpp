// The order save and the numbering of orders and new customers.
//
// Numbers are chosen by testing candidates against the live rows, so two workstations choosing at the same
// moment would both find the same candidate free. Every save that chooses a number therefore holds the
// numbering lock on the run history from the choice until the row that takes the number is committed: the
// customer row for a customer number, the board and run-history rows for an order number. The memo and
// everything after the run are written without it. A candidate held by a live board row is skipped too, so
// a board row whose history row could not be written never shares its number.
#include "dispatch/OrderSave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/text.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Error.h"
#include "xbase/Lock.h"

namespace fs = std::filesystem;

namespace dispatch {
namespace {

constexpr int kMaxCustomerCandidates = 10;
constexpr int kMaxOrderCollisions = 1000;
constexpr int kLastSerial = 9999;

std::string trimmed(std::string_view s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

std::string todayYYMMDD() {
  const auto c = clock_::toCivil(clock_::now());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", c.year % 100, c.month, c.day);
  return buf;
}

// Puts a data set back in the order its owner had chosen when this scope ends.
class OrderKeeper {
public:
  explicit OrderKeeper(xb::Table& t) : table_(t), tag_(t.indexOrder()) {}
  ~OrderKeeper() {
    try {
      if (table_.isOpen() && table_.state() == xb::Table::State::Browse && table_.indexOrder() != tag_)
        table_.setIndexOrder(tag_);
    } catch (...) {
      // The owner's order is a convenience; the save's own outcome matters more.
    }
  }
  OrderKeeper(const OrderKeeper&) = delete;
  OrderKeeper& operator=(const OrderKeeper&) = delete;

private:
  xb::Table& table_;
  int tag_;
};

// A live row whose field `field` holds exactly `value` (trimmed), found under tag `tag`; the data set stays on it.
bool seekExact(xb::Table& t, std::string_view tag, std::string_view field, const std::string& value) {
  t.setIndexOrder(tag);
  const std::string want = trimmed(value);
  if (want.empty()) return false;
  if (!t.seek(value)) return false;
  // seek() matches a key that merely begins with the text; step over such neighbours.
  for (; !t.eof(); t.next()) {
    const std::string have = trimmed(t.getString(field));
    if (have == want) return true;
    if (have.compare(0, want.size(), want) != 0) return false;
  }
  return false;
}

bool liveHistoryRowHolds(xb::Table& history, const std::string& number) {
  return seekExact(history, "KWH00", "KWH00", number);
}

// A stop of the save: the message shown to the operator; nothing after it is written.
struct Stop {
  std::string message;
};

void writeCustomer(xb::Table& customers, const std::string& number, const OrderFormValues& v, bool newRow) {
  const bool storedRoadName = trimmed(customers.getString("QMM80")) == "Y";
  customers.setString("QMM05", number);
  customers.setString("QMM01", v.name);
  customers.setString("QMM02", v.info);
  customers.setString("QMM04", v.category);
  customers.setString("QMM07", v.registered);
  customers.setString("QMM12", v.mobile);
  customers.setString("QMM27", v.phone);
  customers.setString("QMM28", v.phone1);
  customers.setString("QMM34", v.phone2);
  customers.setString("QMM35", v.phone3);
  // The mailing flag is the customer's choice, kept in the customer register; a new customer starts with it on.
  if (newRow) customers.setString("QMM39", "2");
  CustomerKeyFields keys{v.registered, v.name,  v.info,  v.mobile, v.phone,    v.phone1,
                         v.phone2,     v.phone3, v.note1, v.note2,  v.district, v.addressDetail};
  customers.setString("QMM55", BuildQMM55(keys));
  customers.setString("QMM56", BuildQMM56(keys));
  customers.setString("QMM66", BuildQMM66(keys));
  customers.setString("KWM01", v.note1);
  customers.setString("KWM02", v.note2);
  customers.setString("KWM05", v.memberNo);
  // QMM21-QMM23 always hold the address shown; when the kind of address changes, the one replaced is kept
  // in QMM81-QMM83 so that the "도로명" toggle can show it again.
  if (v.roadName != storedRoadName) {
    customers.setString("QMM81", customers.getString("QMM21"));
    customers.setString("QMM82", customers.getString("QMM22"));
    customers.setString("QMM83", customers.getString("QMM23"));
  }
  customers.setString("QMM80", v.roadName ? "Y" : "N");
  customers.setString("QMM21", v.postCode);
  customers.setString("QMM22", v.district);
  customers.setString("QMM23", v.addressDetail);
}

void writeOrderFields(xb::Table& t, char prefix, const std::string& customerNo, const OrderFormValues& v) {
  auto f = [&](const char* num) { return std::string(1, 'K') + 'W' + prefix + num; };
  t.setString(f("01"), customerNo);
  t.setString(f("02"), v.name);
  t.setString(f("03"), v.info);
  t.setString(f("04"), v.departDate);
  t.setString(f("05"), v.departTime);
  t.setString(f("06"), v.origin);
  t.setString(f("08"), v.destination);
  t.setInt(f("11"), StrToIntSafe(v.fare));
  t.setString(f("12"), v.mobile);
  t.setString(f("13"), v.cargo);
  t.setString(f("15"), v.receivedTime);
  t.setString(f("16"), v.receivedDate);
  t.setString(f("41"), v.arrivalDue);
  t.setString(f("42"), v.vehicleType);
  t.setString(f("43"), v.tonnage);
}

void learnFare(xb::Table& fares, const std::string& from, const std::string& to, std::int64_t fare,
               const std::string& isKnow) {
  const std::string key = RouteFareKey(from, to);
  fares.setIndexOrder("KWA12");
  if (!fares.seek(key)) return;
  if (trimmed(fares.getString("KWA12")) != from || trimmed(fares.getString("KWA22")) != to) return;
  if (isKnow == "2" && fares.getInt("KWA05") != 0) return;
  fares.edit();
  fares.setInt("KWA05", fare);
  fares.post();
  fares.commit();
}

void markCallLog(const fs::path& folder, const std::string& serial, const std::string& customerNo,
                 const OrderFormValues& v, std::chrono::milliseconds lockWait) {
  xb::Table calls;
  OpenCallLogTable(folder, calls, false);
  calls.setLockWait(lockWait);
  if (!seekExact(calls, "CIDSNUM", "CIDSNUM", serial)) return;
  calls.edit();
  calls.setString("CIDSERI", customerNo);
  calls.setString("CIDNAME", v.name);
  calls.setString("CIDMODE", "P");
  calls.setString("CIDADDR", trimmed(v.origin) + "▷" + trimmed(v.destination));
  calls.post();
  calls.commit();
  calls.close();
}

std::vector<std::string> memoLines(const std::string& memo) {
  std::vector<std::string> lines;
  if (memo.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = memo.find('\n', start);
    std::string line = memo.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Which part of the order had been stored when a table failure struck, for the operator's message.
enum class Stage { BeforeBoard, History, Stored, Fare, CallLog };

std::string failureText(Stage stage, const std::string& orderNo, const std::string& cause) {
  switch (stage) {
    case Stage::BeforeBoard:
      return "접수내역을 저장하지 못했습니다.\r화면의 내용을 확인후 다시 저장하세요.\r\r" + cause;
    case Stage::History:
      return "오더(" + orderNo + ")는 배차판에 저장되었으나 운행내역에는 저장되지 못했습니다.\r"
             "배차판에서 이 오더를 [접수내용변경]으로 열어 다시 저장하세요.\r\r" + cause;
    case Stage::Stored:
      return "오더(" + orderNo + ")는 저장되었으나 디스크에 기록을 마치는 중에 오류가 발생하였습니다.\r\r" + cause;
    case Stage::Fare:
      return "오더(" + orderNo + ")는 저장되었으나 운행요금을 학습하는 중에 오류가 발생하였습니다.\r\r" + cause;
    case Stage::CallLog:
      return "오더(" + orderNo + ")는 저장되었으나 수신내역에 표시하는 중에 오류가 발생하였습니다.\r\r" + cause;
  }
  return cause;
}

void cancelPending(xb::Table& t) {
  try {
    if (t.isOpen() && (t.state() == xb::Table::State::Edit || t.state() == xb::Table::State::Append)) t.cancel();
  } catch (...) {
    // Cancelling only lets go of the row; the failure being reported is the one that matters.
  }
}

}  // namespace

NumberingLock::NumberingLock(const fs::path& historyFile, std::chrono::milliseconds wait) {
  fd_ = ::open(historyFile.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0)
    throw OrderSaveError("접수번호를 부여할 수 없습니다: " + historyFile.string() +
                         "\r자료폴더의 운행내역 파일에 쓸 수 있는지 확인하세요.");
  if (!xb::lockRange(fd_, xb::kSectionLock, 1, xb::LockKind::Write, wait)) {
    ::close(fd_);
    fd_ = -1;
    throw OrderSaveError("다른 컴퓨터에서 번호를 부여하는 중이라 저장하지 못했습니다.\r잠시후 다시 저장하세요.");
  }
}

NumberingLock::~NumberingLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor lets go of its lock
}

void AdoptStoredRows(OrderFormMode& mode, const OrderSaveResult& stored) {
  if (!stored.customerNo.empty()) {
    mode.NewCustomer = false;
    mode.CustomerNo = stored.customerNo;
  }
  if (!stored.orderNo.empty() && stored.boardRecord != 0) {
    mode.NewOrder = false;
    mode.OrderNo = stored.orderNo;
    mode.boardRecord = stored.boardRecord;
  }
}

OrderNumber NextOrderNumber(xb::Table& history, xb::Table* board) {
  OrderKeeper keepHistory(history);
  std::optional<OrderKeeper> keepBoard;
  if (board) keepBoard.emplace(*board);
  history.refresh();
  if (board) board->refresh();

  const std::string today = todayYYMMDD();
  history.setIndexOrder("KWH00");
  history.last();
  const std::string last = history.recNo() == 0 ? today + "-0000" : trimmed(history.getString("KWH00"));
  std::int64_t serial = 1;
  if (last.compare(0, 6, today) == 0 && last.size() >= 7) serial = StrToIntSafe(last.substr(7, 4)) + 1;

  auto candidateOf = [&](std::int64_t s) { return today + "-" + IntToStrPad(s, 4, '0'); };
  int collisions = 0;
  for (;;) {
    const std::string candidate = candidateOf(std::min<std::int64_t>(serial, kLastSerial));
    const bool taken = serial > kLastSerial || liveHistoryRowHolds(history, candidate) ||
                       (board && seekExact(*board, "KWD00", "KWD00", candidate));
    if (!taken) return {candidate, {}};
    if (++collisions >= kMaxOrderCollisions || serial > kLastSerial)
      return {{},
              "접수번호(" + candidate + ") 부여에 문제가 발생하였습니다.\r\r"
              "프로그램 공급처의 고객지원센터로 문의하시기 바랍니다."};
    ++serial;
  }
}

OrderSaveResult SaveOrder(OrderTables& tables, const OrderFormMode& mode, const OrderFormValues& values,
                          const TKWSet& settings, std::chrono::milliseconds lockWait) {
  OrderSaveResult result;
  xb::Table& customers = tables.customers;
  xb::Table& board = tables.board;
  xb::Table& history = tables.history;
  OrderKeeper keepCustomers(customers), keepBoard(board), keepFares(tables.fares), keepHistory(history);

  // The board row to rewrite; when it has gone since the form loaded (another workstation cancelled the
  // order or took it off the board), the order is saved as a new one rather than into a deleted row.
  bool newOrder = mode.NewOrder;
  // A board row without a number (written by hand or by an older program) is numbered now; its run is
  // appended, never sought by a blank number, which would take some other numberless run for it.
  bool numberless = false;
  if (!newOrder) {
    board.refresh();
    const bool stillThere =
        (mode.boardRecord != 0 && board.go(mode.boardRecord) &&
         trimmed(board.getString("KWD00")) == trimmed(mode.OrderNo)) ||
        seekExact(board, "KWD00", "KWD00", mode.OrderNo);
    if (stillThere) {
      result.boardRecord = board.recNo();
      numberless = trimmed(board.getString("KWD00")).empty();
    } else {
      newOrder = true;
      result.messages.push_back("기존 접수했던 자료가 없어서 신규주문으로 넘어갑니다");
    }
  }

  Stage stage = Stage::BeforeBoard;
  try {
    std::optional<NumberingLock> numbering;
    if (mode.NewCustomer) numbering.emplace(history.path(), lockWait);

    // 1. The customer number.
    const std::string typed = RightAlignNumber(values.customerNo);
    std::string number = typed;
    customers.refresh();
    if (mode.NewCustomer) {
      if (trimmed(typed).empty()) number = NextCustomerNumber(customers);
      int tries = 1;
      while (seekExact(customers, "QMM05", "QMM05", number)) {
        if (++tries > kMaxCustomerCandidates)
          throw Stop{"관리번호가 이미 존재하여\r\r다음번호를 부여하려고 하였으나 문제가 발생하였습니다."};
        number = RightAlignNumber(IncNumberText(trimmed(number)));
      }
      if (number != typed && !trimmed(typed).empty())
        result.messages.push_back("관리번호(" + trimmed(typed) + ")가 이미 존재하여.\r\r다음번호(" + trimmed(number) +
                                  ")를 자동으로 부여하였습니다.");
      customers.append();
    } else {
      if (!seekExact(customers, "QMM05", "QMM05", number))
        throw Stop{"해당 관리번호의 고객자료가 존재하지않습니다.\r\r자료상의 결함이 생겼으므로 확인후 다시 작업바랍니다.\r"};
      customers.edit();
    }

    // 2. The customer row.
    try {
      writeCustomer(customers, number, values, mode.NewCustomer);
      customers.post();
    } catch (...) {
      cancelPending(customers);
      throw;
    }
    // A post that returned has stored the row, whatever the commit after it says.
    result.customerNo = number;
    customers.commit();
    numbering.reset();

    // 3. The memo. The form always shows the customer's memo file, so a memo the operator emptied removes
    // the file instead of letting the old text come back at the next order.
    SaveEditedMemo(memoLines(values.memo), MemoFilePath(tables.dataFolder, kCustomerMemoPrefix, number));

    // 4. The order number.
    std::string orderNo;
    if (newOrder || numberless) {
      numbering.emplace(history.path(), lockWait);
      OrderNumber next = NextOrderNumber(history, &board);
      if (next.number.empty()) throw Stop{next.stopMessage};
      orderNo = next.number;
    } else {
      board.go(result.boardRecord);
      orderNo = trimmed(board.getString("KWD00"));
    }

    // 5. The board row.
    try {
      if (newOrder) {
        board.append();
        board.setString("KWD00", orderNo);
      } else {
        if (!board.go(result.boardRecord)) throw xb::Error("배차판의 오더(" + orderNo + ")가 삭제되었습니다.");
        board.edit();
        if (numberless) board.setString("KWD00", orderNo);
      }
      writeOrderFields(board, 'D', number, values);
      board.setInt("KWD36", StrToIntSafe(values.baseFare));
      board.setInt("KWD37", StrToIntSafe(values.extraFare));
      board.setString("KWD19", values.reservation ? "예약" : "");
      if (!trimmed(mode.CallSerial).empty()) board.setString("KWD78", mode.CallSerial);
      board.post();
    } catch (...) {
      cancelPending(board);
      throw;
    }
    result.boardRecord = board.recNo();
    result.orderNo = orderNo;
    result.newOrder = newOrder;
    stage = Stage::History;
    board.commit();

    // 6. The run-history row, found again by the order's number.
    try {
      if (!newOrder && !numberless && liveHistoryRowHolds(history, orderNo))
        history.edit();
      else
        history.append();
      history.setString("KWH00", orderNo);
      writeOrderFields(history, 'H', number, values);
      // The period reports select runs on KWH77: it follows the departure date on every write.
      history.setString("KWH77", values.departDate);
      if (!trimmed(mode.CallSerial).empty()) history.setString("KWH78", mode.CallSerial);
      history.post();
    } catch (...) {
      cancelPending(history);
      throw;
    }
    stage = Stage::Stored;
    history.commit();
    numbering.reset();

    // 7. The learned fare, into existing route rows only.
    stage = Stage::Fare;
    // An order taken before its fare is agreed carries 0: that is no fare to learn, and writing it would
    // wipe the route's known fare for every workstation.
    const std::int64_t fare = StrToIntSafe(values.baseFare);
    if (settings.ISCOST == "AUTO" && settings.BaseOk != "Y" && (settings.ISKNOW == "2" || settings.ISKNOW == "3") &&
        fare > 0) {
      const std::string from = trimmed(values.origin), to = trimmed(values.destination);
      try {
        tables.fares.refresh();
        learnFare(tables.fares, from, to, fare, settings.ISKNOW);
        learnFare(tables.fares, to, from, fare, settings.ISKNOW);
      } catch (...) {
        cancelPending(tables.fares);
        throw;
      }
    }

    // 8. The call-log mark.
    stage = Stage::CallLog;
    if (!trimmed(mode.CallSerial).empty())
      markCallLog(tables.dataFolder, mode.CallSerial, number, values, lockWait);
    result.outcome = OrderSaveResult::Outcome::Saved;
  } catch (const Stop& stop) {
    result.messages.push_back(stop.message);
    result.outcome = OrderSaveResult::Outcome::Stopped;
  } catch (const OrderSaveError& e) {
    for (const auto& m : result.messages) ShowMessageBox(m);
    throw OrderSaveError(e.what(), result);
  } catch (const std::exception& e) {
    const std::string text = failureText(stage, result.orderNo, e.what());
    for (const auto& m : result.messages) ShowMessageBox(m);
    throw OrderSaveError(text, result);
  }
  for (const auto& m : result.messages) ShowMessageBox(m);
  return result;
}

}  // namespace dispatch
