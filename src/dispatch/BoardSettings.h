// The order board's per-workstation settings (LOG\KWTYPE.INI, section SET, keys KWS_*): how fares are
// found and learned, whether the board follows other workstations, how the order form leads, SMS templates.
#pragma once

#include <string>

// Text values are as stored; switches "Y"/"N" stay texts except the three the readers test as Booleans.
struct TKWSet {
  std::string ISCOST;   // fare mode: "AUTO" uses the route-fare table, "NONE" does not
  std::string ISKNOW;   // fare learning: "1" never, "2" only into a fare of 0, "3" always
  bool NETOK = false;   // re-read the board every 5 seconds
  std::string USEROK;
  std::string USERPT;
  std::string CHUNOK;
  std::string CHUNPT;
  std::string COUNTOK;
  std::string COUNTPT;
  std::string SASAOK;
  std::string NONEOK;
  std::string NONEPT;
  std::string FIRSTOK;  // a new customer's form starts in the order block
  std::string HisOn;    // the form lists only the most recent runs
  std::string DupeOn;   // the form checks a new customer for duplicates
  std::string GPhoneOK; // customer SMS sent from the driver's mobile number
  std::string GMessage;
  std::string GMessageOK;
  std::string BMessage;
  std::string BMessageOK;
  // No key: driver assignment and arrival fill and use these themselves.
  std::string DayMode;
  std::string DayStart;
  std::string DayEnd;
  bool FromOk = false;  // a new order starts with the fixed origin
  std::string From;
  std::string BaseOk;   // a new order starts with the fixed base fare, and no fare is looked up or learned
  std::string Base;
  bool GoMemo = false;  // Alt+M goes to the memo's first line

  bool operator==(const TKWSet&) const = default;
};

// The settings file and its section.
inline constexpr const char* kBoardSettingsFile = "KWTYPE.INI";
inline constexpr const char* kBoardSettingsSection = "SET";

// The templates a workstation starts with.
extern const char* const kDefaultCustomerMessage;
extern const char* const kDefaultDriverMessage;

// Every key with its default; a missing file, section or key never fails.
TKWSet LoadBoardSettings();

// Writes the keys the settings dialog edits (switches as "Y"/"N"), creating the LOG folder when missing.
// The keys no dialog control shows (USEROK ... NONEPT) are left as they are in the file. Throws
// std::runtime_error with a message for the user when the file cannot be written.
void WriteBoardSettings(const TKWSet& settings);

// The fare-learning radio button (1 to 3) that shows a stored KWS_ISKNOW: "1" and "2" their own, any
// other value the third.
int FareLearningChoice(const std::string& isKnow);
