// The demo data set's tax documents: about 300 invoices and statements of the last year to the demo's
// partners and other buyers, with one to four item lines each, numbered as the entry form numbers them.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "base/clock.h"
#include "base/dates.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/textnumber.h"
#include "tax/CompanyDocSettings.h"
#include "tax/TaxEntry.h"
#include "tax/TaxSettings.h"
#include "tax/TaxTables.h"
#include "xbase/Table.h"

void WriteDemoTaxDocuments(const std::filesystem::path& dir, std::uint32_t seed) {
  using namespace tax;
  // The demo office's own business as its operator would have entered it in both settings dialogs: the
  // program itself never makes a supplier up.
  std::filesystem::create_directories(dir / "LOG");
  for (const char* file : {kTaxSettingsFile, kCompanyDocSettingsFile}) {
    const std::filesystem::path ini = dir / "LOG" / file;
    const std::pair<const char*, const char*> supplier[] = {
        {"SGS_FRNO", "214-86-35010"},           {"SGS_FRCOMP", "누리반화물(주)"}, {"SGS_FRNAME", "김누리"},
        {"SGS_FRADDR1", "서울특별시 강서구 공항대로 227"}, {"SGS_FRADDR2", "3층"},
        {"SGS_FRUP", "운수업"},                  {"SGS_FRJONG", "화물운송주선"},   {"SGS_FRTEL1", "02-2661-0400"}};
    for (const auto& [key, value] : supplier) ini::writeString(ini, "SGS", key, value);
  }
  std::mt19937 dice(seed + 7);
  auto pick = [&dice](int n) { return static_cast<int>(dice() % static_cast<unsigned>(n)); };
  const char* const firms[] = {"한빛상사", "대성물산", "동해산업", "(주)삼진정밀", "우성유통", "세진식품",
                               "금강기계", "태양물류", "신흥상사", "제일산업", "(주)우리물류", "평화기계"};
  const char* const owners[] = {"김철수", "이영희", "박민수", "최지훈", "정수진", "강동원"};
  const char* const items[] = {"운송료", "상차비", "하차비", "대기료", "경유비", "야간할증", "왕복운임"};
  const char* const standards[] = {"1톤", "2.5톤", "5톤", "11톤", "25톤", ""};
  const char* const states[] = {kStatePlanned, kStateLinked, kStateIssued, kStateIssued, kStateNoIssue};
  const char* const kinds[] = {kIssueClaim, kIssueClaim, kIssueReceipt, kIssueNone};
  const char* const payments[] = {"", "현금", "외상", "어음"};
  TSGSet vat;
  vat.SGS_BUGAOK = "Y";
  vat.SGS_BUGAPER = "10";

  xb::Table headers, lines;
  OpenTaxInvoiceTable(dir, headers, false);
  OpenTaxInvoiceItemTable(dir, lines, false);
  const auto today = clock_::now();
  std::string number = std::string(kFirstNumber);
  constexpr int kDocuments = 300;
  for (int d = 0; d < kDocuments; ++d) {
    number = IncNumberText(number);
    // Oldest first, so the numbers follow the dates.
    const int daysAgo = (kDocuments - d) * 365 / kDocuments;
    const std::string date = DateToText(today - std::chrono::hours(24 * daysAgo));
    const int firm = pick(12);
    TaxRecord h;
    h.number = TaxNumberText(number);
    h.issueDate = date;
    h.partnerNo = TaxPartnerText(std::to_string(1 + firm));
    h.partnerKind = kPartnerNumberKind;
    h.bizNo = std::to_string(101 + firm * 7) + "-" + std::to_string(81 + firm) + "-" + IntToStrPad(12345 + firm * 811, 5, '0');
    h.firm = firms[firm];
    h.representative = owners[firm % 6];
    h.address1 = "서울특별시 영등포구 여의대로 " + std::to_string(10 + firm);
    h.businessType = "도소매";
    h.businessItem = "화물운송";
    h.issueKind = kinds[pick(4)];
    h.payment = payments[pick(4)];
    h.state = states[pick(5)];
    // A document sent to the service carries what the sending run writes: its management key (as the run
    // makes it, here from the issue date) and the day it was linked, with the state word once it was
    // checked as issued.
    if (h.state == std::string(kStateLinked) || h.state == std::string(kStateIssued)) {
      char key[24];
      std::snprintf(key, sizeof key, "vr%s%s%s10%02d%02d000", date.substr(2, 2).c_str(), date.substr(5, 2).c_str(),
                    date.substr(8, 2).c_str(), d / 60 % 60, d % 60);
      h.linkKey = key;
      h.sendResult = h.state == std::string(kStateIssued) ? date + kStateIssued : date;
    }
    h.searchText = TaxSearchText(h.number, h.bizNo, h.firm);
    const int count = 1 + pick(4);
    for (int n = 1; n <= count; ++n) {
      TaxLineRecord l;
      l.number = h.number;
      l.code = std::string(1, LineCode(n));
      l.date = date;
      l.item = items[pick(7)];
      l.standard = standards[pick(6)];
      l.quantity = 1 + pick(3);
      l.price = 10000 * (5 + pick(40));
      l.amount = l.price * l.quantity;
      l.vatIncluded = false;
      l.vat = RowVat(l.amount, false, vat);
      l.unit = "회";
      h.supply += l.amount;
      h.vat += l.vat;
      lines.append();
      l.write(lines);
      lines.post();
    }
    h.total = h.supply + h.vat;
    h.received = pick(3) == 0 ? h.total : 0;
    h.balance = h.total - h.received;
    headers.append();
    h.write(headers);
    headers.post();
  }
  headers.commit();
  lines.commit();
}
