// The caller service's start: the layout check of the shared tables, the tables it opens and their orders,
// and the call-log window's options with their defaults and layouts.
#include "callerid/CallerService.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/ini.h"
#include "base/paths.h"
#include "base/schema.h"
#include "callerid/CallerOptions.h"
#include "support/CallerRows.h"

using namespace callerid;

namespace {

using ServiceTest = CallerRowsFixture;

// Replaces a table of the data folder by one of the same layout without `field` (an older data folder).
void dropField(const std::filesystem::path& folder, const char* file, const char* field) {
  // The stem of "QMCIDT.DBF" is "QMCIDT", so QMCIDT.NSX and QMCIDT.ZOZ go together with the table.
  // Left behind, they would sit beside a new table whose fields they were not made for.
  const std::string base = std::filesystem::path(file).stem().string();
  std::filesystem::remove(folder / file);
  std::filesystem::remove(folder / (base + ".NSX"));
  std::filesystem::remove(folder / (base + ".ZOZ"));
  // A copy of the field list, so that erasing from it leaves the shared schema whole for the rest
  // of the run. `file` must be a table that the schema knows, because the result of find is used
  // directly.
  xb::FieldList fields = schema::find(file)->fields;
  std::erase_if(fields, [field](const xb::FieldDef& f) { return f.name == field; });
  // The rows went with the deleted file. Callers can rely on the layout of the new table only, not
  // on its contents.
  xb::Table::create((folder / file).string(), fields);
}

// Each table must come up in the order its lookups expect, so the names are compared exactly.
// Closing is checked on the call log and on one lookup table.
TEST_F(ServiceTest, APassedCheckOpensTheLookupTablesInTheirOrders) {
  CallerService s;
  // An assertion, because the order names below mean nothing for tables that did not open.
  ASSERT_TRUE(s.start(dir.path()));
  EXPECT_TRUE(s.on());
  EXPECT_EQ(s.customers.indexOrderName(), "QMM55");
  EXPECT_EQ(s.drivers.indexOrderName(), "KWN65");
  EXPECT_EQ(s.partners.indexOrderName(), "QMM65");
  EXPECT_EQ(s.callLog.indexOrderName(), "CIDDATE");
  s.close();
  EXPECT_FALSE(s.callLog.isOpen());
  EXPECT_FALSE(s.customers.isOpen());
}

// One field less in a single table is enough to turn the whole service off. The call log and the
// customer table are tried in turn, which shows that the check is not limited to one file.
TEST_F(ServiceTest, AnOlderLayoutTurnsTheServiceOff) {
  int n = 0;
  for (const auto& [file, field] : {std::pair{"QMCIDT.DBF", "CIDSNUM"}, std::pair{"QMC.DBF", "QMM64"}}) {
    SCOPED_TRACE(file);
    // Each pass gets its own folder, "older1" then "older2". With a shared one, the field dropped
    // in the first pass would still fail the check in the second and hide what the second is meant
    // to show.
    const auto folder = dir.path() / ("older" + std::to_string(++n));
    MakeDataFolder(folder);
    dropField(folder, file, field);
    CallerService s;
    EXPECT_FALSE(s.start(folder));
    EXPECT_FALSE(s.on());
    // All four tables must be shut, including those whose own layout is right, so a refused start
    // leaves nothing open behind it.
    for (const xb::Table* t : {&s.callLog, &s.partners, &s.customers, &s.drivers}) EXPECT_FALSE(t->isOpen());
  }
}

// Unlike an older layout, which makes start return false, an absent call log comes out as an
// exception. Callers therefore have two kinds of failure to handle.
TEST_F(ServiceTest, AMissingCallLogIsReportedToTheCaller) {
  std::filesystem::remove(dir.path() / "QMCIDT.DBF");
  CallerService s;
  EXPECT_ANY_THROW(s.start(dir.path()));
}

// The same service is started twice with no close in between. The second start has to take the
// values written in the meantime instead of keeping those of the first.
TEST_F(ServiceTest, StartSettingsAreReadAtEveryStart) {
  CallerService s;
  ASSERT_TRUE(s.start(dir.path()));
  EXPECT_TRUE(s.settings().areaCode);
  EXPECT_TRUE(s.settings().lastMatch);
  ini::writeString(paths::logFile("QMCALLER.INI"), "SET", "DDDNO", "N");
  ini::writeString(paths::logFile("QMCALLER.INI"), "SET", "CurGo", "y");  // only "Y" is on
  ASSERT_TRUE(s.start(dir.path()));
  EXPECT_FALSE(s.settings().areaCode);
  EXPECT_FALSE(s.settings().lastMatch);
}

// No option is written before the load, so these are the values that apply to a user who never
// opened the options window. The log folder must exist after the load as well.
TEST_F(ServiceTest, OptionsTakeTheirDefaults) {
  const CallerOptions o = LoadCallerOptions();
  EXPECT_TRUE(std::filesystem::is_directory(paths::logDir()));
  EXPECT_TRUE(o.on("SCRON"));
  EXPECT_TRUE(o.on("TOPON"));
  EXPECT_FALSE(o.on("NOBAL"));
  EXPECT_EQ(o.text("MYCALL"), "010-");
  EXPECT_EQ(o.text("CIDIS"), "3");
  EXPECT_EQ(o.text("CIDN23"), "회선2x3");
  EXPECT_EQ(o.text("CIDx20"), "회선20");
  EXPECT_EQ(o.text("LINIS"), "11");
  // No account stored: nobody's ID, not the settings reader's "_" unscrambled.
  EXPECT_EQ(o.kt.id, "");
  EXPECT_EQ(o.kt.password, "");
  EXPECT_EQ(o.lgLines[0].id, "");
  EXPECT_FALSE(o.kt.inUse);
}

// The accounts are stored scrambled and must come out of the load readable. Line keys count from
// 01 and the array from 0, so ID03 and US03 land in lgLines[2].
TEST_F(ServiceTest, CarrierAccountsAreUnscrambled) {
  const auto user = paths::logFile("QMUSER.INI");
  ini::writeString(user, "KT", "UserID", ScrambleAccountText("office~01"));
  ini::writeString(user, "KT", "UserOK", "Y");
  ini::writeString(user, "LGCEN", "ID03", ScrambleAccountText("07012345678"));
  ini::writeString(user, "LGCEN", "US03", "Y");
  ini::writeString(user, "LGCEN", "LINE", "3");
  // Guards the test itself: if scrambling returned its input, the comparisons below would pass
  // without any unscrambling.
  EXPECT_NE(ScrambleAccountText("office~01"), "office~01");
  const CallerOptions o = LoadCallerOptions();
  EXPECT_EQ(o.kt.id, "office~01");
  EXPECT_TRUE(o.kt.inUse);
  EXPECT_EQ(o.lgLines[2].id, "07012345678");
  EXPECT_TRUE(o.lgLines[2].inUse);
  EXPECT_FALSE(o.lgLines[1].inUse);
  // The own line keeps the number as stored, 3, and is not turned into the array index 2.
  EXPECT_EQ(o.lgLine, 3);
}

// Every character typed is what the sign-in reads, those that scramble into a blank or a quote at a value's
// ends included.
TEST_F(ServiceTest, EveryAccountTextReadsBackAsTyped) {
  const auto user = paths::logFile("QMUSER.INI");
  for (const std::string typed : {"pass|", "|pass", "|", "||", "~pw~", "~", "a b", "pass", "_x", "pass\\", "|~ ~|"}) {
    SCOPED_TRACE(typed);
    // Takes the text as typed, whereas the test above scrambles first and writes the result
    // itself. One KT key and one line key are used, so both ways into the options are covered.
    WriteAccountText(user, "KT", "UserPW", typed);
    WriteAccountText(user, "LGCEN", "ID01", typed);
    const CallerOptions o = LoadCallerOptions();
    EXPECT_EQ(o.kt.password, typed);
    EXPECT_EQ(o.lgLines[0].id, typed);
  }
}

// SCRIS chooses the width and the menu positions, MEMOFF folds the memo panel from 225 to 1, and
// LINIS sets the line panel to 232 or 156. Folding the memo takes 225 off the height: 520 gives
// 295 and 550 gives 325. With SCRIS 1 the shorter line panel takes off another 232 - 156 = 76,
// giving 219, while with SCRIS 2 the height stays at 325.
TEST_F(ServiceTest, LayoutAndCaptionsFollowTheOptions) {
  const auto file = paths::logFile("QMCALLER.INI");
  struct Case {
    const char* scris;
    const char* memoff;
    const char* linis;
    int width, height, memo, line, menu1, menu2;
  };
  for (const Case& c : {Case{"1", "N", "11", 922, 520, 225, 232, 34, 1}, Case{"2", "N", "11", 477, 550, 225, 232, 1, 60},
                        Case{"1", "Y", "06", 922, 295 - 76, 1, 156, 34, 1}, Case{"2", "Y", "07", 477, 325, 1, 156, 1, 60}}) {
    ini::writeString(file, "SET", "SCRIS", c.scris);
    ini::writeString(file, "SET", "MEMOFF", c.memoff);
    ini::writeString(file, "SET", "LINIS", c.linis);
    const CallerWindowLayout l = LayoutFor(LoadCallerOptions());
    // Comparing tuples reports all six numbers of a case at once, and the streamed option values
    // tell which case it was.
    EXPECT_EQ(std::tuple(l.width, l.height, l.memoPanel, l.linePanel, l.menu1, l.menu2),
              std::tuple(c.width, c.height, c.memo, c.line, c.menu1, c.menu2))
        << c.scris << c.memoff << c.linis;
  }
  // Before ChkNA is set, the caption is the built-in word with the button's letter.
  EXPECT_EQ(NewButtonCaption(LoadCallerOptions(), 'A'), " 신규A[F2]");
  ini::writeString(file, "SET", "ChkNA", "Y");
  ini::writeString(file, "SET", "FLDNA", "견적접수");
  ini::writeString(file, "SET", "ChkNB", "Y");
  ini::writeString(file, "SET", "FLDNB", "AB업체");
  // Two Hangul characters remain here, but three characters of "AB업체" do below. The cut goes by
  // width, with a Hangul character taking twice the room of a Latin one, so both names end up four
  // columns wide.
  EXPECT_EQ(NewButtonCaption(LoadCallerOptions(), 'A'), " 견적 [F2]");  // no half character
  EXPECT_EQ(NewButtonCaption(LoadCallerOptions(), 'B'), " AB업 [F3]");
  EXPECT_EQ(NotifierMenuCaption(LoadCallerOptions()), "&2. 알림중지 - 부재시 알림이 서비스가 중지 상태입니다");
}

}  // namespace
