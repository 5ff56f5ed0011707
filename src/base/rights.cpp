// Rights and the signed-in operator: small readers of two settings files, called before every guarded
// command, so they read the files afresh each time and never fail.
#include "base/rights.h"

#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/layout.h"
#include "base/startup.h"

namespace fs = std::filesystem;

namespace {

// The workstation's string settings come back upper-cased, so "n" refuses as "N" does.
std::string stationPass(const char* key, const char* def) { return ReadStringIni("PASS", key, def); }

bool granted(const fs::path& dataFolder, const char* key) {
  return IsPassNoUse(dataFolder) || stationPass(key, "Y") != "N";
}

}  // namespace

bool IsPassNoUse(const fs::path& dataFolder) {
  fs::path logDir = paths::join(dataFolder, "LOG");
  std::error_code ec;
  if (!fs::is_directory(logDir, ec)) return true;
  return ini::readString(paths::join(logDir, "QMUSER.INI"), "PASS", "PassNoUse", "Y") == "Y";
}

bool IsPassNoUse() { return IsPassNoUse(GetDataPath()); }

std::string GetCurrentUserName() { return stationPass("NAME", "사용자"); }
std::string GetCurrentUserId() { return stationPass("ID", "VELDOR"); }

bool CanAdd(const fs::path& dataFolder) { return granted(dataFolder, "ADD"); }
bool CanEdit(const fs::path& dataFolder) { return granted(dataFolder, "REP"); }
bool CanDelete(const fs::path& dataFolder) { return granted(dataFolder, "DEL"); }
bool CanPrint(const fs::path& dataFolder) { return granted(dataFolder, "PRT"); }
bool IsSupervisor(const fs::path& dataFolder) { return granted(dataFolder, "SUP"); }
bool CanUseMoney(const fs::path& dataFolder) { return granted(dataFolder, "COS"); }

bool CanAdd() { return CanAdd(GetDataPath()); }
bool CanEdit() { return CanEdit(GetDataPath()); }
bool CanDelete() { return CanDelete(GetDataPath()); }
bool CanPrint() { return CanPrint(GetDataPath()); }
bool IsSupervisor() { return IsSupervisor(GetDataPath()); }
bool CanUseMoney() { return CanUseMoney(GetDataPath()); }

void ShowNoAdminRight() {
  ShowMessageBox(
      "관리자 권한이 없습니다. 전산관리자에게 문의하여 관리자 권한여부를\r"
      "확인하십시오.  시스템에 영향을 미치는 중요한 기능에 대해서는\r"
      "관리자만이 조작이 가능합니다");
}

void ShowNoMoneyRight() {
  ShowMessageBox("금전관리 사용권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오.");
}
