// The rules of the live order board that need no window: its grid columns and cell texts, the detail
// panel of the current order, how an order left the board, watching the board table for other workstations'
// changes, the clock caption and the names under which the board opens order forms.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "dispatch/BoardSettings.h"
#include "xbase/Table.h"

namespace xb {
class IndexFile;
}

namespace dispatch {

// ---- The grid ------------------------------------------------------------------------------------------

struct BoardColumnDef {
  const char* field;  // KWD field shown
  const char* label;  // column title
  int pixelWidth;     // a fixed width in pixels, 0 when the column is as wide as its field's text
};

// The 25 columns of the board grid, in display order.
const std::vector<BoardColumnDef>& BoardColumns();

// Amounts as the board shows them ("#,###,##0": 1234567 -> "1,234,567", 0 -> "0", -5000 -> "-5,000").
std::string FormatAmount(std::int64_t amount);

// The display width of a board field in CP949 bytes: a text field's own width, an amount the width of
// its largest formatted value.
int BoardFieldDisplayWidth(const xb::FieldDef& field);

// The cell text of field `index` of the board's current row: text as stored, amounts formatted, padded with
// blanks to the field's display width (never cut).
std::string BoardCellText(const xb::Table& board, int index);

// Cells drawn in a colour of their own when not selected: KWD00 and KWD05 yellow, KWD04 this colour
// (a Windows colour number, 0x00BBGGRR).
inline constexpr std::uint32_t kDepartureDateColor = 16444890;
enum class CellTint { None, Yellow, DepartureDate };
CellTint BoardCellTint(std::string_view field);

// ---- The detail panel ----------------------------------------------------------------------------------

// What the panel above the grid shows for the current order: the customer (looked up by KWD01) and the
// order's fares and driver. Texts are trimmed; amounts are whole won, 0 when the board is empty.
struct BoardDetail {
  // customer (KWM)
  std::string customerNo;    // QMM05, trimmed
  std::string registered;    // QMM07
  std::string name;          // QMM01
  std::string info;          // QMM02
  std::string address1;      // QMM22
  std::string address2;      // QMM23
  std::string phone;         // QMM27
  std::string mobile;        // QMM12
  std::string note1;         // KWM01
  std::string note2;         // KWM02
  std::string runs;          // KWS07
  // order (KWD)
  std::string driver;        // KWD10, trimmed
  std::int64_t fare = 0;       // KWD11
  std::int64_t baseFare = 0;   // KWD36
  std::int64_t extraFare = 0;  // KWD37
  std::string driverMobile;  // KWD18, trimmed

  bool operator==(const BoardDetail&) const = default;
};

// The panel for the board's current row; `customers` is ordered by tag QMM05 (its position is changed).
BoardDetail ReadBoardDetail(const xb::Table& board, xb::Table& customers);

// ---- Cancelling an order -------------------------------------------------------------------------------

struct CancelOutcome {
  bool refused = false;          // the order had left the board already: nothing was written
  bool historyRemoved = false;   // the order's run was found in the history and deleted
  bool arrived = false;          // that run had arrived
  std::int64_t amountTaken = 0;  // taken off the customer's accumulated amount
  bool customerUpdated = false;  // the customer's totals were written
  bool driverRunTaken = false;   // the run and its amount were taken off the driver's day figures
};

// CancelOrder, which also gives the driver back what the order took, is with the driver steps in Assignment.h.

// Leaves `history` on the run of the board's current order: the live KWH00 row of this customer, and only
// for an order without a number the unnumbered run of customer + departure date + time. False when none.
bool FindBoardRun(const xb::Table& board, xb::Table& history);
// Leaves `customers` on the live customer with this number (QMM05 as stored); false when there is none.
bool FindBoardCustomer(xb::Table& customers, const std::string& customerNo);

// The text a cancelled board row carries in KWD01 just before it is deleted.
inline constexpr const char* kCancelledMark = "*접수취소*";

// How an order has left the board, as its row tells: a cancelled or closed row carries its mark in KWD01 just
// before it is deleted; a deleted row without a mark (or one packed away) has gone without saying how.
enum class LeftBoard { No, Cancelled, Closed, Gone };
// The board's current row as read (best under its lock).
LeftBoard HowLeftBoard(const xb::Table& board);
// The same from a row's KWD01 and its deleted mark.
LeftBoard HowLeftBoard(const std::string& customerNo, bool deleted);

// Names the order and how another workstation took it off the board, for the refusal of work on it:
// "오더(240515-0001)는 다른 컴퓨터에서 접수를 취소하여\r배차판에서 빠진 오더입니다." The caller adds what it did not do.
std::string LeftBoardText(const std::string& orderNo, LeftBoard how);
inline constexpr const char* kCancelNotDone = "\r\r접수취소를 하지 않았습니다.";

// ---- Watching the table for other workstations ---------------------------------------------------------

// Tells cheaply whether the board table changed since the last look: a write anywhere (the index's change
// counter, which every writer steps), a row added (the record count), or a file replaced (a pack).
class BoardWatch {
public:
  BoardWatch();
  ~BoardWatch();
  BoardWatch(const BoardWatch&) = delete;
  BoardWatch& operator=(const BoardWatch&) = delete;

