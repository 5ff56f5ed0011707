// The order save and the numbering of orders and new customers.
//
// Numbers are chosen by testing candidates against the live rows, so two workstations choosing at the same
// moment would both find the same candidate free. Every save that chooses a number therefore holds the
// numbering lock on the run history from the choice until the row that takes the number is committed: the
// customer row for a customer number, the board and run-history rows for an order number. The memo and
// everything after the run are written without it. A candidate held by a live board row is skipped too, so
// a board row whose history row could not be written never shares its number.
#include "dispatch/OrderSave.h"


#include <cstdio>
#include <optional>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/text.h"
#include "base/textnumber.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderFormRules.h"
#include "dispatch/RecordFields.h"
#include "dispatch/RunRecord.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/RouteFareRecord.h"
#include "xbase/CursorGuard.h"
#include "xbase/Error.h"
#include "xbase/Lock.h"

namespace fs = std::filesystem;

namespace dispatch {
namespace {

constexpr int kMaxCustomerCandidates = 10;
constexpr int kMaxOrderCollisions = 1000;
constexpr int kLastSerial = 9999;

std::string todayYYMMDD() {
  const auto c = clock_::toCivil(clock_::now());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", c.year % 100, c.month, c.day);
  return buf;
}

bool liveHistoryRowHolds(xb::Table& history, const std::string& number) {
  return SeekExact(history, kwh::orderNo, kwh::orderNo, number);
}

// A stop of the save: the message shown to the operator; nothing after it is written.
struct Stop {
  std::string message;
  std::string field{};  // the box it is about, when one is
};

void writeCustomer(xb::Table& customers, const std::string& number, const OrderFormValues& v, bool newRow) {
  CustomerRecord c = CustomerRecord::read(customers);
  c.number = number;
  c.name = v.name;
  c.info = v.info;
  c.category = v.category;
  c.registered = v.registered;
  c.mobile = v.mobile;
  c.phone = v.phone;
  c.phone1 = v.phone1;
  c.phone2 = v.phone2;
  c.phone3 = v.phone3;
  // The mailing flag is the customer's choice, kept in the customer register; a new customer starts with it on.
  if (newRow) c.setMailing(true);
  c.note1 = v.note1;
  c.note2 = v.note2;
  c.memberNo = v.memberNo;
  c.saveAddress(v.roadName, {v.postCode, v.district, v.addressDetail});
  c.write(customers);
}

void learnFare(xb::Table& fares, const std::string& from, const std::string& to, std::int64_t fare,
               const std::string& isKnow) {
  const std::string key = RouteFareKey(from, to);
  fares.setIndexOrder(RouteFareRecord::kOrigin);
  if (!fares.seek(key)) return;
  if (TrimBlanks(fares.getString(RouteFareRecord::kOrigin)) != from || TrimBlanks(fares.getString(RouteFareRecord::kDestination)) != to) return;
  if (isKnow == "2" && fares.getInt(RouteFareRecord::kFare) != 0) return;
  fares.edit();
  RouteFareRecord r = RouteFareRecord::read(fares);
  r.fare = fare;
  r.write(fares);
  fares.post();
  fares.commit();
}

void markCallLog(const fs::path& folder, const std::string& serial, const std::string& customerNo,
                 const OrderFormValues& v, std::chrono::milliseconds lockWait) {
  xb::Table calls;
  OpenCallLogTable(folder, calls, false);
  calls.setLockWait(lockWait);
  if (!SeekExact(calls, "CIDSNUM", "CIDSNUM", serial)) return;
  calls.edit();
  calls.setString("CIDSERI", customerNo);
  calls.setString("CIDNAME", v.name);
  calls.setString("CIDMODE", "P");
  calls.setString("CIDADDR", TrimBlanks(v.origin) + "▷" + TrimBlanks(v.destination));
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

// The fields of the board row the order form writes, as its boxes are filled from them.
struct ComparedField {
  const char* box;
  const char* caption;
  std::string (*value)(const BoardRecord&);
  bool amount = false;
};

std::string amountOf(const std::optional<std::int64_t>& v) { return std::to_string(v.value_or(0)); }

const ComparedField kComparedFields[] = {
    {"QMM01", "고객성명", [](const BoardRecord& r) { return TrimBlanks(r.name); }},
    {"QMM02", "고객정보", [](const BoardRecord& r) { return TrimBlanks(r.info); }},
    {"QMM12", "휴 대 폰", [](const BoardRecord& r) { return TrimBlanks(r.mobile); }},
    {BoardRecord::kDepartDate, "출발일자", [](const BoardRecord& r) { return r.departDate; }},
    {BoardRecord::kDepartTime, "출발시간", [](const BoardRecord& r) { return r.departTime; }},
    {BoardRecord::kOrigin, "출 발 지", [](const BoardRecord& r) { return TrimBlanks(r.origin); }},
    {BoardRecord::kDestination, "도 착 지", [](const BoardRecord& r) { return TrimBlanks(r.destination); }},
    {BoardRecord::kBaseFare, "기본요금", [](const BoardRecord& r) { return amountOf(r.baseFare); }, true},
    {BoardRecord::kExtraFare, "추가요금", [](const BoardRecord& r) { return amountOf(r.extraFare); }, true},
    {BoardRecord::kFare, "운행요금", [](const BoardRecord& r) { return amountOf(r.fare); }, true},
    {BoardRecord::kCargo, "화물내용", [](const BoardRecord& r) { return TrimBlanks(r.cargo); }},
    {BoardRecord::kVehicleType, "차    종", [](const BoardRecord& r) { return TrimBlanks(r.vehicleType); }},
    {BoardRecord::kTonnage, "톤    수", [](const BoardRecord& r) { return TrimBlanks(r.tonnage); }},
    {BoardRecord::kArrivalDue, "도착예정일", [](const BoardRecord& r) { return TrimBlanks(r.arrivalDue); }},
    {BoardRecord::kReceivedTime, "접수시간", [](const BoardRecord& r) { return r.receivedTime; }},
    {BoardRecord::kReceivedDate, "접수일자", [](const BoardRecord& r) { return r.receivedDate; }},
    {BoardRecord::kReservation, "출발구분",
     [](const BoardRecord& r) { return std::string(r.reserved() ? BoardRecord::kReservedMark : ""); }},
};

// A value as the question names it.
std::string shownValue(const OrderFieldChange& c, const std::string& value) {
  if (c.amount) return TrimBlanks(FormatNumberMask(value, "99,999,999"));
  if (c.box == BoardRecord::kReservation) return value.empty() ? "바로출발" : value;
  return TrimBlanks(value).empty() ? "(없음)" : TrimBlanks(value);
}

}  // namespace

std::vector<OrderFieldChange> OrderChangesBetween(const BoardRecord& asRead, const BoardRecord& stored) {
  std::vector<OrderFieldChange> changes;
  for (const ComparedField& f : kComparedFields) {
    std::string before = f.value(asRead), after = f.value(stored);
    if (before != after) changes.push_back({f.box, f.caption, std::move(before), std::move(after), f.amount});
  }
  return changes;
}

std::string OrderChangedElsewhereQuestion(const std::string& orderNo, const std::vector<OrderFieldChange>& changes) {
  std::string text = "다른 컴퓨터에서 이 오더(" + TrimBlanks(orderNo) + ")를 먼저 고쳐 저장하였습니다.\r\r";
  for (const OrderFieldChange& c : changes)
    text += "  " + c.caption + " : " + shownValue(c, c.before) + " → " + shownValue(c, c.after) + "\r";
  text += "\r[예] 이 화면의 내용으로 덮어씁니다.\r"
          "[아니오] 다른 컴퓨터에서 고친 내용을 화면에 불러옵니다 (저장하지 않습니다).";
  return text;
}

NumberingLock::NumberingLock(const fs::path& tableFile, std::chrono::milliseconds wait) try
    : numbering::NumberingLock(tableFile, wait,
                      "다른 컴퓨터에서 번호를 부여하는 중이라 저장하지 못했습니다.\r잠시후 다시 저장하세요.") {
} catch (const numbering::NumberingLockError& e) {
  throw OrderSaveError(e.what());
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
  if (!stored.customerWritten.empty()) mode.customerAsRead = stored.customerWritten;
  if (stored.memoWritten) mode.memoAsRead = *stored.memoWritten;
  if (stored.keptElsewhere)
    mode.boardAsRead = stored.keptElsewhere;
  else if (stored.boardWritten)
    mode.boardAsRead = stored.boardWritten;
}

OrderNumber NextOrderNumber(xb::Table& history, xb::Table* board) {
  xb::CursorGuard keepHistory(history, xb::CursorGuard::Order);
  std::optional<xb::CursorGuard> keepBoard;
  if (board) keepBoard.emplace(*board, xb::CursorGuard::Order);
  history.refresh();
  if (board) board->refresh();

  const std::string today = todayYYMMDD();
  history.setIndexOrder(kwh::orderNo);
  history.last();
  const std::string last = history.recNo() == 0 ? today + "-0000" : TrimBlanks(history.getString(kwh::orderNo));
  std::int64_t serial = 1;
  if (last.compare(0, 6, today) == 0 && last.size() >= 7) serial = StrToIntSafe(last.substr(7, 4)) + 1;

  auto candidateOf = [&](std::int64_t s) { return today + "-" + IntToStrPad(s, 4, '0'); };
  int collisions = 0;
  for (;;) {
    const std::string candidate = candidateOf(std::min<std::int64_t>(serial, kLastSerial));
    const bool taken = serial > kLastSerial || liveHistoryRowHolds(history, candidate) ||
                       (board && SeekExact(*board, BoardRecord::kOrderNo, BoardRecord::kOrderNo, candidate));
    if (!taken) return {candidate, {}};
    if (++collisions >= kMaxOrderCollisions || serial > kLastSerial)
      return {{},
              "접수번호(" + candidate + ") 부여에 문제가 발생하였습니다.\r\r"
              "프로그램 공급처의 고객지원센터로 문의하시기 바랍니다."};
    ++serial;
  }
}

std::string SavedAsNewOrderText(const std::string& orderNo) {
  return "화면의 내용을 새 오더(" + TrimBlanks(orderNo) + ")로 저장하였습니다.\r\r"
         "접수일자와 접수시간은 저장한 때의 날짜와 시간입니다.";
}

namespace {

// One save of the form, step by step. Each step writes its part and, when a table fails it, throws
// OrderSaveError saying what is stored by then; a Stop ends the save with a message and no error.
class OrderSaver {
public:
  OrderSaver(OrderTables& tables, const OrderFormMode& mode, const OrderFormValues& values, const TKWSet& settings,
             std::chrono::milliseconds lockWait)
      : tables_(tables), mode_(mode), values_(values), settings_(settings), lockWait_(lockWait), received_(values) {}

