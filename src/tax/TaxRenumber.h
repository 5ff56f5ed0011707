// Renumbering the tax documents: every number shorter than the chosen width is padded with leading zeros,
// so that the textual order of the numbers becomes their numeric order, and its lines follow it. All new
// numbers are worked out before anything is written, and a run that would give two documents one number
// changes nothing.
#pragma once

#include <chrono>
#include <string>

class RenumberProgress;

namespace xb {
class Table;
}

namespace tax {

inline constexpr const char* kRenumberTooFewDigits = "자릿수가 전체 자료갯수보다 적으므로 처리가불가능합니다";
inline constexpr const char* kRenumberTooManyDigits =
    "10자리보다 크게 할 수 없습니다.\r저장 가능한 자릿수가 10 이하로 다시 지정하십시오.";
inline constexpr const char* kRenumberDone = "작업을 완료하였습니다.";
inline constexpr const char* kRenumberTitle = "관리번호 자동변경";

struct TaxRenumberResult {
  enum class Outcome { TooFewDigits, TooManyDigits, Collision, Completed, Stopped } outcome = Outcome::Completed;
  std::string message;  // what the dialog shows
  int changed = 0;      // documents renumbered
};

// The padded number of `stored` at `digits` (trimmed, left-filled with "0"), or the trimmed number when it
// already has that many characters.
std::string PaddedTaxNumber(const std::string& stored, int digits);

// Renumbers to `digits` under the numbering lock of QMTAX.DBF: refused when 10^digits − 1 is below the
// number of rows, or digits is above 10, or when a new number equals another document's number (the
// message names both). Rows are rewritten in record order, each with its lines; the commits are normal
// and the tables synced once at the end. A stop in the progress window keeps the rows done so far.
TaxRenumberResult RenumberTaxDocuments(xb::Table& headers, xb::Table& lines, int digits, RenumberProgress& progress,
                                       std::chrono::milliseconds lockWait = std::chrono::milliseconds(60000));

}  // namespace tax
