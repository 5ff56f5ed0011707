// The memo lock file every memo save takes: a MEMO.LCK that is a link (dangling or not) or no plain file is
// refused in Korean, nothing is created or locked where it points, and the memo stays as it was.
#include "base/rowsave.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "base/memofiles.h"
#include "support/FileText.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(MemoLockFile, ALinkOrAnythingButAPlainFileIsRefusedAndNothingIsWrittenWhereItPoints) {
  TempDir dir, outside;
  MessageBoxRecorder boxes;
  const fs::path memo = dir / "MEMO" / "HBM-10.TXT";
  const fs::path lock = memo.parent_path() / "MEMO.LCK";
  const fs::path target = outside / "planted.txt";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string targetAfter;  // "" : the target must not exist
  };
  const std::vector<Case> cases = {
      {"a dangling link to a file outside the data folder", [&] { fs::create_symlink(target, lock); }, ""},
      {"a link to a file outside the data folder",
       [&] {
         std::ofstream(target) << "someone's file";
         fs::create_symlink(target, lock);
       },
       "someone's file"},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(memo.parent_path());
    fs::remove(target);
    fs::create_directories(memo.parent_path());
    SaveMemoToFile({"지난 메모"}, memo);
    c.make();
    try {
      SaveMemoOverStored({"새 메모"}, {"지난 메모"}, memo, "고객", "10");
      FAIL() << "saved through " << c.what;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("메모 잠금 파일 " + lock.string() + "이(가) 보통 파일이 아니라"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(LoadMemoFromFile(memo), std::vector<std::string>{"지난 메모"});
    if (c.targetAfter.empty())
      EXPECT_FALSE(fs::exists(target));
    else
      EXPECT_EQ(readFile(target), c.targetAfter);
    EXPECT_TRUE(boxes.shown.empty());
  }
  // Once the stray file is gone, the lock file is made again and the memo is saved.
  fs::remove(lock);
  EXPECT_TRUE(SaveMemoOverStored({"새 메모"}, {"지난 메모"}, memo, "고객", "10"));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
  EXPECT_EQ(LoadMemoFromFile(memo), std::vector<std::string>{"새 메모"});
}

}  // namespace
