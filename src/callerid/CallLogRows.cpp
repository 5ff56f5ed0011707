// The call-log window's rows: see CallLogRows.h.
#include "callerid/CallLogRows.h"

#include <algorithm>
#include <exception>

#include "base/textwidth.h"
#include "xbase/Table.h"

namespace callerid {

namespace {
// A missing field is refused here with its name, as a read by name would.
int indexOf(const xb::Table& log, std::string_view name) {
  const int i = log.fieldIndex(name);
  if (i < 0) log.field(name);
  return i;
}
}  // namespace

CallLogFields::CallLogFields(const xb::Table& log)
    : date(indexOf(log, "CIDDATE")), time(indexOf(log, "CIDTIME")), tele(indexOf(log, "CIDTELE")),
      seri(indexOf(log, "CIDSERI")), name(indexOf(log, "CIDNAME")), addr(indexOf(log, "CIDADDR")),
      mode(indexOf(log, "CIDMODE")), line(indexOf(log, "CIDLINE")), data(indexOf(log, "CIDDATA")),
      memo(indexOf(log, "CIDMEMO")), buff(indexOf(log, "CIDBUFF")), stat(indexOf(log, "CIDSTAT")),
      snum(indexOf(log, "CIDSNUM")) {}

CallLogRow ReadCallLogRow(const xb::Table& log, bool withMemo) {
  return ReadCallLogRow(log, CallLogFields(log), withMemo);
}

CallLogRow ReadCallLogRow(const xb::Table& log, const CallLogFields& f, bool withMemo) {
  CallLogRow row;
  row.date = TrimBlanks(log.getString(f.date));
  row.time = TrimBlanks(log.getString(f.time));
  row.tele = TrimBlanks(log.getString(f.tele));
  row.seri = TrimBlanks(log.getString(f.seri));
  row.name = TrimBlanks(log.getString(f.name));
  row.addr = TrimBlanks(log.getString(f.addr));
  row.mode = log.getString(f.mode);
  row.line = TrimBlanks(log.getString(f.line));
  row.data = TrimBlanks(log.getString(f.data));
  if (withMemo) row.memo = log.getMemo(f.memo);
  row.buff = log.getString(f.buff);
  row.stat = log.getString(f.stat);
  row.snum = TrimBlanks(log.getString(f.snum));
  row.position = log.recNo();
  return row;
}

CallLogLoad LoadCallLog(xb::Table& log, std::size_t limit) {
  CallLogLoad load;
  log.setIndexOrder("CIDDATE");
  // Nothing moves calls out of the recent log, so the newest are the ones worth showing: walk back from
  // the end and turn the rows round.
  log.last();
  const CallLogFields fields(log);
  for (bool more = log.recNo() != 0; more && load.rows.size() < limit; more = !log.bof()) {
    load.rows.push_back(ReadCallLogRow(log, fields, true));
    log.prior();
  }
  std::reverse(load.rows.begin(), load.rows.end());
  load.recordCount = log.recordCount();
  return load;
}

CallLinkPrints ReadCallLinkPrints(xb::Table& log) {
  CallLinkPrints prints(log.recordCount(), 14695981039346656037ull);
  const CallLogFields f(log);
  // One narrow field of every row at a time, where the rows lie: the poll runs every few seconds over the
  // whole log, and a row read whole for each would cost as much as a load.
  for (int field : {f.seri, f.name, f.addr, f.mode, f.buff, f.memo}) {
    std::size_t i = 0;
    log.forEachRowField(field, [&](std::string_view bytes) {
      if (i >= prints.size()) return;
      std::uint64_t& h = prints[i++];
      for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
      h = (h ^ 0xffu) * 1099511628211ull;  // the end of a field: bytes moved between fields still differ
    });
  }
  return prints;
}

CallLogPoll PollCallLog(xb::Table& log, std::uint32_t knownCount, std::uint32_t currentPosition,
                        const CallLinkPrints& lastPrints) {
  CallLogPoll poll;
  log.refresh();
  if (currentPosition != 0 && log.go(currentPosition)) poll.current = ReadCallLogRow(log);
  poll.recordCount = log.recordCount();
  poll.prints = ReadCallLinkPrints(log);
  const std::size_t compared = std::min<std::size_t>({knownCount, lastPrints.size(), poll.prints.size()});
  for (std::size_t i = 0; i < compared; ++i) {
    const auto recno = static_cast<std::uint32_t>(i + 1);
    if (poll.prints[i] != lastPrints[i] && recno != currentPosition && log.go(recno))
      poll.changed.push_back(ReadCallLogRow(log));
  }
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