  // Takes the table's state as seen; the next changed() compares with it.
  void remember(xb::Table& board);
  // True when the table changed since remember(); the data set has then been refreshed.
  bool changed(xb::Table& board);
  void forget();

private:
  struct Stamp {
    std::uint64_t counter = 0;
    std::int64_t size = 0;
    std::uint64_t mtime = 0;
    std::uint64_t tableInode = 0;
    std::uint64_t indexInode = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp stampOf(xb::Table& board);

  std::unique_ptr<xb::IndexFile> index_;
  std::uint64_t indexInode_ = 0;
  Stamp seen_;
  bool valid_ = false;
};

// What one tick of the live refresh does.
enum class TickAction {
  Nothing,      // the table is closed or the clock is stopped: neither rows nor clock change
  ClockOnly,    // the clock shows the time; the rows are not re-read
  ReRead,       // the rows are re-read and the clock shows the time
};
TickAction DecideTick(bool tableOpen, bool clockRunning, bool networkMode, bool tableChanged);

// ---- Keys and buttons ----------------------------------------------------------------------------------

// When a key or button of the board may be used.
enum class BoardGate { Always, Add, Edit, Delete, Supervisor, AutoFare };

struct BoardRights {
  bool add = true, edit = true, del = true, supervisor = true;
};
BoardRights ReadBoardRights(const std::filesystem::path& dataFolder);

// Whether the gate lets the user in: the rights, and for the route-fare lookup the fare mode "AUTO".
bool BoardGateOpen(BoardGate gate, const BoardRights& rights, const TKWSet& settings);

// ---- Texts ---------------------------------------------------------------------------------------------

// "YYYY.MM.DD (요)  " for the day of `now`, and the clock caption: that text and "HH:MM:SS".
std::string BoardDateText(clock_::TimePoint now);
std::string BoardClockCaption(const std::string& dateText, clock_::TimePoint now);

// The object name of the order form that changes an order: "DayForm" + the order number trimmed and
// without its hyphen. New orders are taken in the form named kNewOrderFormName.
std::string ChangeOrderFormName(std::string_view orderNo);
inline constexpr const char* kNewOrderFormName = "DayFormNew";

// The number a new customer is proposed: the last QMM05 (tag QMM05) counted on by one in its own style,
// right-aligned to ten characters ("         1" on an empty register). The data set's position is changed.
std::string NextCustomerNumber(xb::Table& customers);

// The messages of the board.
inline constexpr const char* kNothingToChange = "변경할 자료가 없습니다.\r확인 후 다시 작업바랍니다.";
inline constexpr const char* kNothingToCancel = "취소할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
inline constexpr const char* kAskCancel =
    "확실히 접수를 취소하겠습니까 ?\r\r접수을 취소하면 이용횟수 누적금액등도\r자동으로 빠지게 됩니다.";
inline constexpr const char* kNoPictureOrder = "그림참조할 접수일보가 없습니다.\r확인 후 다시 작업바랍니다.";

}  // namespace dispatch
