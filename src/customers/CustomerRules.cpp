// The customer register's rules: see CustomerRules.h.
#include "customers/CustomerRules.h"

#include <algorithm>
#include <optional>

#include "base/MessageBox.h"
#include "base/memofiles.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/eventlog.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/textutil.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderSave.h"
#include "dispatch/RunRecord.h"
#include "xbase/CursorGuard.h"
#include "xbase/Error.h"
#include "xbase/Expr.h"

namespace customers {

// SaveCustomerCard asks this in a loop: each yes takes a fresh proposal and tests it again, so the
// question can come up more than once in one save.
const char* const kDuplicateCustomerNumber =
    "고객번호는\r중복되어서는 안됩니다.!\r\r새로운 고객번호를 자동으로 부여한 후\r저장하겠습니까 ?";
const char* const kCustomerNumberMissing =
    "고객번호가 비어 있습니다.\r\r고객번호를 입력한 후 다시 저장하십시오.";
const char* const kDeleteCustomerQuestion =
    "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 고객신상과 \r과거의 거래내역도 같이 삭제됩니다.\r"
    "단, 추천인의 마일리지내역은 변동이 없습니다.\r\r";
const char* const kSearchTextEmpty = "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요";
const char* const kSearchNoMatch = "해당자료가 없습니다. 찾을 자료를 다시 입력하세요";
const char* const kSearchNumberMissing = "고객번호가 없습니다. 찾을 자료를 다시 입력하세요";

namespace {

// Works byte by byte on its own copy, so `chars` must hold plain ASCII: "010-123 4" with " -"
// gives "0101234".
std::string without(std::string s, const char* chars) {
  std::erase_if(s, [chars](char c) { return std::string_view(chars).find(c) != std::string_view::npos; });
  return s;
}

// Latin letters upper-cased; the bytes of Korean text are left alone.
using textutil::upperAscii;

// RunQuickSearch matches these keys in modes 1 to 3, so a row whose names, notes or address
// changed without them would be found by its old texts. `r` has to be read from the same row that
// `t` is editing.
void writeSearchKeys(xb::Table& t, const dispatch::CustomerRecord& r) {
  t.setString(dispatch::kwm::nameKey, r.nameKey());
  t.setString(dispatch::kwm::noteKey, r.noteKey());
  t.setString(dispatch::kwm::addressKey, r.addressKey());
}

// The card over the stored row (blank for a row being appended): the fields the card has no box for stay.
void writeCard(xb::Table& t, const CustomerCard& c) {
  dispatch::CustomerRecord r = dispatch::CustomerRecord::read(t);
  r.name = c.name;
  r.info = c.info;
  r.category = c.category;
  r.number = c.number;
  r.registered = c.date;
  r.mobile = c.mobile;
  r.phone = c.phone;
  r.phone1 = c.phone1;
  r.phone2 = c.phone2;
  r.phone3 = c.phone3;
  r.setMailing(c.mailing);
  r.setSms(c.sms);
  r.note1 = c.note1;
  r.note2 = c.note2;
  r.memberNo = c.memberNo;
  r.lastRun = c.lastRun;
  // Thousands separators go before the conversion, so "1,250" is stored as 1250.
  r.runCount = StrToIntSafe(without(c.runCount, ","));
  r.runAmount = StrToIntSafe(without(c.amount, ","));
  r.saveAddress(c.roadName, {c.postCode, c.address1, c.address2});
  // Fills the record only; posting is left to the caller, directly for an append and through
  // SaveOverStored for an existing row.
  r.write(t);
}

// `number` has to be right-aligned already, as SaveCustomerCard makes it. The guard puts order and
// row back, so the test can be repeated without moving the register.
bool liveNumberHeld(xb::Table& customers, const std::string& number) {
  xb::CursorGuard keep(customers, xb::CursorGuard::Order | xb::CursorGuard::Row);
  return dispatch::SeekExact(customers, "QMM05", "QMM05", number);
}

struct SortPosition {
  const char* tag;
  const char* item;
  const char* label;
};
// The place in this table is the sort position, counted from 1: "QMM04" at index 2 is position 3.
// Moving a row therefore changes what a position number means to every function that goes through
// sortAt.
constexpr SortPosition kSorts[kSortPositions] = {
    {"QMM01", "1.고객성명순", "고객성명순"}, {"QMM02", "2.고객정보순", "고객정보순"},
    {"QMM04", "3.고객분류순", "고객분류순"}, {"QMM05", "4.고객번호순", "고객번호순"},
    {"QMM07", "5.등록일자순", "등록일자순"}, {"QMM12", "6.휴.대.폰순", "휴대폰번호순"},
    {"QMM21", "7.우편번호순", "우편번호순"}, {dispatch::kwm::memberNo, "8.회원번호순", "회원번호순"},
    {"KWS09", "9.우수횟수순", "우수횟수순"}, {"KWS10", "A.우수금액순", "우수금액순"},
};

// Counts the rows the filter lets through in one pass in record order (walking a tag would add an index
// step to every row read) and notes the first; the data set's order is kept.
std::uint32_t countInRecordOrder(xb::Table& t, std::uint32_t& firstMatch) {
  const int order = t.indexOrder();
  // Order 0 is plain record order, with no tag.
  t.setIndexOrder(0);
  std::uint32_t n = 0;
  firstMatch = 0;
  for (t.first(); !t.eof(); t.next()) {
    // Record number 0 stands for "no match yet", and is still there after the loop when the filter
    // lets nothing through.
    if (firstMatch == 0) firstMatch = t.recNo();
    ++n;
  }
  // Only the order comes back. The loop has run to the end of the data set, so the caller has to
  // go to `firstMatch` itself.
  t.setIndexOrder(order);
  return n;
}

// Positions out of range are clamped rather than refused: 0 gives the first entry, 11 the tenth.
const SortPosition& sortAt(int position) { return kSorts[std::clamp(position, 1, kSortPositions) - 1]; }

}  // namespace

namespace {

// The card of the record buffer, also of a record being appended.
CustomerCard cardOfBuffer(const xb::Table& t) {
  const dispatch::CustomerRecord r = dispatch::CustomerRecord::read(t);
  CustomerCard c;
  c.number = r.number;
  c.date = r.registered;
  c.name = TrimBlanks(r.name);
  c.info = TrimBlanks(r.info);
  c.category = TrimBlanks(r.category);
  c.memberNo = TrimBlanks(r.memberNo);
  c.phone = r.phone;
  c.mobile = r.mobile;
  c.phone1 = TrimBlanks(r.phone1);
  c.phone2 = TrimBlanks(r.phone2);
  c.phone3 = TrimBlanks(r.phone3);
  c.postCode = r.postCode;
  c.address1 = TrimBlanks(r.address);
  c.address2 = TrimBlanks(r.detail);
  c.note1 = TrimBlanks(r.note1);
  c.note2 = TrimBlanks(r.note2);
  c.lastRun = r.lastRun;
  // A run count or amount with no value shows as "0", not as an empty box.
  c.runCount = std::to_string(r.runCount.value_or(0));
  c.amount = std::to_string(r.runAmount.value_or(0));
  c.mailing = r.mailing();
  c.sms = r.sms();
  c.roadName = r.roadName();
  return c;
}

}  // namespace

// Record number 0 means there is no current row, and the buffer is then not read at all.
CustomerCard ReadCustomerCard(const xb::Table& t) { return t.recNo() == 0 ? CustomerCard{} : cardOfBuffer(t); }

// The number stays empty here; SaveCustomerCard refuses a blank one, so it must be filled in
// before saving.
CustomerCard NewCustomerCard(bool mailing) {
  CustomerCard c;
  c.date = DateToText(clock_::now());
  c.lastRun = c.date;
  c.mobile = "01";
  c.runCount = "0";
  c.amount = "0";
  c.sms = true;
  c.mailing = mailing;
  return c;
}

// The proposal reserves nothing, as no lock is taken here. Another workstation may store the same
// number first, which is why SaveCustomerCard seeks it again under the numbering lock.
NumberProposal ProposeCustomerNumber(xb::Table& customers) {
  xb::CursorGuard keep(customers, xb::CursorGuard::Order | xb::CursorGuard::Row);
  customers.setIndexOrder("QMM05");
  // Numbers are padded on the left with blanks, and a blank sorts before a digit, so text order is
  // number order: "        99" comes before "       100" and the last row holds the highest
  // number.
  customers.last();
  NumberProposal p;
  p.last = customers.recNo() == 0 ? dispatch::RightAlignNumber("0") : customers.getString("QMM05");
  p.proposal = dispatch::NextCustomerNumber(customers);
  return p;
}

// `card` is changed in place: its number comes back right-aligned, and replaced if the operator
// accepted a new one. `own` and `asRead` count only for an existing card. Refusals come back as
// outcomes, while lock and table errors are thrown.
CustomerSaveResult SaveCustomerCard(CustomerTables& tables, CustomerCard& card, CustomerSaveKind kind,
                                    std::uint32_t own, std::chrono::milliseconds lockWait, const RowAsRead* asRead) {
  CustomerSaveResult result;
  xb::Table& customers = tables.customers;
  // A scratch record holding just the fields that can name somebody, so the test needs no row and
  // runs before any lock is taken.
  dispatch::CustomerRecord who;
  who.name = card.name;
  who.info = card.info;
  who.phone = card.phone;
  who.mobile = card.mobile;
  who.phone1 = card.phone1;
  who.phone2 = card.phone2;
  who.phone3 = card.phone3;
  if (!who.namesSomeone()) {
    ShowMessageBox(dispatch::CustomerRecord::kNamesNobody);
    result.outcome = CustomerSaveResult::Outcome::NamesNobody;
    return result;
  }
  // Aligned before all checks and seeks, because numbers are stored and compared in this form:
  // "12" becomes "        12".
  card.number = dispatch::RightAlignNumber(card.number);
  if (TrimBlanks(card.number).empty()) {
    ShowMessageBox(kCustomerNumberMissing);
    result.outcome = CustomerSaveResult::Outcome::BlankNumber;
    return result;
  }
  // The number names the customer's memo and picture files: one that could lead out of their folders is
  // refused before anything is written.
  if (!IsFileNameKey(card.number)) {
    ShowMessageBox(FileNameKeyMessage("고객번호"));
    // The caller gets the same outcome as for a blank number; only the message tells the two
    // apart.
    result.outcome = CustomerSaveResult::Outcome::BlankNumber;
    return result;
  }
  const std::string action = kind == CustomerSaveKind::New ? "입력" : "수정";
  {
    // The lock is let go while the operator reads the question, so that no other workstation waits on it;
    // the number is sought again under the lock before the row is appended.
    std::optional<dispatch::NumberingLock> numbering;
    if (kind == CustomerSaveKind::New) {
      // The loop ends in one of two ways: with the lock held and the number free, or by returning
      // with nothing written.
      for (;;) {
        numbering.emplace(tables.runs.path(), lockWait);
        // Must follow the taking of the lock: only then does the seek see a number that another
        // workstation stored just before letting go of it.
        customers.refresh();
        if (!liveNumberHeld(customers, card.number)) break;
        numbering.reset();
        if (!AskYesNo(kDuplicateCustomerNumber)) {
          result.outcome = CustomerSaveResult::Outcome::Declined;
          return result;
        }
        // Proposed without the lock, so the next round takes it again and tests this number like a
        // typed one.
        card.number = ProposeCustomerNumber(customers).proposal;
      }
      customers.append();
      try {
        writeCard(customers, card);
        customers.post();
      } catch (...) {
        // Drops the half-filled append before the error goes on; otherwise the data set would be
        // left in the middle of it.
        customers.cancel();
        throw;
      }
    } else {
      SaveOverStored(customers, RowReadFor(asRead, own), dispatch::CustomerRecord::saveRule(), card.number,
                     [&](xb::Table& t) { writeCard(t, card); });
    }
    // Still inside the block, so a new number is committed before the lock is released and the
    // next holder finds it.
    customers.commit();
  }
  result.recno = customers.recNo();
  // Written after the commit, so a save that throws leaves no change-log row.
  WriteEventLog("KWM", action, card.number, "", tables.events);
  result.outcome = CustomerSaveResult::Outcome::Saved;
  return result;
}

// Reads the record buffer, so changed fields must be set before the call; posting stays with the
// caller.
void WriteCustomerSearchKeys(xb::Table& customers) {
  writeSearchKeys(customers, dispatch::CustomerRecord::read(customers));
}

void RangeRunsToCustomer(xb::Table& runs, const std::string& storedNumber) {
  runs.setIndexOrder(dispatch::kwh::customerNo);
  // Both bounds add 15 characters to the number, blanks at the bottom and a date and time of nines
  // at the top, so every run of this number falls between them and those of other numbers stay
  // out.
  runs.setRange(storedNumber + std::string(15, ' '), storedNumber + "9999.99.9999:99");
}

void DeleteCustomer(xb::Table& customers, xb::Table& runs, xb::Table& events) {
  if (customers.recNo() == 0) return;
  // Kept in a local, since the log row and the run seeks need it independently of the customer
  // row.
  const std::string number = customers.getString("QMM05");
  WriteEventLog("KWM", "삭제", number, "", events);
  const int order = runs.indexOrder();
  // A range set by RangeRunsToCustomer for another number would hide this customer's runs from the
  // seek.
  runs.clearRange();
  runs.setIndexOrder(dispatch::kwh::customerNo);
  // Numbers are complete ten-character keys, so a prefix seek never reaches another customer's runs.
  while (runs.seek(number) && runs.getString(dispatch::kwh::customerNo) == number) {
    // Each round seeks the number afresh instead of stepping on from a removed row, until no run
    // of it is left.
    runs.remove();
    runs.commit();
  }
  runs.setIndexOrder(order);
  // The customer goes last: if removing a run throws, the customer is still there and the deletion
  // can be repeated.
  customers.remove();
  customers.commit();
}

// Typing "010-123 4" looks for "0101234" anywhere in QMM55.
std::string CustomerDuplicateListQuery(const std::string& typed) {
  return xb::quote(without(typed, " -")) + " $ QMM55";
}

std::string MemberNumberHolderText(xb::Table& customers, const std::string& memberNo) {
  const std::string want = upperAscii(TrimBlanks(memberNo));
  // A blank member number is held by nobody, so customers without one never count as duplicates.
  if (want.empty()) return {};
  xb::CursorGuard keep(customers, xb::CursorGuard::Order | xb::CursorGuard::Row);
  if (!dispatch::SeekExact(customers, dispatch::kwm::memberNo, dispatch::kwm::memberNo, want)) return {};
  // Reads the row the seek found; the text is complete before `keep` goes out of scope and moves
  // the data set back.
  auto f = [&customers](const char* field) { return TrimBlanks(customers.getString(field)); };
  return "이미 존재하는 회원번호입니다.\r\r회원번호: " + f(dispatch::kwm::memberNo) + "\r" + "고객번호: " + f("QMM05") +
         "\r" + "고객성명: " + f("QMM01") + "\r" + "고객정보: " + f("QMM02") + "\r" + "전화번호: " + f("QMM27") + "\r" +
         "휴.대.폰: " + f("QMM12") + "\r\r";
}

RegisterOptions ReadRegisterOptions() {
  // Only "Y" switches an option on; a missing entry reads as "N".
  const std::filesystem::path file = paths::logFile("HBTYPE.INI");
  return {ini::readString(file, "SET", "GoMemo", "N") == "Y", ini::readString(file, "SET", "AddPic", "N") == "Y"};
}

void WriteRegisterOptions(const RegisterOptions& options) {
  const std::filesystem::path file = paths::logFile("HBTYPE.INI");
  std::filesystem::create_directories(file.parent_path());
  ini::writeString(file, "SET", "GoMemo", options.goMemo ? "Y" : "N");
  ini::writeString(file, "SET", "AddPic", options.addPic ? "Y" : "N");
}

const char* SortTag(int position) { return sortAt(position).tag; }
const char* SortItemCaption(int position) { return sortAt(position).item; }
const char* SortLabel(int position) { return sortAt(position).label; }
// The reverse of SortTag: "QMM04" gives 3. Test for 0 before passing the result on, since sortAt
// would turn it into position 1.
int SortPositionOfTag(const std::string& tag) {
  for (int i = 0; i < kSortPositions; ++i)
    if (tag == kSorts[i].tag) return i + 1;
  return 0;
}

void RestoreCallerFilter(xb::Table& customers, const std::string& callerFilter) {
  if (callerFilter.empty())
    customers.clearFilter();
  else
    customers.setFilter(callerFilter);
}

QuickSearchResult RunQuickSearch(xb::Table& customers, const QuickSearchRequest& request) {
  QuickSearchResult r;
  // The query of the previous search is dropped first, so searches do not narrow each other and an
  // empty text leaves just the caller's filter.
  RestoreCallerFilter(customers, request.callerFilter);
  r.query = request.callerFilter;
  const std::string t = TrimBlanks(request.text);
  if (t.empty()) {
    r.outcome = QuickSearchResult::Outcome::EmptyText;
    r.message = kSearchTextEmpty;
    return r;
  }
  // The parentheses keep an .or. inside the caller's filter from letting rows past the search
  // condition.
  const std::string inside = request.callerFilter.empty() ? "" : " .and. (" + request.callerFilter + ")";
  auto query = [&](const std::string& text, const char* field) {
    return xb::quote(text) + " $ " + field + " .and. !deleted()" + inside;
  };
  std::uint32_t firstMatch = 0;
  // Each call replaces the query before it, so `r.query` and the data set's filter are always
  // those of the last attempt, even one that found nothing.
  auto apply = [&](const std::string& q) {
    r.query = q;
    customers.setFilter(q);
    return countInRecordOrder(customers, firstMatch);
  };
  const std::string address = upperAscii(without(t, " "));
  if (request.mode == 4) {
    // The caller's filter stays in force, so a number outside it is not found.
    const int order = customers.indexOrder();
    const bool found = dispatch::SeekExact(customers, "QMM05", "QMM05", dispatch::RightAlignNumber(t));
    // The record number is saved before the order is put back, then used to return to the row.
    const std::uint32_t recno = found ? customers.recNo() : 0;
    customers.setIndexOrder(order);
    if (recno != 0) customers.go(recno);
    r.outcome = found ? QuickSearchResult::Outcome::One : QuickSearchResult::Outcome::NumberNotFound;
    r.recno = recno;
    r.count = found ? 1 : 0;
    if (!found) r.message = kSearchNumberMissing;
    return r;
  }
  // The member-number tag stays set and the data set stands on the first match in that order. Even
  // a single match is reported as Many, without record number or message.
  if (request.mode == 5) {
    customers.setIndexOrder(dispatch::kwm::memberNo);
    r.count = apply(query(upperAscii(t), dispatch::kwm::memberNo));
    customers.first();
    r.outcome = r.count == 0 ? QuickSearchResult::Outcome::NoMatch : QuickSearchResult::Outcome::Many;
    return r;
  }
  std::uint32_t n = 0;
  if (request.mode == 2) {
    n = apply(query(without(t, " "), "QMM56"));
  } else if (request.mode == 3) {
    n = apply(query(address, "QMM66"));
  } else {
    n = apply(query(without(t, " -"), "QMM55"));
    // Each further query runs only if the one before found nothing, so the count belongs to a
    // single field and is never a sum.
    if (request.continuous && n == 0) n = apply(query(without(t, " "), "QMM56"));
    if (request.continuous && n == 0) n = apply(query(address, "QMM66"));
    // The aligned number fills all ten characters of QMM05, so "contained in" amounts to equality
    // here: "12" does not find 112.
    if (request.continuous && n == 0) n = apply(query(dispatch::RightAlignNumber(t), "QMM05"));
  }
  r.count = n;
  // The data set stands on the first match in record order: looking for the first in the data set's own
  // order would walk that order up to it (and, with no match, through all of it).
  if (n > 0) customers.go(firstMatch);
  if (n == 0) {
    r.outcome = QuickSearchResult::Outcome::NoMatch;
    r.message = kSearchNoMatch;
  } else if (n == 1) {
    r.outcome = QuickSearchResult::Outcome::One;
    r.recno = customers.recNo();
  } else {
    r.outcome = QuickSearchResult::Outcome::Many;
    r.message = "해당자료가 " + std::to_string(n) + "개 존재합니다.";
  }
  return r;
}

}  // namespace customers
