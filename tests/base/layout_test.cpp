// Window positions, per-screen strings, counters, the screen colour and grid layout files.
#include "base/layout.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>

#include "base/ini.h"
#include "base/paths.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace {

// Settings go to LOG under a temporary folder. That folder is absent at first, which several tests
// rely on; the first settings write creates it.
class LayoutFiles : public ::testing::Test {
protected:
  std::filesystem::path log(const std::string& name) const { return dir.path() / "LOG" / name; }
  void makeLog() const { std::filesystem::create_directories(dir.path() / "LOG"); }
  // Must be declared before the program folder, which is built from its path.
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
};

// Bounds are written top, left, height, width, but a screen is width first, then height.
struct FitCase {
  WindowBounds stored;
  ScreenSize screen;
  int top;
  int left;
};

TEST(FitToScreen, BringsWindowsBackOntoTheScreen) {
  // Top and left are judged separately. On a 1024 by 768 screen a top up to 768 - 40 = 728 stays
  // and 729 falls back to 100; a left up to 1024 - 10 = 1014 stays and 1015 falls back to 10.
  // Negative values become 0.
  const FitCase cases[] = {
      {{900, 50, 640, 1022}, {1024, 768}, 100, 50},   // closed on a taller screen
      {{728, 50, 640, 1022}, {1024, 768}, 728, 50},   // exactly 40 pixels left
      {{729, 50, 640, 1022}, {1024, 768}, 100, 50},
      {{10, 1014, 640, 1022}, {1024, 768}, 10, 1014}, // exactly 10 pixels left
      {{10, 1015, 640, 1022}, {1024, 768}, 10, 10},
      {{-20, -5, 640, 1022}, {1024, 768}, 0, 0},
      {{900, 2000, 640, 1022}, {0, 0}, 100, 10},       // no screen known
  };
  for (const FitCase& c : cases) {
    const WindowBounds b = FitToScreen(c.stored, c.screen);
    EXPECT_EQ(b.top, c.top) << c.stored.top;
    EXPECT_EQ(b.left, c.left) << c.stored.left;
    // Only the corner may move. A window larger than the screen keeps its stored size.
    EXPECT_EQ(b.height, c.stored.height);
    EXPECT_EQ(b.width, c.stored.width);
  }
}

// A window's first place, its designed default, is moved only as far as it takes to show the whole frame.
TEST(FitWholeOnScreen, MovesADesignedPlaceUntilTheWholeWindowShows) {
  // The far edge decides. With top 500 and height 640 the window ends at 1140, past 1024, so the
  // top moves to 1024 - 640 = 384. If the window is larger than the screen the corner stops at 0
  // and does not go negative. With no screen known the place is left alone, unlike in FitToScreen.
  struct Case {
    const char* what;
    WindowBounds designed;
    ScreenSize screen;
    WindowBounds placed;
  } cases[] = {
      {"fits as designed", {190, 200, 700, 1022}, {1280, 1024}, {190, 200, 700, 1022}},
      {"exactly to the right edge", {190, 258, 700, 1022}, {1280, 1024}, {190, 258, 700, 1022}},
      {"22 pixels past the right edge", {190, 280, 700, 1022}, {1280, 1024}, {190, 258, 700, 1022}},
      {"past the bottom", {500, 40, 640, 800}, {1280, 1024}, {384, 40, 640, 800}},
      {"past both edges", {700, 900, 400, 500}, {1280, 1024}, {624, 780, 400, 500}},
      {"negative corner", {-20, -5, 300, 400}, {1280, 1024}, {0, 0, 300, 400}},
      {"wider than the screen", {10, 100, 600, 1400}, {1280, 1024}, {10, 0, 600, 1400}},
      {"taller than the screen", {50, 10, 900, 600}, {1024, 768}, {0, 10, 900, 600}},
      {"no screen known", {900, 2000, 640, 1022}, {0, 0}, {900, 2000, 640, 1022}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitWholeOnScreen(c.designed, c.screen), c.placed);
  }
}

TEST_F(LayoutFiles, OnlyAStoredCornerIsAStoredPosition) {
  EXPECT_FALSE(HasStoredPosition("uQMEvent"));  // no LOG folder
  makeLog();
  // The file and the section now exist, but a width alone says nothing about where the window
  // stood.
  ini::writeInt(log("QMPOSITION.INI"), "uQMEvent", "WIDTH", 700);
  EXPECT_FALSE(HasStoredPosition("uQMEvent"));
  // One of the two corner keys is enough.
  ini::writeInt(log("QMPOSITION.INI"), "uQMEvent", "LEFT", 300);
  EXPECT_TRUE(HasStoredPosition("uQMEvent"));
  xWritePosition("uQMScope", {12, 34, 560, 780});
  EXPECT_TRUE(HasStoredPosition("UQMSCOPE"));
}

