// The online manual and upgrade pages of the support web site, and registering a COM server file, which
// this platform has no place for.
#pragma once

#include <string>
#include <string_view>

// The support web site.
inline constexpr std::string_view kSupportSite = "https://www.orvanta.example";

// Kind "h": the manual page "/manualRoom" + topic; any other kind: the upgrade page
// "/vuvuDuda/upgrade/co/" + topic + ".htm".
std::string HelpPageAddress(std::string_view topic, std::string_view kind);

// The message shown when the page cannot be opened.
std::string HelpPageFailureText();

// A missing file: "<file>을 찾을수가 없습니다 ..." and false. Any other file cannot be registered here (there
// is no COM registry on this system): "<file>를 레지스터에 등록할 수 없습니다." and false.
bool RegisterComDll(const std::string& fileName);
