// The all-runs register's rules without its window: putting a run of the run history back on the order
// board, deleting a run for good, and the spreadsheet exchange of runs (the export's columns and the import
// THBHimport with its row handler).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"
#include "xbase/Table.h"

namespace dispatch {

inline constexpr const char* kNoRunToPutBack =
    "현재위치에 자료가 없습니다. 화면상에서 작업위치를\r정확히 지정하거나 자료가 존재하는지 확인하십시오\r\r";
inline constexpr const char* kRunAlreadyOnBoard = "운행일보에 이미 보여지는 자료이므로 이 작업을 할 수 없습니다\r";
inline constexpr const char* kNoRunToRemove =
    "현재위치에 일보내역이 없습니다. 화면상에서 작업위치를\r정확히 지정하거나 자료가 존재하는지 확인하십시오\r\r";

// True when a live board row stands for the current run: the row of its order number; for a run without a
// number (an imported one), a row of the same departure date, time and customer. Two orders of one customer
// at one time are ordinary, so a numbered run is never matched by that key. `board` is refreshed first and
// left ordered by KWD00.
bool RunIsOnBoard(xb::Table& board, const xb::Table& runs);

// The confirmations of the put-back and of the delete, on the current run.
std::string PutBackQuestion(const xb::Table& runs);
std::string RemoveRunQuestion(const xb::Table& runs);

struct PutBackResult {
  enum class Outcome { PutBack, OnBoard, Stopped };
  Outcome outcome = Outcome::Stopped;
  std::string orderNo;             // the board row's number
  std::uint32_t boardRecord = 0;   // the appended board row
  std::uint32_t runRecord = 0;     // the run (it moves in the number order when it was given a number)
  std::string message;             // why it stopped: kRunAlreadyOnBoard, kNoRunToPutBack (the run is gone) or
                                   // the numbering's message
};

// Puts the current run back on the board under the numbering lock, so that no other workstation puts the
// same run back or takes its number meanwhile: checks the board again, gives a run without a number the next
// free order number (in the run and in the new board row, else the board's first save of that row would
// append a second run), and appends a board row copied from the run. The board fields a run does not hold
// (KWD18, KWD19, KWD36, KWD37) stay empty; the run is otherwise unchanged. `board` ends ordered by KWD00 on
// the new row, `runs` keeps its order on the run. Table failures and a lock not had within `lockWait`
// throw with a message for the user.
PutBackResult PutRunBack(xb::Table& board, xb::Table& runs,
                         std::chrono::milliseconds lockWait = xb::Table::kDefaultLockWait);

// ---- The spreadsheet exchange ------------------------------------------------------------------------------

// The DBF2XLS.INI section of the run export.
inline constexpr std::string_view kRunExportKey = "HBBuffer4";
// The 17 (field, caption) pairs the export offers, in the order the import reads cells 0 to 16.
std::vector<sheet::TableColumn> RunExportColumns();

// One sheet row into the run table under any policy: "E" for a row without a customer number, otherwise a
// run appended ("N") with the customer number right-aligned, the dates as "YYYY.MM.DD", the times padded,
// KWH77 the departure date and KWH19 "완료" when the arrival time says arrived, so that imported runs reach
// the period reports. The order number stays empty.
std::string ImportRunRow(xb::Table& runs, const sheet::RowCells& cells);
sheet::RowHandler RunRowHandler(xb::Table& runs);

inline constexpr std::string_view kRunImportTitle = "표준 엑셀포맷을 지원합니다.";
// The run import: the table ordered by tag KWH15 while the import window hands it the rows, its order put
// back afterwards. True when rows were handed over.
bool THBHimport(xb::Table& runs);

}  // namespace dispatch
