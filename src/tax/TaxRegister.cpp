// The register's rules: see TaxRegister.h.
#include "tax/TaxRegister.h"

#include "base/textwidth.h"
#include "tax/TaxTables.h"
#include "xbase/Expr.h"

namespace tax {

// Turns what the user typed or chose in the register into filter expressions and seek keys, and
// record data into labels and row colours. The functions keep no state and touch no table; the
// caller applies the results. Typed text enters the filters through xb::quote, which keeps it a
// constant within the expression.
std::string TaxScopeFilter(const TaxScope& scope) {
  std::string f = "( QMTAX21 <> \"제외\" )";
  switch (scope.mode) {
    case ScopeMode::Day:
      f += " .and. ( QMTAX02 = " + xb::quote(scope.day) + " )";
      break;
    case ScopeMode::Month:
      f += " .and. ( substr(QMTAX02,1,7) = " + xb::quote(scope.month) + " )";
      break;
    case ScopeMode::Period:
      f += " .and. ( QMTAX02 >= " + xb::quote(scope.from) + " .and. QMTAX02 <= " + xb::quote(scope.to) + " )";
      break;
    case ScopeMode::None:
      break;
  }
  // A document counts as issued electronically once the service has it registered or issued.
  const std::string issued = "( QMTAX29 = \"연동완료\" .or. QMTAX29 = \"발행완료\" )";
  if (scope.issueChoice == 3) f += " .and. " + issued;
  // The parentheses inside issued make .not. cover both states.
  if (scope.issueChoice == 2) f += " .and. .not. " + issued;
  return f;
}

std::string TaxSearchFilter(std::string_view typed, bool byDate) {
  if (TrimBlanks(typed).empty()) return {};
  // The $ operator tests containment, so part of a date or text is enough to match.
  return xb::quote(TaxSearchKey(typed, !byDate)) + (byDate ? " $ QMTAX02" : " $ QMTAX65");
}

std::string TaxPartnerSeekKey(std::string_view typed) {
  const std::string text = TaxSearchKey(typed, false);
  if (text.empty() || text.front() != '/') return {};
  // The index key is right-aligned, so the number is padded on the left to the field's width.
  return PadLeft(text.substr(1), kNumberWidth);
}

std::string TaxRecordLabel(std::uint32_t recno, std::uint32_t count, int scopeCount) {
  if (scopeCount > 0) return std::to_string(scopeCount);
  return std::to_string(recno) + " / " + std::to_string(count);
}

TaxRowColour RowColourOf(std::string_view state) {
  const std::string s = TrimBlanks(state);
  if (s == kStateDeleted) return TaxRowColour::Red;
  if (s == kStateIssued) return TaxRowColour::Normal;
  // Every other state, a blank one included, is shown in blue.
  return TaxRowColour::Blue;
}

std::string SeekCountText(std::uint32_t count) { return "해당자료가 " + std::to_string(count) + "개 존재합니다."; }

}  // namespace tax
