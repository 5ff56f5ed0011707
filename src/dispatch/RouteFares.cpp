// The route-fare table's rules: see RouteFares.h.
#include "dispatch/RouteFares.h"

#include "sheets/sheetentry.h"

#include <chrono>
#include <filesystem>

#include "codec/codec.h"
#include "base/openers.h"
#include "base/text.h"
#include "base/textnumber.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderSave.h"
#include "dispatch/RouteFareRecord.h"
#include "xbase/CursorGuard.h"
#include "xbase/Error.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace dispatch {

namespace {

// Moves to the live row of exactly this route under tag KWA12.
bool seekRoute(xb::Table& fares, const std::string& from, const std::string& to) {
  // A hit on the key is not enough: both names are compared again with the row. Only the stored
  // side is trimmed here, so callers pass names already trimmed.
  if (!fares.seek(RouteFareKey(from, to))) return false;
  return TrimBlanks(fares.getString(RouteFareRecord::kOrigin)) == from && TrimBlanks(fares.getString(RouteFareRecord::kDestination)) == to;
}

// The particle after the name is fixed as "를", so `what` has to be a noun ending in a vowel, as
// both callers' are.
std::string stoppedMessage(const char* what) {
  return std::string(what) +
         "를 중지하였습니다.\r\r원인은 시스템점검 외의 모든 창이 닫혀 있지 않거나 네트웍상에 다른 사용자가\r"
         "프로그램을 사용중이기 때문입니다.\r\r다음과 같은 방법으로 문제를 해결하십시오.\r\r"
         "  1. 프로그램을 완전히 종료하고 나서 다시 실행하십시오.\r      다른 메뉴에는 들어가지 말고 다시 시도하십시오.\r"
         "  2. 그래도 이 메시지가 보이면 컴퓨터를 껐다 키고\r      다시 시도하십시오.\r";
}

}  // namespace

std::string ScanResultLine(const RouteFareLookup& found, std::string_view origin, std::string_view destination) {
  if (!found.found) return kRouteNotFound;
  return TrimBlanks(origin) + " → " + TrimBlanks(destination);
}

// Sets the fare on the rows of both directions that exist and returns how many were written: 2
// when A to B and B to A are both stored, 1 when only one is, 0 when neither is. A missing
// direction is never added.
int WriteRouteFare(xb::Table& fares, std::string_view origin, std::string_view destination, std::int64_t fare) {
  const std::string from = TrimBlanks(origin), to = TrimBlanks(destination);
  xb::CursorGuard keep(fares, xb::CursorGuard::Order | xb::CursorGuard::Row);
  fares.refresh();
  fares.setIndexOrder(RouteFareRecord::kOrigin);
  int written = 0;
  auto write = [&](const std::string& a, const std::string& b) {
    if (!seekRoute(fares, a, b)) return;
    fares.edit();
    // The whole row is read because write puts back every field; distance, time, kind and note
    // must go back unchanged.
    RouteFareRecord r = RouteFareRecord::read(fares);
    r.fare = fare;
    r.write(fares);
    fares.post();
    fares.commit();
    ++written;
  };
  write(from, to);
  // A route whose two ends are one place is one row, written once.
  if (from != to) write(to, from);
  return written;
}

// The filter uses the xBase `$` operator, true when the left text occurs anywhere in the field, so
// "서울" also finds "동서울". Blank start text gives an empty filter.
PickQuery OriginPickQuery(std::string_view startText) {
  const std::string text = TrimBlanks(startText);
  return {"KWA1U", text.empty() ? std::string() : "( " + xb::quote(text) + " $ KWA12 )"};
}

// Without an origin only the destination text filters. With one, the origin condition is always
// there and the destination text, if typed, narrows it further.
PickQuery DestinationPickQuery(std::string_view origin, std::string_view startText) {
  const std::string from = TrimBlanks(origin), text = TrimBlanks(startText);
  if (from.empty()) return {"KWA2U", text.empty() ? std::string() : xb::quote(text) + " $ KWA22"};
  std::string filter = "( " + xb::quote(from) + " $ KWA12 )";
  if (!text.empty()) filter += " .and. ( " + xb::quote(text) + " $ KWA22 )";
  return {RouteFareRecord::kDestination, filter};
}

std::string DeleteRouteQuestion(const xb::Table& fares) {
  return fares.getString(RouteFareRecord::kOrigin) + " → " + fares.getString(RouteFareRecord::kDestination) + "\r\r확실히 삭제하겠습니까?";
}

std::string DeleteGeneratedStopped() { return stoppedMessage("구간자동삭제"); }
std::string DeleteAllStopped() { return stoppedMessage("모든자료삭제"); }

// Swaps the shared table for an exclusive one, deletes, then opens the shared one again whether or
// not that worked. The cursor ends on the first row without an index order, not where the caller
// had it.
bool DeleteRoutesExclusively(xb::Table& fares, bool generatedOnly, const std::function<void()>& pump) {
  const std::filesystem::path file = fares.path();
  const auto level = fares.commitLevel();
  // Our own shared opening would itself stand in the way of the exclusive one. Path and commit
  // level are taken before this, to reopen the table as it was.
  fares.close();
  bool done = true;
  try {
    xb::Table alone;
    // Another user of the table will not let go while the operator waits: ask once, briefly.
    alone.open(file.string(), xb::OpenMode::Exclusive, std::chrono::milliseconds(200));
    if (generatedOnly) {
      for (alone.first(); !alone.eof();) {
        if (TrimBlanks(alone.getString(RouteFareRecord::kKind)) == kAutoMark) {
          alone.remove();  // moves on by itself
        } else {
          alone.next();
        }
        if (pump) pump();
      }
      alone.commit();
    } else {
      alone.zap();
    }
  } catch (const xb::Error&) {
    // Covers a refused exclusive opening as well as an engine error midway, so false does not
    // promise that every row is still there.
    done = false;
  }
  // `alone` went out of scope with the try block, so its exclusive hold is over before this
  // opening.
  OpenHBRouteFareTable(file.parent_path(), fares, false, false, file.filename().string());
  fares.setCommitLevel(level);
  fares.setIndexOrder(0);
  fares.first();
  return done;
}

