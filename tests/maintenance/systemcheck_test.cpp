// The system check's general check, index removal and delete-all: what a free table gets (packed, its tags
// rebuilt), what a table in use keeps (its index, untouched), and what delete-all spares.
#include "base/openers.h"
#include "maintenance/systemcheck.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "xbase/Table.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

class SystemCheckTest : public DataFolderFixture {
protected:
  // Two rows in the change log and in QMWITH, one change-log row deleted.
  void SetUp() override {
    DataFolderFixture::SetUp();
    xb::Table log;
    OpenEventLogTable(dir.path(), log, false);
    for (const char* kind : {"ONE", "TWO"}) {
      log.append();
      log.setString("QMEVENT03", kind);
      log.post();
    }
    log.first();
    log.remove();
    log.close();
    xb::Table phrases;
    OpenTableInFolder(dir.path(), phrases, false, "QMWITH.DBF");
    phrases.append();
    phrases.post();
    phrases.close();
  }

  static std::uint32_t rowsOf(const fs::path& file) {
    xb::Table t;
    t.open(file.string(), xb::OpenMode::Shared);
    return t.recordCount();
  }

  systemcheck::CheckResult check() { return systemcheck::CheckIndexes(dir.path(), systemcheck::BaseTableList()); }
};

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST_F(SystemCheckTest, AFreeFolderIsPackedAndReindexedAndTablesNoPartRegistersArePassedOver) {
  fs::remove(dir / "QMEVENT.NSX");
  const auto result = check();
  EXPECT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
  EXPECT_EQ(rowsOf(dir / "QMEVENT.DBF"), 1u);
  xb::Table log;
  log.open((dir / "QMEVENT.DBF").string(), xb::OpenMode::Shared);
  ASSERT_TRUE(log.hasIndex());
  EXPECT_EQ(log.tagCount(), static_cast<int>(CatalogueTags("OpenEventLogTable").size()));
  EXPECT_EQ(systemcheck::CheckMessage(result, "/data").rfind("시스템점검을 완료하였습니다.", 0), 0u);
}

TEST_F(SystemCheckTest, ATableInUseKeepsItsIndexAndNoTableAfterItIsTouched) {
  fs::remove(dir / "QMC.DBF");
  xb::Table user;
  OpenEventLogTable(dir.path(), user, false);
  const std::string eventIndex = readFile(dir / "QMEVENT.NSX");
  const auto result = check();
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(hasLine(result.errors, "인덱스검사 : QMC.DBF (not exists)"));
  // QMC comes before QMEVENT in the list: after its error nothing is opened any more, so QMEVENT is not
  // even tried, and its index stays as it was.
  EXPECT_FALSE(hasLine(result.errors, "인덱스검사 : QMEVENT.DBF"));
  EXPECT_EQ(readFile(dir / "QMEVENT.NSX"), eventIndex);
  EXPECT_EQ(rowsOf(dir / "QMEVENT.DBF"), 2u);
}

TEST_F(SystemCheckTest, ATableHeldElsewhereIsListedAfterTheDashedLine) {
  xb::Table user;
  OpenEventLogTable(dir.path(), user, false);
  const std::string eventIndex = readFile(dir / "QMEVENT.NSX");
  const auto result = check();
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(result.errors.front(), "인덱스검사 : QMEVENT.DBF");
  EXPECT_EQ(readFile(dir / "QMEVENT.NSX"), eventIndex);
  const std::string message = systemcheck::CheckMessage(result, "/data");
  const auto dashes = message.find("-----\r");
  ASSERT_NE(dashes, std::string::npos);
  EXPECT_NE(message.find("인덱스검사 : QMEVENT.DBF\r", dashes), std::string::npos);
}

TEST_F(SystemCheckTest, PeriodTablesOfTheirOwnNameAreReindexedAndOthersOnlyLoseTheirIndex) {
  xb::Table cash;
  OpenCashBookYear(dir.path(), cash, false, "202405");
  cash.close();
  fs::remove(dir / "COIN/DB202405.NSX");
  std::ofstream(dir / "COIN/OTHER.NSX") << "stale";
  fs::copy_file(dir / "COIN/DB202405.DBF", dir / "COIN/OTHER.DBF");
  const auto result = check();
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(fs::exists(dir / "COIN/DB202405.NSX"));
  EXPECT_FALSE(fs::exists(dir / "COIN/OTHER.NSX"));
}

