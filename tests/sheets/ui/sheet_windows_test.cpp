// The spreadsheet windows offscreen: the export's preview, remembered choices, row cap, overwrite question and
// report buffer; the import's policy window, counts and "init" while another process holds the table; the
// phrase-list import; and the installation that enables the report, change-log and phrase-list entries.
#include "print/TxPrtOn.h"
#include "base/ui/DesktopFiles.h"
#include "base/handover.h"
#include "phrases/phrases.h"
#include "print/previewfile.h"
#include "sheets/sheetentry.h"
#include "sheets/sheetexport.h"
#include "sheets/sheetimport.h"
#include "base/text.h"
#include "sheets/ui/SheetRowsModel.h"
#include "sheets/ui/SheetWindows.h"
#include "sheets/ui/TFormDBF2Excel.h"
#include "sheets/ui/TFormExcel2DBF.h"
#include "sheets/ui/TFormExcel2Stat.h"
#include "base/ui/uQMEvent.h"
#include "phrases/ui/uQMTableData.h"
#include "phrases/ui/uQMTableImport.h"
#include "support/SheetXml.h"
#include "support/ChildProcess.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/SheetImportSteps.h"
#include "xbase/Table.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QStandardItem>
#include <unistd.h>

namespace fs = std::filesystem;
using sheet::Row;

namespace {

// The table has three text fields, and its export goes to DOC/drivers.xlsx under the test's data
// folder. Message texts collect in messages, and answerYes decides how questions are answered.
class SheetWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    // The base set-up goes first, before the table is created in the data folder.
    DataFolderFixture::SetUp();
    kwn = (dir.path() / "KWN.DBF").string();
    xb::Table::create(kwn, {{"KWN01", 'C', 10}, {"KWN03", 'C', 20}, {"KWN06", 'C', 14}});
  }
  // Opens the table exclusively, so it has to run before a test opens its own handle on it. The
  // handle closes on return.
  void fill(int n, const std::function<std::string(int)>& name) {
    xb::Table t;
    t.open(kwn, xb::OpenMode::Exclusive);
    for (int i = 1; i <= n; ++i) {
      t.append();
      t.setString("KWN01", std::to_string(i));
      t.setString("KWN03", name(i));
      // The last four digits stay between 1000 and 9999 however many records are made: record
      // 70000 gives 1000 + 70000 % 9000 = 8000.
      t.setString("KWN06", "010-0000-" + std::to_string(1000 + i % 9000));
      t.post();
    }
  }
  void exportForm(TFormDBF2Excel& f, xb::Table& t) {
    // The form keeps a plain pointer, so the table must outlive it; the tests declare the table
    // first.
    f.SourceTable = &t;
    f.SettingsKey = "KWN.DBF";
    f.ColumnList = columns;
    f.OutputFileName = out.string();
    // Records the file instead of starting a program.
    f.setFileOpener([this](const QString& file) { opened.push_back(file); });
  }
  Row previewRow(const TFormDBF2Excel& f, std::size_t r) { return f.preview()->rows().at(r); }
  bool shows(const std::string& text) const {
    return std::find(messages.begin(), messages.end(), text) != messages.end();
  }

  std::string kwn;
  fs::path out = dir.path() / "DOC" / "drivers.xlsx";
  // The blanks around the second caption are deliberate: the choosers, the title row and the
  // remembered choice must all show it trimmed.
  std::vector<sheet::TableColumn> columns{{"KWN01", "번호"}, {"KWN03", " 성명 "}, {"KWN06", "휴대폰"}};
  std::vector<QString> opened;
};

}  // namespace

