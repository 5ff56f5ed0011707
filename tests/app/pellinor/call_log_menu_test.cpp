// The call-log grid's pop-up menu and the history windows it opens, on a data folder with calls: the items
// and their keys, the poll held off during most items, deleting a call that must still be the grid's call,
// the range deletion of each table, the history and totals windows, the serial repair, and the carriers'
// reception through scripted controls (the KT caption, its missed calls, dialling on an LG U+ account).
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/pellinor/PellinorFixture.h"
#include "app/pellinor/uMainPellinor.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/textwidth.h"
#include "base/ui/TxEdit.h"
#include "callerid/CallerOptions.h"
#include "callerid/CarrierReception.h"
#include "callerid/ui/CallLogModel.h"
#include "callerid/ui/uQMCallerAll.h"
#include "callerid/ui/uQMCallerComp.h"
#include "callerid/ui/uQMCallerMain.h"
#include "callerid/ui/uQMCallerSum.h"
#include "support/CarrierDoubles.h"
#include "support/Modal.h"
#include "support/PdfPrint.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

namespace {

// Runs the real main window and its call-log window against tables in a fresh data folder, with
// message boxes swapped for handlers that record the texts and give a preset answer. Tests write
// their rows before creating a window, because the grid is read as the window starts, then call
// the menu slots directly. Results are checked twice: in the open grid's model and by opening the
// table again through a separate data set. Dialogs that would block are served by a handler
// registered before the click that opens them.
class CallLogMenuTest : public PellinorFixture {
protected:
  void SetUp() override {
    // The base runs first, so the handlers saved here are the ones in force after its set-up, and
    // these handlers lie on top of them.
    PellinorFixture::SetUp();
    previous = message_box::install({[this](const std::string& t) { told.push_back(t); },
                                     [this](const std::string& q) {
                                       asked.push_back(q);
                                       return answer;
                                     }});
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp. The installed lambdas capture this fixture, so they
    // must not stay in place once it is gone.
    message_box::install(previous);
    PellinorFixture::TearDown();
  }
  // Calls written straight into a table: one per date, serial "s" + the number.
  void addCalls(bool archive, const std::vector<std::pair<std::string, std::string>>& calls) {
    xb::Table t;
    if (archive)
      OpenCallArchiveTable(dir.path(), t, false);
    else
      OpenCallLogTable(dir.path(), t, false);
    for (const auto& [dateTime, number] : calls) {
      t.append();
      // Cuts by fixed positions: "2024.05.01 09:00" gives the date from characters 0 to 9 and the
      // time from 11 to 15. A text shorter than 11 characters makes the second substr throw.
      t.setString("CIDDATE", dateTime.substr(0, 10));
      t.setString("CIDTIME", dateTime.substr(11, 5));
      t.setString("CIDTELE", number);
      t.setString("CIDDATA", number);
      t.setString("CIDSTAT", "T");
      // Distinct numbers give distinct serials, but the same number used in both tables gives the
      // same serial in each.
      t.setString("CIDSNUM", "s" + number);
      t.post();
    }
    t.commit();
  }
  int visibleRows(bool archive) {
    xb::Table t;
    if (archive)
      OpenCallArchiveTable(dir.path(), t, false);
    else
      OpenCallLogTable(dir.path(), t, false);
    int n = 0;
    // Counts by walking, so a deleted row drops out of the result. The record number test also
    // ends the walk when the table stands on no record, so a table without rows left gives 0.
    for (t.first(); !t.eof() && t.recNo() != 0; t.next()) ++n;
    return n;
  }
  // Gives null for an unknown name, and the tests use the result at once, so the object name must
  // match exactly.
  static QAction* item(TFormQMCallerMain* log, const char* name) {
    for (QAction* a : log->popupMenu()->actions())
      if (a->objectName() == QLatin1String(name)) return a;
    return nullptr;
  }
  message_box::Handlers previous;
  std::vector<std::string> told, asked;
  // No is the default, so a question a test did not expect changes nothing; a test sets this to
  // true just before the step it wants carried out.
  bool answer = false;
};

TEST_F(CallLogMenuTest, TheMenuListsThirteenItemsWithTheirSeparatorsAndKeys) {
  setOption("OKCALL", "N");
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  QStringList names;
  for (QAction* a : log->popupMenu()->actions()) names << a->objectName();
  // Eighteen actions in all: the five named PopUpLine1 to PopUpLine5 are separators, which leaves
  // thirteen items. Comparing the joined names pins their order too.
  EXPECT_EQ(names.join(','), QStringLiteral("PopUpCall,PopUpLine5,PopUpMyCall,PopUpLine1,PopUpAll,PopUpScan,PopUpSum,"
                                            "PopUpLine2,PopUpCls,PopUpCmp,PopUpLine3,PopUpBig,PopUpYN,PopUpLine4,"
                                            "PopUpExcel,PopUpCheck,PopUpQook,PopupHlp"));
  EXPECT_EQ(item(log, "PopUpCall")->shortcut(), QKeySequence(Qt::Key_F7));
  EXPECT_EQ(item(log, "PopUpCls")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
  EXPECT_EQ(item(log, "PopupHlp")->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_FALSE(item(log, "PopUpMyCall")->isEnabled());
  EXPECT_EQ(item(log, "PopUpMyCall")->text(), QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 중지 상태입니다"));
  setOption("OKCALL", "Y");
  // The open window keeps the options it has read; writing the INI file alone would leave the item
  // disabled.
  log->LoadCallerOptions();
  EXPECT_TRUE(item(log, "PopUpMyCall")->isEnabled());
  EXPECT_EQ(item(log, "PopUpMyCall")->text(), QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 실행 상태입니다"));
}

TEST_F(CallLogMenuTest, ThePollIsOffDuringTheHistoryButNotDuringTheSerialRepair) {
  addCalls(false, {{"2024.05.01 09:00", "0211112222"}});
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  ASSERT_TRUE(log->networkTimer()->isActive());
  // Starts as true so that the check below fails if no modal window ever opens and the handler is
  // never run.
  bool activeInside = true;
  // Registered before the click, since PopUpAllClick does not return until the history is closed;
  // the timer can be looked at only from inside that modal run.
  onNextModal([&](QWidget*) { activeInside = log->networkTimer()->isActive(); });
  log->PopUpAllClick();
  EXPECT_FALSE(activeInside);
  EXPECT_TRUE(log->networkTimer()->isActive());
  // The repair's question is asked with the poll running; answered no, nothing is done.
  log->PopUpCheckClick();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(log->networkTimer()->isActive());
}

TEST_F(CallLogMenuTest, DeletingACallAsksWithItsFieldsAndChecksTheRowIsStillThatCall) {
  addCalls(false, {{"2024.05.01 09:00", "0211112222"}, {"2024.05.01 09:05", "0233334444"}});
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  // With two rows loaded the current one is the last, the 09:05 call, which is why the question
  // below quotes that call.
  ASSERT_EQ(log->model()->rowCount(), 2);
  log->PopUpClsClick();  // answered no: nothing deleted, the grid read again
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].starts_with("확실히 자료를 삭제하겠습니까 ?\r\n\r\n수신일자: 2024.05.01\r\n수신시간: 09:05\r\n"
                                   "전화번호: 0233334444\r\n고객번호: "));
  EXPECT_EQ(visibleRows(false), 2);
  answer = true;
  log->PopUpClsClick();
  EXPECT_EQ(visibleRows(false), 1);
  EXPECT_EQ(log->model()->rowCount(), 1);

  // Another workstation packs the table: the grid's record number now holds another call.
  addCalls(false, {{"2024.05.01 09:10", "0255556666"}});
  // Must come before the other data set's edit: the grid has to hold record 1 with its old serial
  // for the mismatch to arise.
  log->LoadCallGrid();
  {
    xb::Table other;
    OpenCallLogTable(dir.path(), other, false);
    // Record 1 is the 09:00 call, which survived the deletion above. Only its serial changes,
    // which is enough to make it a different call for the menu.
    other.go(1);
    other.edit();
    other.setString("CIDSNUM", "moved");
    other.post();
    other.commit();
  }
  // Row 0 shows record 1, the one just altered; the other row would still match and be asked
  // about.
  log->grid()->setCurrentIndex(log->model()->index(0, 1));
  asked.clear();
  log->PopUpClsClick();
  // The row is compared before the question is put, so the operator is told at once and both the
  // 09:00 and 09:10 calls stay.
  EXPECT_TRUE(asked.empty());
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), callerid::kCallRowMovedText);
  EXPECT_EQ(visibleRows(false), 2);
}

TEST_F(CallLogMenuTest, ARangeDeletionFromTheMenuTakesRecentCallsAndFromTheHistoryOlderOnes) {
  addCalls(false, {{"2024.04.30 10:00", "1"}, {"2024.05.01 10:00", "2"}, {"2024.05.31 23:59", "3"},
                   {"2024.06.01 00:00", "4"}});
  addCalls(true, {{"2024.05.10 10:00", "5"}, {"2024.07.01 10:00", "6"}});
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  // Builds a handler that fills in the two dates and presses OK. The cast is unchecked, so the
  // next modal window must be the range dialog.
  auto fill = [](const char* from, const char* to) {
    return [=](QWidget* window) {
      auto* dialog = static_cast<TFormQMCallerComp*>(window);
      dialog->editFrom()->setText(QString::fromUtf8(from));
      dialog->editTo()->setText(QString::fromUtf8(to));
      dialog->BitBtnOKClick();
    };
  };
  // February 30 does not exist: the range is refused with a message and all four calls remain.
  onNextModal(fill("2024.02.30", "2024.05.31"));
  log->PopUpCmpClick();
  EXPECT_EQ(visibleRows(false), 4);
  ASSERT_FALSE(told.empty());
  onNextModal(fill("2024.05.01", "2024.05.31"));
  log->PopUpCmpClick();
  // Both ends count: calls 2 (May 1) and 3 (May 31, 23:59) go, while April 30 and June 1 stay. The
  // archive's call of May 10 lies in the range but is left alone.
  EXPECT_EQ(visibleRows(false), 2);
  EXPECT_EQ(visibleRows(true), 2);
  EXPECT_EQ(log->model()->rowCount(), 2);

  TFormQMCallerAll history(&w, dir.path(), {}, {});
  history.show();
  // The history shows both tables together: two recent calls left and two archived ones.
  ASSERT_EQ(history.model()->rowCount(), 4);
  EXPECT_EQ(history.model()->text(0, 12), "D");
  EXPECT_EQ(history.model()->headerData(13, Qt::Horizontal).toString(), QStringLiteral("자료위치"));
  onNextModal(fill("2024.05.01", "2024.05.31"));
  history.SpeedButtonClsClick();
  // The same range now takes archived call 5 and leaves 6, so the history falls to one archived
  // and two recent rows.
  EXPECT_EQ(visibleRows(true), 1);
  EXPECT_EQ(visibleRows(false), 2);
  EXPECT_EQ(history.model()->rowCount(), 3);
}

TEST_F(CallLogMenuTest, TheHistoryDeletesARowByItsSerialAndPaintsItRed) {
  addCalls(true, {{"2023.01.01 10:00", "0211112222"}});
  addCalls(false, {{"2024.01.01 10:00", "0233334444"}});
  TFormQMCallerAll history(nullptr, dir.path(), {}, {});
  history.show();
  ASSERT_EQ(history.model()->rowCount(), 2);
  // The last row is current, the 2024 call from the recent table, so the deletion has to reach
  // that table and not the archive.
  EXPECT_EQ(history.currentRow(), 1);
  answer = true;
  history.SpeedButtonDelClick();
  EXPECT_EQ(visibleRows(false), 0);
  EXPECT_EQ(history.model()->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0xFF, 0, 0));
  EXPECT_EQ(history.model()->rowCount(), 2);  // kept until the next load
}

