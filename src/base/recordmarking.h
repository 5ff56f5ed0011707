// Marking records for mailing, SMS or printing: a register draws a four-digit mark code per marking and
// writes it into the record's selection field (QMM99, QMTAX99); only fields holding the current code count.
// The marking state (code, count, filter to restore) lives in the calling register between calls.
// Each routine returns false and does nothing when the data set is not open.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace xb {
class Table;
}

// A new mark code, "0000" to "9998", drawn at random.
std::string NewMarkCode();

// Lets pending window messages through during long marking work (the windows install it; none by default).
void SetMarkingEventPump(std::function<void()> pump);

// New mark code, MarkCount 0, the data set's filter removed, FilterActive false, the last record current.
bool StartMarking(xb::Table& table, std::string& markCode, int& markCount, bool& filterActive);

// Marks the current record with MarkCode (count up) or, when it already holds it, empties the field (count
// down); the row is locked, written and committed, and the data set moves to the next record.
bool ToggleMark(xb::Table& table, std::string_view markField, std::string_view markCode, int& markCount);

// New mark code; FilterText := Filter and the data set's filter becomes Filter; every record it lets
// through is marked (one commit at the end); Count and MarkCount = the records marked; then the message
// "전체 N개중에 ... M개의 자료가 선택되었습니다." with N the rows of the table without the filter.
bool MarkAll(xb::Table& table, std::string_view markField, std::string_view filter, int& count,
             std::string& filterText, int& markCount, std::string& markCode);

// The filter text that shows only the marked records: `QMM99 = "1234"`, followed by " .and. " and
// SavedFilter when that is not empty.
std::string MarkFilterText(std::string_view markField, std::string_view markCode, std::string_view savedFilter);

// RecNo := the current record. With marks, only the marked records are shown (MarkFilterText); when none
// passes, the filter goes back to SavedFilter (or none) and the data set to RecNo.
bool FilterByValue(xb::Table& table, std::string_view markField, std::string_view markCode, int markCount,
                   std::string_view savedFilter, std::uint32_t& recNo);

// The filter becomes SavedFilter when FilterActive, else none; the data set goes to RecNo.
bool RestoreFilter(xb::Table& table, std::string_view savedFilter, bool filterActive, std::uint32_t recNo);
