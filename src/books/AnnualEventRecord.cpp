// The annual event's row as a record and its table's layout: see AnnualEventRecord.h.
#include "books/AnnualEventRecord.h"

#include "base/schema.h"
#include "books/LedgerRecord.h"
#include "xbase/Table.h"

namespace books {

// Takes the six event fields of the row the table stands on, as getString gives them. Nothing is
// trimmed here, so callers such as EventLine and CheckEventMonthDay trim for themselves.
AnnualEventRecord AnnualEventRecord::read(const xb::Table& t) {
  AnnualEventRecord r;
  r.monthDay = t.getString(kMonthDay);
  r.calendar = t.getString(kCalendar);
  r.text = t.getString(kText);
  r.active = t.getString(kActive);
  r.name = t.getString(kName);
  r.note = t.getString(kNote);
  return r;
}

// Sets all six fields, kActive included: a record written with a blank active would drop the row
// out of kActiveEventsFilter, so SaveAnnualEvent puts "Y" in first.
void AnnualEventRecord::write(xb::Table& t) const {
  t.setString(kMonthDay, monthDay);
  t.setString(kCalendar, calendar);
  t.setString(kText, text);
  t.setString(kActive, active);
  t.setString(kName, name);
  t.setString(kNote, note);
}

// Pairs each field the operator edits with its Korean caption. kActive is left out because
// SaveAnnualEvent sets it itself. The static rule is built once, so the returned reference stays
// valid.
const RowSaveRule& AnnualEventRecord::saveRule() {
  static const RowSaveRule rule{"연중행사",
                                {{kMonthDay, "기념일자"},
                                 {kCalendar, "양/음"},
                                 {kText, "기념내용"},
                                 {kName, "비고"},
                                 {kNote, "참고사항"}},
                                {},
                                {},
                                {},
                                {}};
  return rule;
}

// Also registers the ledger tables, so one call covers both. QMMS02M is C5, exactly the width of
// "MM.DD".
void registerTables() {
  schema::add({std::string(kAnnualEventFile),
               schema::parseFields(
                   "QMMS01 C11, QMMS02 C10, QMMS02M C5, QMMS03 C2, QMMS04 C20, QMMS05 C1, QMMS06 C30, QMMS07 C1, "
                   "QMMS08 C16, QMMS00 C10, QMDM02 C2, QMDM04 C3, QMDM05 C10, QMDM06 C10, QMDM08 C14, "
                   "QMDM09 C14, QMDM11 C14, QMDM12 C10, QMDM13 C1, QMDM21 C7, QMDM22 C40, QMDM23 C50, "
                   "QMDM24 C30, QMDM25 C14, QMDM26 C14, QMDM31 C7, QMDM32 C40, QMDM33 C50, QMDM39 C1, "
                   "QMDM49 C1, QMDM99 C4"),
               "OpenAnnualEventTable"});
  registerLedgerTables();
}

}  // namespace books