TEST_F(LayoutFiles, PositionWithoutLogFolderKeepsDefaultsAndCreatesNothing) {
  // Without a LOG folder the corner comes from the two default arguments and the size from the
  // bounds passed in, whose own corner 0, 0 is ignored.
  const WindowBounds b = ReadStoredPosition("uQMEvent", 30, 40, {0, 0, 300, 400});
  EXPECT_EQ(b, (WindowBounds{30, 40, 300, 400}));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "LOG"));
}

TEST_F(LayoutFiles, PositionMissingKeysTakeDefaultsAndStandardSize) {
  makeLog();
  // Same call as in the test before, but the folder now exists: the missing size becomes the
  // standard 640 by 1022 and no longer the caller's 300 by 400.
  EXPECT_EQ(ReadStoredPosition("uQMEvent", 30, 40, {0, 0, 300, 400}), (WindowBounds{30, 40, 640, 1022}));
}

TEST_F(LayoutFiles, PositionRoundTripAndNonNumericValues) {
  xWritePosition("uQMEvent", {12, 34, 560, 780});
  EXPECT_EQ(ReadStoredPosition("UQMEVENT", 0, 0, {}), (WindowBounds{12, 34, 560, 780}));

  // A key that is present but holds no number counts as 0. The defaults 50 and 60 are for missing
  // keys only.
  ini::writeString(log("QMPOSITION.INI"), "uQMEvent", "TOP", "abc");
  ini::writeString(log("QMPOSITION.INI"), "uQMEvent", "LEFT", "");
  EXPECT_EQ(ReadStoredPosition("uQMEvent", 50, 60, {}), (WindowBounds{0, 0, 560, 780}));
}

