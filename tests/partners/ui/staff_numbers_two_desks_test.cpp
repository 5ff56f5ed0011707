// Two staff windows registering people at once on one data folder, each with its own data sets: both enter a
// new registered person and are offered the same personal number; desk B saves first, then desk A. A is told
// the number is taken and offered the next free one, read again, which its next save takes; a number its
// operator typed is left as typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "base/openers.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "partners/PartnerSideTables.h"
#include "partners/StaffRecord.h"
#include "partners/ui/uQMCorpMember.h"
#include "support/DataFolderFixture.h"
#include "support/TypeText.h"
#include "xbase/Table.h"

namespace {

using partners::qmcmem::name;
using partners::qmcmem::number;

class StaffNumbersTwoDesks : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    partners::registerTables();
    DataFolderFixture::SetUp();
  }
  std::unique_ptr<TFormQMCorpMember> desk() {
    auto w = std::make_unique<TFormQMCorpMember>();
    w->setPartner("         7", "가나상사", {});
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
  }
  // F2 with "등록": the number box holds the number offered.
  static void beginNew(TFormQMCorpMember& w) {
    w.keys()->press(Qt::Key_F2);
    ASSERT_EQ(w.registration()->currentText(), QStringLiteral("등록"));
  }
  static void typeName(TFormQMCorpMember& w, const QString& text) {
    TxEdit* box = w.edit(name);
    box->setFocus();
    type(box, text);
  }
  // Staff numbers by name, and the member table's people by number, as stored.
  std::map<std::string, std::string> staffNumbers() {
    xb::Table t;
    OpenStaffTable(dir.path(), t, false);
    std::map<std::string, std::string> out;
    for (t.first(); !t.eof(); t.next()) out[TrimBlanks(t.getString(name))] = TrimBlanks(t.getString(number));
    return out;
  }
  std::map<std::string, std::string> memberNames() {
    xb::Table t;
    OpenMemberTable(dir.path(), t, false);
    std::map<std::string, std::string> out;
    for (t.first(); !t.eof(); t.next()) out[TrimBlanks(t.getString("QMM05"))] = TrimBlanks(t.getString("QMM01"));
    return out;
  }
};

TEST_F(StaffNumbersTwoDesks, TheSecondDeskIsOfferedTheNextFreeNumber) {
  auto a = desk(), b = desk();
  beginNew(*a);
  beginNew(*b);
  ASSERT_EQ(a->edit(number)->text().trimmed(), QStringLiteral("1"));
  ASSERT_EQ(b->edit(number)->text().trimmed(), QStringLiteral("1"));
  typeName(*b, QStringLiteral("이영희"));
  b->keys()->press(Qt::Key_F12);
  typeName(*a, QStringLiteral("김철수"));
  a->keys()->press(Qt::Key_F12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], partners::kStaffNumberTaken);
  EXPECT_EQ(a->mode(), QStringLiteral("신규입력")) << "nothing saved yet";
  EXPECT_EQ(a->edit(number)->text().trimmed(), QStringLiteral("2")) << "the next free number is offered";
  messages.clear();
  a->keys()->press(Qt::Key_F12);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(staffNumbers(), (std::map<std::string, std::string>{{"김철수", "2"}, {"이영희", "1"}}));
  EXPECT_EQ(memberNames(), (std::map<std::string, std::string>{{"1", "이영희"}, {"2", "김철수"}}));
}

TEST_F(StaffNumbersTwoDesks, ATypedNumberTakenMeanwhileStaysAsTyped) {
  auto a = desk(), b = desk();
  beginNew(*a);
  beginNew(*b);
  TxEdit* typed = a->edit(number);
  typed->selectAll();
  QTest::keyClicks(typed, "5");
  b->edit(number)->selectAll();
  QTest::keyClicks(b->edit(number), "5");
  typeName(*b, QStringLiteral("이영희"));
  b->keys()->press(Qt::Key_F12);
  typeName(*a, QStringLiteral("김철수"));
  a->keys()->press(Qt::Key_F12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], partners::kStaffNumberTaken);
  EXPECT_EQ(a->edit(number)->text().trimmed(), QStringLiteral("5"));
  EXPECT_EQ(staffNumbers(), (std::map<std::string, std::string>{{"이영희", "5"}}));
}

}  // namespace