TEST_F(SheetWindows, ExportShowsThePreviewWritesTheFileAndRemembersTheChoice) {
  fill(3, [](int i) { return i == 2 ? "=1+1" : "기사" + std::to_string(i); });
  xb::Table t;
  t.open(kwn);
  {
    TFormDBF2Excel f;
    exportForm(f, t);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral(" 엑셀(Excel)로 저장하기"));
    EXPECT_EQ(f.messageLine()->text(), QStringLiteral("해당자료가 3개 존재합니다"));
    // Index 39 is the fortieth chooser. Each one offers the same list, so a column can go to any
    // place.
    ASSERT_EQ(f.pick(39)->count(), 4);  // an empty entry and the three captions
    EXPECT_EQ(f.pick(1)->itemText(2), QStringLiteral("성명"));
    f.pick(0)->setCurrentIndex(2);  // A = 성명
    f.pick(1)->setCurrentIndex(1);  // B = 번호
    // F6 is the key for saving. It writes the file and fills the preview in one go.
    QTest::keyClick(&f, Qt::Key_F6);
    ASSERT_EQ(f.preview()->rowCount(), 4);
    EXPECT_EQ(previewRow(f, 0), (Row{"성명", "번호"}));
    // Preview row 0 is the titles, so row 2 is the second record. Its name must remain text
    // although it looks like a formula.
    EXPECT_EQ(previewRow(f, 2), (Row{"=1+1", "2"}));
    EXPECT_EQ(f.savedLocation()->text().toStdString(), out.string());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "작업을 정상적으로 완료하였습니다.\r\r" + out.string() + " 엑셀파일을 지금 열어보겠습니끼 ?");
    EXPECT_TRUE(opened.empty());  // answered no
    // What the file gives back must equal the preview, cell for cell.
    EXPECT_EQ(sheet::readSheet(out), f.preview()->rows());
    EXPECT_EQ(t.recNo(), 1u);
    // Changed after saving and before closing: the window opened next must show the state at
    // closing, A still chosen and B empty.
    f.pick(1)->setCurrentIndex(0);
    QTest::keyClick(&f, Qt::Key_Escape);
  }
  // The choice comes back at the next opening; with no column chosen, every column goes in list order.
  TFormDBF2Excel again;
  exportForm(again, t);
  again.show();
  EXPECT_EQ(again.pick(0)->currentText(), QStringLiteral("성명"));
  EXPECT_EQ(again.pick(1)->currentText(), QString());
  again.pick(0)->setCurrentIndex(0);
  answerYes = true;  // overwrite, then open the file
  ASSERT_TRUE(again.save());
  EXPECT_EQ(previewRow(again, 0), (Row{"번호", "성명", "휴대폰"}));
  EXPECT_EQ(previewRow(again, 3), (Row{"3", "기사3", "010-0000-1003"}));
  // The first export left the file there, so this save has to ask before replacing it.
  EXPECT_TRUE(shows("파일 " + out.string() + " 이미 존재합니다. 덮어쓰시겠습니까  ?"));
  // One entry: the first export was answered with no, the second with yes.
  EXPECT_EQ(opened, std::vector<QString>{QString::fromStdString(out.string())});
}

// "예" on a desk with no spreadsheet program: the window says that nothing opens an XLSX file and names the
// file, instead of doing nothing.
TEST_F(SheetWindows, YesWithoutASpreadsheetProgramSaysSoNamingTheFile) {
  fill(2, [](int i) { return "기사" + std::to_string(i); });
  xb::Table t;
  t.open(kwn);
  TFormDBF2Excel f;
  f.SourceTable = &t;
  f.SettingsKey = "KWN.DBF";
  f.ColumnList = columns;
  f.OutputFileName = out.string();
  std::vector<fs::path> asked;
  // No opener is set on the form itself, so the request goes to the desktop's. Returning false
  // reports that no program took the file.
  const DesktopFileOpener desktop = SetDesktopFileOpener([&](const fs::path& file) {
    asked.push_back(file);
    return false;
  });
  f.show();
  answerYes = true;
  const bool saved = f.save();
  // The earlier opener is put back before the first ASSERT. A failing ASSERT returns at once and
  // would leave a function installed that refers to this test's local variables.
  SetDesktopFileOpener(desktop);
  ASSERT_TRUE(saved);
  EXPECT_EQ(asked, std::vector<fs::path>{out});
  // The question whether to open the file comes first, the notice that nothing can open it second.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], NoViewerMessage(out.string()));
  EXPECT_NE(messages[1].find("XLSX 파일을 열 수 있는 프로그램이 없습니다."), std::string::npos);
  EXPECT_NE(messages[1].find(out.string()), std::string::npos);
}

