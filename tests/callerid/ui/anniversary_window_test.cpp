// The anniversary list window: the base list and its ranges with their caption line, marking with Space,
// the sort dialog's keys, colour and stored order, and the quick search's answers.
#include "callerid/ui/uDMMake.h"
#include "callerid/ui/uDMMakeDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "base/handover.h"
#include "base/layout.h"
#include "base/sms.h"
#include "base/openers.h"
#include "base/ui/RegisterGrid.h"
#include "books/AnnualEventRecord.h"
#include "callerid/AnniversaryRecord.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using callerid::AnniversaryRecord;

namespace {

// Each test gets a fresh table of five events in which four rows carry a link to a record and one
// does not. The windows under test open that table themselves, so rows must be posted and
// committed before a window is created.
class AnniversaryWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
    xb::Table events;
    OpenAnnualEventTable(dir.path(), events, false);
    add(events, " 1", "김일", "생일", "2026.05.15");
    add(events, " 2", "박이", "결혼기념일", "2026.05.20");
    add(events, " 3", "최삼", "생일", "2026.06.02");
    add(events, " 7", "홍칠", "생일", "2026.05.03");
    // With no number, the link and number fields stay blank. The base list leaves this row out,
    // which is why the tests count four rows and not five, although its date falls in May.
    add(events, "", "연결없음", "생일", "2026.05.10");
  }

  // Pads the number to the ten-character field, dropping its first character: " 7" gives nine
  // blanks and "7", and the link becomes "M" followed by the same ten characters. The stored date
  // keeps the month and day of the solar date under the year 1980, so "2026.05.15" is stored as
  // "1980.05.15".
  static void add(xb::Table& t, const std::string& number, const std::string& name, const std::string& text,
                  const std::string& solar) {
    t.append();
    const std::string padded = number.empty() ? "" : std::string(10 - number.size() + 1, ' ') + number.substr(1);
    t.setString(AnniversaryRecord::kLink, number.empty() ? "" : "M" + padded);
    t.setString(AnniversaryRecord::kNumber, padded);
    t.setString(AnniversaryRecord::kDate, "1980" + solar.substr(4));
    t.setString(AnniversaryRecord::kCalendar, "양");
    t.setString(AnniversaryRecord::kText, text);
    t.setString(AnniversaryRecord::kYearly, "Y");
    t.setString(AnniversaryRecord::kName, name);
    t.setString(AnniversaryRecord::kSolar, solar);
    t.post();
    t.commit();
  }
};

TEST_F(AnniversaryWindow, RangesNarrowTheBaseListAndTheAllKeyBringsItBack) {
  TFormDMMake f;
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral(" 기념일현황/양력일기준"));
  EXPECT_EQ(f.ListCount(), 4);
  // Before a range has been stored, the content is "_", which matches none of the events, so
  // applying the range as it stands empties the list.
  EXPECT_EQ(f.Range().content, "_");  // first use
  f.applyRange(f.Range());
  EXPECT_EQ(f.ListCount(), 0);
  f.showAll();
  EXPECT_EQ(f.ListCount(), 4);

  f.applyRange({"2026.05.01", "2026.05.31", "", ""});
  EXPECT_EQ(f.LabelTitle()->text(), QStringLiteral("2026.05.01~2026.05.31"));
  // The rows of 15, 20 and 3 May remain. Adding the content 생일 then drops the wedding anniversary
  // of the 20th.
  EXPECT_EQ(f.ListCount(), 3);
  f.applyRange({"2026.05.01", "2026.05.31", "생일", ""});
  EXPECT_EQ(f.LabelTitle()->text(), QStringLiteral("2026.05.01~2026.05.31 / 생일"));
  EXPECT_EQ(f.ListCount(), 2);
  // Of the two rows left, 15 and 3 May, the new range keeps the 15th. Taken from the base list it
  // would have given three rows, so a count of 1 proves that ranges add up until showAll.
  f.applyRange({"2026.05.10", "2026.06.30", "", ""});  // narrows the narrowed list
  EXPECT_EQ(f.ListCount(), 1);
  f.showAll();
  EXPECT_EQ(f.ListCount(), 4);
  EXPECT_EQ(f.LabelTitle()->text(), QString::fromUtf8(callerid::kAnniversaryHint.data()));
  // The range applied last is still the stored one: showAll resets the list and the caption but
  // not the settings.
  EXPECT_EQ(callerid::ReadRangeSettings(2026, 1).from, "2026.05.10");
}

