// The memo search over 20,000 partners with a memo file of about 1 KB each (a two-word search, every tenth
// memo holding both words), and the received-calls list of one partner with 5,000 calls among 1,000,000
// archived (QMCID.DBF) and 200,000 recent (QMCIDT.DBF) calls. A call is one whole search, one list fill.
// --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "PartnerBenchRows.h"
#include "app/setup/DataFolderSetup.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "partners/MemoSearch.h"
#include "partners/ReceivedCalls.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

std::string partnerNo(int i) { return PadLeft(std::to_string(i + 1), 10); }

void fillPartners(const fs::path& dir, int n) {
  xb::Table t;
  OpenPartnerTable(dir, t, false);
  for (int i = 0; i < n; ++i) {
    t.append();
    t.setString("QMM05", partnerNo(i));
    t.setString("QMM01", std::string(partner_rows::kHeads[i % 10]) + partner_rows::kTails[i / 10 % 10] + " " +
                             std::to_string(i));
    t.setString("QMC08", "홍길동");
    t.setString("QMM27", partner_rows::phone("02", i));
    t.setString("QMM13", partner_rows::phone("010", i));
    t.setString("QMM22", "서울시 강남구 역삼동 " + std::to_string(i % 900 + 1));
    t.setString("QMM23", std::to_string(i % 30 + 1) + "층");
    t.post();
  }
  t.commit();
}

// About 1 KB of Korean text per partner (CP949 on disk); every tenth memo asks about a dispatch.
void writeMemos(const fs::path& dir, int n) {
  const fs::path folder = dir / "MEMO";
  for (int i = 0; i < n; ++i) {
    std::vector<std::string> lines;
    for (int l = 0; l < 14; ++l)
      lines.push_back(std::to_string(l + 1) + ". 화물 운송 관련 거래처 메모입니다 담당자 연락 " +
                      partner_rows::phone("010", i + l));
    if (i % 10 == 0) lines[7] = "8. 내일 오전 배차 가능 여부 문의 바람";
    SaveMemoToFile(lines, folder / ("QMC-" + std::to_string(i + 1) + ".TXT"));
  }
}

// `n` calls spread over 20,000 partners and customers, twenty a day from `firstDay`; every `every`-th
// call is partner 7's.
void fillCalls(xb::Table& t, int n, int firstDay, int every) {
  for (int i = 0; i < n; ++i) {
    const int day = firstDay + i / 20;
    const int year = 2018 + day / 336, month = 1 + day / 28 % 12, dom = 1 + day % 28;
    t.append();
    t.setString("CIDDATE", IntToStrPad(year, 4, '0') + "." + IntToStrPad(month, 2, '0') + "." +
                               IntToStrPad(dom, 2, '0'));
    t.setString("CIDTIME", IntToStrPad(8 + i % 20 / 2, 2, '0') + ":" + IntToStrPad(i % 60, 2, '0'));
    t.setString("CIDTELE", partner_rows::phone("02", i % 20000));
    const bool ours = i % every == 0;
    t.setString("CIDSERI", ours ? partnerNo(6) : PadLeft(std::to_string(i % 20000 + 1), 10));
    t.setString("CIDMODE", ours || i % 2 ? "C" : "P");
    t.setString("CIDLINE", std::to_string(i % 8 + 1));
    t.setString("CIDNAME", std::string(partner_rows::kHeads[i % 10]) + partner_rows::kTails[i / 10 % 10]);
    t.setString("CIDADDR", "서울시 강남구 역삼동 " + std::to_string(i % 900 + 1));
    if (i % 5 == 0) t.setString("CIDBUFF", "B");
    t.post();
  }
  t.commit();
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int scale = quick ? 10 : 1;
  const int partnerCount = 20000 / scale, archived = 1000000 / scale, recent = 200000 / scale;
  // Partner 7's 5,000 calls: 4,000 among the archived and 1,000 among the recent.
  const int ownCalls = 5000 / scale;
  RegisterAllTables();
  const fs::path dir = fs::temp_directory_path() / ("partner_relations_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  CreateDataFolder(dir);
  fillPartners(dir, partnerCount);
  writeMemos(dir, partnerCount);
  {
    xb::Table a, r;
    OpenCallArchiveTable(dir, a, false);
    OpenCallLogTable(dir, r, false);
    fillCalls(a, archived, 0, archived / (ownCalls * 4 / 5));
    fillCalls(r, recent, archived / 20 + 1, recent / (ownCalls / 5));
  }

  const partners::MemoSearchSource source{
      dir, [](const fs::path& folder, xb::Table& t) { OpenPartnerTable(folder, t, false); },
      "QMC", "QMM05", "QMM01", "QMC08", "QMM27", "QMM13", "QMM22", "QMM23"};
  const std::vector<std::string> words = partners::MemoSearchWords("배차, 문의");
  partners::MemoSearchRun run;
  figures.time("memo_search", 0, 3, [&](int) {
    run = partners::RunMemoSearch(source, words, [](std::size_t, std::size_t) { return true; });
  });
  // Every tenth memo holds both words.
  figures.expect("memo_search", static_cast<long long>(run.rows.size()), partnerCount / 10, "partners found");

  std::size_t listed = 0;
  figures.time("received_calls", 100, 5, [&](int) { listed = partners::ReceivedCallRows(dir, "C", "7").size(); });
  // The list keeps the newest calls up to its own limit.
  figures.expect("received_calls", static_cast<long long>(listed),
                 std::min<long long>(ownCalls, partners::kMaxReceivedCalls), "calls listed");
  fs::remove_all(dir);
  return figures.finish();
}
