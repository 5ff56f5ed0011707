// The serial-number shipments: the register's search key, the spreadsheet import's row (exact serials,
// dealer codes, key), the report's title and filter, the sort keys and the column captions.
#include "partners/ShipmentRecord.h"

#include "SideTablesFixture.h"
#include "base/ini.h"
#include "base/paths.h"

using namespace partners;

namespace {

// The table comes from the base fixture and starts empty, so each test counts only the rows it
// saved itself. Dealer codes are written the way they are stored, right-aligned in ten characters:
// nine blanks and a 7.
class Shipments : public SideTablesFixture {
protected:
  static ShipmentRecord row(const std::string& serial, const std::string& date, const std::string& dealer) {
    return {serial, serial + "Z", date, "LED TV 42", "풀 HD", "한국수입", dealer, "가나상사", "MAP 01"};
  }
  static sheet::RowCells cells(std::initializer_list<std::string> values) {
    sheet::RowCells c;
    std::size_t i = 0;
    for (const std::string& v : values) c[i++] = v;
    return c;
  }
  // The filter is cleared again before returning, so a count() or seek() that follows works on the
  // whole table rather than on the last search.
  std::size_t matching(const std::string& filter) {
    shipments.setFilter(filter);
    const std::size_t n = shipments.count();
    shipments.clearFilter();
    return n;
  }
};

TEST_F(Shipments, ASavedRowCarriesTheRegisterKey) {
  SaveShipment(shipments, 0, row("A 100", "2024.05.02", "         7"));
  // The key joins the serial, model, specification, importer, dealer name and last value with
  // their blanks removed. The second serial, the date and the dealer code stay out of it.
  EXPECT_EQ(shipments.getString("QMMODEL66"), "A100LEDTV42풀HD한국수입가나상사MAP01");
  ShipmentRecord changed = row("A 100", "2024.05.02", "         7");
  changed.importer = "";
  // Record number 0 adds a row, while a real one rewrites that row. The count therefore stays 1,
  // and the key is rebuilt without the emptied importer.
  SaveShipment(shipments, shipments.recNo(), changed);
  EXPECT_EQ(shipments.count(), 1u);
  EXPECT_EQ(shipments.getString("QMMODEL66"), "A100LEDTV42풀HD가나상사MAP01");
  // Without its blanks the typed text reads 풀HD가나. That run exists in the key only because the
  // importer, which stood between the two parts, has just been emptied.
  EXPECT_EQ(matching(ShipmentSearchFilter(" 풀 HD 가나 ")), 1u);
  EXPECT_EQ(ShipmentSearchFilter("   "), "");
}

TEST_F(Shipments, ImportMatchesWholeSerialsOnly) {
  // The stored serial begins with the imported one, so a match on the first characters would
  // wrongly answer D or overwrite this row when A100 arrives.
  SaveShipment(shipments, 0, row("A1000", "2024.05.02", "         7"));
  struct Case {
    std::string policy, serial;
    std::string answer;
  } cases[] = {
      {"skip", "A100", "N"}, {"skip", "A100", "D"}, {"init", "A100", "D"},
      {"over", "A100", "N"}, {"over", "", "E"},     {"over", "A10", "N"},
  };
  // The order of the cases matters. The first A100 is new (N) and the second finds it (D), as does
  // the init policy; over rewrites it and answers N again. An empty serial gives E and stores
  // nothing, and A10 is new although A100 begins with it. That leaves A1000, A100 and A10: three
  // rows.
  for (const Case& c : cases)
    EXPECT_EQ(ImportShipmentRow(shipments, c.policy, cells({c.serial, "", "2024-5-3", "모델", "", "", "", "12", "다라"})),
              c.answer)
        << c.policy << " " << c.serial;
  EXPECT_EQ(shipments.count(), 3u);
  // The exact comparison needs the serial padded with blanks: five characters and 17 blanks make
  // 22.
  ASSERT_EQ(matching("QMMODEL01 == " + std::string("\"A1000") + std::string(17, ' ') + "\""), 1u);
  shipments.setIndexOrder("QMMODEL01");
  ASSERT_TRUE(shipments.seek("A1000"));
  EXPECT_EQ(shipments.getString("QMMODEL07"), "         7");  // left alone
  // The trailing blank keeps the search from settling on A1000, whose fifth character is a digit.
  ASSERT_TRUE(shipments.seek("A100 "));
  EXPECT_EQ(shipments.getString("QMMODEL01"), "A100");
  // The import brings both values to their stored form: 2024-5-3 gains its zeros and dots, and
  // dealer code 12 is right-aligned to ten characters.
  EXPECT_EQ(shipments.getString("QMMODEL03"), "2024.05.03");
  EXPECT_EQ(shipments.getString("QMMODEL07"), "        12");
  // An imported row is found by its serial like a typed one.
  EXPECT_EQ(matching(ShipmentSearchFilter("A100모델")), 1u);
}

TEST_F(Shipments, OverwritesTheRowWithTheSameSerialIncludingItsDealer) {
  SaveShipment(shipments, 0, row("B7", "2024.05.02", "         7"));
  // The blanks around the serial are dropped before it is looked up. An overwrite answers N just
  // like a new row, so only the count of 1 shows that nothing was added.
  EXPECT_EQ(ImportShipmentRow(shipments, "over", cells({" B7 ", "B9", "2024.06.01", "새모델", "", "", "", "8", "마바"})), "N");
  EXPECT_EQ(shipments.count(), 1u);
  shipments.first();
  EXPECT_EQ(shipments.getString("QMMODEL04"), "새모델");
  EXPECT_EQ(shipments.getString("QMMODEL07"), "         8");
}

TEST_F(Shipments, TheReportSelectsTheRangeOfOnePartner) {
  SaveShipment(shipments, 0, row("S1", "2024.05.01", "         7"));
  SaveShipment(shipments, 0, row("S2", "2024.05.31", "         7"));
  SaveShipment(shipments, 0, row("S3", "2024.06.01", "         7"));
  // This row lies inside May but belongs to partner 8, so it must be missing from every result
  // below.
  SaveShipment(shipments, 0, row("S4", "2024.05.15", "         8"));
  SaveShipment(shipments, 0, row("S5", "2024.04.30", "         7"));
  struct Case {
    ShipmentReportRange range;
    std::string title;
    std::size_t rows;
  } cases[] = {
      {{2, "2024.05", ""}, "모델출고현황 ( 가나상사, 월별:2024.05 )", 2},
      {{1, "2024.05.31", ""}, "모델출고현황 ( 가나상사, 일별:2024.05.31 )", 1},
      {{3, "2024.04.30", "2024.05.31"}, "모델출고현황 ( 가나상사, 기간별:2024.04.30 ~ 2024.05.31 )", 3},
      {{3, "2024.06.01", "2024.05.01"}, "모델출고현황 ( 가나상사, 기간별:2024.06.01 ~ 2024.05.01 )", 0},
  };
  // Kind 2 takes a month, 1 a day and 3 a period with both ends included: 04.30 to 05.31 finds S5,
  // S1 and S2. A period typed backwards is not swapped and finds nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(ShipmentReportTitle(" 가나상사  ", c.range), c.title);
    EXPECT_EQ(matching(ShipmentReportFilter("         7", c.range)), c.rows) << c.title;
  }
  EXPECT_EQ(matching(ShipmentPartnerFilter("         7")), 4u);
  // Typed text can not break out of the literal.
  EXPECT_EQ(matching(ShipmentReportFilter("         7", {1, "\" .or. \"\"=\"", ""})), 0u);
}

