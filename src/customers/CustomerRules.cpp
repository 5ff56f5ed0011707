// The customer register's rules: see CustomerRules.h.
#include "customers/CustomerRules.h"

#include <algorithm>
#include <optional>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/eventlog.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/textutil.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderSave.h"
#include "xbase/CursorGuard.h"
#include "xbase/Error.h"
#include "xbase/Expr.h"

namespace customers {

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

std::string without(std::string s, const char* chars) {
  std::erase_if(s, [chars](char c) { return std::string_view(chars).find(c) != std::string_view::npos; });
  return s;
}

// Latin letters upper-cased; the bytes of Korean text are left alone.
using textutil::upperAscii;

dispatch::CustomerKeyFields keyFields(const CustomerCard& c) {
  return {c.date,   c.name,   c.info,  c.mobile, c.phone,    c.phone1,
          c.phone2, c.phone3, c.note1, c.note2,  c.address1, c.address2};
}

void writeSearchKeys(xb::Table& t, const CustomerCard& c) {
  const dispatch::CustomerKeyFields keys = keyFields(c);
  t.setString("QMM55", dispatch::BuildQMM55(keys));
  t.setString("QMM56", dispatch::BuildQMM56(keys));
  t.setString("QMM66", dispatch::BuildQMM66(keys));
}

void writeCard(xb::Table& t, const CustomerCard& c) {
  t.setString("QMM01", c.name);
  t.setString("QMM02", c.info);
  t.setString("QMM04", c.category);
  t.setString("QMM05", c.number);
  t.setString("QMM07", c.date);
  t.setString("QMM12", c.mobile);
  t.setString("QMM27", c.phone);
  t.setString("QMM28", c.phone1);
  t.setString("QMM34", c.phone2);
  t.setString("QMM35", c.phone3);
  t.setString("QMM39", c.mailing ? "2" : "0");
  t.setString("QMM49", c.sms ? "1" : "0");
  writeSearchKeys(t, c);
  t.setString("KWM01", c.note1);
  t.setString("KWM02", c.note2);
  t.setString("KWM05", c.memberNo);
  t.setString("KWS06", c.lastRun);
  t.setInt("KWS07", StrToIntSafe(without(c.runCount, ",")));
  t.setInt("KWS08", StrToIntSafe(without(c.amount, ",")));
  // QMM21-QMM23 always hold the address in force, of the kind QMM80 names; a switch of kind keeps the
  // replaced address in QMM81-QMM83, so that the "도로명" box can show it again.
  const bool storedRoadName = TrimBlanks(t.getString("QMM80")) == "Y";
  if (c.roadName != storedRoadName) {
    t.setString("QMM81", t.getString("QMM21"));
    t.setString("QMM82", t.getString("QMM22"));
    t.setString("QMM83", t.getString("QMM23"));
  }
  t.setString("QMM80", c.roadName ? "Y" : "N");
  t.setString("QMM21", c.postCode);
  t.setString("QMM22", c.address1);
  t.setString("QMM23", c.address2);
}

bool liveNumberHeld(xb::Table& customers, const std::string& number) {
  xb::CursorGuard keep(customers, xb::CursorGuard::Order | xb::CursorGuard::Row);
  return dispatch::SeekExact(customers, "QMM05", "QMM05", number);
}

struct SortPosition {
  const char* tag;
  const char* item;
  const char* label;
};
constexpr SortPosition kSorts[kSortPositions] = {
    {"QMM01", "1.고객성명순", "고객성명순"},   {"QMM02", "2.고객정보순", "고객정보순"},
    {"QMM04", "3.고객분류순", "고객분류순"},   {"QMM05", "4.고객번호순", "고객번호순"},
    {"QMM07", "5.등록일자순", "등록일자순"},   {"QMM12", "6.휴.대.폰순", "휴대폰번호순"},
    {"QMM21", "7.우편번호순", "우편번호순"},   {"KWM05", "8.회원번호순", "회원번호순"},
    {"KWS09", "9.우수횟수순", "우수횟수순"},   {"KWS10", "A.우수금액순", "우수금액순"},
};

// Counts the rows the filter lets through in one pass in record order (walking a tag would add an index
// step to every row read) and notes the first; the data set's order is kept.
std::uint32_t countInRecordOrder(xb::Table& t, std::uint32_t& firstMatch) {
  const int order = t.indexOrder();
  t.setIndexOrder(0);
  std::uint32_t n = 0;
  firstMatch = 0;
  for (t.first(); !t.eof(); t.next()) {
    if (firstMatch == 0) firstMatch = t.recNo();
    ++n;
  }
  t.setIndexOrder(order);
  return n;
}

const SortPosition& sortAt(int position) { return kSorts[std::clamp(position, 1, kSortPositions) - 1]; }

}  // namespace

