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

// A mark code, "0000" to "9998", drawn at random (or by the draw installed for tests).
std::string NewMarkCode();

// Replaces the random draw of mark codes by one that returns numbers 0 to 9998 (tests); empty restores it.
void SetMarkCodeDraw(std::function<int()> draw);

// A new mark code that no record carries in `markField` yet (records outside the filter and deleted ones
// included), so marks left by earlier markings never join the new selection: the draw is repeated while
// the code is in use. The data set's filter and current record are as before afterwards. Throws
// std::runtime_error (Korean message) when every code is in use.
std::string DrawMarkCode(xb::Table& table, std::string_view markField);

// Lets pending window messages through during long marking work (the windows install it; none by default).
void SetMarkingEventPump(std::function<void()> pump);

// New mark code (DrawMarkCode), MarkCount 0, the data set's filter removed, FilterActive false, the last
// record current.
bool StartMarking(xb::Table& table, std::string_view markField, std::string& markCode, int& markCount,
                  bool& filterActive);

// Marks the current record with MarkCode (count up) or, when it already holds it, empties the field (count
// down); the row is locked, written and committed, and the data set moves to the next record.
bool ToggleMark(xb::Table& table, std::string_view markField, std::string_view markCode, int& markCount);

// New mark code (DrawMarkCode); FilterText := Filter and the data set's filter becomes Filter; every record
// it lets through is marked (one commit at the end); Count and MarkCount = the records marked; then the
// message "전체 N개중에 ... M개의 자료가 선택되었습니다." with N the rows of the table without the filter.
bool MarkAll(xb::Table& table, std::string_view markField, std::string_view filter, int& count,
             std::string& filterText, int& markCount, std::string& markCode);

// The filter text that shows only the marked records: `QMM99 = "1234"`, followed by " .and. " and the
// filter in force when there is one.
std::string MarkFilterText(std::string_view markField, std::string_view markCode, std::string_view filterInForce);

// RecNo := the current record. With marks, only the marked records are shown (MarkFilterText), joined to
// SavedFilter only while FilterActive: a filter that was lifted (StartMarking) is never brought back.
// When no record passes, the filter goes back to SavedFilter (FilterActive) or none, and the data set to
// RecNo. Without marks only RecNo is noted.
bool FilterByValue(xb::Table& table, std::string_view markField, std::string_view markCode, int markCount,
                   std::string_view savedFilter, bool filterActive, std::uint32_t& recNo);

// The filter becomes SavedFilter when FilterActive, else none; the data set goes to RecNo.
bool RestoreFilter(xb::Table& table, std::string_view savedFilter, bool filterActive, std::uint32_t recNo);