TEST_F(CallLogMenuTest, TheTotalsCountBothTablesAndTheSerialRepairMakesNeighboursUnique) {
  addCalls(true, {{"2024.03.01 09:00", "111"}});
  addCalls(false, {{"2024.03.01 10:00", "111"}, {"2024.03.02 10:00", "222"}});
  TFormQMCallerSum totals(nullptr, dir.path());
  totals.show();
  totals.SpeedButtonPriorMonthClick();
  // The window opens on the clock's year, so the loops step month by month until it shows 2024,
  // whenever the test is run.
  const int year = totals.year();
  while (totals.year() > 2024) totals.SpeedButtonPriorMonthClick();
  while (totals.year() < 2024) totals.SpeedButtonNextMonthClick();
  EXPECT_NE(year, 0);
  // Indexes start at 0, so this is March 1. Each table has a call that day with the same number
  // and serial, yet the figure is 1, not the number of rows.
  EXPECT_EQ(totals.counts()[2][0], 1);
  EXPECT_EQ(totals.counts()[2][1], 1);
  // Row 0 holds the headings and rows 1 to 31 the days, so row 32 is the month's total; column 3
  // is March. The text is padded, hence the trim.
  EXPECT_EQ(TrimBlanks(totals.grid()->item(32, 3)->text().toStdString()), "2");
  EXPECT_EQ(totals.grid()->item(0, 0)->text(), QStringLiteral("  2024年"));
}

