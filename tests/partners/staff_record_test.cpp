// The staff rows and their member registration: the proposed personal number, the refused numbers, the
// registration written and updated in place, and numbers never taken from another person.
#include "partners/StaffRecord.h"

#include "SideTablesFixture.h"
#include "base/numberinglock.h"
#include "base/rowsave.h"
#include "base/textwidth.h"

using namespace partners;
using namespace std::chrono_literals;

namespace {

// The tests drive SaveStaff, which writes the staff row and, for a registered person, the matching
// row of the member table. request() builds a complete valid save, and each test changes only the
// values it is about. The short lock wait keeps the test of a busy lock from taking long.
class StaffSave : public SideTablesFixture {
protected:
  void addMember(const std::string& number, const std::string& name) {
    members.append();
    members.setString("QMM05", number);
    members.setString("QMM01", name);
    members.post();
    members.commit();
  }
  StaffSaveRequest request(const std::string& number, const std::string& registration = kStaffRegistered) {
    StaffSaveRequest r;
    r.staff = {number, "영업부", "과장", "김철수", registration, "         7"};
    r.partnerName = "가나상사";
    r.address = {"123-456", "서울 중구 태평로", "1가 25", "02-123-4567", "02-123-4568"};
    r.lockWait = 200ms;
    return r;
  }
};

// An empty member table counts as last number 0, so 1 is proposed. Afterwards the highest number
// decides and not the latest entry: 0099 wins although 0012 was added later. The next number keeps
// the leading zeros, giving 0100, still right-aligned to ten characters.
TEST_F(StaffSave, ProposesTheNumberAfterTheLastMember) {
  const StaffNumberProposal empty = ProposeStaffNumber(members);
  EXPECT_EQ(empty.last, "         0");
  EXPECT_EQ(empty.proposal, "         1");
  addMember("      0099", "갑");
  addMember("      0012", "을");
  const StaffNumberProposal next = ProposeStaffNumber(members);
  EXPECT_EQ(next.last, "      0099");
  EXPECT_EQ(next.proposal, "      0100");
}

TEST_F(StaffSave, RefusesABlankOrAnotherPersonsNumberAndWritesNothing) {
  addMember("        15", "이영희");
  struct Case {
    std::string number, previous;
    StaffSaveOutcome outcome;
  } cases[] = {
      {"", "", StaffSaveOutcome::BlankNumber},
      {"   ", "", StaffSaveOutcome::BlankNumber},
      {"15", "", StaffSaveOutcome::NumberTaken},
      // A changed row that registers a new number may not take another person's either.
      {"15", "        16", StaffSaveOutcome::NumberTaken},
  };
  // The typed 15 is aligned to ten characters before the lookup, otherwise it would miss the
  // stored number. A previous number excuses a match only when it is the same number, so 16 does
  // not help the last case.
  for (const Case& c : cases) {
    StaffSaveRequest r = request(c.number);
    r.previousNumber = c.previous;
    EXPECT_EQ(SaveStaff(members, staff, r), c.outcome) << c.number;
  }
  // A refusal must come before either table is touched: no staff row is added, and the member who
  // holds 15 keeps the name.
  EXPECT_EQ(staff.count(), 0u);
  members.setIndexOrder("QMM05");
  ASSERT_TRUE(members.seek("        15"));
  EXPECT_EQ(members.getString("QMM01"), "이영희");
  EXPECT_EQ(members.count(), 1u);
}

TEST_F(StaffSave, RegistersThePersonAndUpdatesThatRowWhenSavedAgain) {
  ASSERT_EQ(SaveStaff(members, staff, request("1")), StaffSaveOutcome::Saved);
  // The save leaves the cursor on the row it wrote, so the fields can be read without a search.
  EXPECT_EQ(staff.getString("QMCMEM01"), "         1");
  EXPECT_EQ(staff.getString("QMCMEM05"), "등록");
  EXPECT_EQ(staff.getString("QMCMEM06"), "         7");
  ASSERT_EQ(members.count(), 1u);
  members.first();
  EXPECT_EQ(members.getString("QMM01"), "김철수");
  EXPECT_EQ(members.getString("QMM05"), "         1");
  EXPECT_EQ(members.getString("QMM24"), "가나상사");
  EXPECT_EQ(members.getString("QMM25"), "영업부");
  EXPECT_EQ(members.getString("QMM26"), "과장");
  EXPECT_EQ(members.getString("QMM21"), "123-456");
  EXPECT_EQ(members.getString("QMM28"), "02-123-4568");
  EXPECT_EQ(members.getString("QMM39"), "1");
  EXPECT_EQ(members.getString("QMM07"), "2024.05.15");
  // This search key runs the entry date, name and partner name together, followed by the phone
  // numbers as bare digits. Each number ends with a comma, and empty ones still leave theirs. The
  // address key on the next line only loses its blanks.
  EXPECT_EQ(members.getString("QMM65"), "2024.05.15김철수가나상사021234567,,,,,,021234568,");
  EXPECT_EQ(members.getString("QMM66"), "서울중구태평로1가25");

  // The day moves on so that the second save can show that the entry date is written once, at
  // registration, and not renewed by a change.
  clock.set(clock_::fromCivil(2024, 6, 1));
  StaffSaveRequest again = request("1");
  again.staffRecNo = staff.recNo();
  // The previous number tells the save that number 1 already belongs to this person. Without it
  // the number would look taken by somebody else.
  again.previousNumber = "         1";
  again.staff.position = "부장";
  ASSERT_EQ(SaveStaff(members, staff, again), StaffSaveOutcome::Saved);
  EXPECT_EQ(staff.count(), 1u);
  ASSERT_EQ(members.count(), 1u);
  members.first();
  EXPECT_EQ(members.getString("QMM26"), "부장");
  EXPECT_EQ(members.getString("QMM07"), "2024.05.15");
}

TEST_F(StaffSave, NotRegisteringNeverRemovesAnotherMember) {
  addMember("", "번호없는회원");
  addMember("        15", "이영희");
  // A blank number, and a number typed into a new unregistered row, leave every member alone.
  for (const std::string number : {"", "15"})
    ASSERT_EQ(SaveStaff(members, staff, request(number, kStaffNotRegistered)), StaffSaveOutcome::Saved);
  // Unlike a registered row, an unregistered one may be saved with a blank number, so both staff
  // rows are stored.
  EXPECT_EQ(members.count(), 2u);
  EXPECT_EQ(staff.count(), 2u);
}

// A registered staff row changed on two desks: the row merges what each changed, and its person in the
// member table follows the merged row, not the screen of the desk that saved last.
TEST_F(StaffSave, TheRegisteredPersonFollowsTheRowAsMergedFromTwoDesks) {
  ASSERT_EQ(SaveStaff(members, staff, request("5")), StaffSaveOutcome::Saved);
  const std::uint32_t rec = staff.recNo();
  xb::Table staffB, membersB;
  OpenStaffTable(dir.path(), staffB, true);
  OpenMemberTable(dir.path(), membersB, false);
  ASSERT_TRUE(staffB.go(rec));
  ASSERT_TRUE(staff.go(rec));
  // Both snapshots must be taken before either desk saves. Each save compares its values with its
  // own snapshot to tell what that desk really changed.
  const RowAsRead readA = RowAsRead::of(staff), readB = RowAsRead::of(staffB);

  StaffSaveRequest b = request("5");
  b.staffRecNo = rec;
  b.previousNumber = "5";
  b.staff.name = "김영수";
  b.asRead = &readB;
  ASSERT_EQ(SaveStaff(membersB, staffB, b), StaffSaveOutcome::Saved);
  StaffSaveRequest a = request("5");
  a.staffRecNo = rec;
  a.previousNumber = "5";
  // Desk A still carries the old name, but its snapshot holds the same one, so this is no change
  // and the name from desk B survives. Only the department counts as changed here.
  a.staff.department = "관리부";
  a.asRead = &readA;
  ASSERT_EQ(SaveStaff(members, staff, a), StaffSaveOutcome::Saved);
  EXPECT_TRUE(messages.empty()) << messages[0];

  staff.refresh();
  ASSERT_TRUE(staff.go(rec));
  EXPECT_EQ(TrimBlanks(staff.getString(qmcmem::name)), "김영수");
  EXPECT_EQ(TrimBlanks(staff.getString(qmcmem::department)), "관리부");
  members.refresh();
  members.setIndexOrder("QMM05");
  ASSERT_TRUE(members.seek(AlignStaffNumber("5")));
  EXPECT_EQ(TrimBlanks(members.getString("QMM01")), "김영수");
  EXPECT_EQ(TrimBlanks(members.getString("QMM25")), "관리부");
  EXPECT_EQ(members.count(), 1u);

  // Removed on B: A's change is refused naming the person, and the member row is left alone.
  staffB.refresh();
  // The row is removed through the other handle and committed, while desk A still holds its
  // request and its old snapshot.
  ASSERT_TRUE(staffB.go(rec));
  staffB.edit();
  staffB.remove();
  staffB.commit();
  a.staff.department = "총무부";
  EXPECT_THROW(SaveStaff(members, staff, a), RowGoneError);
  members.refresh();
  ASSERT_TRUE(members.seek(AlignStaffNumber("5")));
  // The refused department reached neither table: the member still shows the one from the merged
  // save.
  EXPECT_EQ(TrimBlanks(members.getString("QMM25")), "관리부");
}

TEST_F(StaffSave, ANewNumberWaitsForTheNumberingLockOfTheMemberTable) {
  // The lock is held on the member table's path for the whole test, so the save gives up after its
  // 200 ms wait. It throws before writing, which is why both tables stay empty.
  numbering::NumberingLock other(members.path(), 1s, "busy");
  EXPECT_THROW(SaveStaff(members, staff, request("1")), numbering::NumberingLockError);
  EXPECT_EQ(members.count(), 0u);
  EXPECT_EQ(staff.count(), 0u);
}

}  // namespace

