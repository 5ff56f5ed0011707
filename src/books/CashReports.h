// The cash-book reports' rules apart from the print runner: the period report's scope (kept in [QMScope93]
// of QMSTRING.INI), which entries it lists, its title, and the description and remark groups with their
// 64-bit sums, kept in the order first met without a limit on their number.
#pragma once

#include "books/CashBook.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace books {

struct CashScope {
  std::string start, end;        // "YYYY.MM.DD"
  std::string vatMode = "1";     // "1" VAT entries only, "2" entries without VAT, "3" all
  bool noDescriptionSums = true;  // NOQMB02
  bool noRemarkSums = true;       // NOQMB03
  bool noBalance = true;          // NOQMB13
  std::string description, remark;  // blank: no filter
};

// The dialog's remembered settings (dates are not kept): "_" as a filter reads as blank.
CashScope ReadCashScope();
void WriteCashScope(const CashScope& scope);

// "YYYY.MM.DD" of an entry of `month` on `day` as stored.
std::string CashEntryDate(CashMonth month, std::string_view day);
// Whether the period report lists the entry dated `date`.
bool CashEntryInScope(const CashScope& scope, std::string_view date, const CashEntryRecord& entry);
// "금  전  관  리 ( 기간별 [/ 부가세가 ...] )".
std::string CashPeriodTitle(std::string_view vatMode);

struct CashGroup {
  std::string text;
  std::int64_t count = 0, income = 0, expense = 0;
};

class CashGroups {
public:
  void add(const std::string& text, std::int64_t income, std::int64_t expense);
  const std::vector<CashGroup>& groups() const { return groups_; }
  CashGroup total() const;
  void clear();

private:
  std::vector<CashGroup> groups_;
  std::unordered_map<std::string, std::size_t> index_;
};

// An amount under a report mask ("999,999,999", "9,999,999,999", "99,999"), never wrapping.
std::string CashReportAmount(std::int64_t amount, std::string_view mask);

}  // namespace books
