// The all-runs register's rules: see RunBuffer.h.
#include "dispatch/RunBuffer.h"

#include "base/dates.h"
#include "sheets/sheetentry.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderSave.h"
#include "dispatch/RunRecord.h"

namespace dispatch {

namespace {

// The board row of a run put back: the run's own fields; the board's fields of its own stay empty.
BoardRecord boardRowOf(const xb::Table& runs, const std::string& orderNo) {
  BoardRecord r = BoardRecord::ofRun(RunRecord::read(runs));
  // The caller passes the trimmed number, which for a run that had none is the one just given to
  // it.
  r.orderNo = orderNo;
  // A blank amount of the run goes onto the board as 0, as the board has always shown it.
  r.fare = r.fare.value_or(0);
  r.planned = r.planned.value_or(0);
  r.paid = r.paid.value_or(0);
  return r;
}

// Fixed widths of 10, 5 and 10 make a key of 25 characters. A short time such as "9:30" gains one
// blank, so the customer number still starts at the 16th character.
std::string boardKeyOf(const xb::Table& runs) {
  return PadRight(runs.getString(kwh::departDate), 10) + PadRight(runs.getString(kwh::departTime), 5) +
         PadRight(runs.getString(kwh::customerNo), 10);
}

std::string customerLines(const xb::Table& runs) {
  return "고객성명 : " + runs.getString(kwh::name) + "\r" + "고객정보 : " + runs.getString(kwh::info) + "\r\r\r";
}

// The cells of one sheet row, in the export's field order.
enum Cell { kCustomerNo, kName, kInfo, kMobile, kReceivedDate, kReceivedTime, kDepartDate, kDepartTime, kOrigin,
            kArrivalDate, kArrivalTime, kDestination, kDriver, kFare, kCargo, kVehicle, kTonnage };

}  // namespace

// The refresh comes first so that rows other workstations added or removed are seen. Each branch
// seeks under an order of its own, and that seek moves the board's current row.
bool RunIsOnBoard(xb::Table& board, const xb::Table& runs) {
  board.refresh();
  const std::string orderNo = TrimBlanks(runs.getString(kwh::orderNo));
  bool found = false;
  if (!orderNo.empty()) {
    found = SeekExact(board, BoardRecord::kOrderNo, BoardRecord::kOrderNo, orderNo);
  } else {
    board.setIndexOrder(BoardRecord::kDepartDate);
    found = board.seek(boardKeyOf(runs));
  }
  // Reached whether or not a row was found, so callers can count on this order in both cases.
  board.setIndexOrder(BoardRecord::kOrderNo);
  return found;
}

std::string PutBackQuestion(const xb::Table& runs) {
  return customerLines(runs) + "확실히 현재위치의 자료를 운행일보에 다시 보이게 하겠습니까 ?";
}

std::string RemoveRunQuestion(const xb::Table& runs) {
  return customerLines(runs) + "확실히 현재위치의 자료를 삭제하겠습니까 ?" + "\r\r" +
         "자료를 삭제하더라도 이용실적,누적금액등에는 변경이 없습니다." + "\r" +
         "해당 고객의 과거운행이력과 보고서등에서 삭제된 자료는" + "\r" + "나타나지 않습니다." + "\r\r";
}

PutBackResult PutRunBack(xb::Table& board, xb::Table& runs, std::chrono::milliseconds lockWait) {
  PutBackResult result;
  // The record number is taken before anything can move the table, and is the way back to the run
  // the user confirmed.
  result.runRecord = runs.recNo();
  // A local object, so the lock is held through the board check, the numbering and both commits,
  // and goes on every return or exception.
  NumberingLock numbering(runs.path(), lockWait);
  // Another workstation may have put the run back or numbered it while the question was open.
  runs.refresh();
  // Record 0 means there was no current run. The outcome still has its initial value Stopped here,
  // so only the message has to be set.
  if (result.runRecord == 0 || !runs.go(result.runRecord)) {
    result.message = kNoRunToPutBack;  // deleted elsewhere meanwhile
    return result;
  }
  if (RunIsOnBoard(board, runs)) {
    result.outcome = PutBackResult::Outcome::OnBoard;
    result.message = kRunAlreadyOnBoard;
    return result;
  }
  result.orderNo = TrimBlanks(runs.getString(kwh::orderNo));
  // A run that already has a number keeps it; only a blank one is numbered.
  if (result.orderNo.empty()) {
    const OrderNumber next = NextOrderNumber(runs, &board);
    // The numbering is handed this table and may leave it on another row. Without going back, the
    // edit below could put the number into a different run.
    runs.go(result.runRecord);
    // Nothing has been written to either table yet, so stopping here leaves both as they were.
    if (next.number.empty()) {
      result.message = next.stopMessage;
      return result;
    }
    result.orderNo = next.number;
    runs.edit();
    runs.setString(kwh::orderNo, result.orderNo);
    runs.post();
    // The number is stored in the run before the board row exists. If the append below fails, the
    // run keeps its number and the next attempt uses it again instead of taking another.
    runs.commit();
  }

  const BoardRecord row = boardRowOf(runs, result.orderNo);
  board.append();
  row.write(board);
  board.post();
  board.commit();
  result.boardRecord = board.recNo();
  result.outcome = PutBackResult::Outcome::PutBack;
  return result;
}

// The order must match the Cell enum, from kCustomerNo at 0 to kTonnage at 16. A column moved here
// alone would make the import store cells in the wrong fields.
std::vector<sheet::TableColumn> RunExportColumns() {
  return {{kwh::customerNo, "고객번호"},  {kwh::name, "고객성명"},         {kwh::info, "고객정보"},
          {kwh::mobile, "고객휴대폰"},    {kwh::receivedDate, "접수일자"}, {kwh::receivedTime, "접수시간"},
          {kwh::departDate, "출발일자"},  {kwh::departTime, "출발시간"},   {kwh::origin, "출발지"},
          {kwh::arrivalDate, "도착일자"}, {kwh::arrivalTime, "도착시간"},  {kwh::destination, "도착지"},
          {kwh::driver, "기사명"},        {kwh::fare, "운행요금"},         {kwh::cargo, "화물내용"},
          {kwh::vehicleType, "차종"},     {kwh::tonnage, "톤수"}};
}

std::string ImportRunRow(xb::Table& runs, const sheet::RowCells& cells) {
  const std::string customerNo = TrimBlanks(cells[kCustomerNo]);
  // Decided before the append, so a refused row leaves no trace in the table.
  if (customerNo.empty()) return "E";
  const std::string departDate = NormalizeDate(TrimBlanks(cells[kDepartDate]));

  // The cells in the export's field order, the prepared values in place of the raw ones.
  std::vector<std::string> values(cells.begin(), cells.begin() + kTonnage + 1);
  values[kCustomerNo] = RightAlignNumber(customerNo);
  values[kDepartDate] = departDate;
  values[kDepartTime] = PadRight(TrimBlanks(cells[kDepartTime]), 5);
  values[kReceivedDate] = NormalizeDate(TrimBlanks(cells[kReceivedDate]));
  values[kReceivedTime] = PadRight(TrimBlanks(cells[kReceivedTime]), 8);
  values[kArrivalDate] = NormalizeDate(cells[kArrivalDate]);

  RunRecord r;
  r.customerNo = values[kCustomerNo];
  r.name = values[kName];
  r.info = values[kInfo];
  r.mobile = values[kMobile];
  r.receivedDate = values[kReceivedDate];
  r.receivedTime = values[kReceivedTime];
  r.departDate = values[kDepartDate];
  r.departTime = values[kDepartTime];
  r.origin = values[kOrigin];
  r.arrivalDate = values[kArrivalDate];
  r.arrivalTime = values[kArrivalTime];
  r.destination = values[kDestination];
  r.driver = values[kDriver];
  r.fare = StrToIntSafe(values[kFare]);
  r.cargo = values[kCargo];
  r.vehicleType = values[kVehicle];
  r.tonnage = values[kTonnage];
  // No existing run is looked up, so the same sheet row imported twice gives two runs. The order
  // number is left unset; RunIsOnBoard therefore matches such a run by date, time and customer,
  // and PutRunBack numbers it.
  runs.append();
  r.write(runs);
  runs.post();
  // Each row is committed by itself, so rows already taken in stay when a later one fails.
  runs.commit();
  return "N";
}

// The handler holds a reference to the table, which must outlive it. The unnamed first argument is
// not used.
sheet::RowHandler RunRowHandler(xb::Table& runs) {
  return [&runs](std::string_view, const sheet::RowCells& cells) { return ImportRunRow(runs, cells); };
}

bool THBHimport(xb::Table& runs) {
  return sheet::ImportSheetByTag(runs, kwh::receivedTime, std::string(kRunImportTitle), RunRowHandler(runs),
                                RunExportColumns());
}

}  // namespace dispatch
