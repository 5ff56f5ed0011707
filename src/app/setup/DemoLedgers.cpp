// The demo data set's bank, loan and card ledgers: see DemoLedgers.h.
#include "app/setup/DemoLedgers.h"

#include "base/clock.h"
#include "books/BankLedger.h"
#include "books/LedgerRecord.h"
#include "xbase/Table.h"

#include <cstdio>
#include <string>

namespace {

// Writes thirteen months of bank, loan and card rows, from this month a year ago up to today.
// WriteDemoLedgers first enters the accounts, the loan and the card in their lists, then walks the
// months oldest first, building each row with entry() on a date that starts with monthText(). The
// bank balances come last, worked out per account once the rows are in.
std::string monthText(int year, int month) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d", year, month);
  return buf;
}

// The values are matched to the family's listFields by position, so their order in the calls below
// matters.
void addList(const std::filesystem::path& dir, books::LedgerKind kind, std::vector<std::string> values) {
  xb::Table t;
  books::OpenLedgerList(kind, dir, t, false);
  t.append();
  books::ListRecord{std::move(values)}.write(t, books::Family(kind).listFields);
  t.post();
  t.commit();
}

books::LedgerRecord entry(const std::string& date, const std::string& text, const std::string& name,
                          std::int64_t a, std::int64_t b, std::int64_t c = 0, std::int64_t d = 0) {
  books::LedgerRecord r;
  r.date = date;
  r.text = text;
  r.name = name;
  r.amounts = {a, b, c, d};
  return r;
}

}  // namespace

void WriteDemoLedgers(const std::filesystem::path& dir) {
  addList(dir, books::LedgerKind::Bank, {"국민은행", "운영자금", "123-45-678901", "강서지점", "2019.03.02",
                                         "02-2661-1234", "주거래"});
  addList(dir, books::LedgerKind::Bank, {"신한은행", "급여통장", "110-234-567890", "화곡지점", "2020.07.15",
                                         "02-2604-5678", ""});
  addList(dir, books::LedgerKind::Loan, {"화물차대출", "2023.04.10", "2027.04.10", "5.2", "48000000", "208000"});
  addList(dir, books::LedgerKind::Card, {"국민주유카드", "9410-1234-5678-9012", "강서지점", "0.5%", "1588-1688",
                                         "2022.01.05", "2027.01"});

  const clock_::Civil today = clock_::toCivil(clock_::now());
  xb::Table bank, loan, card;
  books::OpenLedger(books::LedgerKind::Bank, dir, bank, false);
  books::OpenLedger(books::LedgerKind::Loan, dir, loan, false);
  books::OpenLedger(books::LedgerKind::Card, dir, card, false);
  auto add = [](xb::Table& t, const books::LedgerRecord& r) { books::SaveLedgerRow(t, 0, r); };
  std::int64_t owed = 48000000;
  for (int back = 12; back >= 0; --back) {
    int year = today.year, month = today.month - back;
    // Going back past January borrows a year: in March 2025, back = 5 gives month -2, which
    // becomes October 2024.
    while (month < 1) {
      month += 12;
      --year;
    }
    const std::string m = monthText(year, month);
    // A demo made mid-month holds no rows dated after the day it was made.
    auto due = [&](int day) { return back > 0 || day <= today.day; };
    const std::int64_t fares = 18000000 + (month * 731000) % 4000000;
    if (back == 12) add(bank, entry(m + ".01", "잔액실사", "국민은행", 25000000, 0));
    if (due(5)) add(bank, entry(m + ".05", "운송료입금", "국민은행", fares, 0));
    if (due(10)) add(bank, entry(m + ".10", "기사급여", "신한은행", 14500000, 0));
    // The pay enters and leaves the second account on the same day, so it nets to zero there and
    // only the main account ends 14,500,000 lower.
    if (due(10)) add(bank, entry(m + ".10", "급여이체", "신한은행", 0, 14500000));
    if (due(10)) add(bank, entry(m + ".10", "급여이체", "국민은행", 0, 14500000));
    if (due(15)) add(bank, entry(m + ".15", "유류대", "국민은행", 0, 2100000 + (month * 53000) % 400000));
    if (due(25)) add(bank, entry(m + ".25", "대출상환", "국민은행", 0, 1208000));
    if (due(27)) add(bank, entry(m + ".27", "공과금", "국민은행", 0, 320000 + (month * 17000) % 90000));
    // A repayment of 1,208,000 is 1,000,000 off the debt plus the 208,000 of the loan's list entry
    // (5.2% of 48,000,000 over twelve months). The debt falls before the row is built, so the
    // first row shows 47,000,000.
    if (due(25)) owed -= 1000000;
    if (due(25)) add(loan, entry(m + ".25", m, "화물차대출", 1208000, owed));
    const std::int64_t single = 1900000 + (month * 41000) % 300000, instalment = 250000, service = 0;
    if (due(14)) add(card, entry(m + ".14", m, "국민주유카드", single, instalment, service, single + instalment + service));
  }
  bank.close();
  // Works from the folder, not from the open table, hence the close before it. The names must
  // match those on the rows above.
  books::RecomputeBankBalances(dir, true, "국민은행");
  books::RecomputeBankBalances(dir, true, "신한은행");
}
