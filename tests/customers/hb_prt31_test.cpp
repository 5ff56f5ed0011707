// The period run list "KWPRT#31" over a small run history: every run listed with its customer's fields, the
// fare total in 64 bits, the shipped layout filled without a marker left, a missing layout reported.
#include "print/TxDBReport.h"
#include "base/openers.h"
#include "base/textwidth.h"
#include "print/previewfile.h"
#include "print/printtemplates.h"
#include "customers/uHBPrt31.h"
#include "dispatch/DispatchTables.h"
#include "support/RunBuilder.h"
#include "support/CustomerBuilder.h"
#include "support/DataFolderFixture.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>

namespace fs = std::filesystem;

namespace {

fs::path sourceTree() { return SourceTree(); }

// Registers the tables when constructed. As a static local in SetUpTestSuite it is built once,
// before the first test opens a table by its catalogue name.
struct Registered {
  Registered() { dispatch::registerTables(); }
};

class HBPrt31 : public DataFolderFixture {
protected:
  static void SetUpTestSuite() { static Registered once; }
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenCatalogueTable("OpenKWRunHistoryTable", dir.path(), runs, false);
    // Runs are walked by KWH04 and customers are kept in the order of QMM05, the key by which a
    // customer's card is sought.
    runs.setIndexOrder("KWH04");
    OpenCatalogueTable("OpenKWCustomerTable", dir.path(), customers, false);
    customers.setIndexOrder("QMM05");
    // The dialog reads target when the print starts, so a test can still change it after SetUp. It
    // also counts its calls, which shows whether a print got as far as asking.
    previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string& key) {
      ++dialogShown;
      p.Target = target;
      p.RangeChoice = "처음부터";
      p.TextFileName = (dir / "out.txt").string();
      p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
    });
  }
  // The dialog captures this; left in place, it would refer to a destroyed fixture in the next
  // print.
  void TearDown() override { SetPrintSetupDialog(previousDialog); }

  // Copies the small test layout whose exact columns the tests expect. A test that skips this call
  // prints without a template.
  void useFixtureTemplate() {
    fs::create_directories(dir / "sys");
    fs::copy_file(sourceTree() / "tests/fixtures/print/KWPRT#31.TXT", dir / "sys" / "KWPRT#31.TXT");
  }
  void addCustomer(const std::string& number, const std::string& phone, const std::string& note) {
    CustomerBuilder(number).phone(phone).note1(note).appendTo(customers);
  }
  void addRun(const std::string& number, const std::string& name, std::int64_t fare, const std::string& date) {
    RunBuilder(number).name(name).departs(date).fare(fare).appendTo(runs);
  }
  // Prints the runs from the first one on and returns the lines of all preview pages. When the
  // target is a text file, the result says nothing about that print and the caller should ignore
  // it.
  std::vector<std::string> run(const std::string& title = "기간별 운행현황") {
    runs.first();
    THBPrt31 report;
    report.Customers = &customers;
    report.Runs = &runs;
    report.DataFolder = dir.path();
    report.Run(title);
    std::vector<std::string> all;
    preview::Reader reader;
    if (!reader.open(preview::OutputFilePath())) return all;
    for (int n = 1; n <= reader.pages(); ++n)
      for (auto& line : reader.pageLines(n)) all.push_back(line);
    return all;
  }

  xb::Table runs, customers;
  std::string target = "SCR";
  int dialogShown = 0;
  PrintSetupDialog previousDialog;
};

// The text has to lie within a single line; a match never runs across a line end.
bool contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(HBPrt31, ListsEveryRunWithItsCustomerAndTheFareTotal) {
  useFixtureTemplate();
  addCustomer("1", "02-123-4567", "단골");
  addRun("1", "홍길동", 150000, "2024.05.01");
  addRun("9", "없는고객", 70000, "2024.05.02");  // customer 9 is not in KWM
  const auto lines = run();
  ASSERT_FALSE(lines.empty());
  // Number, name, fare, telephone and note are checked as one string, so a column that moves by a
  // character fails as well.
  EXPECT_TRUE(contains(lines, "   1 홍길동         150,000 02-123-4567    단골"));
  // The unknown customer's columns are blank, not the previous customer's.
  EXPECT_TRUE(contains(lines, "   2 없는고객        70,000                "));
  EXPECT_FALSE(contains(lines, "   2 없는고객        70,000 02-123-4567"));
  // The total takes in the run of the unknown customer too: 150,000 + 70,000.
  EXPECT_TRUE(contains(lines, "합계                 220,000"));
  EXPECT_TRUE(contains(lines, "출력자 사용자"));
  EXPECT_TRUE(contains(lines, "Page   1  2024.05.15"));
}

