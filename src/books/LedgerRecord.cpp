// The ledger and list records and the three families' tables: see LedgerRecord.h.
#include "books/LedgerRecord.h"

#include "base/catalogue.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

#include <algorithm>
#include <stdexcept>

namespace fs = std::filesystem;

namespace books {
namespace {

bool has(const xb::Table& t, const char* field) { return t.fieldIndex(field) >= 0; }

// Lets one reader serve all three ledgers: a field the table lacks reads as blank.
std::string fieldText(const xb::Table& t, const char* field) { return has(t, field) ? t.getString(field) : std::string(); }

// The families stand in the order of LedgerKind, because Family uses the enum value as the index.
// Within a family the field order is also the column order of the registered list table and the
// position of each value in a ListRecord, so moving an entry changes all three.
const std::vector<LedgerFamily>& families() {
  static const std::vector<LedgerFamily> all = {
      {LedgerKind::Bank, "QMBANK.DBF", "OpenBankLedgerTable", "QMG.DBF", "OpenBankAccountTable",
       {{"QMG01", "은  행  명", 20},
        {"QMG02", "통장명", 20},
        {"QMG03", "계좌번호", 20},
        {"QMG04", "개설점", 20},
        {"QMG05", "개설일자", 10, false, "9999.99.99", "*개설일자"},
        {"QMG06", "전화번호", 20},
        {"QMG07", "기타사항", 20}}},
      {LedgerKind::Loan, "QMLENT.DBF", "OpenLoanLedgerTable", "QML.DBF", "OpenLenderTable",
       {{"QML01", "대출구분", 12},
        {"QML02", "대출일자", 10, false, "9999.99.99", "*대출일자"},
        {"QML03", "만기일자", 10, false, "9999.99.99", "*만기일자"},
        {"QML04", "이율", 4},
        {"QML05", "대출액", 10, true, "9,999,999,999"},
        {"QML06", "월이자액", 12, true, "999,999,999"}}},
      {LedgerKind::Card, "QMCARD.DBF", "OpenCardLedgerTable", "QMD.DBF", "OpenCardTable",
       {{"QMD01", "카드명", 14},
        {"QMD02", "카드번호", 20},
        {"QMD03", "개설점", 20},
        {"QMD04", "수수료", 20},
        {"QMD05", "전화번호", 20},
        {"QMD06", "개설일자", 10, false, "9999.99.99", "*개설일자"},
        {"QMD07", "유효일자", 10, false, "9999.99.99", "*유효일자"}}},
  };
  return all;
}

// Answers the message for the user, or an empty string when the file is there. With the error code
// passed in, exists does not throw, and a path that cannot be examined counts as missing.
std::string missing(const fs::path& folder, const char* file) {
  std::error_code ec;
  if (fs::exists(paths::join(folder, file), ec)) return {};
  return std::string("자료폴더에 ") + file + " 파일이 없습니다.\r\r설치 프로그램으로 자료폴더를 점검 후 다시 작업바랍니다.";
}

void requirePresent(const fs::path& folder, const char* file) {
  if (std::string m = missing(folder, file); !m.empty()) throw std::runtime_error(m);
}

}  // namespace

LedgerRecord LedgerRecord::read(const xb::Table& t) {
  LedgerRecord r;
  r.date = fieldText(t, kDate);
  r.text = fieldText(t, kText);
  r.name = fieldText(t, kName);
  r.remark = fieldText(t, kRemark);
  r.other = fieldText(t, kOther);
  r.memo = has(t, kMemo) ? t.getMemo(kMemo) : std::string();
  for (std::size_t i = 0; i < kAmounts.size(); ++i)
    r.amounts[i] = has(t, kAmounts[i]) ? t.getInt(kAmounts[i]) : 0;
  return r;
}

// Fills the record the table is already appending or editing; post and commit are the caller's.
// Date, text, name and the first two amounts are in all three ledgers and are written untested,
// the rest only where the table has the field.
void LedgerRecord::write(xb::Table& t) const {
  t.setString(kDate, date);
  t.setString(kText, text);
  t.setString(kName, name);
  if (has(t, kRemark)) t.setString(kRemark, remark);
  if (has(t, kOther)) t.setString(kOther, other);
  if (has(t, kMemo)) t.setMemo(kMemo, memo);
  t.setInt(kAmounts[0], amounts[0]);
  t.setInt(kAmounts[1], amounts[1]);
  // The bank's QMB13 is the walk's (a new row starts at 0 until walked); the card's QMB13 and QMB14 are typed.
  if (has(t, kAmounts[3])) {
    t.setInt(kAmounts[2], amounts[2]);
    t.setInt(kAmounts[3], amounts[3]);
  } else if (has(t, kAmounts[2]) && t.getString(kAmounts[2]).empty()) {
    // Only bank rows get here, since the loan ledger has no QMB13. A stored balance stays as it is
    // even when amounts[2] differs; only a blank one becomes 0.
    t.setInt(kAmounts[2], 0);
  }
}

// The values line up with fields by index, and write relies on the same order. Numbers become
// plain decimal text, so 1500000 reads as "1500000" without grouping.
ListRecord ListRecord::read(const xb::Table& t, const std::vector<ListField>& fields) {
  ListRecord r;
  for (const ListField& f : fields)
    r.values.push_back(f.number ? std::to_string(t.getInt(f.field)) : t.getString(f.field));
  return r;
}

void ListRecord::write(xb::Table& t, const std::vector<ListField>& fields) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A row with fewer values than fields writes the remaining fields from an empty text instead
    // of reading past the end.
    const std::string& v = i < values.size() ? values[i] : std::string();
    if (fields[i].number)
      t.setInt(fields[i].field, StrToIntSafe(v));
    else
      t.setString(fields[i].field, v);
  }
}

