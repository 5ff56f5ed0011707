// A partner's business registration saved on two workstations: each desk with its own data set on one data
// folder, both having read the row (or found none), desk B saving first, then desk A. What B saved survives
// A's save of other boxes, the search key follows the merged row, a box both changed is asked about, a row
// removed meanwhile is refused naming it, and two desks that both found no row leave one row with both
// desks' boxes.
#include "partners/BusinessRegistration.h"

#include <gtest/gtest.h>

#include "base/openers.h"
#include "base/textwidth.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace partners;

namespace {

constexpr const char* kRegistrationOwner = "         7";
using RegistrationBox = std::string BusinessRegistration::*;

// One workstation's registration window: its own data set and the row as it read it.
struct RegistrationDesk {
  xb::Table rows;
  RowAsRead asRead;
  BusinessRegistration proposed, shown;

  explicit RegistrationDesk(const std::filesystem::path& folder) {
    OpenCompanyRegTable(folder, rows, true);
    proposed = ProposedRegistration(kRegistrationOwner, "C", {"가나상사", "홍길동", "서울 중구", "1-2", "김담당", "", ""});
    auto found = FindBusinessRegistration(rows, kRegistrationOwner, "C", &asRead);
    shown = found ? *found : proposed;
  }
  void save() {
    SaveBusinessRegistration(rows, shown, &asRead, asRead.empty() ? &proposed : nullptr,
                             std::chrono::milliseconds(2000));
  }
};

class RegistrationTwoDesks : public DataFolderFixture {
protected:
  void storeFirst() {
    RegistrationDesk first(dir.path());
    first.shown.number = "123-45-67890";
    first.shown.businessType = "도소매";
    first.shown.businessItem = "잡화";
    first.save();
  }
  // The partner's live rows, read afresh.
  std::vector<BusinessRegistration> stored() {
    xb::Table t;
    OpenCompanyRegTable(dir.path(), t, false);
    t.setIndexOrder(0);
    std::vector<BusinessRegistration> rows;
    for (t.first(); !t.eof(); t.next()) {
      if (t.getString(BusinessRegistration::kOwner) != kRegistrationOwner) continue;
      rows.push_back(BusinessRegistration::read(t));
      EXPECT_EQ(t.getString(BusinessRegistration::kSearchKey), BusinessSearchKey(rows.back()))
          << "the search key is worked out from the row as stored";
    }
    return rows;
  }
};

// Each desk changes its own box: neither sets the other's back (the faults seen were A's 업태 save undoing
// B's 종목, and A's 담당자명 save undoing B's 대표자명, which the search key carries).
TEST_F(RegistrationTwoDesks, EachDeskKeepsTheOtherDesksBox) {
  const struct {
    const char* what;
    RegistrationBox theirs;
    const char* theirValue;
    RegistrationBox mine;
    const char* myValue;
  } cases[] = {
      {"B 종목, A 업태", &BusinessRegistration::businessItem, "B종목", &BusinessRegistration::businessType, "A업태"},
      {"B 업태, A 종목", &BusinessRegistration::businessType, "B업태", &BusinessRegistration::businessItem, "A종목"},
      {"B 대표자명, A 담당자명", &BusinessRegistration::representative, "B대표", &BusinessRegistration::contact,
       "A담당"},
      {"B 신분확인, A 등록번호", &BusinessRegistration::receiptId, "010-1111-2222", &BusinessRegistration::number,
       "222-33-44444"},
  };
  storeFirst();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegistrationDesk a(dir.path()), b(dir.path());
    b.shown.*c.theirs = c.theirValue;
    a.shown.*c.mine = c.myValue;
    b.save();
    a.save();
    EXPECT_TRUE(messages.empty()) << messages.front();
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].*c.theirs, b.shown.*c.theirs);
    EXPECT_EQ(rows[0].*c.mine, a.shown.*c.mine);
  }
}

