// The partner card with 20,000 partners: showing it (its three tables opened, the last partner of the name
// order read with the counter, the memo and both button captions), a new partner's save with its change-log
// row, call link and memo at the normal commit level, the duplicate count of a typed telephone, and the
// hand-over to a partner by number. --quick runs on a tenth of the rows.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "PartnerBenchRows.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/RecordPicture.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/TableModel.h"
#include "partners/PartnerCard.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
namespace qmc = partners::qmc;

namespace {

using partner_rows::kHeads;
using partner_rows::kTails;
using partner_rows::phone;

partners::PartnerCard partnerCard(int i) {
  partners::PartnerCard c = partners::NewPartnerCard(1);
  c[qmc::number] = partners::AlignPartnerNumber(std::to_string(i + 1));
  c[qmc::name] = std::string(kHeads[i % 10]) + kTails[(i / 10) % 10] + " " + std::to_string(i);
  c[qmc::representative] = "김대표";
  c[qmc::representativeMobile] = phone("010", i);
  c[qmc::contact] = "이담당";
  c[qmc::contactMobile] = phone("011", i);
  c[qmc::sitePostCode] = "135-080";
  c[qmc::siteAddress] = "서울특별시 강남구 역삼동";
  c[qmc::siteDetail] = std::to_string(i % 999) + "-1 2층";
  c[qmc::sitePhone] = phone("02", i);
  c[qmc::siteFax] = phone("031", i);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int count = quick ? 2000 : 20000;

  const fs::path dir = fs::temp_directory_path() / ("partner-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  // Questions are answered no and messages go to standard error: none is expected.
  message_box::install({});

  const int saves = 200;
  {
    xb::Table t, calls;
    OpenPartnerTable(dir, t, false);
    for (int i = 0; i < count; ++i) {
      t.append();
      partners::WritePartnerCard(t, partnerCard(i), true);
      t.post();
    }
    t.commit();
    // The calls the saved partners are linked to, among a day's others.
    OpenCallLogTable(dir, calls, false);
    for (int i = 0; i < 5 * saves; ++i) {
      calls.append();
      calls.setString("CIDSNUM", "c240515-0930" + std::to_string(100000 + i) + "-00001");
      calls.setString("CIDTELE", "0212345678");
      calls.post();
    }
    calls.commit();
  }
  const std::string lastName = std::string(kHeads[(count - 1) % 10]) + kTails[((count - 1) / 10) % 10];
  SaveMemoToFile({"첫 줄", "둘째 줄"}, MemoFilePath(dir, kPartnerMemoPrefix, "1"));

  // Showing the card: the three tables, the last partner of the name order with its counter, its memo,
  // and the captions of the picture and document buttons.
  std::string counter;
  figures.time("partner_card_show", 50, 20, [&](int) {
    xb::Table partnersTable, events, documents;
    OpenDocumentTable(dir, documents, false);
    documents.setIndexOrder("QMDOC01");
    OpenEventLogTable(dir, events, true);
    OpenPartnerTable(dir, partnersTable, true);
    partnersTable.setIndexOrder(1);
    partnersTable.last();
    TableModel model(partnersTable, {{qmc::number, QStringLiteral("관리번호")}});
    counter = std::to_string(model.currentRow() + 1) + " / " + std::to_string(model.rowCount());
    const partners::PartnerCard c = partners::ReadPartnerCard(partnersTable);
    (void)LoadMemoFromFile(MemoFilePath(dir, kPartnerMemoPrefix, c[qmc::number]));
    (void)fs::exists(record_picture::pictureFile(dir, "C" + c[qmc::number]));
    (void)documents.seek("C" + c[qmc::number]);
  });
  figures.check("partner_card_show", counter == std::to_string(count) + " / " + std::to_string(count),
                "the counter " + counter + " on the last partner");

  // New partners saved at the normal commit level, each with its change-log row, call link and memo.
  xb::Table reg, events, callLog;
  OpenPartnerTable(dir, reg, false);
  OpenEventLogTable(dir, events, false);
  // The card keeps its call-log data set from the first link on.
  partners::PartnerTables tables{reg, events, &callLog};
  const std::uint32_t logged = events.recordCount();
  for (int i = 0; i < saves; ++i) {
    partners::PartnerCard c = partnerCard(count + i);
    c[qmc::number] = partners::ProposePartnerNumber(reg).proposal;
    partners::PartnerSaveRequest r;
    r.newPartner = true;
    r.dataFolder = dir;
    r.callSerial = "c240515-0930" + std::to_string(100000 + 5 * i + 2) + "-00001";
    r.memo = {"새 업체 메모", "두번째 줄"};
    r.autoSave = false;
    const Stopwatch t;
    const bool stored = partners::SavePartnerCard(tables, c, r).outcome == partners::PartnerSaveResult::Outcome::Saved;
    figures.add("partner_new_save", 10, t.elapsed());
    if (!figures.check("partner_new_save", stored, "save " + std::to_string(i) + " refused")) break;
  }
  figures.expect("partner_new_save", reg.recordCount(), count + saves, "partners in the table");
  figures.atLeast("partner_new_save", events.recordCount() - logged, saves, "change-log rows");

  // The duplicate count of a typed telephone, on a data set of its own.
  xb::Table own;
  OpenPartnerTable(dir, own, false);
  const int counts = 50;
  std::uint32_t found = 0;
  for (int i = 0; i < counts; ++i) {
    const std::string text = partners::DuplicateSearchText(phone("02", (i * 389) % count));
    const Stopwatch t;
    found += partners::CountPartnersContaining(own, text);
    figures.add("partner_duplicate_count", 10, t.elapsed());
  }
  figures.atLeast("partner_duplicate_count", found, counts, "partners counted");

  // The hand-over: the partner sought by number in the card's order and read, its memo loaded and the
  // calling number matched against its telephones.
  reg.setIndexOrder(1);
  const int gotos = 200;
  int matched = 0;
  for (int i = 0; i < gotos; ++i) {
    const int n = (i * 97) % count;
    const std::string number = partners::AlignPartnerNumber(std::to_string(n + 1));
    const Stopwatch t;
    reg.refresh();
    const int order = reg.indexOrder();
    reg.setIndexOrder(qmc::number);
    if (reg.seek(number) && reg.getString(qmc::number) == number) {
      const std::uint32_t recno = reg.recNo();
      reg.setIndexOrder(order);
      reg.go(recno);
    }
    const partners::PartnerCard c = partners::ReadPartnerCard(reg);
    (void)LoadMemoFromFile(MemoFilePath(dir, kPartnerMemoPrefix, c[qmc::number]));
    matched += !partners::MatchingTelephoneField(c, phone("02", n)).empty();
    figures.add("partner_goto", 5, t.elapsed());
  }
  figures.expect("partner_goto", matched, gotos, "callers matched to the partner's telephone");

  std::printf("%d partners (card counter %s, last %s..., %u rows counted, %d callers matched)\n", count,
              counter.c_str(), lastName.c_str(), found, matched);

  reg.close();
  events.close();
  callLog.close();
  own.close();
  fs::remove_all(dir);
  return figures.finish();
}