// A kind outside the table throws std::out_of_range through at().
const LedgerFamily& Family(LedgerKind kind) { return families().at(static_cast<std::size_t>(kind)); }

// The rules are built once, in enum order, so the kind can index them. Captions come from the
// family's field list, which keeps the questions in step with the list's own captions.
const RowSaveRule& ListRecord::saveRule(LedgerKind kind) {
  static const std::vector<RowSaveRule> rules = [] {
    std::vector<RowSaveRule> all;
    const char* const what[] = {"은행", "대출", "카드"};
    for (const LedgerKind k : {LedgerKind::Bank, LedgerKind::Loan, LedgerKind::Card}) {
      RowSaveRule rule{what[static_cast<int>(k)], {}, {}, {}, {}, {}};
      for (const ListField& f : Family(k).listFields) rule.captions.emplace_back(f.field, f.caption);
      all.push_back(std::move(rule));
    }
    return all;
  }();
  return rules.at(static_cast<std::size_t>(kind));
}

// Record 0 appends a new row; any other number goes through SaveOverStored, which compares the
// typed row with the row as read and the row as stored. Both ways commit before answering the
// record number.
std::uint32_t SaveListRow(xb::Table& t, LedgerKind kind, std::uint32_t recno, const ListRecord& row,
                          const RowAsRead* asRead) {
  const std::vector<ListField>& fields = Family(kind).listFields;
  if (recno != 0) {
    // An empty result means there is no row as read for this record; the name then comes from the
    // first typed value, so a refusal can still name the row.
    const RowAsRead read = RowReadFor(asRead, recno);
    // Named as the window showed it: the key another desk may have changed since, or this operator typed over.
    const std::string name = read.empty() ? TrimBlanks(row.values.empty() ? std::string() : row.values.front())
                                          : TextAsRead(t, read, fields.front().field);
    SaveOverStored(t, read, ListRecord::saveRule(kind), name, [&](xb::Table& r) { row.write(r, fields); });
    t.commit();
    return t.recNo();
  }
  t.append();
  // The append has already begun a new record, so a failed write must cancel it before the
  // exception goes on to the caller.
  try {
    row.write(t, fields);
  } catch (...) {
    t.cancel();  // a value too wide for its field: nothing written
    throw;
  }
  t.post();
  t.commit();
  return t.recNo();
}

void OpenLedger(LedgerKind kind, const fs::path& folder, xb::Table& ledger, bool autoSave) {
  const LedgerFamily& f = Family(kind);
  // Tested before the opener runs, so a missing file ends in the message that names it.
  requirePresent(folder, f.ledgerFile);
  OpenCatalogueTable(f.ledgerOpener, folder, ledger, autoSave);
}

