// The customer ledger's rules: the conditions and the expression they build (applied to real rows), the
// registration-date filters, the import row of columns A to P, the renumbering of a customer's links, and
// the customer list print.
#include "ReportFixture.h"
#include "base/ini.h"
#include "base/memofiles.h"
#include "base/RecordPicture.h"
#include "base/paths.h"
#include "customers/GuestLedger.h"
#include "customers/uHBPrt02.h"
#include "base/textnumber.h"
#include "base/textphone.h"
#include "codec/codec.h"
#include "base/textwidth.h"
#include "support/BoardRowBuilder.h"
#include "support/ChildRace.h"

#include <fstream>
#include <map>

using namespace customers;

namespace {

// Returns the index of a field in kGuestScopeFields, or -1 when the table lacks the name. Wrapping
// the table entry in a string_view compares the text; two const char* pointers would compare
// addresses. Callers index a GuestScope with the result straight away, so pass names the table
// holds.
int fieldSlot(const char* field) {
  for (int i = 0; i < kScopeFields; ++i)
    if (std::string_view(kGuestScopeFields[i].field) == field) return i;
  return -1;
}

// Builds a scope from (field, from, to) tuples. A listed condition is marked as used, and the
// slots left out keep their default state. If a field is listed twice, the later tuple replaces
// the earlier one.
GuestScope scopeOf(std::initializer_list<std::tuple<const char*, std::string, std::string>> used) {
  GuestScope s;
  for (const auto& [field, from, to] : used) s[fieldSlot(field)] = {true, from, to};
  return s;
}

class GuestLedger : public CustomerReportFixture {
protected:
  // The numbers of the customers an expression lets through, in number order.
  std::vector<std::string> passing(const std::string& expression) {
    // The rows come in the index order in force, so the expected lists below hold while that is
    // the order of QMM05. The numbers are stored right-aligned, hence the trim.
    customers.setFilter(expression);
    std::vector<std::string> out;
    for (customers.first(); !customers.eof(); customers.next()) out.push_back(TrimBlanks(customers.getString("QMM05")));
    // Without this reset the next seek or row count in the same test would still work on the
    // filtered rows.
    customers.setFilter("");
    return out;
  }
  // Overwrites one text field of a stored customer. The ASSERT leaves this helper only, so a
  // number that is not found marks the test as failed while the calling test runs on.
  void setField(const std::string& number, const char* field, const std::string& value) {
    ASSERT_TRUE(dispatch::SeekExact(customers, "QMM05", "QMM05", dispatch::RightAlignNumber(number)));
    customers.edit();
    customers.setString(field, value);
    customers.post();
    customers.commit();
  }
  // The counterpart of setField for numeric fields. It takes a 64-bit value, wide enough for the
  // amounts in KWS08.
  void setCount(const std::string& number, const char* field, std::int64_t value) {
    ASSERT_TRUE(dispatch::SeekExact(customers, "QMM05", "QMM05", dispatch::RightAlignNumber(number)));
    customers.edit();
    customers.setInt(field, value);
    customers.post();
    customers.commit();
  }
};

}  // namespace

TEST(GuestScopeExpression, NoConditionLetsEveryoneThrough) { EXPECT_EQ(GuestScopeExpression(GuestScope{}), ".T."); }

// An empty upper bound leaves out the "<=" half, so KWS07 from 3 yields one comparison. The name
// is looked for anywhere in QMM01 by the xBase "$" operator, and the two conditions are joined
// with .and.
TEST(GuestScopeExpression, NameAndOpenEndedCount) {
  const auto scope = NormaliseGuestScope(scopeOf({{"QMM01", "홍", ""}, {"KWS07", "3", ""}}));
  EXPECT_EQ(GuestScopeExpression(scope), R"( ( "홍" $ QMM01 ) .and. ( KWS07 >= 3 ))");
}

