// The order board's rules without windows: see BoardLogic.h.
#include "dispatch/BoardLogic.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "base/dates.h"
#include "base/rights.h"
#include "base/text.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/BoardMaintenance.h"
#include "base/MessageBox.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunRecord.h"
#include "xbase/Index.h"
#include "xbase/TableIndex.h"

namespace dispatch {
namespace {

// The CP949 bytes of a character field, padded with blanks to its width: one part of a compound key.
std::string keyPart(const xb::Table& t, const char* field) {
  const int index = t.fieldIndex(field);
  std::string bytes(t.getBytes(index));
  bytes.resize(static_cast<std::size_t>(t.field(index).width), ' ');
  return bytes;
}

std::uint64_t inodeOf(const std::string& path, std::int64_t* size = nullptr, std::uint64_t* mtime = nullptr) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  if (size) *size = st.st_size;
  if (mtime) *mtime = std::uint64_t(st.st_mtim.tv_sec) * 1000000000u + std::uint64_t(st.st_mtim.tv_nsec);
  return st.st_ino;
}

}  // namespace

// Finds the run of the board's current order in the history, which is left on it. False when there is none.
bool FindBoardRun(const xb::Table& board, xb::Table& history) {
  const std::string orderNo = TrimBlanks(board.getString(BoardRecord::kOrderNo));
  const std::string customerNo = board.getString(BoardRecord::kCustomerNo);
  if (!orderNo.empty()) {
    // Several trucks of one customer may leave at the same minute: only the order number tells their runs apart.
    history.setIndexOrder(kwh::orderNo);
    for (bool on = history.seek(orderNo); on && !history.eof(); history.next()) {
      if (TrimBlanks(history.getString(kwh::orderNo)) != orderNo) break;
      if (history.getString(kwh::customerNo) == customerNo) return true;
    }
    return false;
  }
  // An order without a number has a run without one; a numbered run at the same departure is another
  // order's and stays.
  history.setIndexOrder(kwh::customerNo);
  const std::string key = keyPart(board, BoardRecord::kCustomerNo) + keyPart(board, BoardRecord::kDepartDate) + keyPart(board, BoardRecord::kDepartTime);
  for (bool on = history.seekKey(key); on && !history.eof(); history.next()) {
    if (keyPart(history, kwh::customerNo) + keyPart(history, kwh::departDate) + keyPart(history, kwh::departTime) !=
        key)
      break;
    if (TrimBlanks(history.getString(kwh::orderNo)).empty()) return true;
  }
  return false;
}

// Leaves `customers` on the live customer with this number; false when there is none.
bool FindBoardCustomer(xb::Table& customers, const std::string& customerNo) {
  if (TrimBlanks(customerNo).empty()) return false;
  customers.setIndexOrder("QMM05");
  return customers.seek(customerNo) && !customers.eof() && customers.getString("QMM05") == customerNo;
}

const std::vector<BoardColumnDef>& BoardColumns() {
  static const std::vector<BoardColumnDef> columns = {
      {BoardRecord::kOrderNo, "접수번호", 0},    {BoardRecord::kCustomerNo, "고객번호", 0},   {BoardRecord::kName, "고객명", 0},
      {BoardRecord::kInfo, "고객정보", 0},    {BoardRecord::kReceivedDate, "접수일자", 0},   {BoardRecord::kReceivedTime, "접수시간", 0},
      {BoardRecord::kReservation, "비고", 0},        {BoardRecord::kDepartDate, "출발일자", 0},   {BoardRecord::kDepartTime, "출발", 0},
      {BoardRecord::kOrigin, "출발지", 0},      {BoardRecord::kArrivalDue, "도착일자", 0},   {BoardRecord::kArrivalTime, "도착", 0},
      {BoardRecord::kDestination, "도착지", 0},      {BoardRecord::kFare, "운행요금", 0},   {BoardRecord::kDriver, "기사님", 54},
      {BoardRecord::kCargo, "화물내용", 0},    {BoardRecord::kVehicleType, "차 종", 0},      {BoardRecord::kTonnage, "톤 수", 0},
      {BoardRecord::kBaseFare, "기본요금", 0},    {BoardRecord::kExtraFare, "추가요금", 0},   {BoardRecord::kDriverMobile, "기사님 휴대폰", 0},
      {BoardRecord::kMobile, "고객휴대폰번호", 0}, {BoardRecord::kPlanned, "지불예정", 0}, {BoardRecord::kPaid, "지불금액", 0},
      {BoardRecord::kCallSerial, "cid일련번호", 0},
  };
  return columns;
}

