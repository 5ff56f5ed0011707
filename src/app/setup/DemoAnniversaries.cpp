// The demo data set's anniversaries: see DemoAnniversaries.h.
#include "app/setup/DemoAnniversaries.h"

#include "base/clock.h"
#include "base/openers.h"
#include "books/AnnualEventRecord.h"
#include "callerid/AnniversaryList.h"
#include "callerid/AnniversaryRecord.h"
#include "dispatch/CustomerRecord.h"
#include "xbase/Table.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLinkedEvents = 30;

}  // namespace

void WriteDemoAnniversaries(const std::filesystem::path& dir) {
  using R = callerid::AnniversaryRecord;
  xb::Table customers;
  OpenHBCustomerTable(dir, customers, false);
  customers.setIndexOrder(dispatch::kwm::number);
  std::vector<std::string> numbers;
  for (customers.first(); !customers.eof() && static_cast<int>(numbers.size()) < kLinkedEvents; customers.next())
    numbers.push_back(customers.getString(dispatch::kwm::number));

  const clock_::Civil today = clock_::toCivil(clock_::now());
  xb::Table events;
  OpenAnnualEventTable(dir, events, false);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int n = static_cast<int>(i);
    // Most days fall in this month and the next two, so the default range shows some at once.
    const int month = (today.month - 1 + n % 3) % 12 + 1;
    const int day = 1 + (n * 7) % 28;
    const bool wedding = n % 6 == 5;
    char date[16];
    std::snprintf(date, sizeof date, "%04d.%02d.%02d", wedding ? 1995 + n % 20 : 1955 + (n * 3) % 45, month, day);
    events.append();
    events.setString(R::kLink, "M" + numbers[i]);
    events.setString(R::kDate, date);
    // The annual events and the planner's copy read the month and day of their own field.
    events.setString(books::AnnualEventRecord::kMonthDay, std::string(date + 5));
    events.setString(R::kCalendar, n % 4 == 3 ? "음" : "양");
    events.setString(R::kText, wedding ? "결혼기념일" : "생일");
    events.setString(R::kYearly, "Y");
    events.setString(R::kNote, n % 5 == 0 ? "선물 발송" : "");
    events.post();
  }
  events.commit();
  callerid::RunBirthdays(events, today.year,
                         [&](const std::string& number) { return callerid::ReadCustomerMailing(customers, number); },
                         callerid::CalendarConversion);
}
