// A customer's run history without windows: the customer's runs by number, the print's filters, the driver
// found only under the whole name, and the customer's run print with its layouts, sums and separators.
#include "customers/GuestRunHistory.h"
#include "customers/uHBPrt3C.h"

#include <gtest/gtest.h>

#include "print/TxPrtOn.h"
#include "base/openers.h"
#include "print/previewfile.h"
#include "base/text.h"
#include "dispatch/DispatchTables.h"
#include "support/DataFolderFixture.h"
#include "support/DriverBuilder.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

using namespace customers;
namespace fs = std::filesystem;

namespace {

// An empty run history and two registered drivers, one of whose names begins with the whole of the
// other's.
class GuestRuns : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
    OpenHBRunHistoryTable(dir.path(), kwh, false, false, "KWH.DBF");
    // This driver table is local and closes with SetUp; a test that needs the drivers opens its
    // own.
    xb::Table kwn;
    OpenHBDriverTable(dir.path(), kwn, false);
    for (auto [name, mobile] : {std::pair{"김철", "010-1111-1111"}, std::pair{"김철수", "010-2222-2222"}})
      DriverBuilder("", name).mobile(mobile).addTo(kwn);
  }
  // Appends one run and returns its record number, by which the tests recognise rows. The customer
  // number is stored exactly as given, without alignment, so callers write all ten digits. The
  // table is left standing on the new run.
  std::uint32_t add(const std::string& number, const std::string& date, const std::string& time,
                    std::int64_t fare = 0, std::int64_t due = 0, std::int64_t paid = 0,
                    const std::string& driver = "김철수") {
    kwh.append();
    kwh.setString("KWH01", number);
    kwh.setString("KWH04", date);
    kwh.setString("KWH05", time);
    kwh.setString("KWH06", "출발" + time);
    kwh.setString("KWH10", driver);
    kwh.setInt("KWH11", fare);
    kwh.setInt("KWH14", due);
    kwh.setInt("KWH17", paid);
    kwh.post();
    kwh.commit();
    return kwh.recNo();
  }
  // Collects the record numbers under the filter and order in force. It moves the table to its
  // end, so check the current position before calling it.
  std::vector<std::uint32_t> listed() {
    std::vector<std::uint32_t> rows;
    for (kwh.first(); !kwh.eof(); kwh.next()) rows.push_back(kwh.recNo());
    return rows;
  }
  xb::Table kwh;
};

TEST_F(GuestRuns, ListsOnlyTheNumbersRunsInDateOrder) {
  // The later run is added first, so record order and date order differ and the list can prove
  // which one it uses.
  const auto late = add("0000000001", "2024.05.15", "10:00");
  const auto early = add("0000000001", "2024.05.01", "08:00");
  // Two near misses: another ten-digit number, and one that is a zero short. Neither may be listed
  // under 0000000001.
  add("0000000010", "2024.05.02", "08:00");
  add("000000001", "2024.05.03", "08:00");
  ShowCustomerRuns(kwh, "0000000001");
  EXPECT_EQ(kwh.recNo(), late) << "the list starts on the latest run";
  EXPECT_EQ(listed(), (std::vector<std::uint32_t>{early, late}));
  ShowCustomerRuns(kwh, "0000000099");
  // Record number 0 means the table stands on no row, which is how an empty list shows itself.
  EXPECT_EQ(kwh.recNo(), 0u);
  EXPECT_EQ(GuestHistoryCaption(" 홍길동 "), " 운행이력 ( 홍길동 )");
}

TEST_F(GuestRuns, PrintFilterTakesTheRangeAndThisCustomerOnly) {
  const auto a = add("0000000001", "2024.05.15", "10:00");
  const auto b = add("0000000001", "2024.05.31", "10:00");
  add("0000000001", "2024.06.01", "10:00");
  add("0000000002", "2024.05.20", "10:00");
  // The first member of the range is its mode: 1 takes a single day, 2 a month, 3 a period with
  // both ends included. The other members stay empty unless their mode reads them. A period whose
  // start lies after its end lists nothing; the ends are not swapped.
  const struct {
    dispatch::RunRange range;
    std::vector<std::uint32_t> rows;
  } cases[] = {
      {{1, "2024.05.15", "", "", ""}, {a}},
      {{2, "", "2024.05", "", ""}, {a, b}},
      {{3, "", "", "2024.05.01", "2024.05.31"}, {a, b}},
      {{3, "", "", "2024.05.31", "2024.05.01"}, {}},
  };
  kwh.setIndexOrder("KWH04");
  for (const auto& c : cases) {
    kwh.setFilter(GuestRunPrintFilter("0000000001", c.range));
    EXPECT_EQ(listed(), c.rows) << c.range.mode;
  }
  // The number holds both kinds of quote and the date ends in a quote and a bracket. If either
  // closed its literal early, the rest would be read as part of the expression. The filter has to
  // stay valid and simply match no run.
  kwh.setFilter(GuestRunPrintFilter("0\"1'", {1, "2024.05.15\")", "", "", ""}));
  EXPECT_TRUE(listed().empty()) << "a typed quote stays inside its literal";
}

