// Layouts and value conventions of the dispatch tables.

#include "dispatch/DispatchTables.h"

#include <algorithm>

#include "codec/codec.h"
#include "base/schema.h"
#include "base/textwidth.h"
#include "base/textutil.h"
#include "xbase/Table.h"

namespace dispatch {
namespace {

constexpr int kRouteNameWidth = 32;

std::string removeChars(std::string s, std::string_view chars) {
  s.erase(std::remove_if(s.begin(), s.end(), [&](char c) { return chars.find(c) != std::string_view::npos; }),
          s.end());
  return s;
}

// Cuts a UTF-8 text to at most `width` CP949 bytes without splitting a character.
std::string cutToWidth(const std::string& s, std::size_t width) {
  if (codec::cp949Width(s) <= width) return s;
  std::string out;
  std::size_t used = 0;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    n = std::min(n, s.size() - i);
    std::size_t w = codec::cp949Width(std::string_view(s).substr(i, n));
    if (used + w > width) break;
    out.append(s, i, n);
    used += w;
    i += n;
  }
  return out;
}

std::string padToWidth(std::string_view s, std::size_t width) {
  std::string out = cutToWidth(std::string(s), width);
  out.append(width - codec::cp949Width(out), ' ');
  return out;
}

// Korean text has no case; only Latin letters change.
using textutil::upperAscii;

}  // namespace

std::string RightAlignNumber(std::string_view typed) {
  std::string t = TrimBlanks(typed);
  if (t.size() >= 10) return t;
  return std::string(10 - t.size(), ' ') + t;
}

bool IsArrived(std::string_view arrivalTime) { return arrivalTime > std::string_view("  :  "); }

bool SeekExact(xb::Table& t, std::string_view tag, std::string_view field, std::string_view value) {
  const std::string want = TrimBlanks(value);
  if (want.empty()) return false;
  t.setIndexOrder(tag);
  if (!t.seek(value)) return false;
  for (; !t.eof(); t.next()) {
    const std::string have = TrimBlanks(t.getString(field));
    if (have == want) return true;
    if (!have.starts_with(want)) return false;
  }
  return false;
}

std::string RouteFareKey(std::string_view origin, std::string_view destination) {
  return padToWidth(origin, kRouteNameWidth) + padToWidth(destination, kRouteNameWidth);
}

std::string BuildQMM55(const CustomerKeyFields& c) {
  std::string key = c.date + c.name + c.info + c.mobile + "," + c.phone + "," + c.phone1 + "," + c.phone2 + "," +
                    c.phone3;
  return cutToWidth(removeChars(removeChars(key, " "), "-"), 120);
}

std::string BuildQMM56(const CustomerKeyFields& c) { return cutToWidth(removeChars(c.note1 + c.note2, " "), 70); }

std::string BuildQMM66(const CustomerKeyFields& c) {
  return cutToWidth(upperAscii(removeChars(c.address1 + c.address2, " ")), 70);
}

std::string BuildKWN65(const DriverKeyFields& d) {
  std::string key = d.number + d.name + "," + d.phone + "," + d.mobile + "," + d.plate;
  return cutToWidth(upperAscii(removeChars(key, " -")), 80);
}

// Widths chosen here where the layouts give none:
// - amounts (fares, payments, totals: KWD11 KWD14 KWD17 KWD36 KWD37, KWH11 KWH14 KWH17, KWS07 KWS08
//   KWS10-KWS13, KWN12, KWA05) are N12: whole won up to 10 digits with room for a sign and a carry;
// - small counts (KWS09, KWN11, KWA03 distance, KWA04 minutes) are N5: four digits and a sign;
// - KWH19 is C4, exactly the completion mark "완료";
// - KWC12, KWC22 and KWT02 are C32 like KWA12/KWA22, since destination names are compared with KWA22;
//   KWT01 is C7, a postal code "999-999".
void registerTables() {
  using schema::parseFields;
  schema::add({"KWD.DBF",
               parseFields("KWD00 C11, KWD01 C10, KWD02 C10, KWD03 C26, KWD04 C10, KWD05 C5, KWD06 C20, KWD07 C5, "
                           "KWD08 C20, KWD09 C5, KWD10 C20, KWD11 N12, KWD12 C14, KWD13 C24, KWD14 N12, KWD15 C8, "
                           "KWD16 C10, KWD17 N12, KWD18 C14, KWD19 C4, KWD36 N12, KWD37 N12, KWD41 C10, "
                           "KWD42 C10, KWD43 C6, KWD78 C24"),
               "OpenHBOrderBoardTable"});
  // KWH77 and KWH19: every write of a run-history row from an order (order save, run change, run import)
  // sets KWH77 to the run's departure date KWH04 ("YYYY.MM.DD"); recording an arrival sets KWH19 to "완료"
  // and clearing an arrival clears it. The period reports select on KWH77 and count only runs marked
  // "완료", so without this rule they would stay empty forever.
  schema::add({"KWH.DBF",
               parseFields("KWH00 C11, KWH01 C10, KWH02 C10, KWH03 C26, KWH04 C10, KWH05 C5, KWH06 C20, KWH07 C5, "
                           "KWH08 C20, KWH09 C5, KWH10 C20, KWH11 N12, KWH12 C14, KWH13 C24, KWH14 N12, KWH15 C8, "
                           "KWH16 C10, KWH17 N12, KWH19 C4, KWH41 C10, KWH42 C10, KWH43 C6, KWH77 C10, KWH78 C24"),
               "OpenHBRunHistoryTable"});
  schema::add({"KWM.DBF",
               parseFields("QMM01 C26, QMM02 C26, QMM04 C10, QMM05 C10, QMM07 C10, QMM12 C14, QMM21 C7, QMM22 C40, "
                           "QMM23 C50, QMM27 C14, QMM28 C14, QMM34 C14, QMM35 C14, QMM39 C1, QMM49 C1, QMM55 C120, "
                           "QMM56 C70, QMM66 C70, QMM80 C1, QMM81 C7, QMM82 C40, QMM83 C50, QMM99 C4, KWM01 C40, "
                           "KWM02 C40, KWM05 C14, KWS06 C10, KWS07 N12, KWS08 N12, KWS09 N5, KWS10 N12, KWS11 N12, "
                           "KWS12 N12, KWS13 N12"),
               "OpenHBCustomerTable"});
  schema::add({"KWN.DBF",
               parseFields("KWN01 C10, KWN02 C10, KWN03 C20, KWN04 C20, KWN05 C10, KWN06 C14, KWN07 C20, KWN08 C6, "
                           "KWN09 C14, KWN10 C4, KWN11 N5, KWN12 N12, KWN13 C2, KWN21 C10, KWN22 C5, KWN23 C5, "
                           "KWN31 C7, KWN32 C40, KWN33 C40, KWN34 C14, KWN65 C80, KWN88 M"),
               "OpenHBDriverTable"});
  schema::add({"KWA.DBF",
               parseFields("KWA12 C32, KWA22 C32, KWA03 N5, KWA04 N5, KWA05 N12, KWA06 C4, KWA07 C120"),
               "OpenHBRouteFareTable"});
  schema::add({"KWC.DBF", parseFields("KWC12 C32, KWC22 C32"), "OpenJZRoutePairTable"});
  schema::add({"KWT.DBF", parseFields("KWT01 C7, KWT02 C32"), "OpenJZRouteWorkTable"});
}

}  // namespace dispatch