// A table's number fields go out as number cells, which a spreadsheet totals (a cash book's amounts); its text
// fields stay text to the byte, figures in words ("15억") and leading zeros ("007") included.
TEST_F(SheetWindows, NumberFieldsGoOutAsNumberCellsAndTextFieldsAsTyped) {
  const std::string cash = (dir.path() / "CASH.DBF").string();
  xb::Table::create(cash, {{"QMB02", 'C', 26}, {"QMB11", 'N', 9}, {"QMC12", 'C', 18}});
  {
    // The exclusive handle lives in its own block, so the table is closed again before it is
    // opened for the export.
    xb::Table t;
    t.open(cash, xb::OpenMode::Exclusive);
    t.append();
    t.setString("QMB02", "운송수입");
    t.setInt(t.fieldIndex("QMB11"), 1550000);
    t.setString("QMC12", "15억");
    t.post();
    t.append();
    // The third field of this record is not set, and its empty cell at the end of the row is
    // absent when the file is read back.
    t.setString("QMB02", "007");
    t.setInt(t.fieldIndex("QMB11"), -30000);
    t.post();
  }
  xb::Table t;
  t.open(cash);
  TFormDBF2Excel f;
  f.SourceTable = &t;
  f.SettingsKey = "CASH.DBF";
  f.ColumnList = {{"QMB02", "적요"}, {"QMB11", "수입"}, {"QMC12", "년매출액"}};
  f.OutputFileName = out.string();
  f.setFileOpener([](const QString&) {});
  ASSERT_TRUE(f.save());
  EXPECT_EQ(sheet::readSheet(out), (std::vector<Row>{{"적요", "수입", "년매출액"}, {"운송수입", "1550000", "15억"}, {"007", "-30000"}}));
  // readSheet returns text for both kinds of cell, so only the sheet's XML can show whether a
  // number was written as one.
  const std::string xml = sheetXml(out);
  for (const auto& [ref, value] : {std::pair{"B2", "1550000"}, std::pair{"B3", "-30000"}}) {
    const std::string cell = cellXml(xml, ref);
    EXPECT_NE(cell.find(std::string("<v>") + value + "</v>"), std::string::npos) << cell;
    // A cell without a t attribute is a number by the format's default, which is what lets a
    // spreadsheet add it up.
    EXPECT_EQ(cell.find("t=\""), std::string::npos) << cell;
  }
  // The title B1 over the number column is text too: the field type applies to the records only.
  for (const char* text : {"A2", "A3", "C2", "B1"}) EXPECT_NE(cellXml(xml, text).find("t=\""), std::string::npos) << text;
}

TEST_F(SheetWindows, OverwriteRefusedLeavesTheFileAndAFailedWriteSaysSo) {
  fill(2, [](int i) { return "기사" + std::to_string(i); });
  xb::Table t;
  t.open(kwn);
  fs::create_directories(out.parent_path());
  { std::ofstream(out) << "old"; }
  TFormDBF2Excel f;
  exportForm(f, t);
  // The question is answered with no, so save reports failure and ends there, without a second
  // message.
  EXPECT_FALSE(f.save());
  EXPECT_EQ(messages, (std::vector<std::string>{"파일 " + out.string() + " 이미 존재합니다. 덮어쓰시겠습니까  ?"}));
  // The three bytes of "old" show that the file was not touched before the answer.
  EXPECT_EQ(fs::file_size(out), 3u);

  // A folder where the file should go: the writer cannot put it in place.
  messages.clear();
  TFormDBF2Excel g;
  exportForm(g, t);
  g.OutputFileName = (dir.path() / "DOC" / "a-folder.xlsx").string();
  // The folder bears the export's own file name, so the name counts as existing and the overwrite
  // question comes up here as well.
  fs::create_directories(g.OutputFileName);
  answerYes = true;
  EXPECT_FALSE(g.save());
  // After the overwrite question, the failure names the file and what stands in its way.
  ASSERT_EQ(messages.size(), 2u);
  const std::string& failed = messages.back();
  EXPECT_TRUE(failed.starts_with(std::string(sheet::kSaveFailed))) << failed;
  EXPECT_NE(failed.find(g.OutputFileName), std::string::npos) << failed;
  EXPECT_NE(failed.find("같은 이름의 폴더가 있습니다"), std::string::npos) << failed;
}