TEST_F(GuestRuns, DriverIsFoundOnlyUnderTheWholeName) {
  xb::Table kwn;
  OpenHBDriverTable(dir.path(), kwn, false);
  // Both names are looked up because a search by leading characters could stop at the wrong one:
  // "김철" is also the beginning of "김철수".
  EXPECT_EQ(DriverMobile(kwn, "김철수"), "010-2222-2222");
  EXPECT_EQ(DriverMobile(kwn, "김철"), "010-1111-1111");
  // A part of a name gives an empty number, and so does an empty name, which must not fall on
  // whichever driver comes first.
  EXPECT_EQ(DriverMobile(kwn, "김"), "");
  EXPECT_EQ(DriverMobile(kwn, ""), "");

  add("0000000001", "2024.05.01", "08:00", 0, 0, 0, "김철수");
  // The request is made for the run the table stands on, here the one just added. That is why the
  // second add below is enough to change the driver.
  TxSMS request = RunDriverSmsRequest(kwh, dir.path());
  EXPECT_EQ(request.mode, "P");
  EXPECT_EQ(TrimBlanks(request.recipient1.name), "김철수");
  EXPECT_EQ(request.recipient1.phone, "010-2222-2222");
  // No driver 박영희 is registered. The request still carries the name from the run, so only the
  // telephone is missing.
  add("0000000001", "2024.05.02", "08:00", 0, 0, 0, "박영희");
  request = RunDriverSmsRequest(kwh, dir.path());
  EXPECT_EQ(TrimBlanks(request.recipient1.name), "박영희");
  EXPECT_EQ(request.recipient1.phone, "") << "a driver no longer registered gets a request without telephone";
}

TEST_F(GuestRuns, LayoutSettingChoosesTheTemplateAndItsLines) {
  // Nothing has been stored yet in this folder, so "1" is the default.
  EXPECT_EQ(dispatch::ReadPrintForm(kGuestFormKey), "1");
  dispatch::WritePrintForm("2", kGuestFormKey);
  EXPECT_EQ(dispatch::ReadPrintForm(kGuestFormKey), "2");
  // The layout is stored under its key. Reading without a key goes to a different setting, which
  // still has its default after the write above.
  EXPECT_EQ(dispatch::ReadPrintForm(), "1") << "the driver's layout is a setting of its own";
  EXPECT_EQ(dispatch::PrintFormFile("2", "C"), "HBPRT#C2.TXT");
  // Without a layout number there is no file name at all, instead of a name with a gap in it.
  EXPECT_EQ(dispatch::PrintFormFile("", "C"), "");
  EXPECT_EQ(GuestLinePlanOf("2").separator, 10);
  EXPECT_EQ(GuestLinePlanOf("1").separator, GuestLinePlanOf("1").headLast);
  EXPECT_EQ(GuestLinePlanOf("3").run, 12);
}

// Adds the three shipped layouts and a print setup that needs no window. Each test prints through
// printed() and checks the lines read back from the preview.
class GuestRunPrint : public GuestRuns {
protected:
  void SetUp() override {
    GuestRuns::SetUp();
    fs::create_directories(dir / "sys");
    for (const char* f : {"HBPRT#C1.TXT", "HBPRT#C2.TXT", "HBPRT#C3.TXT"})
      fs::copy_file(SourceTree() / "data/sys" / f, dir / "sys" / f);
    // Answers the setup dialog in code: output to the preview, from the first page. The fixed page
    // measures keep page breaks the same on any machine.
    previousDialog = SetPrintSetupDialog([](TxPrtOn& p, const std::string&) {
      p.Target = "SCR";
      p.RangeChoice = "처음부터";
      p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
    });
  }
  // The dialog is a setting outside the fixture, so it has to be put back for the tests that
  // follow.
  void TearDown() override { SetPrintSetupDialog(previousDialog); }
  // Stores the layout, limits the runs to customer 0000000001 in May 2024, prints them and returns
  // the lines of all preview pages in one list. Runs of other customers or months may be in the
  // table; the filter keeps them out.
  std::vector<std::string> printed(const std::string& form) {
    dispatch::WritePrintForm(form, kGuestFormKey);
    kwh.setIndexOrder("KWH04");
    kwh.setFilter(GuestRunPrintFilter("0000000001", {2, "", "2024.05", "", ""}));
    kwh.first();
    THBPrt3C report;
    report.Runs = &kwh;
    report.CustomerNo = "0000000001";
    // The markers are built from untidy input: blanks around the name are trimmed and the
    // telephone numbers lose theirs, giving "홍길동 ( 0000000001 )" and "021234567 / 01099998888".
    report.NameText = THBPrt3C::NameMarker(" 홍길동 ", "0000000001");
    report.TeleText = THBPrt3C::TeleMarker("02 123 4567", "010 9999 8888");
    report.DataFolder = dir.path();
    report.Run(kGuestRunPrintTitle);
    std::vector<std::string> all;
    preview::Reader reader;
    // A preview that cannot be opened gives an empty list, which the test of the unknown layout
    // relies on.
    if (!reader.open(preview::OutputFilePath())) return all;
    for (int n = 1; n <= reader.pages(); ++n)
      for (auto& line : reader.pageLines(n)) all.push_back(line);
    return all;
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }
  PrintSetupDialog previousDialog;
};

