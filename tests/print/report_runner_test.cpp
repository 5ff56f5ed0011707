// The report runners over a small table, with a scripted set-up dialog and status window: the order of the
// events, page breaks by the reserved lines, copies, ranges, cancel, and the outputs each target leaves.
#include "print/TxDBReport.h"
#include "print/previewfile.h"
#include "base/schema.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Answers the set-up dialog with the given targets in turn, on a page of 60 body lines.
struct ScriptedDialog {
  // The default argument lets the fixture hold a dialog before a test scripts one, and the
  // constructor is not explicit so that setDialog({{"SCR"}}) can build one from a braced list.
  ScriptedDialog(std::vector<std::string> answers = {}) : targets(std::move(answers)) {}
  std::vector<std::string> targets;
  std::string range = "처음부터";
  int copies = 1;
  std::shared_ptr<PrintSurface> surface;
  int shown = 0;
  void operator()(TxPrtOn& p, const std::string&) {
    // Once the list is used up the answer is "EXIT", so a script of just {"SCR"} still ends a
    // report that shows the dialog again.
    p.Target = shown < static_cast<int>(targets.size()) ? targets[shown] : "EXIT";
    ++shown;
    p.RangeChoice = range;
    p.Copies = copies;
    p.TextFileName = textFile;
    p.LoopMenu = "Y";
    p.PageHeightPx = p.PageWidthPx = 1000;
    p.LinesPerPage = p.CharsPerLine = 100;
    p.BodyEndLine = 60;
    p.Surface = surface;
  }
  std::string textFile;
};

class CancelAfter : public PrintStatus {
public:
  explicit CancelAfter(int n) : left_(n) {}
  void ShowStatus(const std::string&) override { --left_; }
  // With n = 3, three status messages bring left_ to 0 and the run goes on; the fourth makes it -1
  // and cancels.
  bool Cancelled() const override { return left_ < 0; }

private:
  int left_;
};

class ReportRunner : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    const std::string path = (dir / "T.DBF").string();
    xb::Table::create(path, schema::parseFields("NAME C10"));
    table.open(path);
  }
  void addRows(int n) {
    for (int i = 1; i <= n; ++i) {
      table.append();
      table.setString("NAME", "R" + std::to_string(i));
      table.post();
    }
    // The rows are appended one after another, so the cursor goes back to R1 before a report
    // starts from it.
    table.first();
  }
  // A report whose detail prints its record's name on the next line and logs every event.
  void wire(TxDBReport& r) {
    r.Title = "t";
    r.ReportKey = "TEST";
    // The report and the handlers share this one table and its cursor: OnDetail reads whichever
    // record the report stands on.
    r.Table = &table;
    r.OnBegin = [&] { log.push_back("begin"); };
    r.OnHeader = [&] {
      log.push_back("header");
      r.Printer->PrintText(1, 1, "H");
    };
    r.OnDetail = [&] {
      // Record names start with a capital "R" and the other events are lower-case words, so a test
      // can pick the details out of the log.
      const std::string name = table.getString("NAME");
      log.push_back(name);
      r.Printer->PrintText(r.Printer->GetLine() + 1, 1, name);
    };
    r.OnFooter = [&] { log.push_back("footer"); };
  }
  void setDialog(ScriptedDialog d) {
    // The installed callback goes through this member, so a test can read dialog.shown after the
    // run; a new script also starts counting from 0 again.
    dialog = std::move(d);
    previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string& k) { dialog(p, k); });
  }
  void TearDown() override { SetPrintSetupDialog(previousDialog); }

  xb::Table table;
  std::vector<std::string> log;
  ScriptedDialog dialog;
  PrintSetupDialog previousDialog;
};

}  // namespace

TEST_F(ReportRunner, EmptyTablePrintsBeginHeaderAndClosingOnly) {
  addRows(0);
  setDialog({{"SCR"}});
  TxDBReport r;
  wire(r);
  r.Run();
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "header", "footer"}));
}

TEST_F(ReportRunner, ReservedLinesDecideWhetherTheNextRecordStillFits) {
  // Header on line 1; record k on line k + 1. With BodyEndLine 60 and 10 reserved, record 50 lands on line
  // 51: the next record goes to a new page after the footer.
  addRows(52);
  setDialog({{"SCR"}});
  TxDBReport r;
  wire(r);
  r.ReservedLines = 10;
  r.Run();
  const auto at = std::find(log.begin(), log.end(), "R50");
  ASSERT_NE(at, log.end());
  // Five entries are compared, which leaves out the closing footer after R52. The 52 rows
  // guarantee that the range at + 5 stays inside the log.
  EXPECT_EQ(std::vector<std::string>(at, at + 5), (std::vector<std::string>{"R50", "footer", "header", "R51", "R52"}));
  preview::Reader reader;
  ASSERT_TRUE(reader.open(preview::OutputFilePath()));
  EXPECT_EQ(reader.pages(), 2);
  // The footer handler only logs, so the page holds the header and its two records and no footer
  // text.
  EXPECT_EQ(reader.pageLines(2), (std::vector<std::string>{"H", "R51", "R52"}));
}

