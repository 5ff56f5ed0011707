// One entry of a cash-book month COIN/DB<yyyymm>.DBF: its field names and tags, the entry as a typed record,
// and the one read and write through the table engine. Amounts are whole won in 64 bits from the table on.
#pragma once

#include <cstdint>
#include <string>

#include "base/rowsave.h"
#include "base/workedout.h"

namespace xb {
class Table;
}

namespace books {

struct CashEntryRecord {
  static constexpr const char* kDay = "QMB01";          // "05"
  static constexpr const char* kDescription = "QMB02";  // 적요
  static constexpr const char* kRemark = "QMB03";       // 비고
  static constexpr const char* kOther = "QMB04";        // 기타사항
  static constexpr const char* kVatFlag = "QMB05";      // "VAT" or blank
  static constexpr const char* kNotes = "QMB09";        // memo
  static constexpr const char* kIncome = "QMB11";
  static constexpr const char* kExpense = "QMB12";
  static constexpr const char* kBalance = "QMB13";  // written only by the balance walk
  static constexpr const char* kVat = "QMB14";
  static constexpr const char* kVatFlagText = "VAT";
  // Tags by number: 1 day, 2 description + remark + day, 3 remark.
  static constexpr int kDayTag = 1, kDescriptionTag = 2, kRemarkTag = 3;
  static constexpr int kDescriptionWidth = 12, kRemarkWidth = 26, kOtherWidth = 26;

  std::string day, description, remark, other;
  bool vatIncluded = false;
  std::string notes;
  std::int64_t income = 0, expense = 0, balance = 0, vat = 0;

  // The notes (a memo, the costly part of a read) only when asked for.
  static CashEntryRecord read(const xb::Table& month, bool withNotes = true);
  // Every field but the balance into the row being edited or appended; the caller posts.
  void write(xb::Table& month) const;

  bool operator==(const CashEntryRecord&) const = default;

  // How a change save writes over a stored entry: the balance belongs to the walk that follows every change.
  static const RowSaveRule& saveRule();
  // The VAT by the entry's rule: with the box ticked that of the expense when there is one, else of the income.
  std::int64_t vatByRule() const;
  // The VAT as a change save works it out from the merged entry (vatByRule).
  static WorkedOutRule workedOut();
  // "<day>일 <description>", as messages name an entry.
  std::string nameOf() const;
};

}  // namespace books