TEST_F(AnniversaryWindow, SpaceMarksTheRowWithTheCurrentCode) {
  TFormDMMake f;
  f.show();
  QTableView* view = f.grid()->view();
  f.grid()->goToRow(0);
  // The record number is kept so that the mark is read from the same record, wherever the key
  // press leaves the table's cursor.
  const std::uint32_t first = f.events().recNo();
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_EQ(f.MarkCount(), 1);
  ASSERT_TRUE(f.events().go(first));
  EXPECT_EQ(f.events().getString(AnniversaryRecord::kMark), f.MarkCode());
  EXPECT_EQ(f.grid()->model()->data(f.grid()->model()->index(0, 0)).toString(), QStringLiteral("선택"));
}

TEST_F(AnniversaryWindow, SortKeyThreeOrdersByNameAndIsStoredOnClose) {
  {
    TFormDMMake f;
    f.show();
    {
      // The dialog works on the window's own table, so the order it picks is still in force after
      // the inner block has destroyed it.
      TFormDMSort sort(f.events(), &f);
      QTest::keyClick(&sort, Qt::Key_9);  // outside the seven orders
      EXPECT_EQ(f.events().indexOrderName(), "QMMS00");
      QTest::keyClick(&sort, Qt::Key_3);
    }
    EXPECT_EQ(f.events().indexOrderName(), "QMMS06");
    // Column 4, the one sorted by, turns yellow, while column 12 is checked to show that other
    // columns keep their own colour.
    f.ColourSortColumn();
    const TableModel* model = f.grid()->model();
    EXPECT_EQ(model->data(model->index(0, 4), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(model->data(model->index(0, 12), Qt::BackgroundRole).value<QColor>(), QColor(218, 237, 250));
    f.close();
  }
  // Read after the window is closed and gone. The fallback "1" differs from the expected "3", so a
  // value that was not written would fail here.
  EXPECT_EQ(ReadStringIni("DMMake7", "SORT", "1"), "3");
}

TEST_F(AnniversaryWindow, QuickSearchAnswers) {
  TFormDMSeek seek;
  seek.selectField(0);
  seek.searchBox()->setText(QStringLiteral("7"));
  seek.RunSearch();
  ASSERT_NE(seek.FoundRecNo, 0u);
  ASSERT_TRUE(seek.table().go(seek.FoundRecNo));
  // The typed "7" finds the number although the field holds it padded with nine blanks.
  EXPECT_EQ(seek.table().getString(AnniversaryRecord::kNumber), "         7");

  TFormDMSeek blank;
  blank.selectField(1);
  blank.searchBox()->setText(QStringLiteral("  "));
  blank.RunSearch();
  EXPECT_EQ(blank.result()->text(), QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요"));
  // The same window is searched again, so the second answer must replace the first. In the test
  // data 생 occurs only in the event text, and a search on field 2 does not find it.
  blank.searchBox()->setText(QStringLiteral("생"));
  blank.selectField(2);
  blank.RunSearch();
  EXPECT_EQ(blank.result()->text(), QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요"));
}

}  // namespace

// Group SMS hands the marked rows over once and then only brings the send form forward: a second, empty
// request would empty the form it has just filled.
TEST_F(AnniversaryWindow, GroupSmsHandsTheRecipientsOverOnce) {
  std::vector<std::string> modes;
  int recipients = 0, broughtForward = 0;
  // Both registrations are declared before the window and so outlive it. The handler walks the
  // data set it is given and counts its rows, which shows that just the two marked ones were
  // handed over.
  handover::Registration<handover::SmsForm> form([&](const TxSMS& request) {
    modes.push_back(request.mode);
    if (request.dataSet)
      for (request.dataSet->first(); !request.dataSet->eof(); request.dataSet->next()) ++recipients;
    return true;
  });
  handover::Registration<handover::SmsGatewayForm> forward([&] { ++broughtForward; });
  TFormDMMake f;
  f.show();
  f.grid()->goToRow(0);
  QTest::keyClick(f.grid()->view(), Qt::Key_Space);
  f.grid()->goToRow(1);
  QTest::keyClick(f.grid()->view(), Qt::Key_Space);
  ASSERT_EQ(f.MarkCount(), 2);
  f.smsAll();
  EXPECT_EQ(modes, std::vector<std::string>{"A"});
  EXPECT_EQ(recipients, 2);
  EXPECT_EQ(broughtForward, 1);
  // Walking the marked rows must not leave the window's list narrowed to them.
  EXPECT_EQ(f.ListCount(), 4);
}
