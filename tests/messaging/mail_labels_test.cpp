// Mailing labels without a printer: stored layouts and sender keys, the addressee texts, which addresses a
// record gets, and the draw items of label pages.
#include "messaging/MailLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "base/ini.h"
#include "base/paths.h"
#include "base/schema.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace messaging;

namespace {

// A4 at 600 dpi, the whole sheet printable.
const LabelPage kA4{7016, 4960, 297, 210, 600, 600};

std::string iniValue(const char* section, const char* key) {
  return ini::readString(paths::logFile("QMDM.INI"), section, key, "<none>");
}

class LabelSettings : public DataFolderFixture {};

TEST_F(LabelSettings, AFreshLayoutReadsTheDefaultsAndEverySectionRoundTrips) {
  LabelLayouts layouts = LoadLayouts();
  // The array counts from 0 and Layout(n) from 1, so layouts[5] belongs to the layout the page
  // tests get from Layout(6).
  const TPaperData& fresh = layouts[5];
  EXPECT_EQ(fresh.rowMargin, "-2");
  EXPECT_EQ(fresh.colMargin, "-2");
  EXPECT_EQ(fresh.toIs, " 귀하");
  EXPECT_EQ(fresh.fromIs, " 보냄");
  EXPECT_EQ(fresh.fontSizeT, (std::array<std::string, 4>{"10", "10", "10", "12"}));
  EXPECT_EQ(fresh.fontNameF[3], "굴림체");
  EXPECT_EQ(ReadPaperNo(), 1);

  // Values derived from the index make a mixed-up section or slot visible: index 21 gets top
  // margin "21", airOk "Y" and a third sender font size of "41", while index 0 gets "0", "N" and
  // "20".
  for (int n = 0; n < kLayoutCount; ++n) {
    layouts[n].topMargin = std::to_string(n);
    layouts[n].airOk = n % 2 ? "Y" : "N";
    layouts[n].fontSizeF[2] = std::to_string(20 + n);
    layouts[n].fontNameT[1] = "바탕체";
  }
  SaveLayouts(layouts);
  // The settings file keeps no blanks at the ends of a value, so the honorifics come back without theirs.
  for (TPaperData& p : layouts) {
    p.toIs = "귀하";
    p.fromIs = "보냄";
  }
  // Comparing the whole array also covers the fields the loop left at their defaults, not just the
  // four it changed.
  EXPECT_EQ(LoadLayouts(), layouts);
  EXPECT_EQ(iniValue("TIN", "TOPMARGIN"), "21");
  // Key numbers count from 1 and array slots from 0: FONTSIZEF3 is fontSizeF[2], and section L25
  // is index 0, hence 20 + 0.
  EXPECT_EQ(iniValue("L25", "FONTSIZEF3"), "20");
  EXPECT_EQ(iniValue("FRE", "POSTCOLMARGIN"), "0");  // every key is written, the untouched ones too
  // The key count of one section pins down the stored set; a setting added to or dropped from the
  // file format changes this number.
  EXPECT_EQ(ini::readKeys(paths::logFile("QMDM.INI"), "L3A").size(), 34u);
}

TEST_F(LabelSettings, PaperNumberOutsideTheLayoutsIsTheFirst) {
  // The accepted range is 1 to 22, both ends included. 22 comes back as it is, while 0, 23 and -4
  // fall back to layout 1 instead of the nearest end.
  for (auto [stored, read] : std::vector<std::pair<int, int>>{{22, 22}, {7, 7}, {0, 1}, {23, 1}, {-4, 1}}) {
    WritePaperNo(stored);
    EXPECT_EQ(ReadPaperNo(), read) << stored;
  }
}

TEST_F(LabelSettings, SenderAndPrinterKeysHaveTheirDefaultsAndAreStored) {
  const TDMInformation none = ReadDMInformation();
  // Never written: no sender text, not the "_" the reader answers for a missing key.
  EXPECT_EQ(none.userAddr1 + none.userAddr2 + none.userAddr3 + none.userCall, "");
  EXPECT_EQ(none.userTele, "02-xxx-xxxx");
  // The members are filled by position: three address lines, then userCall, then userTele. The two
  // reads below would catch a swapped order, "100-011" being the fourth value.
  WriteDMInformation({"서울시 중구", "명동 1가", "오르반타", "100-011", "02-123-4567"});
  EXPECT_EQ(iniValue("DMINFO", "UserAddr2"), "명동 1가");
  EXPECT_EQ(ReadDMInformation().userCall, "100-011");

  EXPECT_EQ(ReadDMPrint().orientation, 1);
  EXPECT_EQ(ReadDMPrint().printerIndex, -1);
  // The first value is the orientation and the second the printer index; 0 and 2 both differ from
  // the defaults 1 and -1, so a write that got lost would show.
  WriteDMPrint({0, 2});
  EXPECT_EQ(iniValue("DMPRINT", "ORIENTATIONS"), "0");
  EXPECT_EQ(ReadDMPrint().printerIndex, 2);
  // A printer list that shrank below the stored index gives the default printer.
  EXPECT_EQ(UsablePrinterIndex(2, 3), 2);
  // An index is usable when it is below the printer count: of 3 printers, index 2 is the last one
  // and index 3 is already past the end. With no printers even 0 gives -1.
  EXPECT_EQ(UsablePrinterIndex(3, 3), -1);
  EXPECT_EQ(UsablePrinterIndex(0, 0), -1);
  // The PDF file beside the printers stays, with printers or without.
  EXPECT_EQ(UsablePrinterIndex(kLabelPdfIndex, 0), kLabelPdfIndex);
  EXPECT_EQ(UsablePrinterIndex(kLabelPdfIndex, 3), kLabelPdfIndex);
}

// ---- addressee texts

MailLabelRequest partnerFields() {
  // A record with a second set of address fields, for the tests where one record may get two
  // labels. It sets no nameField: the person comes from bossField or contactField, depending on
  // the options.
  MailLabelRequest r;
  r.mailFlagField = "QMM39";
  r.postCodeField = "QMM21";
  r.addressField = "QMM22";
  r.detailField = "QMM23";
  r.secondPostCodeField = "QMM31";
  r.secondAddressField = "QMM32";
  r.secondDetailField = "QMM33";
  r.companyField = "QMM01";
  r.titleField = "QMC19";
  r.bossField = "QMC08";
  r.contactField = "QMC18";
  r.numberField = "QMM05";
  return r;
}

// A record with one address and a name of its own. The company, title and second address fields
// stay unset, so the company line of its label holds just a blank.
MailLabelRequest customerFields() {
  MailLabelRequest r;
  r.mailFlagField = "QMM39";
  r.postCodeField = "QMM21";
  r.addressField = "QMM22";
  r.detailField = "QMM23";
  r.nameField = "QMM01";
  r.secondNameField = "QMM02";
  r.numberField = "QMM05";
  return r;
}

// Stands in for a table: BuildPostData asks for values by field name, and the map answers them
// without a database file.
FieldReader mapReader(std::map<std::string, std::string> values) {
  // The map is captured by value because the returned reader outlives this call's parameter. A
  // name that isn't in the map answers an empty text, as a blank field would.
  return [values](const std::string& field) {
    auto it = values.find(field);
    return it == values.end() ? std::string() : it->second;
  };
}

// The blanks around the names and before the number are deliberate: the expected lines hold them
// trimmed, so " 박대표 " must come out as "박대표". The two addresses share no text, which shows which
// one was taken.
const std::map<std::string, std::string> kPartner{
    {"QMM01", " 한빛상사 "}, {"QMM05", "  42"},  {"QMM21", "123-456"}, {"QMM22", "서울 중구"},
    {"QMM23", "명동 1"},     {"QMM31", "987-654"}, {"QMM32", "부산 동구"}, {"QMM33", "초량 2"},
    {"QMC08", " 박대표 "},   {"QMC18", "이담당"},  {"QMC19", "과장"},      {"QMM39", "3"}};

// Runs both steps behind a label: BuildPostData picks and trims the record's texts for one
// address, then CellLines arranges them into the five lines of a cell according to the paper's
// options.
TEST(LabelTexts, TheCellLinesFollowTheOptions) {
  struct Case {
    const char* what;
    MailLabelRequest fields;
    std::map<std::string, std::string> record;
    // Changes a default TPaperData, so a case names just the options it turns on.
    std::function<void(TPaperData&)> options;
    // Which address of the record to use, '1' or '2', as RunAddresses returns them.
    char address;
    LabelCell cell;
  };
  const std::map<std::string, std::string> customer{
      {"QMM01", " 김철수 "}, {"QMM02", "VIP"}, {"QMM05", "  7"}, {"QMM21", "123-456"}, {"QMM22", "서울 중구"},
      {"QMM23", "명동 1"}};
  const auto none = [](TPaperData&) {};
  // In the Korean style the lines are region, detail, company, addressee and postal code; in the
  // US style the addressee comes first and the code joins the region. The company line ends in a
  // blank, which alone remains when there is no company. The two blanks in "김철수  귀하" are a
  // separator plus the one that begins the default honorific. For the code "12" the six separators
  // between seven places remain: "1", blank, "2" and five more blanks.
  const std::vector<Case> cases{
      {"korean style spaces the postal code", customerFields(), customer, none, '1',
       {"서울 중구", "명동 1", " ", "김철수  귀하", "1 2 3 - 4 5 6"}},
      {"us style keeps the code after the region", customerFields(), customer,
       [](TPaperData& p) { p.airOk = "Y"; }, '1', {"김철수  귀하", "명동 1", "서울 중구 123-456", "", ""}},
      {"information instead of the name, with the number", customerFields(), customer,
       [](TPaperData& p) { p.chanInfoOk = p.seqOk = "Y"; }, '1',
       {"서울 중구", "명동 1", " ", "VIP ( 7 )   귀하", "1 2 3 - 4 5 6"}},
      {"information before the name", customerFields(), customer, [](TPaperData& p) { p.infoOk = "Y"; }, '1',
       {"서울 중구", "명동 1", " ", "VIP 김철수  귀하", "1 2 3 - 4 5 6"}},
      {"a representative goes without the contact's title", partnerFields(), kPartner, none, '1',
       {"서울 중구", "명동 1", "한빛상사 ", "박대표  귀하", "1 2 3 - 4 5 6"}},
      {"the contact person with the title, name first", partnerFields(), kPartner,
       [](TPaperData& p) { p.damdangOk = p.reveOk = "Y"; }, '1',
       {"서울 중구", "명동 1", "한빛상사 ", "이담당 과장  귀하", "1 2 3 - 4 5 6"}},
      {"the contact person, title first", partnerFields(), kPartner, [](TPaperData& p) { p.damdangOk = "Y"; },
       '1', {"서울 중구", "명동 1", "한빛상사 ", "과장 이담당  귀하", "1 2 3 - 4 5 6"}},
      {"the second address with a representative keeps the company", partnerFields(), kPartner, none, '2',
       {"부산 동구", "초량 2", "한빛상사 ", "박대표  귀하", "9 8 7 - 6 5 4"}},
      {"a short postal code leaves empty places", customerFields(), {{"QMM21", "12"}}, none, '1',
       {"", "", " ", "귀하", "1 2     "}},
  };
  for (const Case& c : cases) {
    TPaperData paper;
    c.options(paper);
    // The description is printed on failure, since all cases share this one line.
    EXPECT_EQ(CellLines(BuildPostData(c.fields, mapReader(c.record), paper, c.address), paper), c.cell) << c.what;
  }
}

// The request has a name of its own as well as a company. For such a person address '2' is the
// home, so company, department and title are left out, whereas a partner's second address above
// keeps its company.
TEST(LabelTexts, TheSecondAddressOfAPersonDropsTheWorkplace) {
  MailLabelRequest r = customerFields();
  r.secondPostCodeField = "H21";
  r.secondAddressField = "H22";
  r.companyField = "CO";
  r.departmentField = "DEP";
  r.titleField = "TI";
  // H21, the second postal code, is left out of the map on purpose: a home address without a code
  // must still give its region.
  const auto read = mapReader({{"QMM01", "김철수"}, {"CO", "한빛"}, {"DEP", "영업부"}, {"TI", "부장"}, {"H22", "집"}});
  TPaperData paper;
  const PostData work = BuildPostData(r, read, paper, '1');
  EXPECT_EQ(work.company + "/" + work.department + "/" + work.title, "한빛/영업부/부장");
  const PostData home = BuildPostData(r, read, paper, '2');
  EXPECT_EQ(home.region, "집");
  EXPECT_EQ(home.company + home.department + home.title, "");
  // The name survives the change of address; just the workplace texts go.
  EXPECT_EQ(AddresseeLine(home, paper), "김철수  귀하");
}

// With one address, any flag other than blank and "0" prints address '1', even "9". With two, the
// flag picks: "1" the first, "2" the second, "3" both in that order, and other values print
// nothing.
TEST(LabelTexts, WhichAddressesARecordGets) {
  struct Case {
    const char* flag;
    bool two;
    std::vector<char> addresses;
  };
  for (const Case& c : std::vector<Case>{{"", false, {}},
                                         {"0", false, {}},
                                         {"1", false, {'1'}},
                                         {"3", false, {'1'}},
                                         {"9", false, {'1'}},
                                         {"", true, {}},
                                         {"1", true, {'1'}},
                                         {"2", true, {'2'}},
                                         {"3", true, {'1', '2'}},
                                         {"4", true, {}},
                                         {"X", true, {}}})
    EXPECT_EQ(RunAddresses(c.flag, c.two), c.addresses) << '"' << c.flag << '"' << c.two;
}

// ---- pages

TEST(LabelGeometryTest, CellsStartWhereTheMarginsPutThem) {
  // Margins are given as the texts the settings hold, in millimetres, and the expected corner is
  // in pixels.
  struct Case {
    const char* top;
    const char* left;
    int x, y;  // row 2, column 2 of layout 6
  };
  // Layout 6 has 3 columns and 5 rows. Column 2 starts at 4960 / 3 = 1653 less the default gap of
  // 2 mm, 47 px: 1606. Row 2 starts at 7016 / 5 = 1403 less 47: 1356. A top margin of 10 mm adds
  // 236 and a left one of 5 mm adds 118. A negative margin or one that isn't a number adds
  // nothing.
  for (const Case& c : std::vector<Case>{{"0", "0", 1606, 1356}, {"10", "5", 1724, 1592}, {"-5", "x", 1606, 1356}}) {
    TPaperData paper;
    paper.topMargin = c.top;
    paper.leftMargin = c.left;
    const LabelGeometry g(Layout(6), paper, {}, kA4);
    EXPECT_EQ(g.cellX(2), c.x) << c.top << "/" << c.left;
    EXPECT_EQ(g.cellY(2), c.y) << c.top << "/" << c.left;
    EXPECT_EQ(g.cellY(1), std::max(0, g.vertical(c.top)));
  }
  // Band wrappers space their papers by PCOLMARGIN alone.
  TPaperData band;
  band.colMargin = "50";
  band.pColMargin = "3";
  // Half of 4960 is 2480 and 3 mm are 70 px. Had the 50 mm of colMargin counted, the second band
  // would start over a thousand pixels further right.
  EXPECT_EQ(LabelGeometry(Layout(12), band, {}, kA4).cellX(2), 2480 + 70);
}

TEST(LabelGeometryTest, LinesStepByTheirFontHeightAndTheLineGap) {
  TPaperData paper;
  paper.cRowMargin = "1";     // 23 px
  paper.nameColMargin = "2";  // 47 px, converted vertically
  std::vector<DrawItem> items;
  // A cell with five filled lines gives five draw items in line order, so the indexes below are
  // line numbers counted from 0.
  LabelGeometry(Layout(6), paper, {}, kA4).drawPage(1, {{"지역", "상세", "회사", "받는분", "1 2 3"}}, items);
  ASSERT_EQ(items.size(), 5u);
  // 10 * 600 / 72 = 83 px after the fraction is dropped, plus 23 px of gap, makes 106 per line.
  const int t = 83 + 23;  // 10 pt at 600 dpi, and the gap
  EXPECT_EQ(items[1].y, t);
  EXPECT_EQ(items[2].y, 2 * t);
  // The indent grows by line: the company line is moved by one nameColMargin, 47 px, and the
  // addressee line by two, 94 px.
  EXPECT_EQ(items[2].x, 47);
  EXPECT_EQ(items[3].y, 3 * t);
  EXPECT_EQ(items[3].x, 94);
  // The postal code sits one more 10 pt height below its regular step: 4 * 106 + 83 = 507.
  EXPECT_EQ(items[4].y, 4 * t + 83);
  EXPECT_EQ(items[4].size, 12);
  EXPECT_EQ(items[4].font, "굴림체");
}

TEST(LabelGeometryTest, AnEnvelopeSenderBlockPrintsItsLinesAndNothingWhenNeverSet) {
  TPaperData paper;
  paper.sendOk = "Y";
  std::vector<DrawItem> items;
  LabelGeometry(Layout(14), paper, TDMInformation{}, kA4).drawPage(1, {{"지역"}}, items);
  // Lines without text give no draw item, so neither an unset sender nor the four missing lines of
  // this cell add anything.
  ASSERT_EQ(items.size(), 1u);  // the addressee alone
  EXPECT_EQ(items[0].text, "지역");
  items.clear();
  // Four of the five members are filled. The sender's lines come first in the item list and the
  // addressee follows as the fifth item.
  const TDMInformation sender{"서울시 중구", "을지로 1", "1층", "100-011"};
  LabelGeometry(Layout(14), paper, sender, kA4).drawPage(1, {{"지역"}}, items);
  ASSERT_EQ(items.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(items[i].text.empty()) << i;
  // Drop and shift: ROWMARGIN and COLMARGIN of -2 mm after the fourth line.
  EXPECT_EQ(items[3].y, 3 * 83 + 83);
  // 3 * 83 + 83 = 332 is the last sender line; less 47 for the -2 mm and plus 100, the height of
  // 12 pt at 600 dpi, the addressee starts at 385.
  EXPECT_EQ(items[4].y, items[3].y - 47 + 100);
  EXPECT_EQ(items[4].x, -47);
  // A sender block is not printed on layouts without one.
  items.clear();
  LabelGeometry(Layout(6), paper, {}, kA4).drawPage(1, {{"지역"}}, items);
  EXPECT_EQ(items.size(), 1u);
}

// Stored values no page can hold are clamped when read, each change named; a page of every layout then
// places its cells inside the bounds (under the sanitizers: no overflow on the way).
TEST_F(LabelSettings, OutOfRangeSettingsAreClampedWhenReadAndThePlacingStaysOnThePage) {
  const auto file = paths::logFile("QMDM.INI");
  // Each row is a key, the text stored for it, the member it is read into and the text expected
  // there. The first three numbers don't fit a 32-bit int, and the third not even 64 bits, so
  // parsing has to survive them before any clamping.
  const struct {
    const char* key;
    const char* stored;
    // A pointer to member lets one loop check a different field for each row.
    std::string TPaperData::* text;
    const char* kept;
  } cases[] = {
      {"TOPMARGIN", "99999999999", &TPaperData::topMargin, "500"},
      {"ROWMARGIN", "-99999999999", &TPaperData::rowMargin, "-500"},
      {"COLMARGIN", "-99999999999999999999999", &TPaperData::colMargin, "-500"},
      {"CROWMARGIN", "501", &TPaperData::cRowMargin, "500"},
      {"LEFTMARGIN", "-500", &TPaperData::leftMargin, "-500"},
      {"PCOLMARGIN", "12", &TPaperData::pColMargin, "12"},
  };
  // The same values go into every section, so no layout can escape the clamping.
  for (int n = 0; n < kLayoutCount; ++n) {
    const char* section = aPaperData[n].key;
    for (const auto& c : cases) ini::writeString(file, section, c.key, c.stored);
    // The largest 64-bit value: multiplying it by the resolution without clamping it first would
    // overflow.
    ini::writeString(file, section, "FONTSIZET1", "9223372036854775807");
    ini::writeString(file, section, "FONTSIZEF4", "-3");
    ini::writeString(file, section, "NAMECOLMARGIN", "99999999999");
  }
  std::vector<std::string> changes;
  const LabelLayouts layouts = LoadLayouts(&changes);
  for (const TPaperData& p : layouts) {
    for (const auto& c : cases) EXPECT_EQ(p.*c.text, c.kept) << c.key;
    // Font sizes are held to 1 to 200 points: the huge one ends at 200 and the -3 at 1. The
    // neighbouring size, which was not stored, keeps its default of 10.
    EXPECT_EQ(p.fontSizeT[0], "200");
    EXPECT_EQ(p.fontSizeF[3], "1");
    EXPECT_EQ(p.fontSizeT[1], "10");
  }
  // Seven changes per layout: four of the table's six margins, two font sizes and NAMECOLMARGIN.
  // The stored -500 and 12 are within range and must not be reported.
  ASSERT_EQ(changes.size(), 22u * 7);
  // A change names the layout, the setting, the stored value and the one used instead. The top
  // margin of the first layout leads the list.
  EXPECT_EQ(changes[0], "1. 가로 2 x 세로 5    라벨용지 ( 2 x 5 ) : 상단여백 99999999999mm → 500mm");
  EXPECT_NE(ClampedSettingsMessage(changes).find("라벨간의 상하여백 -99999999999mm → -500mm"), std::string::npos);

  // The placing clamps too, whatever the caller hands it.
  TPaperData raw;
  // These values are set in memory and so bypass the clamping in LoadLayouts; LabelGeometry has to
  // limit them itself.
  raw.topMargin = "9223372036854775807";
  raw.rowMargin = "-99999999999";
  raw.fontSizeT = {"9223372036854775807", "9223372036854775807", "9223372036854775807", "9223372036854775807"};
  raw.sendOk = "Y";
  for (int n = 1; n <= kLayoutCount; ++n) {
    for (const TPaperData& p : {layouts[static_cast<std::size_t>(n - 1)], raw}) {
      std::vector<DrawItem> items;
      const LabelLayout& layout = Layout(n);
      // A full page, so the last row and column, where the offsets add up most, are placed as
      // well.
      std::vector<LabelCell> cells(static_cast<std::size_t>(layout.rows * layout.columns),
                                   LabelCell{"지역", "상세", "회사", "받는분", "1 2 3"});
      LabelGeometry(layout, p, {}, kA4).drawPage(1, cells, items);
      ASSERT_FALSE(items.empty());
      // Ten steps of at most 500 mm and 200 points each, a row's pitch and its 500 mm gap: far inside an int.
      for (const DrawItem& item : items) {
        EXPECT_LE(std::abs(item.y), 1000000) << n;
        EXPECT_LE(std::abs(item.x), 1000000) << n;
        EXPECT_LE(item.size, 200) << n;
      }
    }
  }
}

// Pages as the printer would get them.
struct PageRecorder : LabelOutput {
  // Holds a copy of each page's items, because the run is free to reuse its own list for the next
  // page.
  std::vector<std::vector<DrawItem>> pages;
  std::vector<bool> newPageAfter;
  // Negative means no cancelling; otherwise cancelled() turns true once that many pages have been
  // printed.
  int cancelAfterPages = -1;
  void printPage(int, const std::vector<DrawItem>& items, bool after) override {
    pages.push_back(items);
    newPageAfter.push_back(after);
  }
  bool cancelled() const override { return cancelAfterPages >= 0 && int(pages.size()) >= cancelAfterPages; }
};

class LabelRuns : public DataFolderFixture {
protected:
  // Writes one record per pair. The first address ends in "사업장" and the second in "본사", so a
  // label's region line tells both the record and the address it came from.
  void makeTable(const std::vector<std::pair<std::string, std::string>>& flagsAndNames) {
    const std::string file = (dir.path() / "LABELS.DBF").string();
    xb::Table::create(file, schema::parseFields(
                                "QMM01 C30, QMM05 C10, QMM21 C7, QMM22 C40, QMM23 C40, QMM31 C7, QMM32 C40, "
                                "QMM33 C40, QMM39 C1, QMC08 C20, QMC18 C20, QMC19 C20"));
    table.open(file, xb::OpenMode::Shared);
    for (const auto& [flag, name] : flagsAndNames) {
      table.append();
      table.setString("QMM01", name);
      table.setString("QMM22", name + " 사업장");
      table.setString("QMM32", name + " 본사");
      table.setString("QMM39", flag);
      table.post();
    }
    // Appending leaves the table on the last record, while PrintLabelRun starts from the current
    // one; without this step it would miss the earlier records.
    table.first();
  }
  xb::Table table;
  PageRecorder out;
  TPaperData paper;
};

TEST_F(LabelRuns, SixteenLabelsFillAPageRowByRowAndStartTheNextAtItsCorner) {
  std::vector<std::pair<std::string, std::string>> rows;
  // 17 records less the fifth, whose flag is "0", make 16 labels: one more than the 15 cells of
  // the page.
  for (int i = 1; i <= 17; ++i) rows.push_back({i == 5 ? "0" : "1", "R" + std::to_string(i)});
  makeTable(rows);
  LabelRun run(Layout(6), paper, {}, kA4, out);
  PrintLabelRun(table, customerFields(), paper, run);
  EXPECT_TRUE(table.eof());
  ASSERT_EQ(out.pages.size(), 2u);
  // The flag asks for a new page after page 1 and not after the last, which would otherwise be
  // followed by an empty sheet.
  EXPECT_EQ(out.newPageAfter, (std::vector<bool>{true, false}));
  const LabelGeometry g(Layout(6), paper, {}, kA4);
  std::vector<DrawItem> firstPage;
  for (const DrawItem& d : out.pages[0])
    if (d.text.ends_with("사업장")) firstPage.push_back(d);
  ASSERT_EQ(firstPage.size(), 15u);
  EXPECT_EQ(firstPage[3].text, "R4 사업장");
  EXPECT_EQ(firstPage[4].text, "R6 사업장");  // the "0" is skipped
  // R6 is the fifth label printed. With 3 columns that is row 2, column 2, which shows that a
  // skipped record leaves no empty cell.
  EXPECT_EQ(firstPage[4].x, g.cellX(2));
  EXPECT_EQ(firstPage[4].y, g.cellY(2));
  EXPECT_EQ(out.pages[1].front().text, "R17 사업장");
  EXPECT_EQ(out.pages[1].front().x, 0);
  EXPECT_EQ(out.pages[1].front().y, 0);
  EXPECT_EQ(out.pages[1].front().page, 2);
}

TEST_F(LabelRuns, TwoAddressModeGivesBothOrOneAndPassesOverUnknownValues) {
  // Expected in order: both addresses for "3", the second for "2", nothing for "7" and the blank
  // flag, and the first for "1".
  makeTable({{"3", "가"}, {"2", "나"}, {"7", "다"}, {"", "라"}, {"1", "마"}});
  LabelRun run(Layout(6), paper, {}, kA4, out);
  PrintLabelRun(table, partnerFields(), paper, run);
  EXPECT_TRUE(table.eof());
  ASSERT_EQ(out.pages.size(), 1u);
  std::vector<std::string> regions;
  // The company line holds the same name, so the filter asks for the endings that occur in region
  // lines alone.
  for (const DrawItem& d : out.pages[0])
    if (d.text.find(' ') != std::string::npos && (d.text.ends_with("사업장") || d.text.ends_with("본사")))
      regions.push_back(d.text);
  EXPECT_EQ(regions, (std::vector<std::string>{"가 사업장", "가 본사", "나 본사", "마 사업장"}));
}

TEST_F(LabelRuns, CancelStopsBeforeTheNextRecordAndPrintsThePageInProgress) {
  std::vector<std::pair<std::string, std::string>> rows(40, {"1", "X"});
  makeTable(rows);
  // The recorder reports the cancel from the moment page 1 is stored, which happens in the middle
  // of the 16th record.
  out.cancelAfterPages = 1;
  LabelRun run(Layout(6), paper, {}, kA4, out);
  PrintLabelRun(table, customerFields(), paper, run);
  // Page 1 went out when the 16th label came; the run stopped before the 17th and printed page 2.
  ASSERT_EQ(out.pages.size(), 2u);
  // The page in progress goes out as the last one, so no new page is asked for after it.
  EXPECT_FALSE(out.newPageAfter[1]);
  EXPECT_FALSE(table.eof());
}

// Printing the current record differs from a run: just "0" holds it back, and a blank flag, which
// a run passes over, still fills the page. All three runs here share one recorder, so the page
// count adds up.
TEST_F(LabelRuns, TheCurrentRecordFillsOnePageUnlessItsFlagIsZero) {
  makeTable({{"0", "영"}, {"", "빈"}, {"3", "셋"}});
  LabelRun zero(Layout(6), paper, {}, kA4, out);
  PrintCurrentLabels(table, partnerFields(), paper, zero);
  EXPECT_TRUE(out.pages.empty());

  table.next();
  LabelRun empty(Layout(6), paper, {}, kA4, out);
  PrintCurrentLabels(table, customerFields(), paper, empty);
  ASSERT_EQ(out.pages.size(), 1u);
  // All 15 cells repeat the one record.
  EXPECT_EQ(std::count_if(out.pages[0].begin(), out.pages[0].end(), [](auto& d) { return d.text == "빈 사업장"; }), 15);

  table.next();
  LabelRun both(Layout(15), paper, {}, kA4, out);
  PrintCurrentLabels(table, partnerFields(), paper, both);
  ASSERT_EQ(out.pages.size(), 2u);
  std::vector<std::string> regions;
  // The company line is "셋 ", three UTF-8 bytes and a blank, so asking for more than 4 bytes
  // leaves just the region lines.
  for (const DrawItem& d : out.pages[1])
    if (d.text.starts_with("셋 ") && d.text.size() > 4) regions.push_back(d.text);
  EXPECT_EQ(regions, (std::vector<std::string>{"셋 사업장", "셋 본사"}));
  // Filling the page must not move the table; the caller's record stays current.
  EXPECT_EQ(table.recNo(), 3u);
}

}  // namespace
