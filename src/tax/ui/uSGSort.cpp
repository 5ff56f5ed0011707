// The company register's sort dialog: see uSGSort.h.
#include "tax/ui/uSGSort.h"

#include "tax/CompanyDocTables.h"

namespace {

// Sets up the shared sort dialog with the two orders of the company table and maps typed
// characters to them. kItems must match the number of entries in c.items, because keyRule clamps
// to it.
constexpr int kItems = 2;

SortOrderDialog::Config sortConfig() {
  SortOrderDialog::Config c;
  c.title = QStringLiteral(" 정렬순서");
  c.layoutKey = "SGSort";
  c.defaultTop = 300;
  c.defaultLeft = 450;
  c.items = {{QStringLiteral("1.관리번호순"), tax::fxdoc::number}, {QStringLiteral("2.업체명순"), tax::fxdoc::name}};
  c.keyRule = &TFormSGSort::keyRule;
  return c;
}

}  // namespace

TFormSGSort::TFormSGSort(xb::Table& companies, QWidget* parent) : SortOrderDialog(companies, sortConfig(), parent) {
  setObjectName(QStringLiteral("FormSGSort"));
}

SortOrderDialog::KeyAnswer TFormSGSort::keyRule(QChar typed) {
  using Act = KeyAnswer::Act;
  const char16_t c = typed.toUpper().unicode();
  int number = 0;
  if (c >= u'1' && c <= u'9') number = c - u'0';
  else if (c >= u'A' && c <= u'E') number = c - u'A' + 10;
  else return {};
  // '2' gives index 1, and 'c' becomes 12, is clamped to 2 and gives index 1 too.
  return {Act::Choose, std::min(number, kItems) - 1};
}
