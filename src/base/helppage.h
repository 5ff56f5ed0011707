// The online manual and upgrade pages of the support web site, and registering a COM server file, which
// this platform has no place for.
#pragma once

#include <string>
#include <string_view>

// The support web site of this installation: [SERVER] SupportSite of the workstation's LOG\QMUSER.INI,
// without a trailing "/". Empty when it is not set: then there is no page to open.
std::string SupportSite();

// Kind "h": the manual page `site` + "/manualRoom" + topic; any other kind: the upgrade page
// `site` + "/vuvuDuda/upgrade/co/" + topic + ".htm". Empty when `site` is empty.
std::string HelpPageAddress(std::string_view site, std::string_view topic, std::string_view kind);

// With no support site set no help is installed on this workstation, and F1 says so.
inline constexpr const char* kNoHelpInstalled =
    "설치된 도움말이 없습니다.\r\r도움말 홈페이지가 설정되어 있지 않습니다.";
// The message shown when the page cannot be opened: kNoHelpInstalled without a site, else a failed
// connection to the site, named.
std::string HelpPageFailureText(std::string_view site);

// A missing file: "<file>을 찾을수가 없습니다 ..." and false. Any other file cannot be registered here (there
// is no COM registry on this system): "<file>를 레지스터에 등록할 수 없습니다." and false.
bool RegisterComDll(const std::string& fileName);
