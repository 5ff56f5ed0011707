// The driver sort dialog: see uKWDriverSort.h.
#include "dispatch/ui/uKWDriverSort.h"
#include "dispatch/DriverRecord.h"

namespace {

// Sets up the shared sort dialog for the driver table with three orders, each tied to a field, and
// a key rule that turns a typed character into an entry's index or into closing. The indexes
// keyRule() returns count into this item list, so the two must change together.
SortOrderDialog::Config driverSortConfig() {
  SortOrderDialog::Config c;
  c.title = QStringLiteral(" 정렬순서");
  c.layoutKey = "KWDriverSort";
  c.defaultTop = 300;
  c.defaultLeft = 460;
  c.items = {{QStringLiteral("1.관리번호순"), dispatch::DriverRecord::kNumber},
             {QStringLiteral("2.등록일자순"), dispatch::DriverRecord::kRegistered},
             {QStringLiteral("3.성명순"), dispatch::DriverRecord::kName}};
  c.keyRule = &TFormKWDriverSort::keyRule;
  return c;
}

}  // namespace

TFormKWDriverSort::TFormKWDriverSort(xb::Table& drivers, QWidget* parent)
    : SortOrderDialog(drivers, driverSortConfig(), parent) {
  setObjectName(QStringLiteral("FormKWDriverSort"));
}

SortOrderDialog::KeyAnswer TFormKWDriverSort::keyRule(QChar typed) {
  using Act = KeyAnswer::Act;
  const char16_t c = typed.unicode();
  // "3" gives index 2, the third entry.
  if (c >= u'1' && c <= u'3') return {Act::Choose, c - u'1'};
  if ((c >= u'4' && c <= u'9') || (c >= u'A' && c <= u'E')) return {Act::Choose, 2};
  if (c > u'9' && c < u'A') return {Act::Close, 0};
  // Lower-case letters end up here too and get the default answer.
  return {};
}