// The year's totals printed from the window with F9 at the report's default set-up: the one page the year
// fills, its figures under their months.
TEST_F(CallLogMenuTest, TheYearsTotalsPrintOnOnePage) {
  ASSERT_FALSE(PopplerMissing()) << "poppler-utils are not installed";
  std::filesystem::create_directories(dir.path() / "sys");
  // The report's set-up is looked for under the data folder, which starts out empty, so it is
  // copied in before the window prints.
  std::filesystem::copy_file(SourceTree() / "data/sys/QMPRT#32.TXT", dir.path() / "sys" / "QMPRT#32.TXT");
  addCalls(false, {{"2024.03.01 10:00", "111"}, {"2024.03.02 10:00", "222"}, {"2024.12.31 10:00", "333"}});
  TFormQMCallerSum totals(nullptr, dir.path());
  totals.show();
  while (totals.year() > 2024) totals.SpeedButtonPriorMonthClick();
  const QString pdf = QString::fromStdString((dir.path() / "totals.pdf").string());
  // The PDF's text has its blanks as control characters or none at all: compared without them.
  const QString text = PrintToPdf(pdf, [&] {
                         // Qt fires a window's shortcuts only while that window is active, so it
                         // is activated before the key is sent.
                         QApplication::setActiveWindow(&totals);
                         QTest::keyClick(&totals, Qt::Key_F9);
                       }).remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
  EXPECT_EQ(PdfPageCount(pdf), 1) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("2024년도통화량집계"))) << text.toStdString();
  // The bracket after the 3 closes the number, so a total such as 30 would not match.
  EXPECT_TRUE(text.contains(QStringLiteral("년간통화량합계:3("))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("CELL"))) << text.toStdString();
  // The streamed part is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(told.empty()) << told.front();
}

