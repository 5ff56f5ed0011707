// The received calls of a record: see ReceivedCalls.h.
#include "partners/ReceivedCalls.h"

#include <algorithm>

#include "base/openers.h"
#include "base/paths.h"
#include "base/textutil.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace partners {
using textutil::trimmed;
namespace {

constexpr int kLinkWidth = 10;  // CIDSERI

// Walks one call table from the record's newest call back (tag CIDSERI = CIDSERI+CIDDATE+CIDTIME), so a
// long history costs no more than the calls shown. The range holds the record's calls alone; the kind is
// read as stored, and only the shown fields are converted.
void collectNewest(xb::Table& calls, std::string_view kind, const std::string& key, std::size_t limit,
                   std::vector<ReceivedCall>& into) {
  const std::size_t stop = into.size() + limit;
  calls.setIndexOrder("CIDSERI");
  calls.setRange(key, key);
  const int mode = calls.fieldIndex("CIDMODE"), date = calls.fieldIndex("CIDDATE"),
            time = calls.fieldIndex("CIDTIME"), phone = calls.fieldIndex("CIDTELE"),
            line = calls.fieldIndex("CIDLINE"), name = calls.fieldIndex("CIDNAME"),
            address = calls.fieldIndex("CIDADDR"), mark = calls.fieldIndex("CIDBUFF");
  auto bytes = [&calls](int field) {
    std::string_view b = calls.getBytes(field);
    b.remove_prefix(std::min(b.size(), b.find_first_not_of(' ')));
    return b;
  };
  for (calls.last(); !calls.bof() && calls.recNo() != 0 && into.size() < stop; calls.prior()) {
    if (bytes(mode) != kind) continue;
    ReceivedCall c;
    c.when = trimmed(calls.getString(date)) + " " + trimmed(calls.getString(time));
    c.phone = trimmed(calls.getString(phone));
    c.line = trimmed(calls.getString(line));
    c.name = trimmed(calls.getString(name));
    c.address = trimmed(calls.getString(address));
    c.marked = bytes(mark) == "B";
    into.push_back(std::move(c));
  }
}

}  // namespace

std::vector<ReceivedCall> ReceivedCallRows(const std::filesystem::path& dataFolder, std::string_view kind,
                                           std::string_view ownerNo, std::size_t limit) {
  // Record numbers are kept right-aligned in ten, whichever way the card's box shows them; a call the
  // caller-ID companion registered holds the number left-aligned, as its lookup trims it.
  const std::string number = trimmed(ownerNo);
  std::vector<std::string> keys{PadLeft(number, kLinkWidth)};
  if (number.size() < std::size_t(kLinkWidth)) keys.push_back(PadRight(number, kLinkWidth));
  std::vector<ReceivedCall> rows;
  for (const bool archived : {false, true}) {
    xb::Table calls;
    if (archived)
      OpenCallArchiveTable(dataFolder, calls, false);
    else
      OpenCallLogTable(dataFolder, calls, false);
    for (const std::string& key : keys) collectNewest(calls, kind, key, limit, rows);
  }
  // Each walk gave its own newest first; together they are put in time order before the newest are kept.
  std::stable_sort(rows.begin(), rows.end(), [](const ReceivedCall& a, const ReceivedCall& b) { return a.when > b.when; });
  if (rows.size() > limit) rows.resize(limit);
  std::reverse(rows.begin(), rows.end());
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].number = PadLeft(std::to_string(i + 1), 4);
  return rows;
}

std::filesystem::path ReceivedCallsSheetPath(std::string_view ownerNo) {
  return paths::programDir() / "DOC" / ("VELDOR-수신내역-" + trimmed(ownerNo) + ".xlsx");
}

}  // namespace partners