TEST_F(SheetWindows, SeventyThousandRecordsExportWithoutWarningAndALoweredCapWarns) {
  // More than the 65,536 rows an .xls sheet can hold, so a limit taken from that format would
  // show.
  fill(70000, [](int i) { return "기사" + std::to_string(i); });
  xb::Table t;
  t.open(kwn);
  TFormDBF2Excel f;
  exportForm(f, t);
  ASSERT_TRUE(f.save());
  // 70000 records and the title row.
  EXPECT_EQ(f.preview()->rowCount(), 70001);
  EXPECT_EQ(previewRow(f, 70000), (Row{"70000", "기사70000", "010-0000-8000"}));
  ASSERT_EQ(messages.size(), 1u);  // only the success question
  EXPECT_EQ(sheet::readSheet(out).size(), 70001u);

  messages.clear();
  TFormDBF2Excel capped;
  exportForm(capped, t);
  capped.setRowCap(5);
  // The first export already made the file, so the second needs a yes to replace it.
  answerYes = true;
  capped.setFileOpener([](const QString&) {});
  ASSERT_TRUE(capped.save());
  EXPECT_EQ(capped.preview()->rowCount(), 6);
  // The warning must come before the other messages, while the user can still decline. It names
  // the lowered cap, and the preview holds those 5 records and the title.
  EXPECT_EQ(messages.front(), "엑셀로 저장가능한 자료갯수는 5개 입니다.\r\n나머지 자료는 엑셀로 저장되지 않으니 주의 바랍니다.");
}

TEST_F(SheetWindows, ReportBufferAndScreenGridSources) {
  const fs::path buffer = dir.path() / "DOC" / "VELDOR.TXT";
  fs::create_directories(buffer.parent_path());
  {
    // Opening and closing without a row leaves a buffer file that exists but is empty. The window
    // must tell this when it is shown and offer no saving.
    preview::Writer w;
    w.open(buffer);
    w.close();
  }
  TFormDBF2Excel empty;
  empty.SourceMode = "SDF";
  empty.BufferFileName = buffer.string();
  empty.show();
  EXPECT_EQ(empty.messageLine()->text().toStdString(), sheet::kEmptyBuffer);
  EXPECT_FALSE(empty.buttonSave()->isEnabled());
  EXPECT_FALSE(empty.save());

  {
    preview::Writer w;
    w.open(buffer);
    // The first row of a buffer supplies the captions, which is why three rows make two records in
    // the message.
    w.writeRow({"순번", "시각", "기사님"});
    w.writeRow({"1", "12:30", "홍길동"});
    w.writeRow({"2", "09:05", "김철수"});
    w.close();
  }
  TFormDBF2Excel report;
  report.SourceMode = "SDF";
  report.SettingsKey = "HBPRT#01.2";
  report.BufferFileName = buffer.string();
  report.OutputFileName = out.string();
  report.show();
  // The record count does not appear when the window opens; it is shown once the buffer has been
  // saved.
  EXPECT_EQ(report.messageLine()->text(), QString());
  report.pick(0)->setCurrentText(QStringLiteral("기사님"));
  report.pick(1)->setCurrentText(QStringLiteral("시각"));
  ASSERT_TRUE(report.save());
  EXPECT_EQ(report.messageLine()->text(), QStringLiteral("해당자료가 2개 존재합니다"));
  // Times come back with quotation marks around them, as "12:30", while names go out unchanged.
  EXPECT_EQ(sheet::readSheet(out), (std::vector<Row>{{"기사님", "시각"}, {"홍길동", "\"12:30\""}, {"김철수", "\"09:05\""}}));
  report.close();
  // The choice was made under HBPRT#01.2 and is found under HBPRT#01: the part from the dot on is
  // not in the key, so variants of one report share their columns. Closing the window is what
  // stores it.
  EXPECT_EQ(sheet::loadPicks("HBPRT#01")[0], "기사님");

  // The captions and cells have stray blanks that must be trimmed, and the last cell has no item
  // at all, which has to come out as an empty string. "1,000" is kept as shown.
  QStandardItemModel grid(2, 2);
  grid.setHorizontalHeaderLabels({QStringLiteral("이름 "), QStringLiteral("금액")});
  grid.setItem(0, 0, new QStandardItem(QStringLiteral(" 가")));
  grid.setItem(0, 1, new QStandardItem(QStringLiteral("1,000")));
  grid.setItem(1, 0, new QStandardItem(QStringLiteral("나")));
  TFormDBF2Excel screen;
  screen.SourceMode = "ADV";
  screen.SourceGrid = &grid;
  screen.OutputFileName = (dir.path() / "DOC" / "grid.xlsx").string();
  screen.show();
  EXPECT_EQ(screen.messageLine()->text(), QStringLiteral("해당자료가 2개 존재합니다"));
  ASSERT_TRUE(screen.save());
  EXPECT_EQ(screen.preview()->rows(), (std::vector<Row>{{"이름", "금액"}, {"가", "1,000"}, {"나", ""}}));
}