TEST_F(GuestRunPrint, EveryLayoutFillsItsMarkersAndTheDriversWholeNameMobile) {
  // The first run has an amount in KWH14 and none in KWH17; the second has both. The third belongs
  // to another customer, and its fare of 999,000 is a figure that occurs nowhere else.
  add("0000000001", "2024.05.01", "08:00", 100000, 70000, 0, "김철수");
  add("0000000001", "2024.05.02", "08:00", 200000, 90000, 150000, "김철");
  add("0000000002", "2024.05.03", "08:00", 999000);
  for (const char* form : {"1", "2", "3"}) {
    const std::string out = joined(printed(form));
    EXPECT_NE(out.find("고객별 접수현황"), std::string::npos) << form;
    EXPECT_NE(out.find("홍길동 ( 0000000001 )"), std::string::npos) << form;
    EXPECT_NE(out.find("021234567 / 01099998888"), std::string::npos) << form;
    EXPECT_EQ(out.find("999,000"), std::string::npos) << form << ": another customer's run";
    for (const char* marker : {".KWH", ".SUM", ".SEQ", ".NAME", ".TELE", ".TITLE"})
      EXPECT_EQ(out.find(marker), std::string::npos) << form << " " << marker << "\n" << out;
  }

  THBPrt3C sums;
  sums.Runs = &kwh;
  xb::Table kwn;
  kwh.setFilter(GuestRunPrintFilter("0000000001", {2, "", "2024.05", "", ""}));
  kwh.first();
  // Looks up an entry by its marker. A missing marker returns "?", so it cannot be mistaken for an
  // entry that is there with a blank value.
  auto value = [](const std::vector<TemplateEntry>& e, const std::string& name) {
    for (const auto& x : e)
      if (x.name == name) return TrimBlanks(x.value);
    return std::string("?");
  };
  // The entries describe the run the table stands on, so next() must come between the two calls,
  // and the footer is asked for after both.
  const auto first = sums.DetailEntries();
  kwh.next();
  const auto second = sums.DetailEntries();
  EXPECT_EQ(value(first, ".KWH14"), "70,000");
  EXPECT_EQ(value(first, ".KWH17"), "");
  // The second run stores 90000 in KWH14, but prints it blank because KWH17 holds 150000.
  EXPECT_EQ(value(second, ".KWH14"), "");
  EXPECT_EQ(value(second, ".KWH17"), "150,000");
  const auto foot = sums.FooterEntries();
  EXPECT_EQ(value(foot, ".SUM11"), "300,000");
  // The total follows what is printed: 70,000 and not 160,000, since the 90,000 of the second run
  // was left blank. The fares add up in full, 100,000 + 200,000.
  EXPECT_EQ(value(foot, ".SUM14"), "70,000");
  EXPECT_EQ(value(foot, ".SUM17"), "150,000");
  EXPECT_EQ(value(foot, ".SUMNO"), "2");
}

TEST_F(GuestRunPrint, SeparatorStandsBetweenRunsAndTotalsAfterTheLast) {
  add("0000000001", "2024.05.01", "08:00", 100000, 70000, 0, "김철수");
  add("0000000001", "2024.05.02", "08:00", 200000, 90000, 0, "김철");
  const auto lines = printed("2");
  // The separator is recognised by its exact length of 148 dashes once the blanks around it are
  // trimmed; other rules in the layout do not count.
  const std::string dashes(148, '-');
  std::vector<std::size_t> runs, separators;
  std::size_t total = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("2024.05.0") != std::string::npos) runs.push_back(i);
    if (TrimBlanks(lines[i]) == dashes) separators.push_back(i);
    // If no total line is found this stays 0, and the comparison with the second run's position
    // below fails.
    if (lines[i].find("합계") != std::string::npos) total = i;
  }
  ASSERT_EQ(runs.size(), 2u) << joined(lines);
  // Two runs need one separator. A second one would stand before the first run or after the last.
  ASSERT_EQ(separators.size(), 1u) << "none before the page's first run\n" << joined(lines);
  // Run, separator and run must follow each other directly, without a blank line in between.
  EXPECT_EQ(separators[0], runs[0] + 1);
  EXPECT_EQ(runs[1], separators[0] + 1);
  EXPECT_GT(total, runs[1]);
  EXPECT_NE(lines[runs[0]].find("010-2222-2222"), std::string::npos) << "김철수's mobile, not 김철's";
  EXPECT_NE(lines[runs[1]].find("010-1111-1111"), std::string::npos);
}

TEST_F(GuestRunPrint, UnknownLayoutPrintsNothingAfterTheMessage) {
  add("0000000001", "2024.05.01", "08:00", 100000);
  // A preview left by an earlier print would be read back as the result of this one, so it is
  // removed first.
  fs::remove(preview::OutputFilePath());
  EXPECT_TRUE(printed("7").empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("HBPRT#C7.TXT"), std::string::npos);
}

}  // namespace
