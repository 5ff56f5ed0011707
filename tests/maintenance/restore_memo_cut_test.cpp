// A backup whose drivers' memo file was cut where driver 3's entry begins, its next free block set there: the
// restore refuses it in Korean, naming the table and the row, and leaves the data folder as it was; the same
// folder backed up whole restores, and a memo saved afterwards on driver 4 leaves driver 3's as it was.
#include "maintenance/backup.h"
#include "maintenance/restore.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "xbase/Memo.h"
#include "xbase/Table.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class RestoreMemoCut : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    // The tables every backup holds; of the drivers, the number and the memo.
    for (const char* table : {"KWD.DBF", "KWM.DBF"})
      if (!fs::exists(dir / table)) xb::Table::create((dir / table).string(), {{"NAME", 'C', 10}});
    if (!fs::exists(dir / "KWN.DBF")) xb::Table::create((dir / "KWN.DBF").string(), {{"KWN01", 'C', 10}, {"KWN88", 'M', 10}});
    xb::Table drivers;
    drivers.open((dir / "KWN.DBF").string());
    for (int i = 1; i <= 4; ++i) {
      drivers.append();
      drivers.setString("KWN01", std::to_string(i));
      drivers.setMemo("KWN88", memoOf(i));
      drivers.post();
    }
    drivers.go(3);
    driver3Block = static_cast<std::uint32_t>(std::stoul(std::string(drivers.getRaw(drivers.fieldIndex("KWN88")))));
  }
  static std::string memoOf(int driver) { return std::to_string(driver) + "번 기사의 메모"; }
  fs::path backUp() {
    backup::Request r;
    r.dataFolder = dir.path();
    r.useLastLocation = true;
    const backup::Outcome out = backup::RunBackup(r);
    EXPECT_EQ(out.kind, backup::Outcome::Done);
    return out.archive;
  }
  std::uint32_t driver3Block = 0;
};

TEST_F(RestoreMemoCut, AMemoFileCutUnderARowIsRefusedNamingTheRow) {
  const fs::path memo = dir / "KWN.ZOZ";
  const std::string whole = readFile(memo);
  std::string cut = whole.substr(0, std::size_t(driver3Block) * xb::MemoFile::kBlockSize);
  for (int i = 0; i < 4; ++i) cut[16 + i] = static_cast<char>((driver3Block >> (8 * i)) & 0xFF);
  std::ofstream(memo, std::ios::binary | std::ios::trunc) << cut;
  const fs::path cutArchive = backUp();
  std::ofstream(memo, std::ios::binary | std::ios::trunc) << whole;
  const std::string table = readFile(dir / "KWN.DBF");

  const auto refused = restore::RestoreArchive(cutArchive, dir.path());
  EXPECT_FALSE(refused.restored);
  EXPECT_NE(refused.error.find("백업파일의 KWN.ZOZ은(는) 메모 파일이 잘려 레코드의 메모가 파일 끝을 지나 있어 복구하지 않습니다."),
            std::string::npos)
      << refused.error;
  EXPECT_NE(refused.error.find("(테이블의 3번 레코드가 메모 " + std::to_string(driver3Block) + "번 블록을 가리킴"),
            std::string::npos)
      << refused.error;
  EXPECT_EQ(readFile(memo), whole);
  EXPECT_EQ(readFile(dir / "KWN.DBF"), table);

  const auto restored = restore::RestoreArchive(backUp(), dir.path());
  ASSERT_TRUE(restored.restored) << restored.error;
  xb::Table drivers;
  drivers.open((dir / "KWN.DBF").string());
  drivers.go(4);
  drivers.edit();
  drivers.setMemo("KWN88", "넷째 기사의 새 메모");
  drivers.post();
  for (int row = 1; row <= 4; ++row) {
    drivers.go(static_cast<std::uint32_t>(row));
    EXPECT_EQ(drivers.getMemo("KWN88"), row == 4 ? "넷째 기사의 새 메모" : memoOf(row));
  }
}

}  // namespace
