// Files written whole: what a killed save leaves beside its target goes at the next save into that folder (a
// save still running in another program stays untouched), every name the folder takes can be saved, and
// savers racing on one name leave it whole.
#include "base/wholefile.h"

#include "support/ChildProcess.h"
#include "support/ChildRace.h"
#include "support/FileText.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

std::set<std::string> hiddenIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const std::string& n : namesIn(folder))
    if (n.starts_with('.')) names.insert(n);
  return names;
}

// A save in another process, stopped half-way through its content: it stays at work until killed.
class SaverAtWork {
public:
  explicit SaverAtWork(const fs::path& target) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      try {
        WholeFileWriter file(target);
        file.write(std::string(200 * 1024, 'x'));
        (void)!::write(fds[1], "r", 1);
        standStill();
      } catch (...) {
        _exit(1);
      }
    }
    ::close(fds[1]);
    char c;
    ready_ = ::read(fds[0], &c, 1) == 1;
    ::close(fds[0]);
  }
  ~SaverAtWork() { kill(); }
  bool ready() const { return ready_; }
  // Kills it as a power cut would; the exit code (100 + SIGKILL when it was still at work).
  int kill() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGKILL);
    const int code = exitCode(pid_);
    pid_ = 0;
    return code;
  }

private:
  pid_t pid_ = 0;
  bool ready_ = false;
};

}  // namespace

// A killed save's temporary goes at the next save into that folder, or at the start's sweep; that of a save
// still at work, another workstation's and the user's own hidden files stay, and the target killed mid-save
// keeps its old content.
TEST(SaveTemporaries, AKilledSavesTemporaryGoesAndALiveOnesStays) {
  TempDir dir;
  WriteWholeFile(dir / "목록.pdf", "OLD");
  std::ofstream(dir / ".profile") << "mine";
  std::ofstream(dir / ".목록.pdf.~elsewhere-12345.AbC123") << "another workstation's save";

  // The live save starts first: a save's start is itself a next save into the folder.
  SaverAtWork live(dir / "목록2.pdf");
  ASSERT_TRUE(live.ready());
  SaverAtWork killed(dir / "목록.pdf");
  ASSERT_TRUE(killed.ready());
  ASSERT_EQ(killed.kill(), 100 + SIGKILL);
  const std::set<std::string> before = hiddenIn(dir.path());
  ASSERT_EQ(before.size(), 4u) << "the killed and the live save each have a temporary";

  WriteWholeFile(dir / "새.pdf", "NEW");
  std::set<std::string> after = hiddenIn(dir.path());
  EXPECT_EQ(after.size(), 3u);
  EXPECT_TRUE(after.contains(".profile"));
  EXPECT_TRUE(after.contains(".목록.pdf.~elsewhere-12345.AbC123"));
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const std::string& n) { return n.starts_with(".목록2.pdf"); }))
      << "the live save's temporary";
  EXPECT_EQ(readFile(dir / "목록.pdf"), "OLD");
  EXPECT_EQ(readFile(dir / "새.pdf"), "NEW");

  ASSERT_EQ(live.kill(), 100 + SIGKILL);
  RemoveGoneSaveTemporaries(dir.path());
  EXPECT_EQ(hiddenIn(dir.path()), (std::set<std::string>{".profile", ".목록.pdf.~elsewhere-12345.AbC123"}));
  EXPECT_EQ(namesIn(dir.path()).size(), 4u);
}

// The earlier versions' temporaries carry no saver: in the program's DOC folder, one untouched for a day is a
// killed save's and goes; a younger one may be a save at work, and a hidden file of another shape is not a
// temporary at all.
TEST(SaveTemporaries, AnEarlierVersionsTemporaryGoesOnceADayOldFromTheProgramsDocFolder) {
  TempDir program;
  ProgramFolder programFolder(program.path());
  const fs::path dir = program / "DOC";
  fs::create_directories(dir);
  const struct {
    const char* name;
    bool old;
    bool goes;
  } cases[] = {
      {".목록.pdf.Ab12Cd", true, true},
      {".VELDOR-KWM-26-12-15.xlsx.x9Y8z7", true, true},
      {".보고서.TXT.q1w2e3", true, true},
      {"orv-print-Ab12Cd.pdf", true, true},
      {"orv-sheet-0a1b2c3d.xlsx", true, true},
      {".목록.pdf.Zz99Yy", false, false},
      {"orv-print-Qw12Er.pdf", false, false},
      {".profile.backup", true, false},
      {".목록.doc.Ab12Cd", true, false},
      {"orv-sheet-notahex!.xlsx", true, false},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / c.name) << "cut";
    if (c.old) fs::last_write_time(dir / c.name, fs::file_time_type::clock::now() - std::chrono::hours(30));
  }
  RemoveGoneSaveTemporaries(dir);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.goes) << c.name;
}