namespace {

// Ten data rows under a title row: rows 3 and 7 have no key, keys 1, 2 and 5 are stored already.
class SheetImportWindow : public SheetWindows {
protected:
  void SetUp() override {
    // The base creates the table that fill opens, so it has to run first.
    SheetWindows::SetUp();
    fill(5, [](int i) { return "기존" + std::to_string(i); });
    std::vector<Row> rows{{"번호", "성명"}};
    for (int i = 1; i <= 10; ++i)
      rows.push_back({i == 3 || i == 7 ? "" : std::to_string(i <= 2 || i == 5 ? i : 100 + i), "새" + std::to_string(i)});
    sheet::writeXlsx(file, rows);
  }
  // The register's row handler: "E" for a blank key, "D" for a stored key unless overwriting.
  sheet::RowHandler handler(xb::Table& t) {
    // The handler holds a reference to the table, so the table must outlive the form it is given
    // to.
    return [&t](std::string_view policy, const sheet::RowCells& cells) -> std::string {
      if (TrimBlanks(cells[0]).empty()) return "E";
      // The search below moves through the table, so the position is noted first and restored when
      // the row is answered as stored.
      const std::uint32_t mark = t.recNo();
      bool stored = false;
      for (t.first(); !t.eof() && !stored; t.next()) stored = TrimBlanks(t.getString("KWN01")) == cells[0];
      if (stored && policy != "over") {
        t.go(mark);
        return "D";
      }
      t.append();
      t.setString("KWN01", cells[0]);
      t.setString("KWN03", cells[1]);
      t.post();
      return "N";
    };
  }
  // Call this before the save that opens the policy window: that window blocks until it is closed,
  // so the answer has to be waiting. It also checks that the first choice is preselected, then
  // picks one and confirms with F12.
  static void choose(int index) {
    onNextModal([index](QWidget* w) {
      auto* stat = qobject_cast<TFormExcel2Stat*>(w);
      ASSERT_TRUE(stat);
      EXPECT_EQ(stat->windowTitle(), QStringLiteral(" 엑셀자료저장"));
      EXPECT_TRUE(stat->choice(0)->isChecked());
      stat->choice(index)->setChecked(true);
      QTest::keyClick(stat, Qt::Key_F12);
    });
  }
  void importForm(TFormExcel2DBF& f, xb::Table& t) {
    f.ImportTitle = "표준 엑셀포맷을 지원합니다.";
    f.RowHandler = handler(t);
    f.TargetTable = &t;
    // Stands in for the file dialog, which the window would otherwise open by itself.
    f.setFileChooser([this] { return QString::fromStdString(file.string()); });
  }
  fs::path file = dir.path() / "import.xlsx";
};

}  // namespace