TEST_F(CallLogMenuTest, TheSerialRepairReportsTheRowsChanged) {
  xb::Table t;
  OpenCallLogTable(dir.path(), t, false);
  for (int i = 0; i < 3; ++i) {
    t.append();
    t.setString("CIDDATE", "2024.05.01");
    t.setString("CIDTIME", "09:0" + std::to_string(i));
    // Three neighbours share serial "S". The first keeps it and the next two become "S1" and "S2",
    // hence the 2 in the report.
    t.setString("CIDSNUM", "S");
    t.post();
  }
  t.commit();
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  answer = true;
  log->PopUpCheckClick();
  EXPECT_EQ(told.back(), "작업을 완료하였습니다 2");
  EXPECT_EQ(log->model()->text(1, 7), QStringLiteral("S1"));
  EXPECT_EQ(log->model()->text(2, 7), QStringLiteral("S2"));
}

// The carriers through scripted controls, logged in from the workstation's LOG/QMUSER.INI.
class CarrierMenuTest : public CallLogMenuTest {
protected:
  // Must run before the main window is created for the log-ins to use it. Names and passwords are
  // stored scrambled, as the reception expects to read them. Only the third LG U+ account is in
  // use; lgLine chooses the line for dialling and counts from 0, so 2 means that account.
  void setAccounts(const char* ktOn, const char* lgOn, int lgLine = 0) {
    const auto user = paths::logFile("QMUSER.INI");
    ini::writeString(user, "KT", "UserOK", ktOn);
    ini::writeString(user, "KT", "UserID", callerid::ScrambleAccountText("kim"));
    ini::writeString(user, "KT", "UserPW", callerid::ScrambleAccountText("pw"));
    ini::writeString(user, "LGCEN", "UserOK", lgOn);
    ini::writeString(user, "LGCEN", "LINE", std::to_string(lgLine));
    ini::writeString(user, "LGCEN", "US03", "Y");
    ini::writeString(user, "LGCEN", "ID03", callerid::ScrambleAccountText("070-1234-5678"));
    ini::writeString(user, "LGCEN", "PW03", callerid::ScrambleAccountText("pw3"));
  }
  // A member, so it is in place before the test body creates a window, and it outlives that
  // window; the controls the window makes are the scripted ones collected here.
  CarrierDoubles doubles;
};

