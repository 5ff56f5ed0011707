// One annual event of QMMS.DBF (holidays, anniversaries, birthdays on a solar or lunar month and day): the
// event fields the register writes, as a record, and the table's layout. The companion program's mailing
// fields of the same rows are never read or written here.
#pragma once

#include <string>
#include <string_view>

#include "base/rowsave.h"

namespace xb {
class Table;
}

namespace books {

inline constexpr std::string_view kAnnualEventFile = "QMMS.DBF";
inline constexpr std::string_view kAnnualEventOrder = "QMMS02M";
inline constexpr std::string_view kActiveEventsFilter = "QMMS05=\"Y\"";
inline constexpr std::string_view kSolarMark = "양";
inline constexpr std::string_view kLunarMark = "음";
// The name field is wider than the register's box: the companion program writes customer names there.
inline constexpr int kEventNameBoxWidth = 10;

struct AnnualEventRecord {
  static constexpr const char* kMonthDay = "QMMS02M";
  static constexpr const char* kCalendar = "QMMS03";
  static constexpr const char* kText = "QMMS04";
  static constexpr const char* kActive = "QMMS05";
  static constexpr const char* kName = "QMMS06";
  static constexpr const char* kNote = "QMMS08";

  std::string monthDay;  // "MM.DD"
  std::string calendar;  // "양", "음", or blank (unknown: handled as lunar)
  std::string text;
  std::string active;  // "Y" for an event in use
  std::string name;
  std::string note;

  bool isSolar() const { return calendar == kSolarMark; }
  bool isActive() const { return active == "Y"; }

  static AnnualEventRecord read(const xb::Table& events);
  // The event fields (never the mailing fields) into the row being edited or appended; the caller posts.
  void write(xb::Table& events) const;
  // How a change writes over the stored row (the mailing fields are never the register's).
  static const RowSaveRule& saveRule();
};

// Registers QMMS.DBF's layout (the setup creates it; the programs only open it).
void registerTables();

}  // namespace books
