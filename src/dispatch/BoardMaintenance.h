// Keeping the order board table small: closing a range of departure dates, and packing the table at exit
// when no other workstation has it open.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dispatch {

// The text a closed board row carries in KWD01 just before it is deleted.
inline constexpr const char* kClosedMark = "*자료마감*";

// Removes the departure-date range [fromDate, toDate] from the board of the data folder: mode "2" only
// the arrived rows (IsArrived of KWD07, so " 9:30" has arrived and "  :  " has not), any other mode every
// row in the range. Each row is marked kClosedMark and deleted; the run history is not touched. Returns
// the number of rows removed; xb::Error when the board cannot be opened or a row cannot be written.
int CloseBoardRange(const std::filesystem::path& dataFolder, std::string_view mode, std::string_view fromDate,
                    std::string_view toDate);

struct BoardPack {
  enum class Outcome {
    Packed,   // the deleted rows are gone from the file
    NoBoard,  // the data folder has no board table
    InUse,    // another data set or workstation has the board open: left for a later exit
    Failed,   // anything else; `message` says what, for the user
  };
  Outcome outcome = Outcome::NoBoard;
  std::string message;
};

// Packs the board table at exit. It never waits for a lock: a board in use elsewhere is ordinary (even
// when a missing index would need the table to itself) and is left for a later exit.
BoardPack PackBoardAtExit(const std::filesystem::path& dataFolder);

// What the user is shown when the pack at exit failed for another reason than the board being in use.
inline constexpr const char* kPackFailed = "접수일보 자료를 정리하지 못했습니다.\r\r";

}  // namespace dispatch