std::string FormatAmount(std::int64_t amount) {
  const bool negative = amount < 0;
  // The magnitude as unsigned, so the most negative value formats too.
  std::uint64_t v = negative ? std::uint64_t(0) - std::uint64_t(amount) : std::uint64_t(amount);
  std::string digits = std::to_string(v);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

int BoardFieldDisplayWidth(const xb::FieldDef& field) {
  if (field.type == 'N' || field.type == 'F') return field.width + (field.width - 1) / 3;
  return field.width;
}

std::string BoardCellText(const xb::Table& board, int index) {
  const xb::FieldDef& f = board.field(index);
  std::string text = (f.type == 'N' || f.type == 'F') ? FormatAmount(board.getInt(index)) : board.getString(index);
  const int width = BoardFieldDisplayWidth(f);
  const int have = TextWidth(text);
  if (have < width) text.append(static_cast<std::size_t>(width - have), ' ');
  return text;
}

CellTint BoardCellTint(std::string_view field) {
  if (field == BoardRecord::kOrderNo || field == BoardRecord::kDepartTime) return CellTint::Yellow;
  if (field == BoardRecord::kDepartDate) return CellTint::DepartureDate;
  return CellTint::None;
}

BoardDetail ReadBoardDetail(const xb::Table& board, xb::Table& customers) {
  BoardDetail d;
  if (!board.isOpen() || board.recNo() == 0) return d;
  const BoardRecord r = BoardRecord::read(board);
  d.baseFare = r.baseFare.value_or(0);
  d.extraFare = r.extraFare.value_or(0);
  d.fare = r.fare.value_or(0);
  d.driver = TrimBlanks(r.driver);
  d.driverMobile = TrimBlanks(r.driverMobile);
  if (!customers.isOpen() || !FindBoardCustomer(customers, r.customerNo)) return d;
  const CustomerRecord c = CustomerRecord::read(customers);
  d.customerNo = TrimBlanks(c.number);
  d.registered = c.registered;
  d.name = c.name;
  d.info = c.info;
  d.address1 = c.address;
  d.address2 = c.detail;
  d.phone = c.phone;
  d.mobile = c.mobile;
  d.note1 = c.note1;
  d.note2 = c.note2;
  d.runs = std::to_string(c.runCount.value_or(0));
  return d;
}


LeftBoard HowLeftBoard(const std::string& customerNo, bool deleted) {
  if (customerNo == kCancelledMark) return LeftBoard::Cancelled;
  if (customerNo == kClosedMark) return LeftBoard::Closed;
  return deleted ? LeftBoard::Gone : LeftBoard::No;
}

LeftBoard HowLeftBoard(const xb::Table& board) {
  if (board.recNo() == 0) return LeftBoard::Gone;
  return HowLeftBoard(board.getString(BoardRecord::kCustomerNo), board.isDeleted());
}

std::string LeftBoardText(const std::string& orderNo, LeftBoard how) {
  const std::string number = TrimBlanks(orderNo);
  const std::string order = number.empty() ? "이 오더는" : "오더(" + number + ")는";
  switch (how) {
    case LeftBoard::Cancelled: return order + " 다른 컴퓨터에서 접수를 취소하여\r배차판에서 빠진 오더입니다.";
    case LeftBoard::Closed: return order + " 다른 컴퓨터에서 마감하여\r배차판에서 빠진 오더입니다.";
    case LeftBoard::No:
    case LeftBoard::Gone: break;
  }
  return order + " 다른 컴퓨터에서 접수를 취소하였거나 마감하여\r배차판에서 빠진 오더입니다.";
}

BoardWatch::BoardWatch() = default;
BoardWatch::~BoardWatch() = default;

BoardWatch::Stamp BoardWatch::stampOf(xb::Table& board) {
  Stamp s;
  s.tableInode = inodeOf(board.path(), &s.size, &s.mtime);
  const std::string indexPath = xb::TableIndex::pathFor(board.path());
  s.indexInode = inodeOf(indexPath);
  if (s.indexInode != indexInode_) {
    // A new index file (built afresh or renamed into place by a reindex): follow it.
    index_.reset();
    indexInode_ = s.indexInode;
    if (s.indexInode != 0) index_ = xb::IndexFile::open(indexPath);
  }
  // The counter steps with every write through the engine; the size and time of the table file catch
  // writers that keep no index.
  s.counter = index_ ? index_->changeCounter() : 0;
  return s;
}

void BoardWatch::remember(xb::Table& board) {
  seen_ = stampOf(board);
  valid_ = true;
}

bool BoardWatch::changed(xb::Table& board) {
  const Stamp now = stampOf(board);
  const bool differs = !valid_ || !(now == seen_);
  seen_ = now;
  valid_ = true;
  if (differs) board.refresh();
  return differs;
}

void BoardWatch::forget() {
  valid_ = false;
  index_.reset();
  indexInode_ = 0;
}

TickAction DecideTick(bool tableOpen, bool clockRunning, bool networkMode, bool tableChanged) {
  if (!tableOpen || !clockRunning) return TickAction::Nothing;
  return networkMode && tableChanged ? TickAction::ReRead : TickAction::ClockOnly;
}

BoardRights ReadBoardRights(const std::filesystem::path& dataFolder) {
  return {CanAdd(dataFolder), CanEdit(dataFolder), CanDelete(dataFolder), IsSupervisor(dataFolder)};
}

bool BoardGateOpen(BoardGate gate, const BoardRights& rights, const TKWSet& settings) {
  switch (gate) {
    case BoardGate::Always: return true;
    case BoardGate::Add: return rights.add;
    case BoardGate::Edit: return rights.edit;
    case BoardGate::Delete: return rights.del;
    case BoardGate::Supervisor: return rights.supervisor;
    case BoardGate::AutoFare: return settings.ISCOST == "AUTO";
  }
  return false;
}

std::string BoardDateText(clock_::TimePoint now) {
  return DateToText(now) + " (" + DayOfWeekName(now) + ")  ";
}

std::string BoardClockCaption(const std::string& dateText, clock_::TimePoint now) {
  const clock_::Civil c = clock_::toCivil(now);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", c.hour, c.minute, c.second);
  return dateText + buf;
}

std::string ChangeOrderFormName(std::string_view orderNo) {
  std::string name = TrimBlanks(orderNo);
  name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
  return "DayForm" + name;
}

std::string NextCustomerNumber(xb::Table& customers) {
  customers.setIndexOrder("QMM05");
  customers.last();
  // Counting on the last number as a series keeps the register's own style: "0000000012" is followed by
  // "0000000013" and "A-0009" by "A-0010", not by a bare "13" that sorts before every other number.
  return RightAlignNumber(IncNumberText(customers.recNo() == 0 ? "0" : TrimBlanks(customers.getString("QMM05"))));
}

}  // namespace dispatch