void OpenLedgerList(LedgerKind kind, const fs::path& folder, xb::Table& list, bool autoSave) {
  const LedgerFamily& f = Family(kind);
  requirePresent(folder, f.listFile);
  OpenCatalogueTable(f.listOpener, folder, list, autoSave);
}

// The ledger is looked at first: when both tables are missing, only the ledger is named.
std::string MissingLedgerTable(LedgerKind kind, const fs::path& folder) {
  const LedgerFamily& f = Family(kind);
  if (std::string m = missing(folder, f.ledgerFile); !m.empty()) return m;
  return missing(folder, f.listFile);
}

// The same field has another meaning in each ledger, hence one caption set per kind: QMB11 is the
// deposit in the bank's and the repayment in the loan's. Only the bank lists a kept field, QMB13,
// because its balance is not typed.
const RowSaveRule& LedgerRecord::saveRule(LedgerKind kind) {
  // The question names each field by the caption of its box on that ledger's screen.
  using Captions = std::vector<std::pair<std::string, std::string>>;
  auto make = [](Captions captions, std::vector<std::string> kept) {
    return RowSaveRule{"자료", std::move(captions), std::move(kept), {}, {}, {}};
  };
  static const RowSaveRule bank = make({{kDate, "적요일자"}, {kText, "적    요"}, {kAmounts[1], "출 금 액"},
                                        {kAmounts[0], "입 금 액"}, {kName, "거래은행"}, {kRemark, "비    고"},
                                        {kOther, "기타사항"}, {kMemo, "메모"}, {kAmounts[2], "잔액"}},
                                       {kAmounts[2]});
  static const RowSaveRule loan = make({{kDate, "적요일자"}, {kText, "해당년월"}, {kAmounts[0], "상환금액"},
                                        {kAmounts[1], "미상환액"}, {kName, "대출은행"}, {kMemo, "메모"}},
                                       {});
  static const RowSaveRule card = make({{kDate, "적요일자"}, {kText, "해당년월"}, {kAmounts[0], "일 시 불"},
                                        {kAmounts[1], "할부금액"}, {kAmounts[2], "서 비 스"}, {kAmounts[3], "납입총액"},
                                        {kName, "거래카드"}, {kRemark, "비    고"}, {kOther, "기타사항"}, {kMemo, "메모"}},
                                       {});
  switch (kind) {
    case LedgerKind::Bank: return bank;
    case LedgerKind::Loan: return loan;
    case LedgerKind::Card: return card;
  }
  return bank;
}

// The outer trim removes the joining blank when the text is empty, leaving just the date.
std::string LedgerRecord::nameOf() const { return TrimBlanks(date + " " + TrimBlanks(text)); }

// Takes one of three ways: a merge over the stored row when asRead belongs to this very record, an
// append for record 0, or else an overwrite with all the fields of row.
std::uint32_t SaveLedgerRow(xb::Table& t, std::uint32_t recno, const LedgerRecord& row, const RowAsRead* asRead) {
  if (recno != 0 && asRead && asRead->recno == recno) {
    // QMB14 alone tells the two kinds apart, the card ledger having it and the loan ledger not, so
    // this is meant for those two tables only.
    const LedgerKind kind = t.fieldIndex("QMB14") >= 0 ? LedgerKind::Card : LedgerKind::Loan;
    SaveOverStored(t, *asRead, LedgerRecord::saveRule(kind), row.nameOf(), [&](xb::Table& r) { row.write(r); });
    t.commit();
    return t.recNo();
  }
  if (recno == 0) {
    t.append();
  } else {
    // A record that cannot be reached is refused before edit, so the values are not written over
    // whichever row is current.
    if (!t.go(recno)) throw std::runtime_error("수정할 자료가 다른 자리에서 삭제되었습니다.");
    t.edit();
  }
  try {
    row.write(t);
  } catch (...) {
    t.cancel();  // a value too wide for its field: nothing written
    throw;
  }
  t.post();
  t.commit();
  return t.recNo();
}

void DeleteLedgerRow(xb::Table& t, std::uint32_t recno) {
  // A record that cannot be reached counts as already deleted and is passed over without a
  // message, unlike in SaveLedgerRow.
  if (!t.go(recno)) return;
  t.remove();
  t.commit();
}

// Trimming first makes the result the same whether or not the name already came padded from a
// table.
std::string PaddedName(std::string_view name, int width) { return PadRight(TrimBlanks(name), width); }

