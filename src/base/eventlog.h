// The change log QMEVENT.DBF: appending a row for every renumbering, deletion and card save, the filter of
// a date range for its export, and taking a logged deletion back through a restore handler.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace xb {
class Table;
}

// Appends one row (today, now, kind, action, before, after, the operator's ID) to the open change-log data
// set and commits it. Values longer than their field are cut by the table. The data set stays on the new row.
void WriteEventLog(std::string_view kind, std::string_view action, std::string_view before,
                   std::string_view after, xb::Table& eventTable);

// Records a change of a setting only the supervisor may make (a service's address): `kind`, "변경", what it
// was and what it became (each cut to its field), in the data folder's change log, opened for the one row.
void LogSettingChange(const std::filesystem::path& dataFolder, std::string_view kind, std::string_view before,
                      std::string_view after);

// The filter on QMEVENT01 of an export range: mode 1 one day ("YYYY.MM.DD" in `first`), 2 one month
// ("YYYY.MM"), 3 a period from `first` to `to`, both days included. Texts are quoted for the expression.
std::string EventLogRangeFilter(int mode, std::string_view first, std::string_view to);

// Takes back a logged deletion: given the number (QMEVENT05) and kind (QMEVENT03) of a "삭제" row, true when
// the record was restored.
using EventRestoreHandler = std::function<bool(const std::string& number, const std::string& kind)>;

// Whether the current row of the change log is a deletion that a restore may be tried on.
bool IsRestorableEvent(const xb::Table& eventTable);

// The restore of the current row: a "CRD" row shows that the function is not supported and changes
// nothing (false). Otherwise the row is locked, the handler is asked (no handler, or one that throws,
// counts as a failure), QMEVENT06 becomes "복구성공" or "복구실패", the row is committed and the data set
// moves on to the next row. True when the handler restored the record. A handler's exception is passed on
// after the failure is recorded.
bool RestoreLoggedDeletion(xb::Table& eventTable, const EventRestoreHandler& handler);
