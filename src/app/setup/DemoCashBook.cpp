// The demo data set's cash book: three months of office income and expense, up to this month's today,
// with their running balances.
#include "base/clock.h"
#include "books/CashBook.h"
#include "xbase/Table.h"

#include <filesystem>

namespace {

// Fills one cash table per month by cycling through a fixed list of sample entries, with no
// randomness, so the rows depend only on the current date. Each sample's flag decides whether its
// amount lands in income or expense, and VAT is worked out from those two.
struct DemoEntry {
  const char* description;
  const char* remark;
  bool income;
  std::int64_t amount;
  bool vat;
};

// The first entry must stay the monthly settlement, because day 1 picks it by index.
const DemoEntry kEntries[] = {
    {"운송수입", "대한물류 월정산", true, 1'650'000, true}, {"유류대", "82가1234 주유", false, 88'000, true},
    {"식대", "점심 (배차실)", false, 42'000, false},        {"택배비", "서류 발송", false, 4'500, false},
    {"운송수입", "한빛상사 현금", true, 330'000, true},     {"사무용품", "복사용지", false, 27'500, true},
    {"통신비", "전화요금", false, 66'000, true},            {"간식", "", false, 15'000, false},
    {"주차비", "시청 앞", false, 6'000, false},             {"운송수입", "개인 이사짐", true, 220'000, false},
    {"차량수리", "타이어 교체", false, 440'000, true},      {"전기료", "사무실", false, 58'300, true},
};

}  // namespace

void WriteDemoCashBook(const std::filesystem::path& dir) {
  const clock_::Civil today = clock_::toCivil(clock_::now());
  books::CashMonth month{today.year, today.month};
  month = month.previous().previous();
  for (int m = 0; m < 3; ++m, month = month.next()) {
    xb::Table table;
    books::OpenCashMonth(dir, table, month);
    const int lastDay = m == 2 ? today.day : month.days();
    // Starting at 0, 5 and 10 makes each month enter the list at a different place.
    int n = m * 5;
    for (int day = 1; day <= lastDay; day += 2) {
      // Only odd days are visited, and those divisible by three (3, 9, 15, 21, 27) get two
      // entries.
      for (int k = 0; k < 1 + (day % 3 == 0); ++k, ++n) {
        // Each month opens with the month's settlement, as nothing is carried over.
        const DemoEntry& d = day == 1 && k == 0 ? kEntries[0] : kEntries[n % std::size(kEntries)];
        books::CashEntryRecord e;
        e.day = books::PadCashDay(std::to_string(day));
        e.description = d.description;
        e.remark = d.remark;
        (d.income ? e.income : e.expense) = d.amount;
        e.vatIncluded = d.vat;
        e.vat = books::CashEntryVat(d.vat, e.expense, e.income);
        table.append();
        e.write(table);
        table.post();
      }
    }
    table.commit();
    // Balances run from row to row, so they are recalculated once the month is complete.
    books::CashBookWriter(table).recalcAll();
    table.close();
  }
}
