// Renumbering the tax documents: every number shorter than the chosen width is padded with leading zeros,
// so that the textual order of the numbers becomes their numeric order, and its lines follow it. All new
// numbers are worked out before anything is written, and a run that would give two documents one number
// changes nothing. The run's plan is written to a journal beside QMTAX.DBF before the first row changes,
// so that a run cut short (a killed program, a power cut) is finished by whoever next takes the numbering
// lock: a document's lines move first, its header after them, and the journal goes once both are on disk.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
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
// message names both). A run cut short earlier is finished first. Rows are rewritten in record order,
// each document's lines before its header; the commits are normal and the tables synced once at the end,
// before the journal is removed. A stop in the progress window keeps the documents done so far.
TaxRenumberResult RenumberTaxDocuments(xb::Table& headers, xb::Table& lines, int digits, RenumberProgress& progress,
                                       std::chrono::milliseconds lockWait = std::chrono::milliseconds(60000));

// The journal of a renumbering run of the header table `headersFile` (QMTAX.DBF): present only while a
// run is under way or after one was cut short.
std::filesystem::path TaxRenumberJournal(const std::filesystem::path& headersFile);

// Finishes a renumbering run cut short, when its journal is there: every planned document's remaining
// lines move to the new number, then its header, then the tables are synced and the journal removed. The
// caller holds the numbering lock of QMTAX.DBF (every save and deletion of a document finishes a cut run
// before it looks at numbers, so no document takes an old number while the journal stands). Returns the
// number of planned documents, 0 without a journal.
int FinishInterruptedTaxRenumbering(xb::Table& headers, xb::Table& lines);

// Tests: called with 0, 1, 2, ... at each step of a run (after the journal is written, before and after
// each document's lines, after its header), so that a test can stop a process at a chosen step.
void SetTaxRenumberHook(std::function<void(int step)> hook);

}  // namespace tax
