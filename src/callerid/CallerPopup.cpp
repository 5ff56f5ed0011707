// The caller pop-up's rules: see CallerPopup.h.
#include "callerid/CallerPopup.h"

#include "base/RecordPicture.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/textphone.h"
#include "base/textutil.h"
#include "callerid/CallRegistration.h"
#include "callerid/CallerOptions.h"

#include <algorithm>

namespace callerid {
namespace {

// Works out what the caller pop-up shows, without touching a window. The description is searched
// by label for the name and the information line, which are joined with the number and address
// into the large text. The look is read into a plain struct whose own initial values stand in for
// missing keys, and it is written back under the same keys. No state is held between calls.
constexpr std::string_view kSection = "BIG";

// Trimmed of blanks and control characters at both ends, as the description's values are padded.
using textutil::trimmed;

const char* yesNo(bool on) { return on ? "Y" : "N"; }

// The value must be exactly "Y"; a missing key reads as "N", so a switch that was never stored is
// off.
bool isOn(const std::filesystem::path& file, std::string_view key) {
  return ini::readString(file, kSection, key, "N") == "Y";
}

int readNumber(const std::filesystem::path& file, std::string_view key, int def) {
  return static_cast<int>(ini::readInt(file, kSection, key, def));
}

}  // namespace

// The order of the labels decides, not their place in the text: the first label that occurs ends
// the search, even when its value is empty. From "고객성명: ABC" and a line end, the label is cut off,
// the text stops at the line end, the colon goes and trimming leaves "ABC".
std::string DescriptionValue(std::string_view description, const std::vector<std::string_view>& labels) {
  for (std::string_view label : labels) {
    const std::size_t at = description.find(label);
    if (at == std::string_view::npos) continue;
    std::string_view rest = description.substr(at + label.size());
    // The lookup ends its lines with CR LF; a lone line end is taken as one too.
    rest = rest.substr(0, std::min(rest.find('\r'), rest.find('\n')));
    std::string value(rest);
    // Every colon goes, not just the one after the label, so a value "A:B" comes out as "AB".
    value.erase(std::remove(value.begin(), value.end(), ':'), value.end());
    return trimmed(value);
  }
  return {};
}

std::string CallerName(std::string_view description) {
  return DescriptionValue(description, {"고객성명", "업 체 명", "고 객 명"});
}

std::string CallerInfoLine(std::string_view description) { return DescriptionValue(description, {"고객정보"}); }

std::string CallerTopText(std::string_view numberText, std::string_view description) {
  return trimmed(numberText) + "\n" + CallerName(description);
}

// With topText "1\n2", infoLine "3" and only withInfo set, the result is "\n1\n2\n3"; with address
// "4" switched on as well it is "1\n2\n3\n4".
std::string ComposeCallerText(std::string_view topText, std::string_view infoLine, std::string_view address,
                              bool withInfo, bool withAddress) {
  std::string text(topText);
  if (withInfo) text += "\n" + std::string(infoLine);
  if (withAddress)
    text += "\n" + trimmed(address);
  else
    text = "\n" + text;
  return text;
}

std::filesystem::path CallerPopupSettingsFile(const std::filesystem::path& dataFolder) {
  return paths::join(dataFolder, "LOG\\QMCALLER.INI");
}

CallerPopupLook ReadCallerPopupLook(const std::filesystem::path& dataFolder) {
  const auto file = CallerPopupSettingsFile(dataFolder);
  std::error_code ec;
  // The error code keeps a failed folder creation from throwing, so the reads below still take
  // place.
  std::filesystem::create_directories(file.parent_path(), ec);
  CallerPopupLook look;
  look.info = isOn(file, "INF");
  look.address = isOn(file, "ADR");
  look.clock = isOn(file, "TIM");
  look.picture = isOn(file, "PIC");
  look.fontNameTop = ini::readString(file, kSection, "FNameTop", look.fontNameTop);
  look.fontSizeTop = readNumber(file, "FSizeTop", look.fontSizeTop);
  look.fontNameCenter = ini::readString(file, kSection, "FNameCenter", look.fontNameCenter);
  look.fontSizeCenter = readNumber(file, "FSizeCenter", look.fontSizeCenter);
  look.top = readNumber(file, "FormTop", look.top);
  look.left = readNumber(file, "FormLeft", look.left);
  look.height = readNumber(file, "FormHeight", look.height);
  look.width = readNumber(file, "FormWidth", look.width);
  return look;
}

void WriteCallerPopupLook(const std::filesystem::path& dataFolder, const CallerPopupLook& look) {
  const auto file = CallerPopupSettingsFile(dataFolder);
  // The key names must match those ReadCallerPopupLook asks for, or a saved setting would come
  // back as its default.
  const std::pair<std::string_view, std::string> values[] = {
      {"INF", yesNo(look.info)},
      {"ADR", yesNo(look.address)},
      {"TIM", yesNo(look.clock)},
      {"PIC", yesNo(look.picture)},
      {"FNameTop", look.fontNameTop},
      {"FSizeTop", std::to_string(look.fontSizeTop)},
      {"FNameCenter", look.fontNameCenter},
      {"FSizeCenter", std::to_string(look.fontSizeCenter)},
      {"FormTop", std::to_string(look.top)},
      {"FormLeft", std::to_string(look.left)},
      {"FormHeight", std::to_string(look.height)},
      {"FormWidth", std::to_string(look.width)},
  };
  for (const auto& [key, value] : values) ini::writeString(file, kSection, key, value);
}

// A height of 600 on a screen 480 high becomes 480 with top 0; a height of 480 there is left alone
// and keeps its top.
void KeepOnScreen(CallerPopupLook& look, int screenWidth, int screenHeight) {
  look.top = std::max(look.top, 0);
  look.left = std::max(look.left, 0);
  if (look.height > screenHeight) {
    look.height = screenHeight;
    look.top = 0;
  }
  if (look.width > screenWidth) {
    look.width = screenWidth;
    look.left = 0;
  }
}

std::string CallerPictureKey(const std::filesystem::path& dataFolder, std::string_view recordNo,
                             std::string_view kind) {
  const std::string number = trimmed(recordNo);
  if (number.empty()) return {};
  if (kind == "C" || kind == "D") return std::string(kind) + number;
  // The error code form returns false instead of throwing, so a file that cannot be examined
  // counts as no picture.
  auto exists = [&](const std::string& key) {
    std::error_code ec;
    return std::filesystem::is_regular_file(record_picture::pictureFile(dataFolder, key), ec);
  };
  // For number "12", a stored "P12" without a stored "12" gives "P12"; when both or neither exist
  // the answer is "12".
  if (!exists(number) && exists("P" + number)) return "P" + number;
  return number;
}

CallerPopupCall PopupCallOf(const CallLogRow& row, const CallerOptions& options) {
  CallerPopupCall call;
  call.tele = row.tele;
  call.address = row.addr;
  call.recordNo = row.seri;
  call.kind = row.mode;
  call.line = row.line;
  call.serial = row.snum;
  call.memoCaretFirst = options.on("MEMGO");
  return call;
}

std::string PopupNumberText(std::string_view received) {
  return IsRestrictedNumber(received) ? "발신자표시제한" : FormatPhoneNo(received);
}

}  // namespace callerid
