// The cash-book entry as a record: see CashEntryRecord.h.
#include "books/CashEntryRecord.h"

#include "base/textnumber.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace books {

using R = CashEntryRecord;

// Without the notes the record's `notes` stays empty, and `write` sets the memo unconditionally,
// so a record read that way must not be written back: it would blank the stored notes.
CashEntryRecord CashEntryRecord::read(const xb::Table& t, bool withNotes) {
  CashEntryRecord r;
  r.day = t.getString(kDay);
  r.description = t.getString(kDescription);
  r.remark = t.getString(kRemark);
  r.other = t.getString(kOther);
  // Only the exact text "VAT" counts as ticked; a blank or anything else reads as not included.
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

const RowSaveRule& CashEntryRecord::saveRule() {
  static const RowSaveRule rule{"금전출납 자료",
                                {{kDay, "적요일자"},
                                 {kDescription, "적    요"},
                                 {kExpense, "지출금액"},
                                 {kIncome, "수입금액"},
                                 {kVatFlag, "부가세 포함"},
                                 {kVat, "부 가 세"},
                                 {kRemark, "비    고"},
                                 {kOther, "기타사항"},
                                 {kNotes, "참고사항"}},
                                {kBalance},
                                {},
                                {},
                                {}};
  return rule;
}

// The two amounts are never added: with the box ticked, expense 5500 and income 11000 give the VAT
// of 5500, while expense 0 or below falls back to the income.
std::int64_t CashEntryRecord::vatByRule() const {
  if (!vatIncluded) return 0;
  return VatOfGross(expense > 0 ? expense : income);
}

// The row is read without its notes because the rule needs only the flag and the two amounts. The
// function sets the field and leaves posting to its caller.
WorkedOutRule CashEntryRecord::workedOut() {
  return {{kVatFlag, kIncome, kExpense}, {kVat}, [](xb::Table& t) { t.setInt(kVat, read(t, false).vatByRule()); }};
}

std::string CashEntryRecord::nameOf() const { return TrimBlanks(day) + "일 " + TrimBlanks(description); }

}  // namespace books
