// The print, spreadsheet, phrase and calendar windows on a real screen, each framed by the window manager
// with its caption and its content drawn: the print set-up for "KWPRT#31", the run list's preview, the
// export over a driver list with its preview grid filled, the import with a loaded sheet, the phrase picker
// over the customer classes and the calendar on today. With ORV_SHOTS naming a folder, the pictures are left
// there for a person to look at.
#include "WindowManager.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <cstdlib>

#include "print/TxDBReport.h"
#include "base/openers.h"
#include "phrases/phrases.h"
#include "print/printsetup.h"
#include "sheets/sheetexport.h"
#include "sheets/ui/SheetRowsModel.h"
#include "sheets/ui/TFormDBF2Excel.h"
#include "sheets/ui/TFormExcel2DBF.h"
#include "print/ui/TFormPrtBoard.h"
#include "print/ui/TFormPrtPageSetUp.h"
#include "calendar/ui/uQMCalendar.h"
#include "phrases/ui/uQMTable.h"
#include "customers/uHBPrt31.h"
#include "dispatch/DispatchTables.h"
#include "support/DataFolderFixture.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
namespace wm = window_manager;

namespace {

class ReportWindowsScreen : public DataFolderFixture {
protected:
  // The dispatch tables (runs, customers, drivers) are part of every data folder made after this.
  static void SetUpTestSuite() { dispatch::registerTables(); }