TEST_F(SheetImportWindow, OpensTheFileAtOnceAndCountsUnderSkipAndOver) {
  xb::Table t;
  t.open(kwn);
  TFormExcel2DBF f;
  importForm(f, t);
  // Nothing is loaded yet, so there is nothing to save.
  EXPECT_FALSE(f.buttonSave()->isEnabled());
  f.show();
  // The file is loaded from the event loop after the window is shown, so the test has to wait.
  // Eleven rows are the title and ten data rows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.sheetRows()->rowCount() == 11; }, 5000)) << f.sheetRows()->rowCount();
  EXPECT_EQ(f.windowTitle(), QStringLiteral(" XLS 관리"));
  EXPECT_EQ(f.titleLine()->text(), QStringLiteral("표준 엑셀포맷을 지원합니다."));
  EXPECT_TRUE(f.buttonSave()->isEnabled());
  EXPECT_EQ(f.grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("A"));
  // Model row 0 is the title row, so index (1, 1) is cell B2.
  EXPECT_EQ(f.grid()->model()->index(1, 1).data().toString(), QStringLiteral("새1"));

  choose(0);
  ASSERT_TRUE(f.saveRows());
  EXPECT_EQ(messages.back(), "전체 자료갯수 10중에 \r자료가 공백이라서 제외된 자료가 2개 이고\r"
                             "기존에 존재하는 자료라서 제외된 자료가 3개 입니다.\r\r정상적으로 5개의 자료가 처리되었습니다.");
  // Five records were there and five were added; the two blank rows and the three stored keys left
  // no trace.
  EXPECT_EQ(t.count(), 10u);
  EXPECT_FALSE(f.isVisible());

  // This one loads the file directly without being shown. Under over only the two blank rows drop
  // out, which leaves 8.
  TFormExcel2DBF over;
  importForm(over, t);
  ASSERT_TRUE(over.loadFile(QString::fromStdString(file.string())));
  choose(1);
  ASSERT_TRUE(over.saveRows());
  EXPECT_EQ(over.counts()->processed(), 8u);
}

TEST_F(SheetImportWindow, CancelledPolicyAndUnreadableFileImportNothing) {
  xb::Table t;
  t.open(kwn);
  TFormExcel2DBF f;
  importForm(f, t);
  const fs::path bad = dir.path() / "bad.xlsx";
  { std::ofstream(bad) << "PK\x03\x04 not a workbook"; }
  // The file starts with the zip signature but is no archive, so it is the reader that refuses it,
  // not a check of the first bytes.
  EXPECT_FALSE(f.loadFile(QString::fromStdString(bad.string())));
  EXPECT_EQ(messages, std::vector<std::string>{std::string(sheet::kCannotOpen)});
  EXPECT_FALSE(f.buttonSave()->isEnabled());
  ASSERT_TRUE(f.loadFile(QString::fromStdString(file.string())));
  // Escape in the policy window means no policy was chosen. The sheet is loaded by then, yet no
  // row may reach the table and no counts may exist.
  onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_FALSE(f.saveRows());
  EXPECT_FALSE(f.counts().has_value());
  EXPECT_EQ(t.count(), 5u);
}

TEST_F(SheetImportWindow, InitRefusedWhileAnotherProcessHoldsTheTable) {
  // Two pipes, one for each direction: the child reports that it has the table open, and the
  // parent tells it when to let go.
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  const std::string path = kwn;
  const pid_t child = spawn([&] {
    xb::Table held;
    held.open(path);
    char c = 'r';
    if (write(fromChild[1], &c, 1) != 1) return false;
    return read(toChild[0], &c, 1) >= 0;  // holds the table until the parent is done
  });
  char ready = 0;
  // Waits for the child's byte. Without it the import could run before the table is held and
  // succeed.
  ASSERT_EQ(read(fromChild[0], &ready, 1), 1);

  xb::Table t, linked;
  t.open(kwn);
  linked.open(kwn);
  TFormExcel2DBF f;
  importForm(f, t);
  // The linked data set is named, so it does not count as another user. The refusal below is due
  // to the child alone, and linked must still be open afterwards.
  f.LinkedDataSet = &linked;
  ASSERT_TRUE(f.loadFile(QString::fromStdString(file.string())));
  answerYes = true;
  choose(2);
  EXPECT_FALSE(f.saveRows());
  // The question is answered with yes and the emptying fails, so the import stops before its first
  // row and the five records stay.
  EXPECT_EQ(messages, (std::vector<std::string>{std::string(sheet::kInitQuestion), std::string(sheet::kInitFailed)}));
  EXPECT_EQ(t.count(), 5u);
  EXPECT_TRUE(linked.isOpen());

  ASSERT_EQ(write(toChild[1], "x", 1), 1);
  // The child has to be gone before the second attempt, or its open table would block that too.
  EXPECT_EQ(exitCode(child), 0);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);

  // With the other process gone, the table is emptied and the rows go in anew.
  messages.clear();
  choose(2);
  ASSERT_TRUE(f.saveRows());
  EXPECT_EQ(messages[1], sheet::kInitDone);
  // The stored keys went with the old records, so 1, 2 and 5 are new again and only the two blank
  // rows are left out: 10 - 2 = 8.
  EXPECT_EQ(t.count(), 8u);
  EXPECT_TRUE(linked.isOpen());
}