// One row per kind of condition. Numbers are right-aligned to ten characters, so that "7" sorts
// before "12" as text. The telephone condition loses its dash and blank and searches QMM55, not
// QMM27. Thousands separators are dropped, and a count that is no number, such as "x", becomes 0.
TEST(GuestScopeExpression, EachKindOfCondition) {
  struct Case {
    const char* field;
    std::string from, to, expected;
  } cases[] = {
      {"QMM05", "7", " 12 ", R"( ( QMM05 >= "         7" ) .and. ( QMM05 <= "        12"))"},
      {"QMM07", "2024.01.01", "2024.12.31", R"( ( QMM07 >= "2024.01.01" ) .and. ( QMM07 <= "2024.12.31"))"},
      {"QMM04", "단골", "", R"( ( QMM04 = "단골" ))"},
      {"QMM27", "02-123 4567", "", R"( ( "021234567" $ QMM55 ))"},
      {"KWS08", "1,000", "2,000,000", " ( KWS08 >= 1000 ) .and. ( KWS08 <= 2000000)"},
      {"KWS07", "x", "", " ( KWS07 >= 0 )"},
      // Typed text that holds the double quote is still one literal.
      {"QMM01", "홍\"길", "", R"( ( '홍"길' $ QMM01 ))"},
      // "b" turns into a blank; a Korean character is never touched.
      {"QMM22", "광주b갶B", "", R"( ( "광주 갶 " $ QMM22 ))"},
  };
  // Both steps run together here, so a failure does not tell whether normalising or building the
  // expression changed. The field name is printed to find the row.
  for (const auto& c : cases)
    EXPECT_EQ(GuestScopeExpression(NormaliseGuestScope(scopeOf({{c.field, c.from, c.to}}))), c.expected) << c.field;
}

// Writing must not normalise: the "b" in "광주b" has to come back as typed, and turns into a blank
// only when the expression is built. A condition that is switched off still keeps its text, which
// the comparison of the whole scope at the end proves for QMM01.
TEST_F(GuestLedger, SettingsAreStoredAsTypedAndReadBack) {
  GuestScope typed = scopeOf({{"QMM22", "광주b", ""}, {"KWS07", "3", ""}});
  typed[fieldSlot("QMM01")].from = "홍";  // typed but not used
  WriteGuestScope(typed);
  // The key is a letter followed by the field name: F holds the "from" text and C the used flag,
  // "N" when the condition is off.
  EXPECT_EQ(ini::readString(paths::logFile("KWSCOPE.INI"), "KWGScope", "FQMM22", ""), "광주b");
  EXPECT_EQ(ini::readString(paths::logFile("KWSCOPE.INI"), "KWGScope", "CQMM01", ""), "N");
  EXPECT_EQ(ReadGuestScope(), typed);
}

TEST_F(GuestLedger, ExpressionsSelectTheRightCustomers) {
  addCustomer("1", "홍길동");
  addCustomer("2", "김철수");
  addCustomer("3", "홍두깨");
  // All three addresses contain "광주", but only those of customers 1 and 3 have a blank right after
  // it. That blank is what the "광주b" condition below tells them apart by.
  setField("1", "QMM22", "광주 광산구");
  setField("2", "QMM22", "경기도 광주시");
  setField("3", "QMM22", "광주 북구");
  setCount("1", "KWS07", 5);
  setCount("2", "KWS07", 9);
  setCount("3", "KWS07", 1);
  // Takes conditions through the whole path: scope, normalising, expression, table filter, numbers
  // that pass.
  auto select = [&](std::initializer_list<std::tuple<const char*, std::string, std::string>> used) {
    return passing(GuestScopeExpression(NormaliseGuestScope(scopeOf(used))));
  };
  // "광주b" becomes "광주 ". Customer 2's "경기도 광주시" has 시 where the blank should be, so it drops out.
  EXPECT_EQ(select({{"QMM22", "광주b", ""}}), (std::vector<std::string>{"1", "3"}));
  // The name alone would let 1 and 3 through; customer 3 has a count of 1, below 3, so the
  // conditions must both hold.
  EXPECT_EQ(select({{"QMM01", "홍", ""}, {"KWS07", "3", ""}}), (std::vector<std::string>{"1"}));
  // Of the counts 5, 9 and 1, only 5 lies between 2 and 8.
  EXPECT_EQ(select({{"KWS07", "2", "8"}}), (std::vector<std::string>{"1"}));
  EXPECT_EQ(select({{"QMM05", "2", "3"}}), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(select({}), (std::vector<std::string>{"1", "2", "3"}));
}

// The three dates sit on the edges: the last day of January, the first of February and the last of
// February in a leap year.
TEST_F(GuestLedger, RegistrationDateRestrictions) {
  addCustomer("1", "가", "2024.01.31");
  addCustomer("2", "나", "2024.02.01");
  addCustomer("3", "다", "2024.02.29");
  EXPECT_EQ(passing(RegistrationDateFilter({DatePeriodKind::Day, "2024.02.01", ""})), (std::vector<std::string>{"2"}));
  // A month is given as "2024.02" without a day. It has to take in both the 1st and the 29th, and
  // leave out January 31.
  EXPECT_EQ(passing(RegistrationDateFilter({DatePeriodKind::Month, "2024.02", ""})),
            (std::vector<std::string>{"2", "3"}));
  // The period includes its last day: customer 2 registered on 2024.02.01 itself.
  EXPECT_EQ(passing(RegistrationDateFilter({DatePeriodKind::Period, "2024.01.15", "2024.02.01"})),
            (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(RegistrationDateLabel({DatePeriodKind::Period, "2024.01.15", "2024.02.01"}),
            " ( 기간별: 2024.01.15 ~ 2024.02.01 )");
  EXPECT_EQ(RegistrationDateLabel({DatePeriodKind::Month, "2024.02", ""}), " ( 월별: 2024.02 )");
}

// ---- import -------------------------------------------------------------------------------------------------

namespace {

// Fills the cells from column A onward. Columns that are not given keep their default content, so
// a test lists cells only as far as it needs them.
sheet::RowCells row(std::initializer_list<std::string> cells) {
  sheet::RowCells out;
  std::size_t i = 0;
  for (const auto& c : cells) out[i++] = c;
  return out;
}

}  // namespace

// The result letter tells what became of the row: "E" for a number that is blank, "D" for one
// already stored. Neither may add a customer or stop with an exception.
TEST_F(GuestLedger, ImportRefusesBlankNumbersAndSkipsPresentOnes) {
  addCustomer("7", "홍길동");
  EXPECT_EQ(ImportGuestRow(customers, "skip", row({"  ", "2024.01.01", "", "이름"})), "E");
  EXPECT_EQ(ImportGuestRow(customers, "skip", row({"7", "2024.01.01", "", "다른이름"})), "D");
  // The number is found in spite of the blanks around it, and "init" leaves a stored customer
  // alone just as "skip" does.
  EXPECT_EQ(ImportGuestRow(customers, "init", row({" 7 ", "2024.01.01", "", "다른이름"})), "D");
  EXPECT_EQ(customers.recordCount(), 1u);
}

// Four imports of one sheet under "skip" at once, and one more killed wherever it stands: each customer
// number is stored once.
TEST_F(GuestLedger, SimultaneousImportsStoreEachNumberOnce) {
  constexpr int kImports = 4, kKilled = 1, kCustomers = 60;
  // Each child opens a table of its own, so the children share nothing but the files in the
  // folder. The endless child repeats its rounds until it is killed; from its second round on it
  // meets numbers that are already stored. Only an "E" counts as failure, because under "skip"
  // both "N" and "D" are proper outcomes of the race.
  const auto codes = raceChildren(kImports, kKilled, [&](int, bool endless) {
    xb::Table t;
    OpenHBCustomerTable(dir.path(), t, false);
    t.setIndexOrder("QMM05");
    do {
      for (int i = 1; i <= kCustomers; ++i)
        if (ImportGuestRow(t, "skip", row({std::to_string(i), "2024.01.01", "", "고객"})) == "E") return false;
    } while (endless);
    return true;
  });
  EXPECT_EQ(codes, raceFinished(kImports, kKilled));

  // The rows were written through other table objects, so this one has to be refreshed before it
  // is counted.
  customers.refresh();
  std::map<std::string, int> rows;
  // Order 0 walks the rows as stored, without an index, so the count does not depend on the index
  // entries the children wrote.
  customers.setIndexOrder(0);
  for (customers.first(); !customers.eof(); customers.next()) ++rows[TrimBlanks(customers.getString("QMM05"))];
  // Sixty different numbers show that none was lost; the loop after it shows that none was stored
  // twice.
  EXPECT_EQ(rows.size(), std::size_t(kCustomers));
  for (const auto& [number, n] : rows) EXPECT_EQ(n, 1) << number;
}

// Fields that have no column in the sheet get values before the import, so that an overwrite which
// rebuilt the whole row would show.
TEST_F(GuestLedger, ImportOverwritesAndKeepsWhatTheSheetDoesNotHold) {
  addCustomer("7", "홍길동");
  setField("7", "QMM39", "0");
  setField("7", "QMM49", "0");
  setField("7", "QMM80", "Y");
  setField("7", "KWS06", "2024.03.03");
  setCount("7", "KWS07", 12);
  setCount("7", "KWS08", 340000);
  // All sixteen cells, A to P. C and D carry blanks around the text to see them trimmed, and J and
  // K hold telephone digits without dashes.
  const auto cells = row({"7", "2023.05.05", " 단골 ", " 김새이름 ", "㈜상회", "M-1", "123-456", "서울 중구", "1층",
                          "0212345678", "01098765432", "", "", "", " 메모 ", ""});
  // "over" answers "N" for a customer that exists, the same letter that "skip" gives for a new
  // number. The letter therefore does not tell overwriting from adding; the count of two rows
  // does.
  EXPECT_EQ(ImportGuestRow(customers, "over", cells), "N");
  EXPECT_EQ(ImportGuestRow(customers, "skip", row({"8", "2024.06.01", "", "새고객"})), "N");
  ASSERT_EQ(customers.recordCount(), 2u);
  ASSERT_TRUE(dispatch::SeekExact(customers, "QMM05", "QMM05", dispatch::RightAlignNumber("7")));
  EXPECT_EQ(customers.getString("QMM01"), "김새이름");
  EXPECT_EQ(customers.getString("QMM04"), "단골");
  EXPECT_EQ(customers.getString("QMM07"), "2023.05.05");
  EXPECT_EQ(customers.getString("QMM27"), FormatPhoneNo("0212345678"));
  // QMM55 is the text that a telephone condition searches. It must be rebuilt with the row: it
  // begins with the registration date and holds the mobile number as bare digits, so a search for
  // digits finds it.
  EXPECT_TRUE(customers.getString("QMM55").starts_with("2023.05.05")) << customers.getString("QMM55");
  EXPECT_NE(customers.getString("QMM55").find("01098765432"), std::string::npos);
  EXPECT_EQ(customers.getString("QMM56"), "메모");
  for (const auto& [field, kept] : {std::pair{"QMM39", "0"}, {"QMM49", "0"}, {"QMM80", "Y"}, {"KWS06", "2024.03.03"}})
    EXPECT_EQ(customers.getString(field), kept) << field;
  EXPECT_EQ(customers.getInt("KWS07"), 12);
  EXPECT_EQ(customers.getInt("KWS08"), 340000);
  // The sheet held a plain "8"; the stored key has to be the right-aligned form, or seeks by
  // number would miss the customer.
  ASSERT_TRUE(dispatch::SeekExact(customers, "QMM05", "QMM05", dispatch::RightAlignNumber("8")));
  EXPECT_EQ(customers.getString("QMM05"), dispatch::RightAlignNumber("8"));
  EXPECT_TRUE(customers.getString("QMM55").starts_with("2024.06.01")) << customers.getString("QMM55");
}

// The order counts, because an exported sheet can be imported again by position: the number stands
// in column A and index 10 is column K, the mobile number.
TEST_F(GuestLedger, ExportOffersTheSixteenColumnsOfTheImport) {
  const auto columns = GuestRepExportColumns();
  ASSERT_EQ(columns.size(), 16u);
  EXPECT_EQ(columns.front().field, "QMM05");
  EXPECT_EQ(columns[10].caption, "휴 대 폰");
  EXPECT_EQ(columns.back().field, "KWM02");
}

// ---- renumbering -----------------------------------------------------------------------------------------

TEST_F(GuestLedger, RenumberingMovesRunsOrdersDocumentPictureAndMemo) {
  xb::Table board, documents;
  OpenHBOrderBoardTable(dir.path(), board, false);
  OpenDocumentTable(dir.path(), documents, false);
  // The tables hold numbers right-aligned, while the picture and memo files are named from the
  // plain number. Both forms occur below.
  const std::string seven = dispatch::RightAlignNumber("7"), eight = dispatch::RightAlignNumber("8");
  addRun("7", "2024.01.01", "09:00", "가");
  addRun("7", "2024.01.02", "09:00", "나");
  // Number 70 begins with the digit 7. This run must stay where it is, which a comparison of the
  // trimmed beginning would get wrong.
  addRun("70", "2024.01.02", "09:00", "남의것");
  BoardRowBuilder().customer("7").addTo(board);
  documents.append();
  // A document belongs to a customer through "M" followed by the aligned number, so the prefix has
  // to survive the move.
  documents.setString("QMDOC01", "M" + seven);
  documents.post();
  documents.commit();
  // An ofstream does not create folders; without this line the picture would silently not be
  // written.
  std::filesystem::create_directories(record_picture::imageFolder(dir.path()));
  std::ofstream(record_picture::pictureFile(dir.path(), "7")) << "OLE";
  SaveMemoToFile({"메모"}, MemoFilePath(dir.path(), kCustomerMemoPrefix, "7"));

  MoveCustomerLinks({&runs, &board, &documents, dir.path()}, seven, eight);

  // Clears whatever filter is set, so the loop sees the runs of every customer and can prove that
  // none is left under 7.
  runs.setFilter("");
  int moved = 0, other = 0;
  for (runs.first(); !runs.eof(); runs.next()) {
    moved += runs.getString("KWH01") == eight;
    other += runs.getString("KWH01") == dispatch::RightAlignNumber("70");
    EXPECT_NE(runs.getString("KWH01"), seven);
  }
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(other, 1);
  board.first();
  EXPECT_EQ(board.getString("KWD01"), eight);
  documents.first();
  EXPECT_EQ(documents.getString("QMDOC01"), "M" + eight);
  // The picture must be under the new number and gone from the old one: a move, not a copy.
  EXPECT_TRUE(std::filesystem::exists(record_picture::pictureFile(dir.path(), "8")));
  EXPECT_FALSE(std::filesystem::exists(record_picture::pictureFile(dir.path(), "7")));
  EXPECT_EQ(LoadMemoFromFile(MemoFilePath(dir.path(), kCustomerMemoPrefix, "8")), std::vector<std::string>{"메모"});
}

// ---- the customer list print --------------------------------------------------------------------------------

TEST_F(GuestLedger, CustomerListPrintsEveryCustomerWithFormattedFigures) {
  installTemplate("HBPRT#02.TXT");
  addCustomer("1", "홍길동");
  addCustomer("2", "김철수");
  setCount("2", "KWS07", 1234);
  setCount("2", "KWS08", 5000000);
  setCount("2", "KWS11", 7);
  customers.first();
  THBPrt02 print;
  print.Customers = &customers;
  print.Run("고 객 관 리 대 장");
  const auto lines = previewLines();
  EXPECT_TRUE(contains(lines, "고 객 관 리 대 장"));
  EXPECT_TRUE(contains(lines, "   1 1          2024.01.02 홍길동"));
  EXPECT_TRUE(contains(lines, "   2 2          2024.01.02 김철수"));
  EXPECT_TRUE(contains(lines, "  1,234  5,000,000")) << ::testing::PrintToString(lines);
  // A ".KWS" left in the print would be a marker that no entry replaced.
  for (const auto& l : lines) EXPECT_EQ(l.find(".KWS"), std::string::npos) << l;
  // The shorter marker does not eat the longer one that begins with it.
  const auto filled = FillTemplate(".KWS11_ .KWS11", LongestMarkersFirst(print.CustomerEntries()));
  // If .KWS11 were filled first, the underscore of .KWS11_ would stay behind in the text. The
  // result has the same 14 characters as the template, 7 + 1 + 6, so nothing after a marker
  // shifts.
  EXPECT_EQ(filled, "7" + std::string(12, ' ') + "7");
}

TEST_F(GuestLedger, CustomerListKeepsEveryValueInItsColumn) {
  // Blank, over-long and Hangul values in every column, to the text file: each value starts where its
  // marker stands in the template, with a blank before it, and nothing after it moves.
  installTemplate("HBPRT#02.TXT");
  struct Row {
    std::string number, date, name, firm, tel, mobile, postal, address;
    std::int64_t runs, amount;
  };
  // A row of blanks, an ordinary one and one at the limits. In the last row the number has ten
  // digits, 999999 fills "999,999" and 99999999 fills "99,999,999" to the last character.
  const Row rows[] = {
      {"1", "", "", "", "", "", "", "", 0, 0},
      {"2", "2024.01.02", "홍길동전우치", "한국물류주식회사", "02  -555-0199", "010-1234-5678", "135-080",
       "서울특별시 강남구 역삼동 일이삼번지 가나다라", 12, 345000},
      {"1234567890", "2024.12.31", "아주아주긴이름의고객님입니다", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "031 -4563-5098",
       "010-6124-2847", "123-456", std::string(40, 'A'), 999999, 99999999},
  };
  for (const Row& r : rows) {
    CustomerBuilder(r.number).name(r.name).info(r.firm).registered(r.date).phone(r.tel).mobile(r.mobile)
        .postCode(r.postal).address(r.address).runs(r.runs, r.amount).appendTo(customers);
    customers.commit();
  }
  customers.first();  // in number order, as the rows are listed
  target = "TXT";
  THBPrt02 print;
  print.Customers = &customers;
  print.Run("고 객 관 리 대 장");
  std::ifstream in(dir / "out.txt", std::ios::binary);
  std::vector<std::string> detail;  // CP949, as printed
  for (std::string line; std::getline(in, line);) {
    // The file is read in binary mode, so the carriage return of each line end has to be removed
    // here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Detail lines are told from headings by their sequence number, right-aligned in five columns.
    if (line.starts_with("    1 ") || line.starts_with("    2 ") || line.starts_with("    3 ")) detail.push_back(line);
  }
  ASSERT_EQ(detail.size(), 3u);

  std::vector<std::string> lines;
  ASSERT_TRUE(LoadPrintForm(dir.path(), "HBPRT#02", lines, 12));
  const std::string templ = codec::toCp949(lines[7]);
  auto at = [&](const char* marker) { return templ.find(marker); };
  // Pairs each marker with the value the row was given. The index works because the rows are
  // listed, and printed, in number order.
  const auto entries = [&](std::size_t i) {
    const Row& r = rows[i];
    return std::vector<std::pair<const char*, std::string>>{
        {".QMM05 ", r.number}, {".QMM07", r.date}, {".QMM01", r.name}, {".QMM02", r.firm},
        {".QMM27", r.tel},     {".QMM12", r.mobile}, {".QMM21", r.postal}, {".QMM22", r.address}};
  };
  for (std::size_t i = 0; i < detail.size(); ++i) {
    const std::string& line = detail[i];
    SCOPED_TRACE(codec::toUtf8(line));
    for (const auto& [marker, value] : entries(i)) {
      const std::size_t column = at(marker);
      ASSERT_NE(column, std::string::npos) << marker;
      // The line must reach past the column, since substr throws when it starts beyond the end.
      ASSERT_GT(line.size(), column) << marker;
      EXPECT_EQ(line[column - 1], ' ') << marker << ": runs into the column before";
      // Only the beginning of the value is compared, because long values are cut to their field. A
      // blank value gives an empty head that matches anything; for the first row it is the blank
      // before the column that is really tested.
      const std::string head = codec::toCp949(TrimBlanksRight(CutText(value, 8)));
      EXPECT_EQ(line.substr(column, head.size()), head) << marker;
    }
    // The run count and the total stand at their own columns whatever came before them.
    const std::size_t runsAt = at(".KWS07_"), amountAt = at(".KWS08_");
    // The mask result is compared over its whole width, leading blanks included, so a figure
    // shifted by one character fails.
    EXPECT_EQ(line.substr(runsAt, 7), codec::toCp949(FormatNumberMask(std::to_string(rows[i].runs), "999,999")));
    EXPECT_EQ(line.substr(amountAt, 10), FormatNumberMask(std::to_string(rows[i].amount), "99,999,999"));
  }
  // The telephone and the mobile number no longer run together.
  EXPECT_NE(detail[2].find("031 -4563-5098 010-6124-2847"), std::string::npos);
  // A long Hangul name gets its field's whole width: "홍길동전우치" prints whole.
  EXPECT_NE(detail[1].find(codec::toCp949("홍길동전우치")), std::string::npos);
}
