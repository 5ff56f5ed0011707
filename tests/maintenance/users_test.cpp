// The users table as the users form reads and writes it: defaults of empty and missing rows, the
// administrator's row, the in-use rule of rows without an ID, and the two switches.
#include "base/ini.h"
#include "base/openers.h"
#include "base/schema.h"
#include "maintenance/users.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "xbase/Table.h"

namespace {

class UsersTest : public DataFolderFixture {
protected:
  // Seeds the table directly, without users::Save, so that Load is tested on rows that Save has
  // not filled in. Fewer rows than the form shows may be given.
  void store(const std::vector<users::UserRecord>& rows) {
    xb::Table t;
    OpenUserTableIn(dir.path(), t, schema::kUsersTablePassword);
    for (const auto& r : rows) {
      t.append();
      // The position in a record is the position in kFields: name, ID, password, seven rights from
      // 3 to 9, then the in-use state at 10.
      for (int f = 0; f < users::kFieldCount; ++f) t.setString(users::kFields[f], r[f]);
      t.post();
    }
    t.commit();
  }
};

}  // namespace

TEST_F(UsersTest, MissingRowsAreDeniedAndStoppedAndEmptyRightsTakeTheirDefaults) {
  store({{"관리", "admin", "pw", "", "", "", "", "", "", "", "사용"},
         {"김", "kim", "1", "불가", "가능", "가능", "가능", "가능", "가능", "가능", "사용"},
         {"이", "lee", "2", "", "", "", "", "", "", "", ""}});
  const auto u = users::Load(dir.path());
  // Six empty rights become allowed and the last one denied, while the empty in-use state is left
  // as it is.
  EXPECT_EQ(u.rows[2], (users::UserRecord{"이", "lee", "2", "가능", "가능", "가능", "가능", "가능", "가능", "불가", ""}));
  EXPECT_EQ(u.rows[1][3], "불가");
  // Three rows were stored, so numbers from 3 on have no record and get the strict defaults.
  for (int n = 3; n < users::kUserCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(u.rows[n], (users::UserRecord{"", "", "", "불가", "불가", "불가", "불가", "불가", "불가", "불가", "중지"}));
  }
  EXPECT_TRUE(u.passNoUse);
  EXPECT_FALSE(u.seekLogOk);
  const auto shown = users::OnScreen(u);
  // The administrator's row gets a fixed name and every right, even the last, which is denied by
  // default elsewhere. ID and password stay as stored.
  EXPECT_EQ(shown.rows[0], (users::UserRecord{"전산관리자", "admin", "pw", "가능", "가능", "가능", "가능", "가능", "가능",
                                              "가능", "사용"}));
}

TEST_F(UsersTest, SavingWritesThirtyRowsAndStopsRowsWithoutAnId) {
  store({{"관리", "admin", "pw", "", "", "", "", "", "", "", "사용"}});
  auto u = users::OnScreen(users::Load(dir.path()));
  // Marked as in use but without an ID: saving must turn the state to stopped and still keep the
  // name.
  u.rows[1] = {"박", "", "", "가능", "가능", "가능", "가능", "가능", "가능", "불가", "사용"};
  u.rows[2] = {"최", "choi", "3", "가능", "불가", "가능", "가능", "가능", "가능", "불가", "사용"};
  u.passNoUse = false;
  u.seekLogOk = true;
  users::Save(dir.path(), u);

  xb::Table t;
  OpenUserTableIn(dir.path(), t, schema::kUsersTablePassword);
  EXPECT_EQ(t.recordCount(), 30u);
  // Record numbers start at 1, so record 2 is rows[1].
  t.go(2);
  EXPECT_EQ(trimmed(t.getString("UserName")), "박");
  EXPECT_EQ(t.getString("UserEna"), "중지");
  t.go(3);
  EXPECT_EQ(t.getString("UserEna"), "사용");
  EXPECT_EQ(t.getString("UserRep"), "불가");
  t.go(1);
  EXPECT_EQ(trimmed(t.getString("UserName")), "전산관리자");
  // Closed before Load opens the same table again.
  t.close();
  const auto again = users::Load(dir.path());
  EXPECT_FALSE(again.passNoUse);
  EXPECT_TRUE(again.seekLogOk);
  // This switch is kept in the settings file, with false written as N.
  EXPECT_EQ(ini::readString(dir / "LOG/QMUSER.INI", "PASS", "PassNoUse", ""), "N");
}

TEST(UsersCells, ClicksToggleAndColour) {
  EXPECT_EQ(users::Toggle(3, "불가"), "가능");
  EXPECT_EQ(users::Toggle(3, "가능"), "불가");
  // An empty right counts as allowed, so the first click denies it.
  EXPECT_EQ(users::Toggle(3, ""), "불가");
  EXPECT_EQ(users::Toggle(users::kEnabled, "중지"), "사용");
  // An unknown state toggles to stopped, not to in use.
  EXPECT_EQ(users::Toggle(users::kEnabled, "x"), "중지");
  EXPECT_TRUE(users::IsOn("가능"));
  EXPECT_TRUE(users::IsOn("사용"));
  EXPECT_FALSE(users::IsOn("불가"));
}