// A register's import takes its own export's sheet only: another register's sheet is refused as it is
// loaded, naming the file, and nothing can be saved from it. However the import ends (Esc on a refused
// sheet, F12 and the closing message), the keys go back to the window and the box it was started from,
// not to another window of the program.
TEST_F(SheetImportWindow, AnotherRegistersSheetIsRefusedAndTheKeysGoBackWhereTheImportStarted) {
  xb::Table t;
  t.open(kwn);
  const fs::path foreign = dir.path() / "VELDOR-QMB.xlsx";
  sheet::writeXlsx(foreign, {{"일자", "적요", "비고"}, {"01", "운송수입", ""}, {"03", "운송수입", ""}});
  QWidget start;
  auto* first = new QLineEdit(&start);
  auto* second = new QLineEdit(&start);
  second->move(0, 40);
  start.show();
  QWidget behind;  // another window of the program, shown since
  behind.show();
  start.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&start));
  // The second box gets the focus on purpose: a window that merely falls back on its first field
  // would be caught.
  second->setFocus();
  (void)first;

  // The refused sheet comes first because both cases use one table: it must still hold 5 records
  // then, and 10 after the accepted sheet adds its five under skip.
  struct Case {
    fs::path sheet;
    bool taken;
  } cases[] = {{foreign, false}, {file, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet.string());
    messages.clear();
    TFormExcel2DBF f(&start);
    importForm(f, t);
    // The sheet's title is written without the blank, so this also covers the comparison that
    // ignores blanks.
    f.ExpectedTitles = {"번호", "성 명"};
    f.setFileChooser([&c] { return QString::fromStdString(c.sheet.string()); });
    // Has to be set up before exec, which does not return until the window closes.
    whenModal<TFormExcel2DBF>([&](TFormExcel2DBF* w) {
      // Loading ends in one of two ways, a message or rows, so the wait accepts either.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty() || w->sheetRows()->rowCount() > 0; }, 5000));
      if (!c.taken) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.sheet.string()), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find("불러올 수 없습니다"), std::string::npos) << messages[0];
        EXPECT_EQ(w->sheetRows()->rowCount(), 0);
        EXPECT_FALSE(w->buttonSave()->isEnabled());
        QTest::keyClick(w, Qt::Key_F12);  // nothing to save
        QTest::keyClick(w, Qt::Key_Escape);
        return;
      }
      // F12 opens the policy window from inside the key press, so its answer must be prepared
      // first.
      choose(0);
      QTest::keyClick(w, Qt::Key_F12);
    });
    f.exec();
    EXPECT_EQ(t.count(), c.taken ? 10u : 5u);
    // Activation arrives through the event loop after the window has closed, hence the wait
    // instead of a direct comparison.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &start; }, 2000))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    EXPECT_EQ(QApplication::focusWidget(), second);
  }
}

