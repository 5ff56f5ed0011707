// Support-site addresses and COM registration: see helppage.h.
#include "base/helppage.h"

#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/textwidth.h"

#include <filesystem>

std::string SupportSite() {
  std::string site = TrimBlanks(ini::readString(paths::logFile("QMUSER.INI"), "SERVER", "SupportSite", ""));
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site;
}

std::string HelpPageAddress(std::string_view site, std::string_view topic, std::string_view kind) {
  if (site.empty()) return {};
  std::string address(site);
  if (kind == "h") return address + "/manualRoom" + std::string(topic);
  return address + "/vuvuDuda/upgrade/co/" + std::string(topic) + ".htm";
}

std::string HelpPageFailureText(std::string_view site) {
  // Without a site there is nothing to connect to: the connection is not what the operator should check.
  if (site.empty()) return kNoHelpInstalled;
  return "인터넷을 통한 도움말자료실에 연결이 안됩니다.\r\r홈페이지(" + std::string(site) +
         ")의 컴퓨터 활용팁을 참고하여 인터넷 연결을 확인하십시오.";
}

bool RegisterComDll(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::exists(paths::resolve(fileName), ec)) {
    ShowMessageBox(fileName + "을 찾을수가 없습니다\r프로그램이 설치된 폴더안에 반드시 이 파일이 있어야만 합니다");
    return false;
  }
  ShowMessageBox(fileName + "를 레지스터에 등록할 수 없습니다.");
  return false;
}
