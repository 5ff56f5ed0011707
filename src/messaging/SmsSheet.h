// Numbers from a spreadsheet for a group SMS: the sheet's rows as slots (column A the mobile number,
// trimmed; column B the name, as it is; each at most 255 bytes), at most 69,999 of them, and the walk that
// turns the slots into a send form's recipient block, marking the earlier of two equal numbers "*".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "messaging/SmsRequest.h"

namespace messaging {

struct TSmsExcelSlot {
  std::string Phone;
  std::string Name;
};

struct SheetNumbers {
  std::vector<TSmsExcelSlot> Slots;  // sheet row k in slot k (from 1), so index k - 1
  bool Loaded = false;
  bool Truncated = false;  // the sheet had more rows than the slots hold
  std::string failure;     // the text shown when the file could not be read
};

// Reads an .xls or .xlsx file (chosen by its content).
SheetNumbers ReadSheetNumbers(const std::filesystem::path& file);

// The form's block and list lines from the slots with a phone: a slot is marked "*" when a later slot has
// the same phone text (found through a hash set, so a full sheet takes linear time).
void FillFromSlots(TSmsRecipientBlock& block, std::vector<std::string>& lines, const std::vector<TSmsExcelSlot>& slots);

inline constexpr const char* kSheetFormatLines[3] = {
    "엑셀에 저장되어 있는 휴대폰번호를 불러와서 단체 문자를 보낼 수 있습니다",
    "엑셀형식은 셀 A에 휴대폰번호, 셀 B에 고객명이 있어야 합니다.",
    "휴대폰번호는 반드시 있어야 하며 고객명은 생략해도 됩니다.",
};
inline constexpr const char* kSheetLimitLine = "최대 69,999개의 자료로 한정됩니다.";
// Shown when a sheet had more rows than the slots hold.
std::string SheetTruncatedText();

}  // namespace messaging
