// Closing a range of the board and packing it at exit: see BoardMaintenance.h.
#include "dispatch/BoardMaintenance.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <exception>

#include "base/openers.h"
#include "base/paths.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Error.h"
#include "xbase/Lock.h"
#include "xbase/Table.h"

namespace dispatch {
namespace {

// True when some data set, of this process or another, has the table open: every open data set holds the
// table's open lock, so a write lock on it cannot be had. Asked only after a pack failed, to tell a board
// in use from a real failure; a table that cannot even be opened for writing is not "in use".
bool openElsewhere(const std::filesystem::path& table) {
  const int fd = ::open(table.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = false;
  try {
    held = !xb::lockRange(fd, xb::kOpenLock, 1, xb::LockKind::Write, std::chrono::milliseconds(0));
  } catch (const xb::Error&) {
  }
  ::close(fd);  // also lets go of the probe's own lock
  return held;
}

}  // namespace

int CloseBoardRange(const std::filesystem::path& dataFolder, std::string_view mode, std::string_view fromDate,
                    std::string_view toDate) {
  xb::Table board;
  OpenHBOrderBoardTable(dataFolder, board, false);
  board.setIndexOrder(0);
  int removed = 0;
  for (board.first(); !board.eof();) {
    const std::string departure = board.getString(BoardRecord::kDepartDate);
    const bool inRange = departure >= fromDate && departure <= toDate;
    if (!inRange || (mode == "2" && !IsArrived(board.getString(BoardRecord::kArrivalTime)))) {
      board.next();
      continue;
    }
    board.edit();
    BoardRecord r = BoardRecord::read(board);
    r.customerNo = kClosedMark;
    r.write(board);
    board.post();
    board.remove();
    board.commit();
    ++removed;
    // remove() leaves the data set on the next visible row, so the walk goes on from there.
  }
  return removed;
}

BoardPack PackBoardAtExit(const std::filesystem::path& dataFolder) {
  BoardPack result;
  std::error_code ec;
  const auto path = paths::join(dataFolder, "KWD.DBF");
  if (!std::filesystem::exists(path, ec)) return result;
  try {
    {
      // The opener rebuilds a missing or foreign index first, which needs the table to itself.
      xb::Table board;
      board.setLockWait(std::chrono::milliseconds(0));
      OpenHBOrderBoardTable(dataFolder, board, true);
    }
    xb::Table board;
    board.open(path.string(), xb::OpenMode::Exclusive, std::chrono::milliseconds(0));
    board.pack();
    result.outcome = BoardPack::Outcome::Packed;
  } catch (const std::exception& e) {
    if (openElsewhere(path)) {
      result.outcome = BoardPack::Outcome::InUse;
    } else {
      result.outcome = BoardPack::Outcome::Failed;
      result.message = kPackFailed + std::string(e.what());
    }
  }
  return result;
}

}  // namespace dispatch