TEST_F(Shipments, SortKeysSelectTheirEntry) {
  // Keys 1 to 7 give their own number, and 8, 9 and A to E also fall to entry 7; 0 and F select
  // nothing. Entries count from 1, so entry 7 is element 6 of the array.
  const std::pair<char, int> cases[] = {{'1', 1}, {'7', 7}, {'8', 7}, {'9', 7}, {'A', 7}, {'E', 7}, {'0', 0}, {'F', 0}};
  for (const auto& [key, entry] : cases) EXPECT_EQ(ShipmentSortEntryForKey(key), entry) << key;
  EXPECT_STREQ(kShipmentSortEntries[6], "7.판매점코드순");
}

TEST_F(Shipments, ColumnCaptionsFollowTheSettings) {
  ShipmentColumnSettings s = LoadShipmentColumnSettings();
  EXPECT_EQ(s.entryCaption(1), "*제품사양");
  EXPECT_EQ(s.names[1], "제조회사");
  // The number in the setting's name is the column index plus 4: CHK05 belongs to column 1, and
  // ENG06 below to column 2. The settings must be loaded again, because s is a copy made earlier.
  ini::writeString(paths::logFile("QMMODEL.INI"), "FORM", "CHK05", "Y");
  s = LoadShipmentColumnSettings();
  EXPECT_EQ(s.entryCaption(1), "*제조회사");
  EXPECT_EQ(s.gridTitle(1), "제조회사");
  EXPECT_EQ(s.gridTitle(0), "모 델 명");
  s.renamed[1] = false;
  s.latinInput[2] = true;
  SaveShipmentColumnSettings(s);
  EXPECT_EQ(ini::readString(paths::logFile("QMMODEL.INI"), "FORM", "ENG06", ""), "Y");
  EXPECT_EQ(LoadShipmentColumnSettings().gridTitle(1), "제품사양");
}

}  // namespace

