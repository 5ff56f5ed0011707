// The call-log window's rows: see CallLogRows.h.
#include "callerid/CallLogRows.h"

#include <algorithm>
#include <exception>

#include "base/textwidth.h"
#include "xbase/Table.h"

namespace callerid {

CallLogRow ReadCallLogRow(const xb::Table& log, bool withMemo) {
  CallLogRow row;
  row.date = TrimBlanks(log.getString("CIDDATE"));
  row.time = TrimBlanks(log.getString("CIDTIME"));
  row.tele = TrimBlanks(log.getString("CIDTELE"));
  row.seri = TrimBlanks(log.getString("CIDSERI"));
  row.name = TrimBlanks(log.getString("CIDNAME"));
  row.addr = TrimBlanks(log.getString("CIDADDR"));
  row.mode = log.getString("CIDMODE");
  row.line = TrimBlanks(log.getString("CIDLINE"));
  row.data = TrimBlanks(log.getString("CIDDATA"));
  if (withMemo) row.memo = log.getMemo("CIDMEMO");
  row.buff = log.getString("CIDBUFF");
  row.stat = log.getString("CIDSTAT");
  row.snum = TrimBlanks(log.getString("CIDSNUM"));
  row.position = log.recNo();
  return row;
}

CallLogLoad LoadCallLog(xb::Table& log, std::size_t limit) {
  CallLogLoad load;
  log.setIndexOrder("CIDDATE");
  // Nothing moves calls out of the recent log, so the newest are the ones worth showing: walk back from
  // the end and turn the rows round.
  log.last();
  for (bool more = log.recNo() != 0; more && load.rows.size() < limit; more = !log.bof()) {
    load.rows.push_back(ReadCallLogRow(log));
    log.prior();
  }
  std::reverse(load.rows.begin(), load.rows.end());
  load.recordCount = log.recordCount();
  return load;
}

CallLogPoll PollCallLog(xb::Table& log, std::uint32_t knownCount, std::uint32_t currentPosition) {
  CallLogPoll poll;
  log.refresh();
  if (currentPosition != 0 && log.go(currentPosition)) poll.current = ReadCallLogRow(log);
  poll.recordCount = log.recordCount();
  // Record numbers only grow while the table is not packed: every row above the count seen last was
  // appended since, whatever its date and whichever clock wrote it.
  for (std::uint32_t recno = knownCount + 1; recno <= poll.recordCount; ++recno)
    if (log.go(recno)) poll.appended.push_back(ReadCallLogRow(log));
  return poll;
}

CallLogRow CopyCallRow(xb::Table& log, const CallLogRow& source, const std::string& serial,
                       const std::string& dateTime) {
  CallLogRow copy = source;
  copy.date = dateTime.substr(0, 10);
  copy.time = dateTime.size() > 11 ? dateTime.substr(11, 5) : std::string();
  copy.snum = serial;
  copy.memo.clear();
  try {
    AppendCallLogRow(log, copy);
  } catch (const std::exception&) {
    if (log.state() != xb::Table::State::Browse) log.cancel();
    throw;
  }
  return copy;
}

}  // namespace callerid
