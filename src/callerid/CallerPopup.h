// The caller pop-up's rules without its window: the caller text from the lookup's description, the look
// kept in section BIG of the data folder's LOG/QMCALLER.INI (shared by every workstation) and kept on the
// screen, and which picture file belongs to the caller.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace callerid {

struct CallLogRow;
struct CallerOptions;

// The text after the first of the labels found in the description ("고객성명", "업 체 명", ...), up to
// the end of its line, without any ":" and trimmed; empty when none of the labels occurs.
std::string DescriptionValue(std::string_view description, const std::vector<std::string_view>& labels);

// The caller's name: after "고객성명", else "업 체 명", else "고 객 명".
std::string CallerName(std::string_view description);
// The caller's information line: after "고객정보".
std::string CallerInfoLine(std::string_view description);

// The number and the name, one line each.
std::string CallerTopText(std::string_view numberText, std::string_view description);

// What the pop-up shows in large letters: the top text, then the information line when `withInfo`, then
// the trimmed address when `withAddress`; without the address an empty line comes first, so that the
// number stands one line lower. Lines are separated by "\n".
std::string ComposeCallerText(std::string_view topText, std::string_view infoLine, std::string_view address,
                              bool withInfo, bool withAddress);

// Section BIG: the four display switches, the two fonts and the window's frame.
struct CallerPopupLook {
  bool info = false;     // INF  "고객정보"
  bool address = false;  // ADR  "고객주소"
  bool clock = false;    // TIM  "현재시간"
  bool picture = false;  // PIC  "그림보여주기"
  std::string fontNameTop = "굴림체";
  int fontSizeTop = 28;
  std::string fontNameCenter = "굴림체";
  int fontSizeCenter = 36;
  int top = 10, left = 10, height = 600, width = 800;
};

// <data folder>/LOG/QMCALLER.INI.
std::filesystem::path CallerPopupSettingsFile(const std::filesystem::path& dataFolder);
// Reads section BIG (a missing file, section or key gives the defaults; the LOG folder is created).
CallerPopupLook ReadCallerPopupLook(const std::filesystem::path& dataFolder);
// Writes every key of section BIG; the other sections of the file are kept.
void WriteCallerPopupLook(const std::filesystem::path& dataFolder, const CallerPopupLook& look);

// The frame kept on a screen of the given size: a negative top or left becomes 0, a height (width) above
// the screen's becomes the screen's with top (left) 0.
void KeepOnScreen(CallerPopupLook& look, int screenWidth, int screenHeight);

// The picture key of a caller (the file is IMAGE/M<key>.OLE): "C" + the trimmed number for a partner,
// "D" + it for a driver (drivers' numbers are their own series, so a customer's picture of the same
// number is never theirs); for a customer the trimmed number when that picture exists, else "P" + it when
// that one exists, else the trimmed number. Empty for a blank record number: such a caller has no picture,
// and nothing may be saved for it.
std::string CallerPictureKey(const std::filesystem::path& dataFolder, std::string_view recordNo,
                             std::string_view kind);

// What a caller's pop-up is given with a call: the values the call-log window knows and the hand-offs.
// An entry left empty is not offered.
struct CallerPopupCall {
  std::string tele;      // the calling number as logged
  std::string address;   // the caller's address text
  std::string recordNo;  // as stored (blank for an unregistered caller)
  std::string kind;      // "P" customer or unregistered, "D" driver, "C" partner
  std::string line;      // line label
  std::string serial;    // the call's CIDSNUM
  bool memoCaretFirst = false;  // MEMGO: the memo's caret goes to a new first line

  std::function<void(const std::string& date, const std::string& tele, const std::string& recordNo,
                     const std::string& kind, const std::string& line, const std::string& serial)>
      openCallerRecord;
  // OpenNewPartner with COPON when assigned, else OpenNewOrder.
  std::function<void(const std::string& tele, const std::string& line, const std::string& serial)> openNew;
  std::function<std::vector<std::string>(const std::string& recordNo, const std::string& kind)> loadMemo;
  // `asRead`: the memo as the window loaded it, so that the save writes over no change it did not see.
  std::function<void(const std::vector<std::string>& lines, const std::vector<std::string>& asRead,
                     const std::string& recordNo, const std::string& kind)>
      saveMemo;
};

// A logged call's values for the pop-up (MEMGO from the options; the entries are the caller's to set).
CallerPopupCall PopupCallOf(const CallLogRow& row, const CallerOptions& options);
// The number text the pop-up shows for a received number: "발신자표시제한" for a hidden one, else the
// number formatted.
std::string PopupNumberText(std::string_view received);

}  // namespace callerid
