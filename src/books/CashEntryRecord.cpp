// The cash-book entry as a record: see CashEntryRecord.h.
#include "books/CashEntryRecord.h"

#include "xbase/Table.h"

namespace books {

using R = CashEntryRecord;

CashEntryRecord CashEntryRecord::read(const xb::Table& t, bool withNotes) {
  CashEntryRecord r;
  r.day = t.getString(kDay);
  r.description = t.getString(kDescription);
  r.remark = t.getString(kRemark);
  r.other = t.getString(kOther);
  r.vatIncluded = t.getString(kVatFlag) == kVatFlagText;
  if (withNotes) r.notes = t.getMemo(kNotes);
  r.income = t.getInt(kIncome);
  r.expense = t.getInt(kExpense);
  r.balance = t.getInt(kBalance);
  r.vat = t.getInt(kVat);
  return r;
}

void CashEntryRecord::write(xb::Table& t) const {
  t.setString(kDay, day);
  t.setString(kDescription, description);
  t.setString(kRemark, remark);
  t.setString(kOther, other);
  t.setString(kVatFlag, vatIncluded ? kVatFlagText : "");
  t.setMemo(kNotes, notes);
  t.setInt(kIncome, income);
  t.setInt(kExpense, expense);
  t.setInt(kVat, vat);
}

}  // namespace books