  OrderSaveResult run();

private:
  void findBoardRow();
  void orderLeftBoard(LeftBoard how);
  void checkBoardRow();
  bool overwriteAgreed(const BoardRecord& stored);
  std::string chooseCustomerNumber();
  void writeCustomerRow(const std::string& number);
  void saveMemo(const std::string& customerNo);
  std::string chooseOrderNumber();
  void writeBoardRow(const std::string& orderNo, const std::string& customerNo);
  void writeHistoryRow(const std::string& orderNo, const std::string& customerNo);
  void learnFares();
  void markCall(const std::string& customerNo);

  // The operator's message for a table failure, by what is stored when it strikes.
  [[noreturn]] void failed(Stage stage, const std::exception& e) const {
    throw OrderSaveError(failureText(stage, result_.orderNo, e.what()));
  }

  OrderTables& tables_;
  const OrderFormMode& mode_;
  const OrderFormValues& values_;
  const TKWSet& settings_;
  std::chrono::milliseconds lockWait_;
  OrderSaveResult result_;
  std::optional<NumberingLock> numbering_;
  // A new order; or a board row without a number (written by hand or by an older program), numbered now,
  // whose run is appended, never sought by a blank number, which would take some other numberless run.
  bool newOrder_ = false;
  bool numberless_ = false;
  // The board row the form's change is made over: as the form read it, or as the operator agreed to overwrite.
  std::optional<BoardRecord> baseline_;
  // The reception date and time written: the form's, or the moment of this save for an order that another
  // workstation cancelled and the operator saves as a new one.
  OrderFormValues received_;
  bool savedInPlaceOfCancelled_ = false;
};

OrderSaveResult OrderSaver::run() {
  constexpr unsigned kOrder = xb::CursorGuard::Order;
  xb::CursorGuard keepCustomers(tables_.customers, kOrder), keepBoard(tables_.board, kOrder),
      keepFares(tables_.fares, kOrder), keepHistory(tables_.history, kOrder);
  try {
    findBoardRow();
    checkBoardRow();
    const std::string customerNo = chooseCustomerNumber();
    if (const auto nobody = CheckOrderNamesSomeone(values_)) throw Stop{nobody->message, nobody->field};
    writeCustomerRow(customerNo);
    saveMemo(customerNo);
    const std::string orderNo = chooseOrderNumber();
    writeBoardRow(orderNo, customerNo);
    if (savedInPlaceOfCancelled_) result_.messages.push_back(SavedAsNewOrderText(orderNo));
    writeHistoryRow(orderNo, customerNo);
    learnFares();
    markCall(customerNo);
    result_.outcome = OrderSaveResult::Outcome::Saved;
  } catch (const Stop& stop) {
    if (!stop.message.empty()) result_.messages.push_back(stop.message);
    result_.stopField = stop.field;
    result_.outcome = OrderSaveResult::Outcome::Stopped;
  } catch (const OrderSaveError& e) {
    numbering_.reset();
    for (const auto& m : result_.messages) ShowMessageBox(m);
    throw OrderSaveError(e.what(), result_);
  }
  numbering_.reset();
  for (const auto& m : result_.messages) ShowMessageBox(m);
  return result_;
}

// The board row to rewrite. When the order has left the board since the form loaded (another workstation
// cancelled it or took it off the board), the operator is told so before anything is written.
void OrderSaver::findBoardRow() {
  xb::Table& board = tables_.board;
  newOrder_ = mode_.NewOrder;
  if (newOrder_) return;
  board.refresh();
  const bool found = (mode_.boardRecord != 0 && board.go(mode_.boardRecord) &&
                      TrimBlanks(board.getString(BoardRecord::kOrderNo)) == TrimBlanks(mode_.OrderNo)) ||
                     SeekExact(board, BoardRecord::kOrderNo, BoardRecord::kOrderNo, mode_.OrderNo);
  if (found && HowLeftBoard(board) == LeftBoard::No) {
    result_.boardRecord = board.recNo();
    numberless_ = TrimBlanks(board.getString(BoardRecord::kOrderNo)).empty();
    return;
  }
  // The deleted row, while the table is not packed, still says whether it was cancelled or closed.
  LeftBoard how = LeftBoard::Gone;
  if (found) {
    how = HowLeftBoard(board);
  } else if (mode_.boardRecord != 0) {
    board.setShowDeleted(true);
    if (board.go(mode_.boardRecord) && TrimBlanks(board.getString(BoardRecord::kOrderNo)) == TrimBlanks(mode_.OrderNo))
      how = HowLeftBoard(board);
    board.setShowDeleted(false);
  }
  orderLeftBoard(how == LeftBoard::No ? LeftBoard::Gone : how);
}

// The order this form changes has left the board. A closed order's run stays in the history, so saving the
// form as a new order would store the run twice: it is refused. A cancelled order took its run with it; the
// form is saved as a new order only when the operator says so. Either way nothing has been written yet.
void OrderSaver::orderLeftBoard(LeftBoard how) {
  const std::string orderNo = TrimBlanks(mode_.OrderNo);
  bool runKept = false;
  try {
    tables_.history.refresh();
    runKept = !orderNo.empty() && liveHistoryRowHolds(tables_.history, orderNo);
  } catch (const std::exception& e) {
    failed(Stage::BeforeBoard, e);
  }
  if (runKept)
    throw Stop{LeftBoardText(orderNo, how == LeftBoard::Cancelled ? how : LeftBoard::Closed) + kClosedOrderNotSaved};
  if (!AskYesNo(LeftBoardText(orderNo, how) + kAskSaveAsNewOrder)) throw Stop{};
  StampReception(received_);
  savedInPlaceOfCancelled_ = true;
  newOrder_ = true;
  numberless_ = false;
  baseline_.reset();
}

// Before anything is written: a board row another workstation changed since the form read it is written over
// only when the operator agrees. The row is read under its lock and let go before the question, so no one
// waits while it is read; the board row's write compares again under the lock.
void OrderSaver::checkBoardRow() {
  baseline_ = mode_.boardAsRead;
  if (newOrder_ || !baseline_) return;
  xb::Table& board = tables_.board;
  BoardRecord stored;
  LeftBoard how = LeftBoard::No;
  try {
    if (!board.go(result_.boardRecord)) return;
    board.edit();
    stored = BoardRecord::read(board);
    how = HowLeftBoard(board);
    board.cancel();
  } catch (const std::exception& e) {
    cancelPending(board);
    failed(Stage::BeforeBoard, e);
  }
  if (how != LeftBoard::No) {
    orderLeftBoard(how);
    return;
  }
  if (!overwriteAgreed(stored)) throw Stop{};
}

// True when the stored row holds nothing the form would undo, or the operator chose to write over it; the
// stored row is then the baseline. Otherwise the stored row and its changes are the result's.
bool OrderSaver::overwriteAgreed(const BoardRecord& stored) {
  std::vector<OrderFieldChange> changes = OrderChangesBetween(*baseline_, stored);
  if (changes.empty()) return true;
  if (AskYesNo(OrderChangedElsewhereQuestion(mode_.OrderNo, changes))) {
    baseline_ = stored;
    return true;
  }
  result_.keptElsewhere = stored;
  result_.changesElsewhere = std::move(changes);
  return false;
}

// 1. The customer number: a new customer's typed number or the next free one (under the numbering lock,
// held until the row is committed), or the known customer's row, which the data set is left on.
std::string OrderSaver::chooseCustomerNumber() {
  xb::Table& customers = tables_.customers;
  try {
    if (mode_.NewCustomer) numbering_.emplace(tables_.history.path(), lockWait_);
    const std::string typed = RightAlignNumber(values_.customerNo);
    std::string number = typed;
    customers.refresh();
    if (!mode_.NewCustomer) {
      if (!SeekExact(customers, "QMM05", "QMM05", number))
        throw Stop{"해당 관리번호의 고객자료가 존재하지않습니다.\r\r자료상의 결함이 생겼으므로 확인후 다시 작업바랍니다.\r"};
      return number;
    }
    if (TrimBlanks(typed).empty()) number = NextCustomerNumber(customers);
    int tries = 1;
    while (SeekExact(customers, "QMM05", "QMM05", number)) {
      if (++tries > kMaxCustomerCandidates)
        throw Stop{"관리번호가 이미 존재하여\r\r다음번호를 부여하려고 하였으나 문제가 발생하였습니다."};
      number = RightAlignNumber(IncNumberText(TrimBlanks(number)));
    }
    if (number != typed && !TrimBlanks(typed).empty())
      result_.messages.push_back("관리번호(" + TrimBlanks(typed) + ")가 이미 존재하여.\r\r다음번호(" + TrimBlanks(number) +
                                 ")를 자동으로 부여하였습니다.");
    return number;
  } catch (const OrderSaveError&) {
    throw;
  } catch (const std::exception& e) {
    failed(Stage::BeforeBoard, e);
  }
}

// 2. The customer row. A post that returned has stored the row, whatever the commit after it says.
void OrderSaver::writeCustomerRow(const std::string& number) {
  xb::Table& customers = tables_.customers;
  try {
    if (mode_.NewCustomer) {
      try {
        customers.append();
        writeCustomer(customers, number, values_, true);
        customers.post();
      } catch (...) {
        cancelPending(customers);
        throw;
      }
    } else {
      // The customer's card may have been changed on another desk since the form read it, and the arrival of
      // another order adds to its run figures: only what the operator changed here is written over it.
      try {
        SaveOverStored(customers, RowReadFor(&mode_.customerAsRead, customers.recNo()), CustomerRecord::saveRule(), number,
                       [&](xb::Table& t) { writeCustomer(t, number, values_, false); });
      } catch (const RowGoneError& gone) {
        throw Stop{gone.what(), "QMM05"};
      }
    }
    result_.customerWritten = RowAsRead::of(customers);
    result_.customerNo = number;
    customers.commit();
    numbering_.reset();
  } catch (const std::exception& e) {
    failed(Stage::BeforeBoard, e);
  }
}

// 3. The memo. The form always shows the customer's memo file, so a memo the operator emptied removes the
// file instead of letting the old text come back at the next order.
void OrderSaver::saveMemo(const std::string& customerNo) {
  const auto file = MemoFilePath(tables_.dataFolder, kCustomerMemoPrefix, customerNo);
  // A number that names no file (one brought in by an import) has no memo file: the order goes on without.
  if (file.empty()) return;
  try {
    // A memo the operator did not change is left as the file holds it now (another desk may have written it).
    const std::vector<std::string> lines = memoLines(values_.memo);
    // A new customer's form never read the file: what another desk wrote there is asked about.
    SaveMemoOverStored(lines, mode_.NewCustomer ? std::vector<std::string>{} : mode_.memoAsRead, file, "고객",
                       customerNo);
    result_.memoWritten = LoadMemoFromFile(file);
  } catch (const std::exception& e) {
    failed(Stage::BeforeBoard, e);
  }
}

// 4. The order number: a new one under the numbering lock (held until the history row is committed), or
// the board row's own.
std::string OrderSaver::chooseOrderNumber() {
  try {
    if (newOrder_ || numberless_) {
      numbering_.emplace(tables_.history.path(), lockWait_);
      OrderNumber next = NextOrderNumber(tables_.history, &tables_.board);
      if (next.number.empty()) throw Stop{next.stopMessage};
      return next.number;
    }
    tables_.board.go(result_.boardRecord);
    return TrimBlanks(tables_.board.getString(BoardRecord::kOrderNo));
  } catch (const OrderSaveError&) {
    throw;
  } catch (const std::exception& e) {
    failed(Stage::BeforeBoard, e);
  }
}

// 5. The board row. Once its post returned the order is on the board: from then on a failure says so.
void OrderSaver::writeBoardRow(const std::string& orderNo, const std::string& customerNo) {
  xb::Table& board = tables_.board;
  try {
    try {
      if (newOrder_) {
        board.append();
      } else {
        const std::string gone = "배차판의 오더(" + orderNo + ")가 삭제되었습니다.";
        if (!board.go(result_.boardRecord)) throw xb::Error(gone);
        board.edit();
        // A change stored by another workstation in the moments since the check is asked about again, the
        // row let go while the operator reads the question.
        while (baseline_ && HowLeftBoard(board) == LeftBoard::No && !OrderChangesBetween(*baseline_, BoardRecord::read(board)).empty()) {
          const BoardRecord stored = BoardRecord::read(board);
          board.cancel();
          if (!overwriteAgreed(stored)) throw Stop{};
          board.edit();
        }
        if (HowLeftBoard(board) != LeftBoard::No) throw xb::Error(gone);
      }
      // What the form does not show (the driver, the arrival) stays as the row has it.
      BoardRecord r = BoardRecord::read(board);
      if (newOrder_ || numberless_) r.orderNo = orderNo;
      const OrderFormValues& v = values_;
      r.customerNo = customerNo;
      r.name = v.name;
      r.info = v.info;
      r.departDate = v.departDate;
      r.departTime = v.departTime;
      r.origin = v.origin;
      r.destination = v.destination;
      r.fare = StrToIntSafe(v.fare);
      r.mobile = v.mobile;
      r.cargo = v.cargo;
      r.receivedTime = received_.receivedTime;
      r.receivedDate = received_.receivedDate;
      r.arrivalDue = v.arrivalDue;
      r.vehicleType = v.vehicleType;
      r.tonnage = v.tonnage;
      r.baseFare = StrToIntSafe(v.baseFare);
      r.extraFare = StrToIntSafe(v.extraFare);
      r.remark = v.reservation ? BoardRecord::kReservedMark : "";
      if (!TrimBlanks(mode_.CallSerial).empty()) r.callSerial = mode_.CallSerial;
      r.write(board);
      board.post();
      result_.boardWritten = BoardRecord::read(board);
    } catch (...) {
      cancelPending(board);
      throw;
    }
  } catch (const std::exception& e) {
    failed(Stage::BeforeBoard, e);
  }
  result_.boardRecord = board.recNo();
  result_.orderNo = orderNo;
  result_.newOrder = newOrder_;
  try {
    board.commit();
  } catch (const std::exception& e) {
    failed(Stage::History, e);
  }
}

// 6. The run-history row, found again by the order's number. Once its post returned the order is saved.
void OrderSaver::writeHistoryRow(const std::string& orderNo, const std::string& customerNo) {
  xb::Table& history = tables_.history;
  try {
    try {
      if (!newOrder_ && !numberless_ && liveHistoryRowHolds(history, orderNo))
        history.edit();
      else
        history.append();
      RunRecord run = RunRecord::read(history);
      run.orderNo = orderNo;
      run.customerNo = customerNo;
      run.name = values_.name;
      run.info = values_.info;
      run.departDate = values_.departDate;
      run.departTime = values_.departTime;
      run.origin = values_.origin;
      run.destination = values_.destination;
      run.fare = StrToIntSafe(values_.fare);
      run.mobile = values_.mobile;
      run.cargo = values_.cargo;
      run.receivedTime = received_.receivedTime;
      run.receivedDate = received_.receivedDate;
      run.arrivalDate = values_.arrivalDue;
      run.vehicleType = values_.vehicleType;
      run.tonnage = values_.tonnage;
      if (!TrimBlanks(mode_.CallSerial).empty()) run.callSerial = mode_.CallSerial;
      run.write(history);
      history.post();
    } catch (...) {
      cancelPending(history);
      throw;
    }
  } catch (const std::exception& e) {
    failed(Stage::History, e);
  }
  try {
    history.commit();
  } catch (const std::exception& e) {
    failed(Stage::Stored, e);
  }
  numbering_.reset();
}

// 7. The learned fare, into existing route rows only. An order taken before its fare is agreed carries 0:
// that is no fare to learn, and writing it would wipe the route's known fare for every workstation.
void OrderSaver::learnFares() {
  const std::int64_t fare = StrToIntSafe(values_.baseFare);
  if (!RouteFaresApply(settings_) || (settings_.ISKNOW != "2" && settings_.ISKNOW != "3") || fare <= 0)
    return;
  const std::string from = TrimBlanks(values_.origin), to = TrimBlanks(values_.destination);
  try {
    try {
      tables_.fares.refresh();
      learnFare(tables_.fares, from, to, fare, settings_.ISKNOW);
      learnFare(tables_.fares, to, from, fare, settings_.ISKNOW);
    } catch (...) {
      cancelPending(tables_.fares);
      throw;
    }
  } catch (const std::exception& e) {
    failed(Stage::Fare, e);
  }
}

// 8. The call-log mark.
void OrderSaver::markCall(const std::string& customerNo) {
  if (TrimBlanks(mode_.CallSerial).empty()) return;
  try {
    markCallLog(tables_.dataFolder, mode_.CallSerial, customerNo, values_, lockWait_);
  } catch (const std::exception& e) {
    failed(Stage::CallLog, e);
  }
}

}  // namespace

OrderSaveResult SaveOrder(OrderTables& tables, const OrderFormMode& mode, const OrderFormValues& values,
                          const TKWSet& settings, std::chrono::milliseconds lockWait) {
  // The form checks first to put the cursor on the box; checking here too keeps every other caller from
  // writing an order that names nobody or a date no calendar has.
  if (const auto problem = CheckOrderForm(values)) {
    OrderSaveResult refused;
    refused.messages.push_back(problem->message);
    return refused;
  }
  return OrderSaver(tables, mode, ValuesToSave(values), settings, lockWait).run();
}

}  // namespace dispatch
