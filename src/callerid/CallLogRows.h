// The rows of the call-log window without its grid: the newest calls read from QMCIDT.DBF for a full load,
// the poll that sees what other workstations changed and appended, and the copy of a call under a new
// serial. The window keeps the record count it last saw and hands it back to the poll.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "callerid/CallRegistration.h"

namespace xb {
class Table;
}

namespace callerid {

// A full load shows at most this many calls: the newest ones, oldest at the top.
inline constexpr std::size_t kCallGridRows = 9000;

// The data set's current row as the grid shows it: the texts trimmed except kind, flag, state and memo,
// and its record number. Without `withMemo` the memo is not read (the long listings show none).
CallLogRow ReadCallLogRow(const xb::Table& log, bool withMemo = true);

// The call log's field numbers, found once for a long walk rather than by name for every row.
struct CallLogFields {
  explicit CallLogFields(const xb::Table& log);
  int date, time, tele, seri, name, addr, mode, line, data, memo, buff, stat, snum;
};
CallLogRow ReadCallLogRow(const xb::Table& log, const CallLogFields& fields, bool withMemo);

struct CallLogLoad {
  std::vector<CallLogRow> rows;  // in CIDDATE+CIDTIME order, the newest last
  std::uint32_t recordCount = 0;
};
// The newest `limit` visible calls in date-time order. Leaves the data set in the CIDDATE order.
CallLogLoad LoadCallLog(xb::Table& log, std::size_t limit = kCallGridRows);

// A fingerprint of what the grid shows of each row that an order or a card may write later: the customer's
// number, name, route or address, kind, buffer flag and the memo's block. Element 0 is record 1.
using CallLinkPrints = std::vector<std::uint64_t>;
CallLinkPrints ReadCallLinkPrints(xb::Table& log);

struct CallLogPoll {
  std::optional<CallLogRow> current;  // the current grid row as it stands on disk now; none when it is gone
  std::vector<CallLogRow> changed;    // rows up to the known count whose prints differ from the last look's
  std::vector<CallLogRow> appended;   // rows numbered after the known count, in record-number order
  std::uint32_t recordCount = 0;
  CallLinkPrints prints;              // every row's print as read now, for the next look
};
// Reads the table afresh and returns the row at `currentPosition` (0: none), every other visible row up to
// `knownCount` whose print differs from `lastPrints` (none without a last look), and every visible row whose
// record number is above `knownCount`. Deleted rows are passed over; a smaller record count (a pack
// elsewhere) appends nothing. An order saved on a call that is no longer current (the next call came in
// before the poll, or the operator took two calls side by side) is thus seen too.
CallLogPoll PollCallLog(xb::Table& log, std::uint32_t knownCount, std::uint32_t currentPosition,
                        const CallLinkPrints& lastPrints = {});

// Appends a copy of `source` under `serial`, dated `dateTime` ("YYYY.MM.DD HH:MM"), with an empty memo,
// and commits it. The copy as written, with its record number.
CallLogRow CopyCallRow(xb::Table& log, const CallLogRow& source, const std::string& serial,
                       const std::string& dateTime);

}  // namespace callerid