// Under the origin tag the first and last rows carry the lowest and highest origin. An empty table
// gives two empty names.
OriginRange WholeOriginRange(xb::Table& fares) {
  xb::CursorGuard keep(fares, xb::CursorGuard::Order | xb::CursorGuard::Row);
  fares.setIndexOrder(RouteFareRecord::kOrigin);
  OriginRange r;
  fares.first();
  if (fares.eof()) return r;
  r.from = TrimBlanks(fares.getString(RouteFareRecord::kOrigin));
  fares.last();
  r.to = TrimBlanks(fares.getString(RouteFareRecord::kOrigin));
  return r;
}

// Ends typed the wrong way round are exchanged: "하" to "가" becomes "가" to "하".
OriginRange SettledRange(std::string_view from, std::string_view to) {
  OriginRange r{TrimBlanks(from), TrimBlanks(to)};
  // The table engine compares keys as CP949 bytes, so the swap does too.
  if (codec::toCp949(r.from) > codec::toCp949(r.to)) std::swap(r.from, r.to);
  return r;
}

// Both ends are included. The range must be in order, as SettledRange leaves it, since no origin
// lies at or above "하" and at or below "가".
std::string LedgerFilter(const OriginRange& range) {
  return "( KWA12 >= " + xb::quote(range.from) + " ) .and. ( KWA12 <= " + xb::quote(range.to) + ")";
}

std::string LedgerTitle(const OriginRange& range) {
  return "구간요금 관리대장 ( 자동: " + range.from + " ~ " + range.to + " )";
}

// Answers "E" for a row naming neither end, "D" for a stored route left alone under "skip" or
// "init", and "N" for a row written, whether appended or overwritten. The handler holds `fares` by
// reference, so the table must outlive it.
sheet::RowHandler RouteFareRowHandler(xb::Table& fares) {
  return [&fares](std::string_view policy, const sheet::RowCells& cells) -> std::string {
    if (TrimBlanks(cells[0] + cells[1]).empty()) return "E";
    const std::string from = TrimBlanks(cells[0]), to = TrimBlanks(cells[1]);
    // The test and the append are one step, so simultaneous imports of one sheet store each route once.
    NumberingLock numbering(fares.path(), fares.lockWait());
    // Refreshed after the lock is taken, so that the search sees routes another workstation has
    // just added.
    fares.refresh();
    const bool found = seekRoute(fares, from, to);
    if (found && (policy == "skip" || policy == "init")) return "D";
    if (found) {
      fares.edit();
    } else {
      fares.append();
    }
    try {
      // When a stored route is overwritten, this keeps its kind and note, which the sheet does not
      // supply.
      RouteFareRecord r = RouteFareRecord::read(fares);
      r.origin = from;
      r.destination = to;
      r.fare = StrToIntSafe(cells[2]);
      r.distance = StrToIntSafe(cells[3]);
      r.minutes = StrToIntSafe(cells[4]);
      r.write(fares);
      fares.post();
    } catch (...) {
      // Gives up the begun edit or append before the error travels on, so the table is not left in
      // the middle of a row.
      fares.cancel();
      throw;
    }
    fares.commit();
    return "N";
  };
}

// No value means the entry is acceptable; otherwise the text is the message to show. Commas are
// dropped first, so "12,000" is checked as 12000, and a blank entry passes. A minus sign or
// decimal point is refused as a non-digit.
std::optional<std::string> CheckRouteFareNumber(std::string_view field, std::string_view typed) {
  // The names are text: only the fare, distance and time columns hold numbers.
  if (field != RouteFareRecord::kFare && field != RouteFareRecord::kDistance && field != RouteFareRecord::kMinutes)
    return std::nullopt;
  std::string digits;
  for (char c : TrimBlanks(typed))
    if (c != ',') digits += c;
  const bool fare = field == RouteFareRecord::kFare;
  const char* what = fare ? "요금(원)" : field == RouteFareRecord::kDistance ? "거리(Km)" : "시간(분)";
  const std::size_t places = fare ? 7 : 4;
  const std::string limit = fare ? "9,999,999" : "9,999";
  for (char c : digits)
    if (c < '0' || c > '9') return std::string(what) + "에는 숫자만 입력할 수 있습니다.";
  // Leading zeros do not count towards the length: "00009999" passes as a distance with four
  // digits left, while "10000" has five and is refused.
  std::size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  if (digits.size() - lead > places)
    return std::string(what) + "은(는) " + limit + "까지 입력할 수 있습니다.";
  return std::nullopt;
}

// RouteFareRowHandler reads its cells by position in this same order, fare third, so a change of
// order here has to be made there too.
std::vector<sheet::TableColumn> RouteFareExportColumns() {
  return {{RouteFareRecord::kOrigin, "출발지"}, {RouteFareRecord::kDestination, "도착지"}, {RouteFareRecord::kFare, "요금(원)"}, {RouteFareRecord::kDistance, "거리(Km)"}, {RouteFareRecord::kMinutes, "시간(분)"}};
}

bool THBAimport(xb::Table& fares) {
  return sheet::ImportSheetByTag(fares, RouteFareRecord::kOrigin, " 엑셀포맷을 지원합니다.", RouteFareRowHandler(fares),
                                RouteFareExportColumns());
}

}  // namespace dispatch