TEST_F(ReportRunner, RangesAndCopies) {
  const struct {
    std::string range;
    std::string target;
    int copies;
    std::vector<std::string> details;
  } cases[] = {
      {"처음부터", "SCR", 1, {"R1", "R2", "R3"}},
      {"현재이하", "SCR", 1, {"R2", "R3"}},
      {"현재위치", "SCR", 1, {"R2"}},  // the current record only
      {"처음부터", "SCR", 2, {"R1", "R2", "R3", "R1", "R2", "R3"}},
      {"처음부터", "EXC", 2, {"R1", "R2", "R3"}},  // the spreadsheet takes each row once
  };
  addRows(3);
  for (const auto& c : cases) {
    // A run moves the shared cursor, so it is set again for every case; otherwise the ranges that
    // depend on the current record would start wherever the last case ended.
    table.first();
    table.next();  // the user stands on R2
    log.clear();
    ScriptedDialog d{{c.target}};
    d.range = c.range;
    d.copies = c.copies;
    setDialog(d);
    TxDBReport r;
    wire(r);
    r.Run();
    std::vector<std::string> details;
    for (const auto& e : log)
      if (e.starts_with("R")) details.push_back(e);
    EXPECT_EQ(details, c.details) << c.range << " " << c.target << " x" << c.copies;
  }
}

TEST_F(ReportRunner, DialogLoopsUntilExitAndTextFileIsNamed) {
  addRows(1);
  ScriptedDialog d{{"LOOP", "TXT", "EXIT"}};
  d.textFile = (dir / "out.txt").string();
  setDialog(d);
  TxDBReport r;
  wire(r);
  r.Run();
  // All three answers are used, yet only "TXT" leaves a message: "LOOP" just brings the dialog
  // back and "EXIT" ends the run.
  EXPECT_EQ(dialog.shown, 3);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], TextFileDoneMessage(d.textFile));
  EXPECT_TRUE(fs::exists(dir / "out.txt"));
}

TEST_F(ReportRunner, CancelStopsAtTheNextRecordAndThePreviewStillOpens) {
  addRows(10);
  setDialog({{"SCR"}});
  auto previousStatus = SetPrintStatusFactory([](const std::string&) { return std::make_unique<CancelAfter>(3); });
  int previewPages = 0;
  // The viewer writes to a local variable by reference, so the previous viewer has to be back in
  // place before this test returns.
  auto previousViewer = SetPreviewViewer([&](const fs::path&, int pages, int) { previewPages = pages; });
  TxDBReport r;
  wire(r);
  r.Run();
  SetPrintStatusFactory(previousStatus);
  SetPreviewViewer(previousViewer);
  // The log ends at R3 with no footer: a cancelled run does not fire the closing event.
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "header", "R1", "R2", "R3"}));
  EXPECT_EQ(previewPages, 1);
  preview::Reader reader;
  ASSERT_TRUE(reader.open(preview::OutputFilePath()));
  EXPECT_EQ(reader.pageLines(1), (std::vector<std::string>{"H", "R1", "R2", "R3"}));
}

namespace {
class RefusingSurface : public PrintSurface {
public:
  bool beginJob(const std::string&) override { return false; }
  // New pages and drawn texts share one counter, so a zero shows that neither reached the surface
  // after beginJob refused.
  void newPage() override { ++drawn; }
  void endJob() override {}
  PrintFont font() const override { return {}; }
  void setFont(const PrintFont&) override {}
  void drawText(int, int, const std::string&) override { ++drawn; }
  int drawn = 0;
};
}  // namespace

TEST_F(ReportRunner, DocumentReportStopsWhenThePrinterCannotBegin) {
  addRows(3);
  // The test keeps its own share of the surface, so the counter can still be read once the report
  // is done with it.
  auto surface = std::make_shared<RefusingSurface>();
  ScriptedDialog d{{"PRT"}};
  d.surface = surface;
  setDialog(d);
  TxDBReport2 r;
  r.ReportKey = "DOC";
  r.DataSet = &table;
  int printed = 0;
  r.OnPrint = [&] { ++printed; };
  r.Run();
  // The refusal has to stop the run before the first document: OnPrint is not called even once,
  // and the user gets a single message.
  EXPECT_EQ(printed, 0);
  EXPECT_EQ(surface->drawn, 0);
  EXPECT_EQ(messages, (std::vector<std::string>{kPrinterUnavailable}));
}

TEST_F(ReportRunner, DocumentReportPrintsEachDocumentOnItsOwnPagePerCopy) {
  addRows(3);
  ScriptedDialog d{{"SCR"}};
  d.copies = 2;
  setDialog(d);
  TxDBReport2 r;
  r.ReportKey = "DOC";
  r.DataSet = &table;
  r.OnPrint = [&] { r.Printer->PrintText(1, 1, table.getString("NAME")); };
  r.Run();
  preview::Reader reader;
  ASSERT_TRUE(reader.open(preview::OutputFilePath()));
  ASSERT_EQ(reader.pages(), 6);
  // Three records in two copies give six pages, with the copies one after the other: page 3 is (3
  // - 1) % 3 + 1 = R3, and page 4 is (4 - 1) % 3 + 1 = R1 again.
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(reader.pageLines(n), (std::vector<std::string>{"R" + std::to_string((n - 1) % 3 + 1)}));
}