  // Framed by the window manager with the caption, and holding drawn text: dark pixels on the face.
  static void expectOnScreen(QWidget* w, const QString& title, const char* shotName) {
    EXPECT_EQ(w->windowTitle(), title);
    ASSERT_TRUE(wm::frame(w)) << "the window manager did not frame the window";
    const QImage shot = w->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (qGray(shot.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 500) << "the window looks empty";
    if (const char* folder = std::getenv("ORV_SHOTS")) shot.save(QString::fromLocal8Bit(folder) + "/" + shotName);
  }
  static QString cell(const QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
  }
};

TEST_F(ReportWindowsScreen, PrintSetUpForTheRunList) {
  REQUIRE_WINDOW_MANAGER();
  TxPrtOn p;
  p.RangeSelectable = true;
  TFormPrtPageSetUp d("KWPRT#31", p);
  d.show();
  EXPECT_EQ(d.comboFont()->currentText(), QStringLiteral("굴림체"));
  expectOnScreen(&d, QStringLiteral(" 인쇄작업 KWPRT#31"), "print_setup.png");
  d.close();
}

TEST_F(ReportWindowsScreen, PreviewOfTheRunListShowsItsFirstPage) {
  REQUIRE_WINDOW_MANAGER();
  fs::create_directories(dir / "sys");
  fs::copy_file(SourceTree() / "data/sys/KWPRT#31.TXT", dir / "sys" / "KWPRT#31.TXT");
  xb::Table runs, customers;
  OpenCatalogueTable("OpenKWRunHistoryTable", dir.path(), runs, false);
  runs.setIndexOrder("KWH04");
  OpenCatalogueTable("OpenKWCustomerTable", dir.path(), customers, false);
  customers.setIndexOrder("QMM05");
  customers.append();
  customers.setString("QMM05", dispatch::RightAlignNumber("1"));
  customers.setString("QMM27", "02-123-4567");
  customers.post();
  for (int i = 1; i <= 150; ++i) {
    runs.append();
    runs.setString("KWH01", dispatch::RightAlignNumber("1"));
    runs.setString("KWH02", "홍길동" + std::to_string(i));
    runs.setString("KWH04", "2024.05.01");
    runs.setInt("KWH11", 10000 * i);
    runs.post();
  }
  const PrintSetupDialog previousDialog = SetPrintSetupDialog([](TxPrtOn& p, const std::string&) {
    p.Target = "SCR";
    p.RangeChoice = "처음부터";
    p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
  });
  fs::path file;
  int pages = 0;
  const PreviewViewer previousViewer = SetPreviewViewer([&](const fs::path& f, int n, int) {
    file = f;
    pages = n;
  });
  runs.first();
  THBPrt31 report;
  report.Customers = &customers;
  report.Runs = &runs;
  report.DataFolder = dir.path();
  report.Run("기간별 운행현황");
  SetPreviewViewer(previousViewer);
  SetPrintSetupDialog(previousDialog);
  ASSERT_GT(pages, 1);

  TFormPrtBoard board(file, pages);
  board.show();
  // The window manager maximises it: the page fills the screen.
  const int screenWidth = board.screen()->availableGeometry().width();
  EXPECT_TRUE(wm::waitUntil([&] { return board.width() >= screenWidth - 20; })) << "the preview is not maximised";
  EXPECT_EQ(board.pageCaption()->text(), QStringLiteral("Page: 1 / %1").arg(pages));
  EXPECT_TRUE(board.memo()->toPlainText().contains(QStringLiteral("홍길동1 ")));
  expectOnScreen(&board, QStringLiteral(" 미리보기"), "print_preview.png");
  board.close();
}

TEST_F(ReportWindowsScreen, ExportOverTheDriverListWithItsPreviewFilled) {
  REQUIRE_WINDOW_MANAGER();
  xb::Table t;
  OpenCatalogueTable("OpenHBDriverTable", dir.path(), t, false);
  for (int i = 1; i <= 40; ++i) {
    t.append();
    t.setString("KWN01", std::to_string(i));
    t.setString("KWN03", "기사" + std::to_string(i));
    t.setString("KWN06", "010-0000-" + std::to_string(1000 + i));
    t.post();
  }
  TFormDBF2Excel f;
  f.SourceTable = &t;
  f.SettingsKey = "KWN.DBF";
  f.ColumnList = {{"KWN01", "번호"}, {"KWN03", "성명"}, {"KWN06", "휴대폰"}};
  f.OutputFileName = (dir.path() / "DOC" / "drivers.xlsx").string();
  f.setFileOpener([](const QString&) {});
  f.show();
  ASSERT_TRUE(f.save());  // the success question is answered no: the window stays with its grid
  ASSERT_EQ(f.preview()->rowCount(), 41);
  expectOnScreen(&f, QStringLiteral(" 엑셀(Excel)로 저장하기"), "sheet_export.png");
  f.close();
}

TEST_F(ReportWindowsScreen, ImportWithALoadedSheet) {
  REQUIRE_WINDOW_MANAGER();
  const fs::path file = dir.path() / "import.xlsx";
  {
    sheet::XlsxWriter writer(file);
    writer.addRow({"번호", "성명", "휴대폰"});
    for (int i = 1; i <= 20; ++i) writer.addRow({std::to_string(i), "새기사" + std::to_string(i), "010-1111-2222"});
    writer.close();
  }
  TFormExcel2DBF f;
  f.ImportTitle = "표준 엑셀포맷을 지원합니다.";
  f.setFileChooser([&] { return QString::fromStdString(file.string()); });
  f.show();
  ASSERT_TRUE(wm::waitUntil([&] { return f.sheetRows()->rowCount() == 21; })) << "the sheet was not loaded";
  EXPECT_EQ(cell(f.grid(), 1, 1), QStringLiteral("새기사1"));
  expectOnScreen(&f, QStringLiteral(" XLS 관리"), "sheet_import.png");
  f.close();
}

TEST_F(ReportWindowsScreen, PickerOverTheCustomerClasses) {
  REQUIRE_WINDOW_MANAGER();
  xb::Table t;
  OpenPhraseTable(dir.path(), t);
  for (const char* phrase : {"일반", "단골", "거래처", "5톤트럭"}) {
    t.append();
    t.setString("QMM04", phrase);
    t.post();
  }
  t.first();
  TFormQMTable picker(t, PhraseListFor("QMM04"), false);
  picker.show();
  EXPECT_EQ(cell(picker.Grid(), 1, 0), QStringLiteral("단골"));  // the phrase is the first column
  expectOnScreen(&picker, QStringLiteral(" 분류"), "phrase_picker.png");
  picker.close();
}

TEST_F(ReportWindowsScreen, CalendarOnTodayWithItsLunarLabels) {
  REQUIRE_WINDOW_MANAGER();
  TFormQMCalendar cal;
  cal.show();
  EXPECT_EQ(cal.LabelDate()->text(), QStringLiteral("2024.05.15"));
  EXPECT_EQ(cal.LabelKanJi()->text(), QStringLiteral("갑진(甲辰)년 / 용"));
  EXPECT_EQ(cal.LabelUmDay()->text(), QStringLiteral("4357년 04월 08일 (평달)"));
  expectOnScreen(&cal, QStringLiteral(" 달력"), "calendar.png");
  cal.close();
}

}  // namespace