std::string DeleteQuestion(std::string_view first, std::string_view second) {
  return std::string(first) + " " + std::string(second) + "\r\r 확실히 삭제하겠습니까 ?";
}

// The ledger layouts are spelled out here, while the list layouts are derived from families(), so
// a list field's width is kept in one place.
void registerLedgerTables() {
  schema::add({"QMBANK.DBF",
               schema::parseFields("QMB01 C10, QMB02 C12, QMB03 C20, QMB04 C26, QMB05 C26, QMB09 M, QMB11 N12, "
                                   "QMB12 N12, QMB13 N12"),
               "OpenBankLedgerTable"});
  schema::add({"QMLENT.DBF",
               schema::parseFields("QMB01 C10, QMB02 C7, QMB03 C18, QMB09 M, QMB11 N12, QMB12 N12"),
               "OpenLoanLedgerTable"});
  schema::add({"QMCARD.DBF",
               schema::parseFields("QMB01 C10, QMB02 C7, QMB03 C14, QMB04 C26, QMB05 C26, QMB09 M, QMB11 N12, "
                                   "QMB12 N12, QMB13 N12, QMB14 N12"),
               "OpenCardLedgerTable"});
  for (const LedgerFamily& f : families()) {
    std::string layout;
    for (const ListField& field : f.listFields) {
      if (!layout.empty()) layout += ", ";
      // The lender list, for example, comes out as "QML01 C12, QML02 C10, ..." with "QML05 N10"
      // for its first number field.
      layout += std::string(field.field) + (field.number ? " N" : " C") + std::to_string(field.width);
    }
    schema::add({f.listFile, schema::parseFields(layout), f.listOpener});
  }
}

}  // namespace books

namespace books {
namespace {

// Only a to z change; other bytes pass through as they are. Both the wanted text and the row go
// through it, so they stay comparable.
std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string fullWidth(const xb::Table& t, const char* field) {
  return PadRight(t.getString(field), t.field(field).width);
}

// Only the outer ends are trimmed, so the padding between fields takes part in the match. A
// ten-character date fills its field, so a bank row reads "2024.05.01급여" and then the blanks that
// fill up QMB02.
std::string searchedText(const xb::Table& t, LedgerKind kind) {
  std::string joined = fullWidth(t, LedgerRecord::kDate);
  if (kind == LedgerKind::Bank) joined += fullWidth(t, LedgerRecord::kText);
  return TrimBlanks(joined + fullWidth(t, LedgerRecord::kName));
}

}  // namespace

// Moves the table itself: a hit leaves it standing on the row, so a second call with fromStart
// false continues behind that row. Without anywhere, the whole joined text must equal the wanted
// one.
bool FindLedgerRow(xb::Table& t, LedgerKind kind, const LedgerSearch& s) {
  const std::string wanted = s.caseSensitive ? TrimBlanks(s.text) : upperAscii(TrimBlanks(s.text));
  if (s.fromStart)
    t.first();
  else
    t.next();
  for (; !t.eof(); t.next()) {
    const std::string row = s.caseSensitive ? searchedText(t, kind) : upperAscii(searchedText(t, kind));
    // An empty text is no hit: a search for nothing runs to the end.
    if (s.anywhere ? !wanted.empty() && row.find(wanted) != std::string::npos : row == wanted) return true;
  }
  return false;
}

std::string FoundLedgerLine(const xb::Table& t, LedgerKind kind) {
  std::string line = TrimBlanks(t.getString(LedgerRecord::kDate));
  if (kind == LedgerKind::Bank) line += ", " + TrimBlanks(t.getString(LedgerRecord::kText));
  return line + ", " + TrimBlanks(t.getString(LedgerRecord::kName));
}

// Answers a position counted from 0, held to the last item: with five items '3' gives 2 and '9'
// gives 4. The letters continue after the digits, so 'A' is 9 and 'B' is 10 when there are that
// many items.
int LedgerSortKey(char typed, int items) {
  if (typed >= '1' && typed <= '9') return std::min(typed - '1', items - 1);
  // In ASCII these are the seven characters between '9' and 'A'.
  if (typed >= ':' && typed <= '@') return -1;
  if (typed >= 'A' && typed <= 'E') return std::min(9 + typed - 'A', items - 1);
  return -2;
}

}  // namespace books
