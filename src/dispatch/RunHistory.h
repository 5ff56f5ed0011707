// A driver's run history apart from its windows: which runs are the driver's, the print's range filters and
// titles, the range dialog's checks, the run change with its elapsed time, deleting a run, the SMS request,
// and the print layout setting BFORM.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/sms.h"

namespace xb {
class Table;
}

namespace dispatch {

// The driver's name as stored in KWH10: trimmed, padded with blanks to the field's width.
std::string PaddedDriverName(std::string_view name);
// `( KWH10 = "<padded name>" )`, the name quoted.
std::string DriverRunsFilter(std::string_view name);
// Shows only the driver's runs, in departure order: a key range on tag KWH10 (name + date + time) keeps
// the order of tag KWH04 without reading every run. Moves to the latest run.
void ShowDriverRuns(xb::Table& runs, std::string_view name);
// The window's caption " 운행이력  ( <name> )".
std::string RunHistoryCaption(std::string_view name);

// The departure-date range of the print: 1 one day, 2 one month, 3 a period.
struct RunRange {
  int mode = 1;
  std::string date, month, from, to;
};
// The range dialog's check: the message that refuses the chosen mode's texts (with the index of the field
// to go back to: 0 the first, 1 the second) or nothing.
struct RangeProblem {
  int field = 0;
  std::string message;
};
std::optional<RangeProblem> CheckRunRange(const RunRange& range);
bool IsRealDate(std::string_view text);   // "YYYY.MM.DD" of a day the calendar has
bool IsRealMonth(std::string_view text);  // "YYYY.MM"

struct RunPrintSelection {
  std::string filter;
  std::string title;
};
// The print's filter (the driver's filter and the range, every text quoted) and title.
RunPrintSelection RunPrintFilter(std::string_view name, const RunRange& range);

// The run change dialog's fields.
struct RunChange {
  std::string departTime, origin, arrivalTime, destination, elapsed, cargo;  // KWH05 KWH06 KWH07 KWH08 KWH09 KWH13
  std::string fare, due, paid;                                               // KWH11 KWH14 KWH17 as typed
  std::map<std::string, std::string> more;  // further text fields the editor shows (none of the above), as they are
};
RunChange ReadRunChange(const xb::Table& runs);
// Writes the change to the current run and commits; KWH77 follows the departure date and KWH19 the arrival.
void WriteRunChange(xb::Table& runs, const RunChange& change);

inline constexpr const char* kNoRunToDelete =
    "자료삭제할 운행이력이 없습니다. 화면상에서 삭제를 원하는 작업위치를\r정확히 지정하거나 자료가 존재하는지 "
    "확인하십시오\r\r";
std::string DeleteRunQuestion(const xb::Table& runs);
void DeleteCurrentRun(xb::Table& runs);

// F8: the run's customer as the single recipient.
TxSMS RunCustomerSmsRequest(xb::Table& runs);

// A print layout in section SET of LOG/HBTYPE.INI of the program folder: "1" (default), "2" or "3"; BFORM for
// the driver's runs, CFORM for the customer's.
std::string ReadPrintForm(std::string_view key = "BFORM");
void WritePrintForm(std::string_view form, std::string_view key = "BFORM");
// The template of a layout ("HBPRT#B1.TXT" ...; `kind` "C" for the customer's), empty for any other value.
std::string PrintFormFile(std::string_view form, std::string_view kind = "B");

}  // namespace dispatch
