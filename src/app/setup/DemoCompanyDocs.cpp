// The demo data set's company documents: the companies of the company register, each with a few
// documents of the last year, numbered over the whole table so no document mixes two buyers.
#include "app/setup/DemoCompanyDocs.h"

#include <random>
#include <string>

#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "base/textnumber.h"
#include "tax/CompanyDocTables.h"
#include "xbase/Table.h"

// Writes 50 companies and, for each, one to four documents of one to three lines, into two tables
// tied together by the company number. All choices come from one generator seeded from `seed`, so
// adding or removing a pick shifts every value drawn after it. Dates count back from the program
// clock and move with the day of setup. Both tables are committed once, at the end.
void WriteDemoCompanyDocs(const std::filesystem::path& dir, std::uint32_t seed) {
  using namespace tax;
  std::mt19937 dice(seed + 11);
  auto pick = [&dice](int n) { return static_cast<int>(dice() % static_cast<unsigned>(n)); };
  const char* const heads[] = {"한성", "대명", "동진", "삼화", "우진", "세광", "금호", "태평", "신성", "제이엠",
                               "한양", "서해", "남부", "청솔", "미래", "a-one", "KS", "대림", "성진", "영진"};
  const char* const tails[] = {"물류", "상사", "산업", "유통", "운수", "(주)", "기계", "식품", "건설", "통상"};
  const char* const owners[] = {"김정호", "이수민", "박성철", "최은영", "정민호", "강지현", "조현우", "윤서연"};
  const char* const cities[] = {"서울특별시 강서구 공항대로", "경기도 안산시 단원구 적금로", "인천광역시 남동구 논현로",
                                "부산광역시 사상구 학감대로", "대전광역시 대덕구 대화로", "경기도 평택시 포승읍 평택항로"};
  const char* const types[] = {"운수업", "도소매", "제조업", "서비스", "건설업"};
  const char* const goods[] = {"화물운송", "철강재", "식료품", "기계부품", "건축자재", "생활용품"};
  const char* const items[] = {"운송료", "상차비", "하차비", "대기료", "경유비", "야간할증", "왕복운임"};
  const char* const standards[] = {"1톤", "2.5톤", "5톤", "11톤", "25톤", ""};

  xb::Table companies, lines;
  OpenCompanyRegTable(dir, companies, false);
  OpenCompanyDocLineTable(dir, lines, false);
  const auto today = clock_::now();
  int document = 0;
  constexpr int kCompanies = 50;
  for (int c = 1; c <= kCompanies; ++c) {
    CompanyRecord r;
    r.number = CompanyNumberText(std::to_string(100 + c));
    // The first part cycles in order and the second is drawn, so companies 1 and 21 share a first
    // part but may differ in the second.
    r.name = std::string(heads[(c - 1) % 20]) + tails[pick(10)];
    r.representative = owners[pick(8)];
    r.address1 = std::string(cities[pick(6)]) + " " + std::to_string(10 + pick(300));
    r.address2 = std::to_string(1 + pick(5)) + "층";
    r.businessType = types[pick(5)];
    r.businessItem = goods[pick(6)];
    // Padding keeps the 3-2-5 digit shape: a last draw of 42 becomes "00042".
    r.bizNo = IntToStrPad(100 + pick(800), 3, '0') + "-" + IntToStrPad(10 + pick(80), 2, '0') + "-" +
              IntToStrPad(pick(100000), 5, '0');
    if (c % 7 == 0) r.memo = "매월 말일 일괄 발행\r\n담당자 통화 후 발송";
    companies.append();
    r.write(companies);
    companies.post();

    const int documents = 1 + pick(4);
    for (int d = 0; d < documents; ++d) {
      // Never reset between companies, so a number belongs to one company only, while the lines of
      // one document share it.
      ++document;
      // Drawn once per document so its lines agree on the date, from 1 to 360 days back and never
      // today.
      const DateValue day = today - std::chrono::hours(24 * (1 + pick(360)));
      const int lineCount = 1 + pick(3);
      for (int n = 0; n < lineCount; ++n) {
        CompanyDocLine l;
        l.company = r.number;
        l.document = "2026-" + IntToStrPad(document, 5, '0');
        l.year = IntToStrPad(YearOfDate(day), 4, '0');
        l.month = IntToStrPad(MonthOfDate(day), 2, '0');
        l.day = IntToStrPad(DayOfDate(day), 2, '0');
        l.item = items[pick(7)];
        l.standard = standards[pick(6)];
        l.quantity = 1 + pick(5);
        // Gives 30,000 to 420,000 in steps of 10,000.
        l.price = 10'000 * (3 + pick(40));
        l.vatIncluded = pick(6) == 0;
        // Supply and VAT are derived from the drawn price, quantity and VAT flag, so those must be
        // set first.
        const LineAmounts a = RecalculateLine(l.price, l.quantity, 0, kDefaultLineRate, l.vatIncluded);
        l.supply = a.supply;
        l.vat = a.vat;
        lines.append();
        l.write(lines);
        lines.post();
      }
    }
  }
  companies.commit();
  lines.commit();
}
