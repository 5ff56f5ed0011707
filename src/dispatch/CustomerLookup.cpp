// The customer lookup and the order search: see CustomerLookup.h.
#include "dispatch/CustomerLookup.h"

#include <algorithm>

#include "base/textwidth.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Expr.h"

namespace dispatch {
namespace {

constexpr const char* kSearchAgain = "검색조건을 다시 입력하세요";

void describeSingle(const xb::Table& customers, CustomerSearch& r) {
  r.recNo = customers.recNo();
  const auto text = [&customers](const char* field) { return TrimBlanks(customers.getString(field)); };
  r.line1 = text(kwm::name) + " ( Tele: " + text(kwm::phone) + " )";
  r.line2 = text(kwm::info) + " ( Mobile: " + text(kwm::mobile) + " )";
}

CustomerSearch nothingFound(const char* reason) {
  CustomerSearch r;
  r.line1 = kSearchAgain;
  r.line2 = reason;
  r.selectText = true;
  return r;
}

CustomerSearch blankSearch() {
  CustomerSearch r;
  r.line1 = kSearchAgain;
  r.line2 = "검색항목이 공백입니다.";
  return r;
}

}  // namespace

const char* LookupResultText(LookupResult result) {
  switch (result) {
    case LookupResult::Found: return "FOUND";
    case LookupResult::New: return "NEW";
    case LookupResult::Cancel: return "CANCEL";
  }
  return "CANCEL";
}

CustomerSearch SearchCustomers(xb::Table& customers, std::string_view boxText) {
  std::string text(boxText);
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  if (text.empty()) return blankSearch();

  customers.setIndexOrder(kwm::number);
  const std::string box = TrimBlanks(boxText);
  if (box.front() == '/') {
    // A number is sought among all customers, not only among the matches of the search before.
    customers.clearFilter();
    const std::string number = RightAlignNumber(box.substr(1, 10));
    if (!customers.seek(number) || customers.getString(kwm::number) != number) return nothingFound("해당자료가 없습니다.");
    CustomerSearch r;
    r.matches = 1;
    describeSingle(customers, r);
    return r;
  }

  text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
  // Hyphens alone leave nothing to look for; an empty text would list every customer.
  if (text.empty()) return blankSearch();
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  // The stored key keeps letters as typed: compare it upper-cased too, or "abc" would never find "abc마트".
  // A text without letters (a telephone number, a Korean name) finds the same rows in the key as stored,
  // and the lookup over every customer is then spared upper-casing each key.
  const bool letters = std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  customers.setFilter(xb::quote(text) + (letters ? " $ upper(QMM55)" : " $ QMM55") + " .and. !deleted()");
  // One pass in record order counts the matches and finds the one the number order puts first (the
  // smallest number, the earlier row among equals); walking the number tag instead would add an index step
  // to each of the (many) rows read, and a walk of the tag to the first match reads every row before it.
  CustomerSearch r;
  std::uint32_t firstInOrder = 0;
  std::string firstNumber;
  const int number = customers.fieldIndex(kwm::number);
  customers.setIndexOrder(0);
  for (customers.first(); !customers.eof(); customers.next()) {
    const std::string_view key = customers.getBytes(number);
    if (firstInOrder == 0 || key < std::string_view(firstNumber)) {
      firstInOrder = customers.recNo();
      firstNumber.assign(key);
    }
    ++r.matches;
  }
  customers.setIndexOrder(kwm::number);
  if (r.matches == 0) return nothingFound("해당자료가 없습니다.");
  customers.go(firstInOrder);
  if (r.matches == 1) {
    describeSingle(customers, r);
  } else {
    r.line1 = "화면하단에서 선택후 더블클릭을 하세요";
    r.line2 = "해당자료가 " + std::to_string(r.matches) + "개 존재합니다.";
  }
  return r;
}

OrderSearch FindOrder(xb::Table& board, std::string_view text, bool fromFirst) {
  OrderSearch r;
  const std::string wanted = TrimBlanks(text);
  if (wanted.empty()) {
    r.message = "검색항목이 공백입니다. 다시 입력하세요.";
    return r;
  }
  if (fromFirst) {
    board.first();
  } else {
    board.next();
  }
  for (; !board.eof(); board.next()) {
    const std::string joined = TrimBlanks(board.getString(BoardRecord::kName)) + TrimBlanks(board.getString(BoardRecord::kInfo)) +
                               TrimBlanks(board.getString(BoardRecord::kOrigin)) + TrimBlanks(board.getString(BoardRecord::kDestination));
    // UTF-8 never matches inside another character, so a plain search compares whole characters.
    if (joined.find(wanted) != std::string::npos) {
      r.outcome = OrderSearch::Outcome::Found;
      r.message = "찾기성공: " + TrimBlanks(board.getString(BoardRecord::kName)) + " - " + TrimBlanks(board.getString(BoardRecord::kInfo));
      return r;
    }
  }
  r.outcome = OrderSearch::Outcome::NotFound;
  r.message = "해당 자료를 찾을수가 없습니다.";
  return r;
}

}  // namespace dispatch
