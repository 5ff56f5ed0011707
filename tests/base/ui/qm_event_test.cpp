// The change-log window offscreen: columns and colours, the current row, restoring a deletion with F2,
// sorting, and the range export that leaves the window on the row and order it had.
#include "base/openers.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TableModel.h"
#include "base/ui/uQMEvent.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"
#include "base/handover.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QHeaderView>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// Writes six log records to a table on disk and checks how TFormQMEvent shows, sorts, restores and
// exports them. The tests move the current row or change the order, then read the grid's model and
// w.table(), which must stand on the same record. Restoring, choosing a range and exporting run
// through callbacks, so the tests can replace them with lambdas. The export callback is not tied
// to one window, so TearDown removes it after each test.
struct Row {
  const char* date;
  const char* kind;
  const char* action;
  const char* before;
};

// The tests address these rows by index in date order, which is also the order they are appended
// in: 삭제 is rows 1 and 5, 수정 row 3, 시작 row 4. Adding or moving a row shifts the expected rows,
// colours and counts below.
const Row kRows[] = {
    {"2024.05.01", "KWM", "입력", "         3"}, {"2024.05.02", "QMC", "삭제", "        12"},
    {"2024.05.15", "ONE", "변경", "         1"}, {"2024.05.31", "KWM", "수정", "         7"},
    {"2024.06.01", "ALL", "시작", "ALLCLEAR"},   {"2024.06.02", "KWM", "삭제", "         5"},
};

class QMEventTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    xb::Table log;
    OpenEventLogTable(dir.path(), log, false);
    for (const Row& r : kRows) {
      log.append();
      log.setString("QMEVENT01", r.date);
      log.setString("QMEVENT02", "10:00");
      log.setString("QMEVENT03", r.kind);
      log.setString("QMEVENT04", r.action);
      log.setString("QMEVENT05", r.before);
      log.setString("QMEVENT07", "VELDOR");
      log.post();
    }
    // Closed before the test body opens its window on the same log.
    log.close();
  }
  void TearDown() override {
    // An installed export holds references to locals of the test that set it, so it must not
    // outlive that test. The check for the disabled menu entry also needs none to be installed.
    handover::install<TFormQMEvent::SpreadsheetExport>({});
    DataFolderFixture::TearDown();
  }

  // Trims the padding, so a number stored as eight blanks and 12 compares as 12.
  QString cell(TFormQMEvent& w, int row, int column) {
    return w.grid()->model()->index(row, column).data().toString().trimmed();
  }
  // Returned as a QVariant, so that a cell without a colour of its own can be compared with an
  // invalid QVariant.
  QVariant colour(TFormQMEvent& w, int row, int column, int role) {
    return w.grid()->model()->index(row, column).data(role);
  }
  void selectRow(TFormQMEvent& w, int row) { w.grid()->setCurrentIndex(w.grid()->model()->index(row, 0)); }
};

}  // namespace