// Anywhere else a file without a saver's mark is the user's, however it is named and however old: a save
// there removes only what saves made, and every byte of the user's files stays.
TEST(SaveTemporaries, ASaveIntoAUsersFolderLeavesTheUsersOwnFilesAlone) {
  TempDir program;
  ProgramFolder programFolder(program.path());
  TempDir dir;
  const std::vector<std::pair<std::string, std::string>> users = {
      {".가계부.xlsx.backup", "household accounts"},
      {".notes.txt.before", "notes"},
      {".invoice.pdf.signed", "signed invoice"},
      {".보고서.pdf.Ab12Cd", "looks like an earlier version's temporary"},
  };
  for (const auto& [name, bytes] : users) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    fs::last_write_time(dir / name, fs::file_time_type::clock::now() - std::chrono::hours(48));
  }
  WriteWholeFile(dir / "보고서.pdf", "%PDF report");
  for (const auto& [name, bytes] : users) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(dir / name));
    EXPECT_EQ(readFile(dir / name), bytes);
  }
  EXPECT_EQ(namesIn(dir.path()).size(), users.size() + 1);
}

// Every name the folder takes is saved and read back, however little room that leaves the temporary's name
// (Hangul is three bytes a syllable, and the cut must not fall inside one); one byte more is refused by name.
TEST(SaveTemporaries, EveryNameTheFolderTakesCanBeSaved) {
  std::string hangul;
  for (int i = 0; i < 83; ++i) hangul += "가";
  const struct {
    std::string name;
    bool fits;
  } cases[] = {
      {hangul.substr(0, 82 * 3) + ".pdf", true},  // 250 bytes
      {hangul + "ab.pdf", true},                  // 255
      {hangul + "a.xlsx", true},                  // 255
      {std::string(251, 'r') + ".txt", true},     // 255
      {std::string(252, 'r') + ".txt", false},    // 256
      {hangul + "abc.pdf", false},                // 256
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.size());
    TempDir dir;
    const fs::path target = dir / c.name;
    if (c.fits) {
      WriteWholeFile(target, "first");
      WriteWholeFile(target, "second, over the first");
      EXPECT_EQ(readFile(target), "second, over the first");
      EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{c.name});
    } else {
      try {
        WriteWholeFile(target, "x");
        ADD_FAILURE() << "saved";
      } catch (const FileSaveError& e) {
        EXPECT_EQ(e.cause(), "파일 이름이 너무 깁니다");
      }
      EXPECT_TRUE(namesIn(dir.path()).empty());
    }
  }
}

// Four programs saving one name over and over, each its own content: the file is always one of them whole,
// and no temporary is left.
TEST(SaveTemporaries, SaversRacingOnOneNameLeaveItWhole) {
  TempDir dir;
  const fs::path target = dir / "보고서.txt";
  auto contentOf = [](int who) { return std::string(300 * 1024 + who, static_cast<char>('a' + who)); };
  const auto codes = raceChildren(4, 0, [&](int who, bool) {
    for (int i = 0; i < 30; ++i) WriteWholeFile(target, contentOf(who));
    return true;
  });
  EXPECT_EQ(codes, raceFinished(4, 0));
  const std::string bytes = readFile(target);
  bool whole = false;
  for (int who = 0; who < 4; ++who) whole = whole || bytes == contentOf(who);
  EXPECT_TRUE(whole) << bytes.size() << " bytes";
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"보고서.txt"});
}
