// The cash-book grid columns: see CoinColumns.h.
#include "books/ui/CoinColumns.h"

#include "base/ui/WindowsColor.h"
#include "books/CashBook.h"
#include "xbase/Table.h"

namespace {

// Defines the cash book grid's columns in the order shown, with one shared formatter for the
// amounts and the day's colour left to the caller.
constexpr quint32 kLightBlue = 16444890;

// The returned function outlives this call, so it holds its own copy of the flag; the VAT column
// alone passes true.
TableModel::CellText amount(bool zeroShown = false) {
  return [zeroShown](const xb::Table& t, int field) { return books::CashAmountText(t.getInt(field), zeroShown); };
}

}  // namespace

std::vector<TableModel::Column> CashBookColumns(QColor dayColour) {
  using R = books::CashEntryRecord;
  return {
      {R::kDay, QStringLiteral("일"), {}, dayColour},
      {R::kDescription, QStringLiteral("적 요")},
      {R::kRemark, QStringLiteral("비 고")},
      {R::kExpense, QStringLiteral("지 출"), amount()},
      {R::kIncome, QStringLiteral("수 입"), amount()},
      {R::kBalance, QStringLiteral("잔 액"), amount(), fromWindowsColor(kLightBlue)},
      {R::kVat, QStringLiteral("부가세"), amount(true)},
      {R::kOther, QStringLiteral("기타사항")},
      {R::kVatFlag, QStringLiteral("VAT")},
  };
}
