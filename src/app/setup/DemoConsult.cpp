// The demo consultations (see DemoConsult.h).
#include "app/setup/DemoConsult.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "app/setup/DemoData.h"
#include "consult/ConsultRecord.h"
#include "consult/ConsultRules.h"
#include "xbase/Table.h"

namespace {

std::string hhmm(int minute) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minute / 60, minute % 60);
  return text;
}

struct Known {
  std::string number, name, phone, mobile;
};

std::vector<Known> someCustomers(const std::filesystem::path& dir) {
  xb::Table customers;
  OpenHBCustomerTable(dir, customers, false);
  std::vector<Known> out;
  for (customers.first(); !customers.eof() && out.size() < 60; customers.next()) {
    Known k;
    k.number = customers.getString("QMM05");
    k.name = customers.getString("QMM01");
    k.phone = customers.getString("QMM27");
    k.mobile = customers.getString("QMM12");
    out.push_back(k);
  }
  return out;
}

}  // namespace

int WriteDemoConsultations(const std::filesystem::path& dir, std::uint32_t seed) {
  static const char* const kConsultants[] = {"김수진", "이민호", "박지영"};
  static const char* const kSubjects[] = {"배차 문의",        "운임 문의",      "화물 분실 문의", "차량 변경 요청",
                                          "세금계산서 재발행", "도착시간 확인", "정기 운송 계약", "기사님 연락처 요청"};
  static const char* const kNotes[] = {"5톤 윙바디", "1톤 카고", "오전 상차", "야간 운송", "왕복", ""};
  static const char* const kContents[] = {
      "상차지 주소 확인 후 다시 연락드리기로 함.",
      "운임 견적 안내함.\r\n내일 오전 중 확정 예정.",
      "기사님께 연락하여 도착 예정 시간 안내함.",
      "담당자 부재로 메모 남김.\r\n오후 3시 이후 재통화 요청.\r\n급한 건 아님.",
      "계약 조건 검토 중. 다음 주 방문 상담 예정."};
  static const char* const kWalkIns[] = {"한빛물류/영업부", "대성산업", "미래상사/구매팀", "개인 고객"};

  std::mt19937 dice(seed);
  auto pick = [&](int n) { return static_cast<int>(dice() % static_cast<unsigned>(n)); };
  const auto customers = someCustomers(dir);
  xb::Table table;
  OpenConsultationTable(dir, table, false);
  table.setIndexOrder(consult::ConsultRecord::kDate);
  const DemoMoment now = DemoNow();
  const int kRows = 120;
  const int nowMinute = now.minute;
  std::set<std::string> taken;  // date, time and consultant: one consultant takes one call at a time
  constexpr int kDayEnds = 17 * 60;  // the last inquiry of a day is taken before five
  for (int i = 0; i < kRows; ++i) {
    const int daysBack = 29 - i / 4;  // four a day, the newest today
    const clock_::Civil day = clock_::toCivil(clock_::fromCivil(now.year, now.month, now.day - daysBack, 12));
    consult::ConsultRecord r;
    r.date = DateToText(clock_::fromCivil(day.year, day.month, day.day));
    int minute = (9 + (i % 4) * 2 + pick(2)) * 60 + pick(60);
    // Today's inquiries were taken before the folder was made: a day that has not yet reached the last of
    // them has them drawn towards midnight in proportion, keeping their order.
    if (daysBack == 0 && nowMinute <= kDayEnds) minute = minute * std::max(0, nowMinute - 1) / kDayEnds;
    r.consultant = kConsultants[pick(3)];
    // A minute the consultant already spent on a call moves the call on by one; a day drawn towards
    // midnight moves it back, away from the clock.
    const auto key = [&] { return r.date + hhmm(minute) + r.consultant; };
    const bool squeezed = daysBack == 0 && nowMinute <= kDayEnds;
    while (taken.count(key())) minute += squeezed ? -1 : 1;
    taken.insert(key());
    const std::string time = hhmm(minute);
    r.time = time;
    if (!customers.empty() && pick(3) != 0) {
      const Known& k = customers[static_cast<std::size_t>(pick(static_cast<int>(customers.size())))];
      r.customerNo = k.number;
      r.customer = k.name;
      r.phone = k.phone;
      r.mobile = k.mobile;
    } else {
      r.customer = kWalkIns[pick(4)];
      char mobile[32];
      std::snprintf(mobile, sizeof mobile, "010-%04d-%04d", 2000 + pick(7000), 1000 + pick(9000));
      r.mobile = mobile;
    }
    r.subject = kSubjects[pick(8)];
    r.note1 = kNotes[pick(6)];
    r.content = kContents[pick(5)];
    if (daysBack > 2 || pick(2) == 0) {
      r.handler = kConsultants[pick(3)];
      r.doneDate = r.date;
      r.doneTime = time;
      r.done = daysBack > 2;
    }
    consult::SaveConsultation(table, r, true);
  }
  table.close();
  return kRows;
}