TEST_F(LayoutFiles, ReadStringIniRules) {
  WriteStringIni("uKW", "MODE", "y");
  // SORT and ZERO both store "0", yet SORT reads back as "1", so that replacement hangs on the key
  // and not on the value.
  WriteStringIni("uKW", "SORT", "0");
  WriteStringIni("uKW", "NAME", "김철수 abc");
  WriteStringIni("uKW", "ZERO", "0");
  // A missing key gives the default, a blank default gives "_", and what comes back is in upper
  // case. Korean text passes through unchanged.
  struct Case {
    const char* key;
    const char* def;
    const char* expected;
  } cases[] = {
      {"MISSING", "", "_"},        {"MISSING", "   ", "_"}, {"MISSING", "x", "X"},
      {"MODE", "", "Y"},           {"SORT", "", "1"},       {"ZERO", "", "0"},
      {"NAME", "", "김철수 ABC"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadStringIni("uKW", c.key, c.def), c.expected) << c.key;
  // The writer keeps the value as given.
  EXPECT_EQ(ini::readString(log("QMSTRING.INI"), "uKW", "MODE", ""), "y");
}

TEST_F(LayoutFiles, FoundCounters) {
  // A counter never written reads as 0, even before the folder exists.
  EXPECT_EQ(ReadFoundIni("HBM"), 0);
  WriteFoundIni("HBM", 4711);
  EXPECT_EQ(ReadFoundIni("hbm"), 4711);
  EXPECT_EQ(ini::readString(log("QMFOUND.INI"), "SET", "HBM", ""), "4711");
}

TEST_F(LayoutFiles, ScreenColourByMode) {
  // A missing mode and an empty one differ: missing uses the user colour, empty counts as colours
  // off. A user colour that is missing or no number gives white.
  struct Case {
    const char* mode;        // nullptr: key missing
    const char* user;        // nullptr: key missing
    ColorNumber expected;
  } cases[] = {
      {nullptr, nullptr, kColorWhite},     // no settings: the user colour, white
      {"1", "255", kColorLightGrey},       // colours off
      {"", nullptr, kColorLightGrey},
      {"3", "65535", 65535},               // $00FFFF
      {"3", "abc", kColorWhite},
      {nullptr, "16773091", 16773091},
  };
  for (const Case& c : cases) {
    // Writes only add or change keys, so the folder is cleared to make a null entry mean a key
    // that is truly absent.
    std::filesystem::remove_all(dir.path() / "LOG");
    if (c.mode) ini::writeString(log("QMCOLOR.INI"), "COLOR", "ColorMode", c.mode);
    if (c.user) ini::writeString(log("QMCOLOR.INI"), "COLOR", "ColorUser", c.user);
    EXPECT_EQ(GetScreenColor(), c.expected) << (c.mode ? c.mode : "-") << "/" << (c.user ? c.user : "-");
  }
}

TEST_F(LayoutFiles, AutomaticColoursRotateAndStoreTheCounter) {
  const auto file = log("QMCOLOR.INI");
  ini::writeString(file, "COLOR", "ColorMode", "2");
  // Stored values 0 to 11 move on by one, and everything else starts again at 1: 12 wraps round,
  // as do 40, -3, text and a missing key.
  struct Case {
    const char* stored;  // nullptr: counter missing
    std::int64_t next;
  } cases[] = {{nullptr, 1}, {"0", 1}, {"5", 6}, {"11", 12}, {"12", 1}, {"40", 1}, {"-3", 1}, {"x", 1}};
  for (const Case& c : cases) {
    if (c.stored)
      ini::writeString(file, "COLOR", "Color", c.stored);
    else
      ini::eraseKey(file, "COLOR", "Color");
    // The counter runs from 1 and the table from 0: stored 5 becomes 6 and picks entry 5. The new
    // count is what lands in the file.
    EXPECT_EQ(GetScreenColor(), kAutoColors[static_cast<std::size_t>(c.next - 1)]) << (c.stored ? c.stored : "-");
    // The default -99 can be no valid count, so a counter that was not stored shows up.
    EXPECT_EQ(ini::readInt(file, "COLOR", "Color", -99), c.next);
  }
  // Consecutive windows take consecutive colours.
  ini::writeString(file, "COLOR", "Color", "1");
  EXPECT_EQ(GetScreenColor(), 12046551u);
  EXPECT_EQ(GetScreenColor(), 13755119u);
}

// While the limit is in force no file can be written a byte (as on a full disk).
class NoFileWrites {
public:
  NoFileWrites() {
    // Must come before the limit, because the default action of this signal would end the test
    // process at the first refused write.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit none = old_;
    // The hard limit is kept, so that the destructor may raise the soft one again.
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  // Undone in reverse order: while the limit is in force, the signal stays ignored.
  ~NoFileWrites() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(LayoutFiles, WindowsStillOpenWhenTheirSettingsCannotBeWritten) {
  // These three files must be written before the limit takes effect; the block below can still
  // read them.
  ini::writeString(log("QMCOLOR.INI"), "COLOR", "ColorMode", "2");
  ini::writeString(log("QMCOLOR.INI"), "COLOR", "Color", "5");
  ini::writeString(log("uGrid.INI"), "VAR", "FSIZE", "12");
  GridLayout grid;
  grid.columns = {{"QMM05", 80, 'R'}};
  {
    NoFileWrites full;
    // Stored 5 gives count 6, which is entry 5. The new count cannot be saved, so the second call
    // starts from 5 again and gets the same colour.
    EXPECT_EQ(GetScreenColor(), kAutoColors[5]);
    EXPECT_EQ(GetScreenColor(), kAutoColors[5]);  // the counter could not move on
    // Reading a layout also stores the STA mark. That write fails here, but the read still
    // succeeds and delivers the font size.
    EXPECT_TRUE(ReadGridLayout("uGrid", grid));
    EXPECT_EQ(grid.fontSize, 12);
    EXPECT_THROW(WriteStringIni("uKW", "MODE", "Y"), std::runtime_error);  // writers still say so
  }
  EXPECT_EQ(ini::readInt(log("QMCOLOR.INI"), "COLOR", "Color", 0), 5);
  // The mark is still missing, so the failed write left nothing behind.
  EXPECT_EQ(ini::readString(log("uGrid.INI"), "VAR", "STA", "none"), "none");
  // With writing possible again the same colour comes once more, and now the counter moves on to
  // 6.
  EXPECT_EQ(GetScreenColor(), kAutoColors[5]);
  EXPECT_EQ(ini::readInt(log("QMCOLOR.INI"), "COLOR", "Color", 0), 6);
}

// Builds a new grid at each call, so that a test can read a layout into one copy and compare it
// with an untouched one.
GridLayout designedGrid() {
  GridLayout g;
  g.columns = {{"QMM05", 80, 'R'}, {"QMM01", 120, 'L'}, {"QMM02", 60, 'C'}};
  g.fontSize = 10;
  g.fontName = "돋움체";
  return g;
}

TEST_F(LayoutFiles, GridLayoutAppliesFromTheShowAfterItWasArmed) {
  GridLayout saved = designedGrid();
  // Order, widths and alignments all differ from the design, so any part wrongly applied or left
  // out is noticed.
  saved.columns = {{"QMM02", 30, 'L'}, {"QMM05", 90, 'C'}, {"QMM01", 200, 'R'}};
  saved.fontSize = 12;
  saved.fontName = "굴림체";
  WriteGridLayout("uHBGuest", saved);  // a layout file without STA

  GridLayout first = designedGrid();
  // With STA missing, this read takes only the font from the file and then stores STA=GO. That
  // mark lets the next read apply the columns too.
  ReadGridLayout("uHBGuest", first);
  EXPECT_EQ(first.columns, designedGrid().columns);  // the design holds at the first show
  EXPECT_EQ(first.fontSize, 12);                      // the font applies always
  EXPECT_EQ(first.fontName, "굴림체");
  EXPECT_EQ(ini::readString(log("uHBGuest.INI"), "VAR", "STA", ""), "GO");

  GridLayout second = designedGrid();
  ReadGridLayout("uHBGuest", second);
  EXPECT_EQ(second, saved);

  // The next read after a reset gives the designed columns again, as at a first show.
  ResetGridLayout("uHBGuest");
  GridLayout afterReset = designedGrid();
  ReadGridLayout("uHBGuest", afterReset);
  EXPECT_EQ(afterReset.columns, designedGrid().columns);
  WriteGridLayout("uHBGuest", saved);
  EXPECT_EQ(ini::readString(log("uHBGuest.INI"), "VAR", "STA", ""), "GO");  // the writer leaves STA alone
}

TEST_F(LayoutFiles, GridLayoutMissingKeysAndOddValues) {
  const auto file = log("uGrid.INI");
  // Set by hand so that the column keys count at the first read.
  ini::writeString(file, "VAR", "STA", "GO");
  ini::writeString(file, "FLD", "0", "QMM01");
  ini::writeString(file, "ALI", "0", "X");  // anything but L and R centres
  ini::writeString(file, "ALI", "1", "R");
  GridLayout g = designedGrid();
  ReadGridLayout("uGrid", g);
  // Gaps are filled by position, not by field name: column 0 takes the name QMM01 from the file
  // but keeps its own designed width 80, not the 120 designed for QMM01.
  EXPECT_EQ(g.columns[0], (GridColumn{"QMM01", 80, 'C'}));
  // Only the alignment of column 1 is stored. Its designed name stays, so QMM01 now appears twice,
  // and the duplicate is left in place.
  EXPECT_EQ(g.columns[1], (GridColumn{"QMM01", 120, 'R'}));
  EXPECT_EQ(g.columns[2], designedGrid().columns[2]);
  EXPECT_EQ(g.fontSize, 10);  // FSIZE missing: the grid's own
  // Unlike the size, a missing font name does not keep the grid's own 돋움체 but becomes 굴림체.
  EXPECT_EQ(g.fontName, "굴림체");

  // Sizes 8 to 20 are taken as they stand. Anything else that is stored, text included, gives 9,
  // whereas a missing key left the designed 10.
  const struct {
    const char* fsize;
    int expected;
  } sizes[] = {{"30", 9}, {"7", 9}, {"8", 8}, {"20", 20}, {"21", 9}, {"abc", 9}, {"11", 11}};
  for (const auto& s : sizes) {
    ini::writeString(file, "VAR", "FSIZE", s.fsize);
    GridLayout sized = designedGrid();
    ReadGridLayout("uGrid", sized);
    EXPECT_EQ(sized.fontSize, s.expected) << s.fsize;
  }
}

// Gives 0 for a file that cannot be examined.
std::uint64_t inode(const std::filesystem::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Each write replaces the file (a new inode), so an unchanged inode shows that nothing was written.
TEST_F(LayoutFiles, UnchangedLayoutIsNotWrittenAgain) {
  GridLayout g = designedGrid();
  WriteGridLayout("uHBGuest", g);
  xWritePosition("uHBGuest", {1, 2, 3, 4});
  const auto grid = inode(log("uHBGuest.INI"));
  const auto position = inode(log("QMPOSITION.INI"));
  // The same layout and position again: each writer has to compare with what is stored before it
  // replaces the file.
  WriteGridLayout("uHBGuest", g);
  xWritePosition("uHBGuest", {1, 2, 3, 4});
  EXPECT_EQ(inode(log("uHBGuest.INI")), grid);
  EXPECT_EQ(inode(log("QMPOSITION.INI")), position);

  // One changed width must get through. The key is the column's position, so it lands in LEN under
  // "1".
  g.columns[1].width = 121;
  WriteGridLayout("uHBGuest", g);
  EXPECT_EQ(ini::readInt(log("uHBGuest.INI"), "LEN", "1", 0), 121);
}

}  // namespace
