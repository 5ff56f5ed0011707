// The call-log window's options: section SET of the workstation's LOG/QMCALLER.INI with their defaults,
// the carrier accounts of LOG/QMUSER.INI, and what the window's layout and captions make of them.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace callerid {

struct CarrierAccount {
  bool inUse = false;
  std::string id;        // unscrambled
  std::string password;  // unscrambled
};

struct CallerOptions {
  // Every key of the list, under its own spelling, with the file's value or the default.
  std::map<std::string, std::string, std::less<>> values;

  CarrierAccount kt;                      // [KT] UserID, UserPW, UserOK
  bool lgOn = false;                      // [LGCEN] UserOK
  int lgLine = 0;                         // [LGCEN] LINE
  std::array<CarrierAccount, 9> lgLines;  // [LGCEN] USnn, IDnn, PWnn

  // The device of "COM1" .. "COM5": [PORT] COM1 .. COM5 of the workstation's QMCALLER.INI.
  std::array<std::string, 5> comDevices;

  // The value of a key of the list ("" for a key the list does not have).
  const std::string& text(std::string_view key) const;
  // A switch is on only when its value is exactly "Y".
  bool on(std::string_view key) const { return text(key) == "Y"; }
};

// The defaults of section SET, in the order the loader reads them.
const std::map<std::string, std::string, std::less<>>& CallerOptionDefaults();

// Reads every option and the carrier accounts (creating the program folder's LOG folder when missing).
CallerOptions LoadCallerOptions();

// The device a port uses when [PORT] does not name one ("/dev/ttyS0" for COM1).
std::string DefaultComDevice(int port);
// Stores the device of "COM<port>" in [PORT] of the workstation's QMCALLER.INI.
void SaveComDevice(int port, const std::string& device);

// Account IDs and passwords are stored with every character code raised by a fixed amount.
std::string ScrambleAccountText(std::string_view text);
std::string UnscrambleAccountText(std::string_view text);
// A carrier account's ID or password as stored in QMUSER.INI [section] key, unscrambled; empty when never
// stored (the reader's "_" is no one's text and must not be unscrambled into one).
std::string ReadAccountText(const std::filesystem::path& file, const std::string& section, const std::string& key);
// Stores an account ID or password scrambled. The settings reader drops the blanks at a value's ends, and a
// "|" or "~" at an end scrambles into a blank or a quote: such a value is stored between quotes, which the
// reader above takes off, so that every character typed is what the sign-in reads.
void WriteAccountText(const std::filesystem::path& file, const std::string& section, const std::string& key,
                      std::string_view text);

// The window's layout by SCRIS, MEMOFF and LINIS.
struct CallerWindowLayout {
  bool narrow = false;  // SCRIS "2": the newest call in the left memo, the two-row button bar
  int memoPanel = 225, linePanel = 232, menu1 = 34, menu2 = 1, width = 922, height = 520;
};
CallerWindowLayout LayoutFor(const CallerOptions& options);

// " " + the first five bytes of FLDNA (FLDNB) + "[F2]" ("[F3]") when ChkNA (ChkNB) is "Y", else the plain
// " 신규A[F2]" (" 신규B[F3]").
std::string NewButtonCaption(const CallerOptions& options, char which);

// The caption of the notifier menu item PopUpMyCall, by OKCALL.
std::string NotifierMenuCaption(const CallerOptions& options);

}  // namespace callerid
