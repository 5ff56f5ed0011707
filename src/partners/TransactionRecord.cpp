// The transaction table's row as a record: see TransactionRecord.h.
#include "partners/TransactionRecord.h"

#include "base/rowsave.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace partners {

// Moves a transaction row between the table and typed members, and says how an edited row is
// merged with the stored one. Reading takes all fourteen fields, but writing leaves out balance
// and time: RecalcBalance works out the balance, and SaveTransaction sets the time when it appends
// a row. A record read and written back therefore cannot put an old balance over a newer one.
TransactionRecord TransactionRecord::read(const xb::Table& t) {
  TransactionRecord r;
  r.owner = t.getString(kOwner);
  r.date = t.getString(kDate);
  r.content = t.getString(kContent);
  r.trade = t.getInt(kTrade);
  r.receivable = t.getInt(kReceivable);
  r.deposit = t.getInt(kDeposit);
  r.balance = t.getInt(kBalance);
  r.time = t.getString(kTime);
  r.remark = t.getString(kRemark);
  r.unitPrice = t.getInt(kUnitPrice);
  r.quantity = t.getInt(kQuantity);
  r.vat = t.getInt(kVat);
  r.kind = t.getString(kKind);
  r.memo = t.getMemo(kMemo);
  return r;
}

void TransactionRecord::write(xb::Table& t) const {
  t.setString(kOwner, owner);
  t.setString(kDate, date);
  t.setString(kContent, content);
  t.setInt(kTrade, trade);
  t.setInt(kReceivable, receivable);
  t.setInt(kDeposit, deposit);
  t.setString(kRemark, remark);
  t.setInt(kUnitPrice, unitPrice);
  t.setInt(kQuantity, quantity);
  t.setInt(kVat, vat);
  t.setString(kKind, kind);
  t.setMemo(kMemo, memo);
}

// Built once on the first call and shared by reference afterwards. A field added to write needs a
// place here too, or the merge has no rule for it.
const RowSaveRule& TransactionRecord::saveRule() {
  static const RowSaveRule rule{"거래내역",
                                {{kDate, "적요일자"},
                                 {kContent, "거래내용"},
                                 {kRemark, "비고사항"},
                                 {kUnitPrice, "거래단가"},
                                 {kVat, "부 가 세"},
                                 {kQuantity, "수    량"},
                                 {kTrade, "거래금액"},
                                 {kDeposit, "입금금액"},
                                 {kReceivable, "미수금액"},
                                 {kMemo, "메모"}},
                                {kBalance},
                                {kOwner, kKind},
                                {},
                                {}};
  return rule;
}

// Blanks around the number are dropped before padding, so "12" and " 12 " give the same key: eight
// blanks, "12", then the kind. FillPeriodList relies on this layout when it takes the first ten
// bytes as the partner number.
std::string TransactionOwnerKey(std::string_view number, std::string_view kind) {
  return PadLeft(TrimBlanks(number), 10) + std::string(kind);
}

}  // namespace partners