#include "base/textwidth.h"
#include "codec/codec.h"
#include "partners/uQMPrt3A.h"
#include "support/SourceTree.h"

#include <fstream>

namespace {

class ShipmentReport : public Shipments {
protected:
  // The print is read back as text from the data folder. The stream is binary, so the carriage
  // return of each line is removed here before the text is converted to UTF-8.
  std::vector<std::string> printedLines() {
    std::ifstream in(dir / "out.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(codec::toUtf8(line));
    }
    return lines;
  }
};

TEST_F(ShipmentReport, RowsFollowTheHeaderAndAreSeparatedFromOneAnother) {
  {
    std::ofstream out(dir / "sys" / "qmprt#A0.txt", std::ios::binary);
    for (int i = 0; i <= 11; ++i) out << (i == 7 ? std::string("R .SEQ .MODEL01 .MODEL08") : "L" + std::to_string(i)) << "\r\n";
  }
  SaveShipment(shipments, 0, row("S1", "2024.05.01", "         7"));
  SaveShipment(shipments, 0, row("S2", "2024.05.02", "         7"));
  SaveShipment(shipments, 0, row("S3", "2024.06.02", "         7"));
  // The print walks the table as it is filtered, so the filter has to be set first. S3 is dated in
  // June and stays out.
  shipments.setFilter(ShipmentReportFilter("         7", {2, "2024.05", ""}));
  TQMPrt3A print;
  print.DataSet = &shipments;
  print.DataFolder = dir.path();
  print.Print(ShipmentReportTitle("가나상사", {2, "2024.05", ""}));
  std::vector<std::string> body;
  for (const std::string& l : printedLines())
    if (!TrimBlanks(l).empty() && l != "L0" && l != "L1" && l != "L2" && l != "L3" && l != "L4") body.push_back(TrimBlanks(l));
  // L6 stands between the two rows but not after the last one, where L8 and L9 follow directly.
  ASSERT_EQ(body.size(), 6u);
  EXPECT_EQ(body[0], "L5");
  EXPECT_TRUE(body[1].starts_with("R   1  S1")) << body[1];
  EXPECT_EQ(body[2], "L6");
  EXPECT_TRUE(body[3].starts_with("R   2  S2")) << body[3];
  EXPECT_EQ(body[4], "L8");
  EXPECT_EQ(body[5], "L9");
}

TEST_F(ShipmentReport, TheShippedTemplateCentresTheTitleOverTheRule) {
  std::filesystem::copy_file(SourceTree() / "data/sys/qmprt#A0.txt", dir / "sys" / "qmprt#A0.txt");
  SaveShipment(shipments, 0, row("S1", "2024.05.01", "         7"));
  TQMPrt3A print;
  print.DataSet = &shipments;
  print.DataFolder = dir.path();
  print.Print("모델출고현황 ( 가나상사, 월별:2024.05 )");
  const auto lines = printedLines();
  ASSERT_GT(lines.size(), 8u);
  bool titled = false, listed = false;
  for (const std::string& l : lines) {
    titled = titled || TrimBlanks(l) == "모델출고현황 ( 가나상사, 월별:2024.05 )";
    // S1Z is the row's second serial, so finding it proves that the row itself was printed and not
    // only the title.
    listed = listed || l.find("S1Z") != std::string::npos;
  }
  EXPECT_TRUE(titled);
  EXPECT_TRUE(listed);
}

}  // namespace