TEST_F(QMEventTest, ShowsTheLogOnItsLastRowWithTheSortColumnInYellow) {
  TFormQMEvent w;
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 이벤트관리자"));
  QAbstractItemModel* m = w.grid()->model();
  ASSERT_EQ(m->rowCount(), 6);
  const QStringList headings = {"작업일자", "시 간", "구분", "작업", "변경전번호", "변경후번호", "작업자ID"};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), headings[c]);
  EXPECT_EQ(w.grid()->currentIndex().row(), 5);
  // The table's cursor must stand on the record the grid shows as current, here the newest.
  EXPECT_EQ(w.table().getString("QMEVENT01"), "2024.06.02");
  EXPECT_EQ(colour(w, 0, 0, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
  EXPECT_EQ(colour(w, 0, 4, Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(cell(w, 1, 4), "12");
}

TEST_F(QMEventTest, DeletionsAreRedChangesBlueAndRunMarksShowTheirNumberInRed) {
  TFormQMEvent w;
  w.show();
  // Column 3 is coloured by the action: red for 삭제 and blue for 수정, while 변경 in row 2 keeps the
  // default. Column 4 is red in row 4, the 시작 mark, but not in row 1, although that row is a
  // deletion.
  const struct {
    int row, column;
    QVariant expected;
  } cases[] = {
      {1, 3, QColor(Qt::red)}, {3, 3, QColor(Qt::blue)}, {0, 3, QVariant()},
      {4, 4, QColor(Qt::red)}, {1, 4, QVariant()},       {2, 3, QVariant()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(colour(w, c.row, c.column, Qt::ForegroundRole), c.expected) << c.row << "," << c.column;
}

TEST_F(QMEventTest, RestoreIsOfferedOnDeletionsOnly) {
  TFormQMEvent w;
  w.show();
  const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {2, false}, {3, false}, {5, true}};
  for (const auto& [row, enabled] : cases) {
    selectRow(w, row);
    EXPECT_EQ(w.buttonRestore()->isEnabled(), enabled) << row;
  }
}

// Opening (twice, as the menu does) gives no connection warning on the console, and the row still drives the restore button
// once the grid was reloaded by a sort.
TEST_F(QMEventTest, OpeningWarnsOfNothingAndTheRowDrivesTheButtonAfterAReload) {
  // Static because the handler must be a plain function pointer, so the lambda cannot capture;
  // cleared because a static would keep its content if the test ran again.
  static std::vector<QString> warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    // The offscreen platform's own notes about window hints are no fault of the window.
    if (type != QtDebugMsg && type != QtInfoMsg && text.startsWith(QStringLiteral("QObject::"))) warnings.push_back(text);
  });
  for (int open = 0; open < 2; ++open) {
    TFormQMEvent w;
    w.show();
    w.sortByNumber();
    // Back to date order, so that rows 1 and 2 are again the 삭제 and the 변경 record.
    w.sortByDate();
    selectRow(w, 1);
    EXPECT_TRUE(w.buttonRestore()->isEnabled());
    selectRow(w, 2);
    EXPECT_FALSE(w.buttonRestore()->isEnabled());
    w.close();
  }
  // Put back only after both windows are destroyed, so warnings raised while they close are
  // collected too.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(warnings.empty()) << warnings.front().toStdString();
}

TEST_F(QMEventTest, F2RestoresThroughTheHandlerAndMovesToTheNextRow) {
  TFormQMEvent w;
  std::vector<std::string> asked;
  w.setRestoreHandler([&](const std::string& number, const std::string& kind) {
    asked.push_back(kind + number);
    return true;
  });
  w.show();
  selectRow(w, 1);
  QTest::keyClick(&w, Qt::Key_F2);
  // The handler gets the number with its padding, eight blanks before 12, so it can be used as a
  // key as it stands in the log.
  EXPECT_EQ(asked, std::vector<std::string>{"QMC        12"});
  EXPECT_EQ(cell(w, 1, 5), "복구성공");
  EXPECT_EQ(w.grid()->currentIndex().row(), 2);
  // Follows from the move: row 2 is a 변경 record, which offers no restore.
  EXPECT_FALSE(w.buttonRestore()->isEnabled());
}

TEST_F(QMEventTest, WithoutAHandlerTheRestoreIsRecordedAsFailed) {
  TFormQMEvent w;
  w.show();
  // No row is selected first, because the window opens on row 5, which is a deletion.
  QTest::keyClick(&w, Qt::Key_F2);
  EXPECT_EQ(cell(w, 5, 5), "복구실패");
}

TEST_F(QMEventTest, SortingByNumberKeepsTheCurrentRowAndMovesTheYellowColumn) {
  TFormQMEvent w;
  w.show();
  // Row 2 has number 1, the smallest, so sorting moves this record to row 0, and the current row
  // must follow the record instead of staying at index 2.
  selectRow(w, 2);
  w.sortByNumber();
  EXPECT_EQ(w.table().indexOrderName(), "QMEVENT05");
  EXPECT_EQ(w.table().getString("QMEVENT04"), "변경");
  EXPECT_EQ(cell(w, w.grid()->currentIndex().row(), 3), "변경");
  EXPECT_EQ(colour(w, 0, 4, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
  EXPECT_EQ(colour(w, 0, 0, Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(cell(w, 0, 4), "1");
}

TEST_F(QMEventTest, TheExportEntryWaitsForASpreadsheetExport) {
  TFormQMEvent w;
  w.show();
  const QList<QAction*> entries = w.popupMenu()->actions();
  ASSERT_EQ(entries.size(), 5);
  EXPECT_EQ(entries[2]->text(), QStringLiteral("&3. 범위설정 후 엑셀저장"));
  EXPECT_FALSE(entries[2]->isEnabled());
}

TEST_F(QMEventTest, ExportingAPeriodHandsItsRowsOverAndComesBackToTheSameRow) {
  // Both ranges select the same four records. By number they run 1, 3, 7, 12, which gives 15, 1,
  // 31 and 2 May; the two June records fall outside.
  struct Case {
    TFormQMEvent::Range range;
    std::vector<std::string> dates;
  } cases[] = {
      // In number order; the period and the month both hold the rows of 1 and 31 May.
      {{3, "2024.05.01", "2024.05.31"}, {"2024.05.15", "2024.05.01", "2024.05.31", "2024.05.02"}},
      {{2, "2024.05", ""}, {"2024.05.15", "2024.05.01", "2024.05.31", "2024.05.02"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> exported;
    std::string name;
    handover::install<TFormQMEvent::SpreadsheetExport>([&](QWidget*, xb::Table& t, const std::vector<TFormQMEvent::ExportColumn>& cols,
                                           const std::string& kind, const std::string& n) {
      EXPECT_EQ(cols.size(), 7u);
      EXPECT_EQ(kind, "DBF");
      name = n;
      // The export walks the window's own table, so the filter and order set on it decide what is
      // handed over. The walk leaves the cursor at the end, and the window has to find its way
      // back.
      for (t.first(); !t.eof(); t.next()) exported.push_back(t.getString("QMEVENT01"));
    });
    TFormQMEvent w;
    w.setRangeChooser([&](QWidget*) { return std::optional<TFormQMEvent::Range>(c.range); });
    w.show();
    selectRow(w, 3);
    w.exportRange();
    EXPECT_EQ(exported, c.dates);
    EXPECT_EQ(name, "QMEVENT");
    // The number order and the filter were only for the export: afterwards the date order, all six
    // rows and the record of 31 May on row 3 must be back.
    EXPECT_EQ(w.table().indexOrderName(), "QMEVENT01");
    EXPECT_TRUE(w.table().filter().empty());
    EXPECT_EQ(w.table().getString("QMEVENT01"), "2024.05.31");
    EXPECT_EQ(w.grid()->currentIndex().row(), 3);
    EXPECT_EQ(w.grid()->model()->rowCount(), 6);
    EXPECT_TRUE(w.isEnabled());
  }
}

TEST_F(QMEventTest, EscClosesTheWindowAndTheTable) {
  TFormQMEvent w;
  w.show();
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  // Closing must also release the table, not just hide the window.
  EXPECT_FALSE(w.table().isOpen());
}

TEST_F(QMEventTest, TheFontEntrySetsTheGridAndTitleFont) {
  TFormQMEvent w;
  w.show();
  // Queued first, because trigger() blocks while the font dialog is open. The dialog is created
  // inside the window, so it has to be looked up among the visible top-level widgets.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TFormFontChange*>(top); d && d->isVisible()) {
        d->spinSize()->setValue(14);
        d->buttonOK()->click();
      }
  });
  w.popupMenu()->actions()[3]->trigger();
  EXPECT_EQ(w.grid()->font().pointSize(), 14);
  EXPECT_EQ(w.grid()->horizontalHeader()->font().pointSize(), 14);
}
