// Pellinor's caller memo written at the same moment as the same file is written by a customer card: two
// processes, thousands of saves, and not one memo replaced unseen. A number
// that names no file is refused before anything is written.
#include "callerid/CallerLookup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/rowsave.h"
#include "support/MemoRace.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace {

using callerid::SaveCallerMemo;

// Rounds at which two writers without the lock lost about half their saves; a few seconds in all.
constexpr int kRounds = 1000;

// Pellinor's call log and a customer card on one customer's memo: each saves a thousand times, reading the
// memo afresh each round.
TEST(CallerMemoRace, PellinorBesideACustomerCardReplacesNoMemoUnseen) {
  TempDir dir;
  const std::filesystem::path folder = dir.path();
  const MemoWriter pellinor = [folder](const std::vector<std::string>& lines, const std::vector<std::string>& read) {
    return SaveCallerMemo(lines, read, folder, "         5", "P");
  };
  const std::filesystem::path file = callerid::CallerMemoPath(folder, "         5", "P");
  const MemoWriter customerCard = [file](const std::vector<std::string>& lines, const std::vector<std::string>& read) {
    return SaveMemoOverStored(lines, read, file, "고객", "5");
  };
  const pid_t a = SpawnMemoDesk("A", file, kRounds, pellinor, dir / "a.count");
  const pid_t b = SpawnMemoDesk("B", file, kRounds, customerCard, dir / "b.count");
  ASSERT_EQ(exitCode(a), 0);
  ASSERT_EQ(exitCode(b), 0);
  const MemoDeskCount deskA = ReadMemoDeskReport(dir / "a.count"), deskB = ReadMemoDeskReport(dir / "b.count");
  ASSERT_TRUE(deskA.ok && deskB.ok);
  const int stored = CountOf(LoadMemoFromFile(file));
  EXPECT_EQ(deskA.landed + deskB.landed - stored, 0)
      << "replaced unseen, of " << deskA.landed + deskB.landed << " saves (" << deskA.asked + deskB.asked << " asked)";
  EXPECT_GT(deskA.landed, 0);
  EXPECT_GT(deskB.landed, 0);
}

// A caller memo saved unchanged writes nothing; one whose number names no file is refused in Korean.
TEST(CallerMemoRace, AnUnchangedMemoWritesNothingAndANumberNamingNoFileIsRefused) {
  TempDir dir;
  MessageBoxRecorder boxes;
  EXPECT_FALSE(SaveCallerMemo({"메모", ""}, {"메모"}, dir.path(), "         5", "D"));
  EXPECT_FALSE(std::filesystem::exists(dir / "MEMO"));
  try {
    SaveCallerMemo({"메모"}, {}, dir.path(), "../5", "D");
    FAIL() << "saved under a number that names no file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("메모파일의 이름이 될 수 없는 번호"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "MEMO"));
}

}  // namespace