TEST_F(SystemCheckTest, DeleteAllEmptiesTablesButTheSharedOnesAndLogsItselfAfterwards) {
  xb::Table cash;
  OpenCashBookYear(dir.path(), cash, false, "202405");
  cash.close();
  fs::create_directories(dir / "MONTH");
  std::ofstream(dir / "MONTH/M2405.DBF") << "month";
  const auto failures = systemcheck::ClearAllData(dir.path());
  EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
  EXPECT_EQ(rowsOf(dir / "QMWITH.DBF"), 1u);
  EXPECT_FALSE(fs::exists(dir / "COIN/DB202405.DBF"));
  EXPECT_EQ(readFile(dir / "MONTH/M2405.DBF"), "month");
  xb::Table log;
  OpenEventLogTable(dir.path(), log, false);
  ASSERT_EQ(log.recordCount(), 1u);
  log.first();
  EXPECT_EQ(log.getString("QMEVENT05"), "ALLCLEAR");
  EXPECT_EQ(systemcheck::ClearAllMessage(failures).rfind("모든 자료를 삭제하였습니다.", 0), 0u);
}

TEST_F(SystemCheckTest, DeleteAllNamesATableInUseAndLeavesIt) {
  xb::Table user;
  OpenTableInFolder(dir.path(), user, false, "QMBACK.DBF");
  const auto failures = systemcheck::ClearAllData(dir.path());
  EXPECT_EQ(failures, std::vector<std::string>{"QMBACK.DBF"});
  EXPECT_TRUE(fs::exists(dir / "QMBACK.NSX"));
}

// Another program's table in place of one of the program's (here a related product's, which no window opens):
// the check names it and why it cannot open it, stops reopening as for any error, and does not send the
// supervisor to close windows or look for other users. The related product's own table, of any widths but
// with the fields its tags read, is reindexed.
TEST_F(SystemCheckTest, ATableOfAnotherLayoutIsNamedWithWhyAndNotBlamedOnOtherUsers) {
  const xb::FieldList foreign = {{"NAME", 'C', 20}, {"AMOUNT", 'N', 10}};
  const struct {
    const char* table;
    const char* missing;
  } cases[] = {
      {"QMCCM.DBF", "QMCCM01"}, {"QMCMS.DBF", "QMCMS01"}, {"QMECASH.DBF", "QMEC18"},   {"QMFAM.DBF", "QMFAM01"},
      {"QMGJ.DBF", "QMGJ01"},   {"QMRASA.DBF", "QMRASA00"}, {"QMSYNC.DBF", "SYNC01"}, {"QMTRANS.DBF", "QMTR02"},
      {"QMSONG.DBF", "QMSONG01"}, {"QMEVENT.DBF", "QMEVENT01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const fs::path table = dir / c.table;
    const std::string before = fs::exists(table) ? readFile(table) : std::string();
    fs::remove(table);
    xb::Table::create(table.string(), foreign);
    const auto result = check();
    ASSERT_FALSE(result.ok);
    EXPECT_TRUE(result.unfitTables);
    const std::string line = "인덱스검사 : " + std::string(c.table) + " (이 프로그램의 테이블과 필드 구성이 다릅니다: " +
                             c.missing + " 필드가 없습니다.)";
    EXPECT_TRUE(hasLine(result.errors, line)) << (result.errors.empty() ? "" : result.errors.front());
    const std::string message = systemcheck::CheckMessage(result, "/data");
    EXPECT_EQ(message.find("네트웍상에 다른 사용자"), std::string::npos) << message;
    EXPECT_NE(message.find("원인은 아래의 파일을 이 프로그램이 열 수 없기 때문입니다."), std::string::npos) << message;
    EXPECT_NE(message.find(line + "\r"), std::string::npos) << message;
    fs::remove(table);
    if (!before.empty()) std::ofstream(table, std::ios::binary) << before;
  }
  // The song table of the related product: its own fields and widths, with those its tags read.
  xb::Table::create((dir / "QMSONG.DBF").string(),
                    {{"QMSONG01", 'C', 12}, {"QMSONG02", 'C', 30}, {"QMSONG11", 'C', 8}, {"QMSONG41", 'N', 6}});
  const auto result = check();
  EXPECT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
  xb::Table songs;
  songs.open((dir / "QMSONG.DBF").string(), xb::OpenMode::Shared);
  EXPECT_EQ(songs.tagCount(), static_cast<int>(CatalogueTags("OpenSongTable").size()));
}
