// Rights and the operator: the data folder's switch, the workstation's keys, and the two refusals.
#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/rights.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tests write single keys into two INI files and then call the right checks, which look the
// values up again on each call. The switch that turns checking on or off comes from the data
// folder, while the refusals and the operator's name and ID come from the workstation's own file
// in the program folder. A refusal therefore needs both: checking switched on in one file and "N"
// under the right's key in the other. Two separate temporary folders keep the files apart, so a
// value read from the wrong one shows up.
class Rights : public ::testing::Test {
protected:
  TempDir program;
  TempDir data;
  fs::path station = program / "LOG" / "QMSTRING.INI";
  fs::path shared = data / "LOG" / "QMUSER.INI";
  ProgramFolder programFolder{program.path()};

  using Check = bool (*)(const fs::path&);
  struct Right {
    const char* key;
    Check check;
  };
  // Each INI key is paired with the one check it governs. The tests tell entries apart by address,
  // so loops must take them by reference.
  static constexpr Right rights[] = {{"ADD", CanAdd},   {"REP", CanEdit},       {"DEL", CanDelete},
                                     {"PRT", CanPrint}, {"SUP", IsSupervisor}, {"COS", CanUseMoney}};
  void refuseAll(const char* value) {
    for (const Right& r : rights) ini::writeString(station, "PASS", r.key, value);
  }
};

TEST_F(Rights, EverythingGrantedWhileCheckingIsOff) {
  // With all six keys at "N", a grant below can only come from the switch being off.
  refuseAll("N");
  // No LOG folder in the data folder, then PassNoUse missing, then "Y".
  EXPECT_TRUE(IsPassNoUse(data.path()));
  fs::create_directories(data / "LOG");
  EXPECT_TRUE(IsPassNoUse(data.path()));
  // Writing a different key makes the file and its PASS section exist while PassNoUse is still
  // missing.
  ini::writeString(shared, "PASS", "SeekLogOk", "N");
  EXPECT_TRUE(IsPassNoUse(data.path()));
  ini::writeString(shared, "PASS", "PassNoUse", "Y");
  EXPECT_TRUE(IsPassNoUse(data.path()));
  for (const Right& r : rights) EXPECT_TRUE(r.check(data.path())) << r.key;
}

TEST_F(Rights, EachKeyRefusesItsOwnRightWhenCheckingIsOn) {
  ini::writeString(data / "log" / "qmuser.ini", "pass", "passnouse", "N");
  EXPECT_FALSE(IsPassNoUse(data.path()));
  // No QMSTRING.INI at all: every right still granted.
  for (const Right& r : rights) EXPECT_TRUE(r.check(data.path())) << r.key;
  for (const Right& refused : rights) {
    // Resetting all keys clears the refusal left by the previous round, so exactly one key refuses
    // at a time.
    refuseAll("Y");
    ini::writeString(station, "PASS", refused.key, "n");  // lower case counts as "N"
    for (const Right& r : rights) EXPECT_EQ(r.check(data.path()), &r == &refused ? false : true) << refused.key << " " << r.key;
  }
  // Only "N" refuses; anything else grants.
  refuseAll("no");
  for (const Right& r : rights) EXPECT_TRUE(r.check(data.path())) << r.key;
}

TEST_F(Rights, OperatorNameAndId) {
  EXPECT_EQ(GetCurrentUserName(), "사용자");
  EXPECT_EQ(GetCurrentUserId(), "VELDOR");
  ini::writeString(station, "PASS", "NAME", "홍길동");
  ini::writeString(station, "PASS", "ID", "kim01");
  EXPECT_EQ(GetCurrentUserName(), "홍길동");
  // The ID comes back in upper case ("kim01" gives "KIM01"), while the name is returned as stored.
  EXPECT_EQ(GetCurrentUserId(), "KIM01");
}

TEST_F(Rights, WithoutFolderArgumentTheDataFolderIsGetDataPaths) {
  // No ServerName: the data folder is the program folder.
  fs::create_directories(program / "LOG");
  ini::writeString(program / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
  ini::writeString(station, "PASS", "SUP", "N");
  EXPECT_FALSE(IsPassNoUse());
  EXPECT_FALSE(IsSupervisor());
  // COS was not written, so this right stays granted although checking is on.
  EXPECT_TRUE(CanUseMoney());
}

TEST(RightsMessages, RefusalsGoToTheMessageBox) {
  std::vector<std::string> shown;
  {
    const Installed<message_box::Handlers> recorder(
        message_box::install, {[&](const std::string& text) { shown.push_back(text); },
                               [](const std::string&) { return false; }});
    ShowNoAdminRight();
    ShowNoMoneyRight();
  }
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0],
            "관리자 권한이 없습니다. 전산관리자에게 문의하여 관리자 권한여부를\r"
            "확인하십시오.  시스템에 영향을 미치는 중요한 기능에 대해서는\r"
            "관리자만이 조작이 가능합니다");
  EXPECT_EQ(shown[1], "금전관리 사용권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오.");
}

}  // namespace