namespace {

TEST_F(StaffSave, PeopleTakeTheAddressThatReceivesDirectMail) {
  const std::map<std::string, std::string> boxes{{"QMM21", "111-111"}, {"QMM22", "부산 중구"}, {"QMM27", "051-1"},
                                                 {"QMM31", "222-222"}, {"QMM32", "서울 종로구"}, {"QMM34", "02-2"},
                                                 {"QMM35", "02-3"}};
  struct Case {
    std::string mail, postcode, address, phone;
  } cases[] = {{"1", "111-111", "부산 중구", "051-1"}, {"2", "222-222", "서울 종로구", "02-2"},
               {"3", "222-222", "서울 종로구", "02-2"}};
  // Mail choice 1 takes the first address (QMM21, QMM22, QMM27), while 2 and 3 both take the
  // second (QMM31, QMM32, QMM34). The boxes are copied for each case so that only QMM39 differs.
  for (const Case& c : cases) {
    auto b = boxes;
    b["QMM39"] = c.mail;
    partners.go(add(c.mail, "업체" + c.mail, b));
    const StaffAddress a = StaffAddressOf(partners);
    EXPECT_EQ(a.postcode, c.postcode) << c.mail;
    EXPECT_EQ(a.address, c.address) << c.mail;
    EXPECT_EQ(a.phone, c.phone) << c.mail;
  }
}

}  // namespace
