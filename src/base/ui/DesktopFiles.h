// Opening a file in the desktop's program for its kind (an exported sheet, a failure log, an attached
// document): one way for every window, which tells the operator, naming the file, when no program opens
// that kind of file instead of doing nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Hands a file to the program that opens its kind; true when one took it. Tests put their own in place of
// the desktop's.
using DesktopFileOpener = std::function<bool(const std::filesystem::path& file)>;
// Puts `opener` in place (none: the desktop's again) and gives back the one before.
DesktopFileOpener SetDesktopFileOpener(DesktopFileOpener opener);

// The message when the desktop has no program for a file, naming its kind by the extension
// ("HWP 파일을 열 수 있는 프로그램이 없습니다. ...") and the file.
std::string NoViewerMessage(std::string_view fileName);

// Hands `file` to the program of its kind as OpenWithDesktop does, saying nothing when none takes it.
bool DesktopTakes(const std::filesystem::path& file);

// Opens `file`; when no program takes it, says so (NoViewerMessage of `shownName`, the file's path when
// empty). True when it was opened.
bool OpenWithDesktop(const std::filesystem::path& file, std::string_view shownName = {});