TEST_F(SheetWindows, PhraseListImportOverwritesTheFirstRecordsAndTheEditorExportsTheList) {
  xb::Table t;
  OpenPhraseTable(dir.path(), t);
  for (int i = 1; i <= 8; ++i) {
    t.append();
    t.setString("QMM04", "분류" + std::to_string(i));
    t.post();
  }
  const fs::path sheetFile = dir.path() / "list.xlsx";
  // Phrase lists have no title row: all five rows are entries, and the first replaces record 1.
  sheet::writeXlsx(sheetFile, {{"가"}, {"나"}, {"다"}, {"라"}, {"마"}});
  {
    TFormQMTableImport import(QString::fromStdString(sheetFile.string()), t, PhraseListFor("QMM04"));
    import.show();
    EXPECT_EQ(import.windowTitle(), QStringLiteral(" 엑셀(EXCEL)에서 불러오기"));
    // The rows are there as soon as the window is shown, so no waiting is needed here.
    ASSERT_EQ(import.sheetRows()->rowCount(), 5);
    QTest::keyClick(&import, Qt::Key_F12);
    EXPECT_FALSE(import.isVisible());
  }
  // Rows go over the records by position. Five rows replace records 1 to 5, and 6 to 8 keep their
  // text.
  const char* expected[] = {"가", "나", "다", "라", "마", "분류6", "분류7", "분류8"};
  for (int r = 1; r <= 8; ++r) {
    t.go(static_cast<std::uint32_t>(r));
    EXPECT_EQ(TrimBlanks(t.getString("QMM04")), expected[r - 1]) << r;
  }

  std::vector<sheet::TableExport> asked;
  // Takes the place of the real export window and notes the request. asked is declared before it,
  // so it outlives the installed function.
  Installed<sheet::TableExporter> exporter(handover::install<sheet::TableExporter>,
                                           [&](const sheet::TableExport& r) { asked.push_back(r); });
  TFormQMTableData editor(t, PhraseListFor("QMM04"));
  editor.show();
  QPushButton* save = editor.button("ButtonExcelSave");
  ASSERT_TRUE(save->isEnabled());
  save->click();
  ASSERT_EQ(asked.size(), 1u);
  // The editor passes its own open table, not a copy, and only the column of the list it is
  // showing.
  EXPECT_EQ(asked[0].table, &t);
  EXPECT_EQ(asked[0].settingsKey, "TableData");
  ASSERT_EQ(asked[0].columns.size(), 1u);
  EXPECT_EQ(asked[0].columns[0].field, "QMM04");
}

TEST_F(SheetWindows, AnUnreadablePhraseSheetClosesTheWindow) {
  xb::Table t;
  OpenPhraseTable(dir.path(), t);
  const fs::path bad = dir.path() / "bad.xls";
  { std::ofstream(bad) << "nothing"; }
  TFormQMTableImport import(QString::fromStdString(bad.string()), t, PhraseListFor("QMM04"));
  // The load fails without any key being pressed, so exec must return by itself instead of leaving
  // an empty window open.
  EXPECT_EQ(import.exec(), QDialog::Rejected);
  // This window has a wording of its own, with 화일 where the readers' message has 파일, so the two
  // texts must not be merged.
  EXPECT_EQ(messages, std::vector<std::string>{"엑셀(Excel)이 설치되어있지 않거나 화일을 열수 없습니다."});
  EXPECT_EQ(t.count(), 0u);
}

TEST_F(SheetWindows, InstallingEnablesTheReportTargetTheChangeLogEntryAndTheDirectory) {
  // The installed functions belong to the whole process. Clearing them in a destructor works on an
  // early return from an ASSERT too, so later tests do not find them.
  struct Uninstall {
    ~Uninstall() {
      handover::install<sheet::TableExporter>(nullptr);
      handover::install<sheet::SheetImporter>(nullptr);
      handover::install<BufferExport>({});
      handover::install<TFormQMEvent::SpreadsheetExport>({});
    }
  } uninstall;
  // Checked before installing; otherwise the checks below could pass on something an earlier test
  // left behind.
  EXPECT_FALSE(HasBufferExport());
  EXPECT_FALSE(handover::available<sheet::TableExporter>());
  InstallSheetWindows();
  EXPECT_TRUE(HasBufferExport());
  EXPECT_TRUE(handover::available<sheet::TableExporter>());
  EXPECT_TRUE(handover::available<sheet::SheetImporter>());
  // Created after the installation, so its menu is built with the export available.
  TFormQMEvent log;
  log.show();
  QAction* entry = nullptr;
  // The entry is found by its caption, including the & of the shortcut, so a changed caption fails
  // at the ASSERT below.
  for (QAction* a : log.popupMenu()->actions())
    if (a->text() == QStringLiteral("&3. 범위설정 후 엑셀저장")) entry = a;
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->isEnabled());
}
