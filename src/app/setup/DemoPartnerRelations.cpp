// The demo data set's partner side records: related persons, business registrations, attached documents
// (one of them missing from the folder, as after a lost copy), memos for the memo search and the calls the
// first partners made, in the call archive.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/textutil.h"
#include "callerid/CallRegistration.h"
#include "partners/PartnerCard.h"
#include "partners/BusinessRegistration.h"
#include "partners/DocumentFiles.h"
#include "partners/RelationRecord.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

// A partner's calls of the last months, in the archive: the recent log holds the demo's looked-up calls of the
// last days only. They are stored as the caller-ID companion registers a call, under the partner's trimmed
// number and kind; some carry the mark that turns their telephone yellow.
void writePartnerCalls(xb::Table& archive, const xb::Table& partner, int n) {
  const std::string phone = textutil::trimmed(partner.getString(partners::qmc::sitePhone));
  const std::string mobile = textutil::trimmed(partner.getString(partners::qmc::contactMobile));
  callerid::CallLogRow row;
  row.seri = textutil::trimmed(partner.getString(partners::qmc::number));
  row.name = textutil::trimmed(partner.getString(partners::qmc::name));
  row.addr = textutil::trimmed(textutil::trimmed(partner.getString(partners::qmc::siteAddress)) + " " +
                               textutil::trimmed(partner.getString(partners::qmc::siteDetail)));
  row.mode = "C";
  const DateValue today = StrToDateSafe(DateToText(clock_::now()));
  const int calls = 14 - 3 * n;
  for (int k = calls; k >= 1; --k) {
    row.date = DateToText(today - std::chrono::days(9 * k + n));
    row.time = (k % 2 ? "09:" : "14:") + std::to_string(10 + (7 * k + n) % 50);
    row.tele = !mobile.empty() && k % 3 == 0 ? mobile : phone;
    row.line = "회선" + std::to_string(1 + k % 2);
    row.buff = k % 4 == 0 ? "B" : "";
    row.snum = "d" + std::to_string(n) + "-" + std::to_string(k);
    callerid::AppendCallLogRow(archive, row);
  }
}

}  // namespace

void WriteDemoPartnerRelations(const fs::path& dir) {
  xb::Table partnersTable, relations, registrations, documents;
  OpenPartnerTable(dir, partnersTable, false);
  OpenRelationTable(dir, relations, false);
  OpenCompanyRegTable(dir, registrations, false);
  OpenDocumentTable(dir, documents, false);
  xb::Table archivedCalls;
  OpenCallArchiveTable(dir, archivedCalls, false);
  partnersTable.setIndexOrder(partners::qmc::number);
  const char* people[][4] = {{"김영수", "대표 배우자", "010-2345-6789", "02  -555-1234"},
                             {"박지현", "보증인", "010-3456-7890", "031 -777-4321"},
                             {"이민호", "경리 담당", "010-4567-8901", "032 -888-1111"}};
  const char* memos[][3] = {{"월말 배차 문의 많음", "결제는 익월 10일", "담당자 휴대폰으로 연락"},
                            {"냉동차 배차 요청", "", "주말 문의 사절"},
                            {"화물 파손 문의 1건 처리", "보험 접수 완료", ""}};
  const fs::path folder = partners::DocumentFolder(dir);
  int n = 0;
  for (partnersTable.first(); !partnersTable.eof() && partnersTable.recNo() != 0 && n < 6; partnersTable.next(), ++n) {
    const std::string number = partnersTable.getString(partners::qmc::number);
    const std::string name = textutil::trimmed(partnersTable.getString(partners::qmc::name));
    for (int p = 0; p <= n % 2; ++p) {
      partners::RelationRecord r = partners::NewRelation();
      const auto& who = people[(n + p) % 3];
      r.name = who[0];
      r.info = who[1];
      r.mobile = who[2];
      r.homePhone1 = who[3];
      r.homeAddress = "서울 강남구 역삼동";
      r.homeDetail = std::to_string(100 + n) + "-" + std::to_string(p + 1);
      partners::SaveRelation(relations, r, partners::RelationOwnerKey(number), true);
    }
    partners::BusinessRegistration b = partners::ProposedRegistration(
        number, "C",
        {name, textutil::trimmed(partnersTable.getString(partners::qmc::representative)), textutil::trimmed(partnersTable.getString(partners::qmc::siteAddress)),
         textutil::trimmed(partnersTable.getString(partners::qmc::siteDetail)), textutil::trimmed(partnersTable.getString(partners::qmc::contact)),
         textutil::trimmed(partnersTable.getString(partners::qmc::contactMobile)), textutil::trimmed(partnersTable.getString(partners::qmc::email))});
    b.number = "1" + std::to_string(n) + "3-45-6789" + std::to_string(n);
    b.businessType = "운수업";
    b.businessItem = "화물운송";
    partners::SaveBusinessRegistration(registrations, b);
    if (n < 3) writePartnerCalls(archivedCalls, partnersTable, n);
    if (n < 3) {
      partners::DocumentSlots slots;
      const std::string prefix = partners::DocumentPrefix(name);
      slots[0] = {"운송계약서", prefix + "운송계약서.hwp"};
      slots[1] = {"견적서", prefix + "견적서.xls"};
      fs::create_directories(folder);
      std::ofstream(folder / slots[0].file) << "demo";
      if (n != 0) std::ofstream(folder / slots[1].file) << "demo";  // the first partner's estimate is missing
      partners::SaveDocumentSlots(documents, "C" + number, slots);
    }
    const auto& memo = memos[n % 3];
    SaveMemoToFile(std::vector<std::string>(std::begin(memo), std::end(memo)),
                   MemoFilePath(dir, kPartnerMemoPrefix, number));
  }
}
