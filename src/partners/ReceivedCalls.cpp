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
  for (calls.last(); !calls.bof() && calls.recNo() != 0 && into.size() < limit; calls.prior()) {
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
  // Record numbers are kept right-aligned in ten, whichever way the card's box shows them.
  const std::string key = PadLeft(trimmed(ownerNo), kLinkWidth);
  std::vector<ReceivedCall> rows;
  {
    xb::Table recent;
    OpenCallLogTable(dataFolder, recent, false);
    collectNewest(recent, kind, key, limit, rows);
  }
  {
    xb::Table archive;
    OpenCallArchiveTable(dataFolder, archive, false);
    collectNewest(archive, kind, key, limit, rows);
  }
  std::reverse(rows.begin(), rows.end());
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].number = PadLeft(std::to_string(i + 1), 4);
  return rows;
}

std::filesystem::path ReceivedCallsSheetPath(std::string_view ownerNo) {
  return paths::programDir() / "DOC" / ("VELDOR-수신내역-" + trimmed(ownerNo) + ".xlsx");
}

}  // namespace partners
