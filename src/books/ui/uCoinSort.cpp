// The cash book's sort-order dialog: see uCoinSort.h.
#include "books/ui/uCoinSort.h"

#include "books/CashEntryRecord.h"

namespace {

// Feeds the shared sort dialog the cash book's three orders and its key rule; the month table
// itself comes through the constructor. The rule answers with a zero-based place in the item list,
// so the two must change together.
SortOrderDialog::Config coinSortConfig() {
  using R = books::CashEntryRecord;
  SortOrderDialog::Config c;
  c.title = QStringLiteral(" 정렬순서");
  c.layoutKey = "CoinSort";
  c.defaultTop = 300;
  c.defaultLeft = 450;
  c.items = {{QStringLiteral("적요일자순"), R::kDay}, {QStringLiteral("적요순"), R::kDescription},
             {QStringLiteral("비고순"), R::kRemark}};
  c.keyRule = &TFormCoinSort::keyRule;
  return c;
}

}  // namespace

TFormCoinSort::TFormCoinSort(xb::Table& month, QWidget* parent) : SortOrderDialog(month, coinSortConfig(), parent) {
  setObjectName(QStringLiteral("FormCoinSort"));
}

SortOrderDialog::KeyAnswer TFormCoinSort::keyRule(QChar typed) {
  const char16_t c = QChar(typed).toUpper().unicode();
  int place = -1;
  if (c >= u'1' && c <= u'9') place = c - u'1';
  if (c >= u'A' && c <= u'E') place = 9 + (c - u'A');
  // Three items exist, so '2' gives place 1, while '4' (place 3) and 'A' (place 9) get the empty
  // answer.
  if (place < 0 || place > 2) return {};
  return {KeyAnswer::Act::Choose, place};
}
