// The register's rules without its window: the scope expression of the range dialog, the quick search's
// filters and partner seek, the record label, the row colours by state, the order names and the settings
// keys the register and its dialogs keep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tax {

// The date modes of the range dialog, in its order.
enum class ScopeMode { Day, Month, Period, None };
// The electronic-issue choice: 1 all, 2 not issued electronically, 3 issued electronically.
struct TaxScope {
  ScopeMode mode = ScopeMode::Day;
  std::string day, month, from, to;  // as typed
  int issueChoice = 1;
};
// `( QMTAX21 <> "제외" )`, the date condition and the issue condition, joined with " .and. "; typed texts
// enter as quoted constants.
std::string TaxScopeFilter(const TaxScope& scope);

// The quick search's filter over the whole table: the typed text without blanks (and without "-" for the
// text search) contained in QMTAX65, or in QMTAX02 for the date search. Empty for a blank text.
std::string TaxSearchFilter(std::string_view typed, bool byDate);
// A typed "/1234" as the key of tag QMTAX03 ("      1234"); empty when the text does not start with "/".
std::string TaxPartnerSeekKey(std::string_view typed);

// "record / count" while no scope is in force, else the scope's count.
std::string TaxRecordLabel(std::uint32_t recno, std::uint32_t count, int scopeCount);

enum class TaxRowColour { Normal, Blue, Red };
TaxRowColour RowColourOf(std::string_view state);

// The quick search's messages.
inline constexpr const char* kSeekBlank = "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요";
inline constexpr const char* kSeekNoPartner = "업체번호가 없습니다. 찾을 자료를 다시 입력하세요";
inline constexpr const char* kSeekNone = "해당자료가 없습니다. 찾을 자료를 다시 입력하세요";
std::string SeekCountText(std::uint32_t count);

// The register's settings keys.
inline constexpr const char* kRegisterKey = "QMTaxMain9";
inline constexpr const char* kScopeKey = "QMScope45";
inline constexpr const char* kSeekKey = "QMTaxSeek4";
inline constexpr const char* kDeleteNothing = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
inline constexpr const char* kDeleteAsk =
    "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 문서정보와 품목리스트 모두 삭제됩니다.";
inline constexpr const char* kCancelOnlyLinked = "연동완료인 자료에 한해서 승인취소가 가능합니다";

}  // namespace tax