namespace {

// The card of the record buffer, also of a record being appended.
CustomerCard cardOfBuffer(const xb::Table& t) {
  CustomerCard c;
  auto trimmed = [&t](const char* f) { return TrimBlanks(t.getString(f)); };
  c.number = t.getString("QMM05");
  c.date = t.getString("QMM07");
  c.name = trimmed("QMM01");
  c.info = trimmed("QMM02");
  c.category = trimmed("QMM04");
  c.memberNo = trimmed("KWM05");
  c.phone = t.getString("QMM27");
  c.mobile = t.getString("QMM12");
  c.phone1 = trimmed("QMM28");
  c.phone2 = trimmed("QMM34");
  c.phone3 = trimmed("QMM35");
  c.postCode = t.getString("QMM21");
  c.address1 = trimmed("QMM22");
  c.address2 = trimmed("QMM23");
  c.note1 = trimmed("KWM01");
  c.note2 = trimmed("KWM02");
  c.lastRun = t.getString("KWS06");
  c.runCount = std::to_string(t.getInt("KWS07"));
  c.amount = std::to_string(t.getInt("KWS08"));
  c.mailing = TrimBlanks(t.getString("QMM39")) != "0";
  c.sms = TrimBlanks(t.getString("QMM49")) != "0";
  c.roadName = TrimBlanks(t.getString("QMM80")) == "Y";
  return c;
}

}  // namespace

CustomerCard ReadCustomerCard(const xb::Table& t) { return t.recNo() == 0 ? CustomerCard{} : cardOfBuffer(t); }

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

NumberProposal ProposeCustomerNumber(xb::Table& customers) {
  xb::CursorGuard keep(customers, xb::CursorGuard::Order | xb::CursorGuard::Row);
  customers.setIndexOrder("QMM05");
  customers.last();
  NumberProposal p;
  p.last = customers.recNo() == 0 ? dispatch::RightAlignNumber("0") : customers.getString("QMM05");
  p.proposal = dispatch::NextCustomerNumber(customers);
  return p;
}

CustomerSaveResult SaveCustomerCard(CustomerTables& tables, CustomerCard& card, CustomerSaveKind kind,
                                    std::uint32_t own, std::chrono::milliseconds lockWait) {
  CustomerSaveResult result;
  xb::Table& customers = tables.customers;
  card.number = dispatch::RightAlignNumber(card.number);
  if (TrimBlanks(card.number).empty()) {
    ShowMessageBox(kCustomerNumberMissing);
    result.outcome = CustomerSaveResult::Outcome::BlankNumber;
    return result;
  }
  const std::string action = kind == CustomerSaveKind::New ? "입력" : "수정";
  {
    // The lock is let go while the operator reads the question, so that no other workstation waits on it;
    // the number is sought again under the lock before the row is appended.
    std::optional<dispatch::NumberingLock> numbering;
    if (kind == CustomerSaveKind::New) {
      for (;;) {
        numbering.emplace(tables.runs.path(), lockWait);
        customers.refresh();
        if (!liveNumberHeld(customers, card.number)) break;
        numbering.reset();
        if (!AskYesNo(kDuplicateCustomerNumber)) {
          result.outcome = CustomerSaveResult::Outcome::Declined;
          return result;
        }
        card.number = ProposeCustomerNumber(customers).proposal;
      }
      customers.append();
    } else {
      if (!customers.go(own)) throw xb::Error("저장할 고객자료를 찾을 수 없습니다. 다른 곳에서 삭제되었습니다.");
      customers.edit();
    }
    try {
      writeCard(customers, card);
      customers.post();
    } catch (...) {
      customers.cancel();
      throw;
    }
    customers.commit();
  }
  result.recno = customers.recNo();
  WriteEventLog("KWM", action, card.number, "", tables.events);
  result.outcome = CustomerSaveResult::Outcome::Saved;
  return result;
}