TEST_F(CarrierMenuTest, AFailedKtLogInShowsInTheCaptionAndItemCFetchesNothing) {
  setAccounts("Y", "N");
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  ASSERT_FALSE(doubles.kt.empty());
  for (auto* kt : doubles.kt) kt->loginCode = 405;
  // The caption follows the last log-in, made at the reception start.
  log->StartReception(false);
  EXPECT_EQ(log->windowTitle(), QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: 비밀번호오류"));
  auto* kt = doubles.kt.back();
  // One missed call is waiting, so the empty table below shows that the failed log-in stopped the
  // fetch, not a lack of calls.
  kt->missed = {{"2024-05-15 09:41:07", "1", "0212345678", "070"}};
  log->PopUpQookClick();
  EXPECT_EQ(visibleRows(false), 0);
  kt->loginCode = 200;
  log->StartReception(false);
  log->PopUpQookClick();
  EXPECT_EQ(visibleRows(false), 1);
  EXPECT_EQ(log->model()->rowCount(), 1);
  // The carrier's "2024-05-15 09:41:07" is stored with dots and without its seconds.
  EXPECT_EQ(log->model()->text(0, 1), QStringLiteral("2024.05.15 09:41"));
  kt->raiseCall({"0212345678", "070", "200", "1001", ""});
  EXPECT_EQ(log->model()->rowCount(), 2);
  // A live call's serial is the carrier's identifier with "q" in front: 1001 becomes q1001. It
  // gets a row of its own although its number equals the missed call's.
  EXPECT_EQ(log->model()->text(1, 7), QStringLiteral("q1001"));
}

TEST_F(CarrierMenuTest, ItemOneDialsOnTheAccountAfterLineAndRingsAreLogged) {
  setAccounts("N", "Y", 2);
  addCalls(false, {{"2024.05.01 09:00", "02-1234-5678"}});
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  ASSERT_GE(doubles.lines.size(), 9u);
  // The window's nine line controls are the last nine made, so size - 9 is the first and size - 7
  // the third, the account set up above.
  auto* three = doubles.lines[doubles.lines.size() - 7];
  EXPECT_EQ(three->operations.front(), "logIn 07012345678|pw3|0");
  EXPECT_TRUE(log->memoLeft()->toPlainText().contains(QStringLiteral("LG U+ 로그인 성공함 전화번호(070-1234-5678)")));
  log->PopUpCallClick();
  // The dashes are taken out for dialling: 02-1234-5678 goes out as 0212345678, just as the
  // account's number did at log-in.
  EXPECT_EQ(three->operations.back(), "dial 0212345678||0");
  three->raiseRing("ISDIAL:0|CALLERID:0298765432");
  ASSERT_EQ(log->model()->rowCount(), 2);
  EXPECT_EQ(log->model()->text(1, 3), QStringLiteral("070-1234-5678"));

  // A line the setting does not name, or one whose account is not in use (nothing logged in on it): the
  // dial is refused in words that say where the line is set.
  for (int line : {9, 0}) {
    // Lines count from 0 to 8, so 9 names none, while 0 names the first account, which was not
    // switched on.
    SCOPED_TRACE(line);
    setAccounts("N", "Y", line);
    log->LoadCallerOptions();
    told.clear();
    // Remembered so the last check can show that a refused dial does not fall back to the third
    // line, which is still logged in.
    const auto dialled = three->operations.size();
    log->PopUpCallClick();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], callerid::kNoDialLineText);
    EXPECT_NE(told[0].find("6.인터넷전화(070)"), std::string::npos);
    EXPECT_EQ(three->operations.size(), dialled);
  }
}

}  // namespace
