// The anniversary list's row as a record: see AnniversaryRecord.h.
#include "callerid/AnniversaryRecord.h"

#include "books/AnnualEventRecord.h"
#include "books/AnnualEvents.h"
#include "xbase/Table.h"

namespace callerid {

namespace {

using R = AnniversaryRecord;

// The customer fields in the order of DMRecord, with their members.
struct CustomerField {
  const char* field;
  std::string DMRecord::*member;
};
constexpr CustomerField kCustomerFields[] = {
    {R::kName, &DMRecord::name},           {R::kSex, &DMRecord::sex},
    {R::kPhone1, &DMRecord::phone1},       {R::kPhone2, &DMRecord::phone2},
    {R::kMobile, &DMRecord::mobile},       {R::kCategory, &DMRecord::category},
    {R::kWorkPost, &DMRecord::workPost},   {R::kWorkAddress, &DMRecord::workAddress},
    {R::kWorkDetail, &DMRecord::workDetail}, {R::kCompany, &DMRecord::company},
    {R::kDepartment, &DMRecord::department}, {R::kPosition, &DMRecord::position},
    {R::kHomePost, &DMRecord::homePost},   {R::kHomeAddress, &DMRecord::homeAddress},
    {R::kHomeDetail, &DMRecord::homeDetail}, {R::kMailFlag, &DMRecord::mailFlag},
    {R::kSmsFlag, &DMRecord::smsFlag},
};

}  // namespace

bool AnniversaryRecord::isSolar() const { return calendar == books::kSolarMark; }

AnniversaryRecord AnniversaryRecord::read(const xb::Table& t) {
  AnniversaryRecord r;
  r.link = t.getString(kLink);
  r.date = t.getString(kDate);
  r.calendar = t.getString(kCalendar);
  r.text = t.getString(kText);
  r.yearly = t.getString(kYearly);
  r.note = t.getString(kNote);
  r.number = t.getString(kNumber);
  r.age = t.getString(kAge);
  r.solar = t.getString(kSolar);
  r.lunar = t.getString(kLunar);
  r.kind = t.getString(kKind);
  r.mark = t.getString(kMark);
  for (const CustomerField& f : kCustomerFields) r.customer.*f.member = t.getString(f.field);
  return r;
}

void AnniversaryRecord::writeDates(xb::Table& t) const {
  t.setString(kNumber, number);
  t.setString(kSolar, solar);
  t.setString(kLunar, lunar);
  t.setString(kAge, age);
  t.setString(kKind, kind);
  // The planner copies annual events by their month and day: a row without it would never reach a day.
  // A date without a real month and day leaves whatever day the annual events gave the row.
  if (date.size() == 10) {
    const std::string monthDay = date.substr(5);
    if (books::CheckEventMonthDay(monthDay).empty()) t.setString(kMonthDay, monthDay);
  }
}

void AnniversaryRecord::writeCustomer(xb::Table& t) const {
  for (const CustomerField& f : kCustomerFields) t.setString(f.field, customer.*f.member);
}

}  // namespace callerid