void WriteCustomerSearchKeys(xb::Table& customers) { writeSearchKeys(customers, cardOfBuffer(customers)); }

void RangeRunsToCustomer(xb::Table& runs, const std::string& storedNumber) {
  runs.setIndexOrder("KWH01");
  runs.setRange(storedNumber + std::string(15, ' '), storedNumber + "9999.99.9999:99");
}

void DeleteCustomer(xb::Table& customers, xb::Table& runs, xb::Table& events) {
  if (customers.recNo() == 0) return;
  const std::string number = customers.getString("QMM05");
  WriteEventLog("KWM", "삭제", number, "", events);
  const int order = runs.indexOrder();
  runs.clearRange();
  runs.setIndexOrder("KWH01");
  // Numbers are complete ten-character keys, so a prefix seek never reaches another customer's runs.
  while (runs.seek(number) && runs.getString("KWH01") == number) {
    runs.remove();
    runs.commit();
  }
  runs.setIndexOrder(order);
  customers.remove();
  customers.commit();
}

std::string CustomerDuplicateListQuery(const std::string& typed) {
  return xb::quote(without(typed, " -")) + " $ QMM55";
}

std::string MemberNumberHolderText(xb::Table& customers, const std::string& memberNo) {
  const std::string want = upperAscii(TrimBlanks(memberNo));
  if (want.empty()) return {};
  xb::CursorGuard keep(customers, xb::CursorGuard::Order | xb::CursorGuard::Row);
  if (!dispatch::SeekExact(customers, "KWM05", "KWM05", want)) return {};
  auto f = [&customers](const char* field) { return TrimBlanks(customers.getString(field)); };
  return "이미 존재하는 회원번호입니다.\r\r회원번호: " + f("KWM05") + "\r" + "고객번호: " + f("QMM05") + "\r" +
         "고객성명: " + f("QMM01") + "\r" + "고객정보: " + f("QMM02") + "\r" + "전화번호: " + f("QMM27") + "\r" +
         "휴.대.폰: " + f("QMM12") + "\r\r";
}

RegisterOptions ReadRegisterOptions() {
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
  RestoreCallerFilter(customers, request.callerFilter);
  r.query = request.callerFilter;
  const std::string t = TrimBlanks(request.text);
  if (t.empty()) {
    r.outcome = QuickSearchResult::Outcome::EmptyText;
    r.message = kSearchTextEmpty;
    return r;
  }
  const std::string inside = request.callerFilter.empty() ? "" : " .and. (" + request.callerFilter + ")";
  auto query = [&](const std::string& text, const char* field) {
    return xb::quote(text) + " $ " + field + " .and. !deleted()" + inside;
  };
  std::uint32_t firstMatch = 0;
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
    const std::uint32_t recno = found ? customers.recNo() : 0;
    customers.setIndexOrder(order);
    if (recno != 0) customers.go(recno);
    r.outcome = found ? QuickSearchResult::Outcome::One : QuickSearchResult::Outcome::NumberNotFound;
    r.recno = recno;
    r.count = found ? 1 : 0;
    if (!found) r.message = kSearchNumberMissing;
    return r;
  }
  if (request.mode == 5) {
    customers.setIndexOrder("KWM05");
    r.count = apply(query(upperAscii(t), "KWM05"));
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
    if (request.continuous && n == 0) n = apply(query(without(t, " "), "QMM56"));
    if (request.continuous && n == 0) n = apply(query(address, "QMM66"));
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