// Customers come back among other customers' runs: each run line carries its own customer's fields, an
// unknown customer's stay blank wherever it falls, and a second print sees a card changed meanwhile.
TEST_F(HBPrt31, RunsOfCustomersMetAgainCarryTheirOwnCards) {
  useFixtureTemplate();
  addCustomer("1", "02-111-1111", "단골");
  addCustomer("2", "02-222-2222", "신규");
  // The customers alternate so that none follows itself. Number 9 has no card and comes once after
  // customer 2 and once after customer 1, where fields left over from the run before would show.
  const struct {
    const char* number;
    const char* name;
  } order[] = {{"1", "가"}, {"2", "나"}, {"9", "다"}, {"1", "라"}, {"9", "마"}, {"2", "바"}, {"1", "사"}};
  for (const auto& o : order) addRun(o.number, o.name, 1000, "2024.05.01");
  auto lines = run();
  ASSERT_FALSE(lines.empty());
  // Finds the line of run i by its sequence number in four columns and its name, for example "   6
  // 바 " for i = 5. It refers to lines rather than copying them, so after the second print it
  // searches the new one.
  const auto lineOf = [&](std::size_t i) {
    const std::string head = PadLeft(std::to_string(i + 1), 4) + " " + order[i].name + " ";
    for (const auto& l : lines)
      if (l.starts_with(head)) return l;
    return std::string();
  };
  const std::string cardOf[] = {"02-111-1111    단골", "02-222-2222    신규"};
  for (std::size_t i = 0; i < std::size(order); ++i) {
    SCOPED_TRACE(order[i].name);
    const std::string line = lineOf(i);
    ASSERT_FALSE(line.empty());
    const std::string number = order[i].number;
    // Compared both ways: the card must be on its customer's lines and absent from all the others.
    EXPECT_EQ(line.find(cardOf[0]) != std::string::npos, number == "1");
    EXPECT_EQ(line.find(cardOf[1]) != std::string::npos, number == "2");
  }
  // The seek needs the aligned form of the number, because that is how the key is stored.
  ASSERT_TRUE(customers.seek(dispatch::RightAlignNumber("2")));
  customers.edit();
  customers.setString("QMM27", "02-333-3333");
  customers.post();
  customers.commit();
  lines = run();
  // Index 5 is run 6, customer 2's second. The check after it covers run 2 as well, since the old
  // telephone may not appear anywhere.
  EXPECT_NE(lineOf(5).find("02-333-3333    신규"), std::string::npos) << lineOf(5);
  EXPECT_FALSE(contains(lines, "02-222-2222"));
}

TEST_F(HBPrt31, FaresAreSummedIn64Bits) {
  useFixtureTemplate();
  // Each fare still fits in 32 signed bits, whose limit is 2,147,483,647. Only their sum of
  // 4,000,000,000 goes beyond it, so the total is what is tested.
  addRun("1", "큰손", 2'000'000'000, "2024.05.01");
  addRun("1", "큰손", 2'000'000'000, "2024.05.02");
  EXPECT_TRUE(contains(run(), "4,000,000,000"));
}

TEST_F(HBPrt31, ManyRunsBreakPagesAndKeepEveryName) {
  useFixtureTemplate();
  for (int i = 1; i <= 100; ++i) addRun("1", "고객" + std::to_string(i), 1000, "2024.05.01");
  const auto lines = run();
  // The blank after the number matters: without it "고객1" would also be found in "고객10" and a lost
  // name would go unnoticed.
  for (int i = 1; i <= 100; ++i) EXPECT_TRUE(contains(lines, "고객" + std::to_string(i) + " ")) << i;
  preview::Reader reader;
  ASSERT_TRUE(reader.open(preview::OutputFilePath()));
  EXPECT_GT(reader.pages(), 1);
  // The separator never stands right under a page header.
  for (int n = 1; n <= reader.pages(); ++n) {
    // Index 6 is the first line below the page header. The size is asserted first because a
    // shorter page would be read past its end.
    const auto page = reader.pageLines(n);
    ASSERT_GT(page.size(), 6u);
    EXPECT_NE(page[6].substr(0, 2), "- ") << "page " << n;
  }
  // The total of 100 runs at 1,000 each, carried across the page breaks.
  EXPECT_TRUE(contains(lines, "100,000"));
}

// No template is copied here. The file must be missed before the setup dialog opens, so the user
// is not asked for settings of a print that cannot happen.
TEST_F(HBPrt31, MissingTemplateIsReportedAndNothingIsPrinted) {
  addRun("1", "홍길동", 1000, "2024.05.01");
  run();
  EXPECT_EQ(dialogShown, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with("출력양식이 존재하지않습니다: ")) << messages[0];
}

TEST_F(HBPrt31, TextFileEndsWithTheMessageNamingIt) {
  useFixtureTemplate();
  addRun("1", "홍길동", 1000, "2024.05.01");
  target = "TXT";
  run();
  // Exactly one message, so the text file print reports its end once and nothing else.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], TextFileDoneMessage((dir / "out.txt").string()));
}

// Each print class's shipped layout loads and, filled with its markers, leaves no marker behind.
TEST_F(HBPrt31, ShippedLayoutsFillWithoutAMarkerLeft) {
  InstallPrintTemplates(sourceTree() / "data/sys", dir.path());
  addCustomer("1", "02-123-4567", "단골");
  addRun("1", "홍길동", 150000, "2024.05.01");
  runs.first();
  THBPrt31 report;
  report.Customers = &customers;
  report.Runs = &runs;
  ASSERT_TRUE(LoadPrintForm(dir.path(), THBPrt31::kReportKey, report.Lines, THBPrt31::kLastLine));
  // Run() is not called here, so the title it would be given is set by hand before the header
  // entries are made.
  report.Title = "기간별 운행현황";
  const auto header = report.HeaderEntries();
  const auto detail = report.DetailEntries();
  const auto footer = report.FooterEntries();
  // A marker is a dot followed by a letter. Dates such as 2024.05.01 have digits after their dots
  // and do not match.
  const std::regex marker(R"(\.[A-Za-z])");
  for (int i = 0; i <= THBPrt31::kLastLine; ++i) {
    std::string filled = report.Lines[i];
    // Every line goes through all three lists, so the test need not know which lines are header,
    // detail or footer. A marker is reported only if none of the three fills it.
    for (const auto* list : {&header, &detail, &footer}) filled = FillTemplate(filled, *list);
    EXPECT_FALSE(std::regex_search(filled, marker)) << "line " << i << ": " << filled;
  }
}