// The company register writes the same row (its 종목) while the partner card's window is open; the window's
// save of 신분확인 keeps it.
TEST_F(RegistrationTwoDesks, TheCompanyRegistersChangeSurvivesTheCardsSave) {
  storeFirst();
  RegistrationDesk a(dir.path());
  {
    xb::Table book;
    OpenCompanyRegTable(dir.path(), book, true);
    ASSERT_TRUE(FindBusinessRegistration(book, kRegistrationOwner, "C"));
    book.edit();
    book.setString(BusinessRegistration::kBusinessItem, "운송");
    book.post();
    book.commit();
  }
  a.shown.receiptId = "010-9876-5432";
  a.save();
  const auto rows = stored();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].businessItem, "운송");
  EXPECT_EQ(rows[0].receiptId, "010-9876-5432");
}

// Both change 업태: A is asked, naming the registration and both values; the answer decides that box alone.
TEST_F(RegistrationTwoDesks, ABoxBothChangedIsAskedAbout) {
  storeFirst();
  for (const bool keepMine : {true, false}) {
    SCOPED_TRACE(keepMine);
    messages.clear();
    answerYes = keepMine;
    RegistrationDesk a(dir.path()), b(dir.path());
    b.shown.businessType = keepMine ? "B제조" : "B서비스";
    b.shown.eMail = keepMine ? "b@b.kr" : "b2@b.kr";
    a.shown.businessType = keepMine ? "A건설" : "A운수";
    b.save();
    a.save();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("이 사업자정보(가나상사)을(를) 먼저 고쳐"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("업태 : " + b.shown.businessType + " → " + a.shown.businessType), std::string::npos)
        << messages[0];
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].businessType, keepMine ? a.shown.businessType : b.shown.businessType);
    EXPECT_EQ(rows[0].eMail, b.shown.eMail);
  }
}

TEST_F(RegistrationTwoDesks, ARowRemovedMeanwhileIsRefusedNamingItAndNotAddedAgain) {
  storeFirst();
  RegistrationDesk a(dir.path()), b(dir.path());
  ASSERT_TRUE(FindBusinessRegistration(b.rows, kRegistrationOwner, "C"));
  b.rows.edit();
  b.rows.remove();
  b.rows.commit();
  a.shown.businessType = "지운뒤";
  try {
    a.save();
    ADD_FAILURE() << "saved over a removed row";
  } catch (const RowGoneError& gone) {
    EXPECT_NE(std::string(gone.what()).find("다른 컴퓨터에서 이 사업자정보(가나상사)을(를) 삭제하여"), std::string::npos)
        << gone.what();
  }
  EXPECT_TRUE(stored().empty());
}

// Both windows opened on a partner without a row (" 사업자정보 ( 신규 ) "); B saves first. A's save finds B's row
// and merges over it: one row, B's boxes kept where A left its boxes as proposed or empty, A's boxes written,
// a box both filled differently asked about.
TEST_F(RegistrationTwoDesks, TwoDesksThatFoundNoRowLeaveOneRowWithBothDesksBoxes) {
  for (const bool bothTyped : {false, true}) {
    SCOPED_TRACE(bothTyped);
    messages.clear();
    answerYes = true;
    {
      xb::Table t;
      OpenCompanyRegTable(dir.path(), t, false);
      for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.remove();
        t.commit();
      }
    }
    RegistrationDesk a(dir.path()), b(dir.path());
    ASSERT_TRUE(a.asRead.empty());
    b.shown.businessType = "B업태";
    b.shown.number = "123-45-67890";
    a.shown.businessItem = "A종목";
    a.shown.contact = "이담당";  // over the proposal B stored as it was
    if (bothTyped) a.shown.businessType = "A업태";
    b.save();
    a.save();
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u) << "no twin row";
    EXPECT_EQ(rows[0].businessItem, "A종목");
    EXPECT_EQ(rows[0].number, "123-45-67890");
    EXPECT_EQ(rows[0].trade, "가나상사");
    EXPECT_EQ(rows[0].receiptKind, "개인");
    EXPECT_EQ(rows[0].contact, "이담당");
    if (bothTyped) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("업태 : B업태 → A업태"), std::string::npos) << messages[0];
      EXPECT_EQ(rows[0].businessType, "A업태");
    } else {
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_EQ(rows[0].businessType, "B업태") << "A's empty box does not blank B's";
    }
  }
}

}  // namespace
