// The driver register's rules, apart from its windows: numbering, the card as read from and written to the
// driver table (with the duplicate-number question), deleting, the picker's filters and the SMS request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/rowsave.h"
#include "base/sms.h"

namespace xb {
class Table;
}

namespace dispatch {

// The register's card: every field the card and the add dialog edit.
struct DriverCard {
  std::string number;      // KWN01
  std::string date;        // KWN02
  std::string name;        // KWN03
  std::string garage;      // KWN04
  std::string vehicle;     // KWN05
  std::string mobile;      // KWN06
  std::string plate;       // KWN07
  std::string tonnage;     // KWN08
  std::string residentNo;  // KWN09
  std::string postalCode;  // KWN31
  std::string address1;    // KWN32
  std::string address2;    // KWN33
  std::string phone;       // KWN34
  std::string memo;        // KWN88
  bool onLeave = false;    // KWN10 "휴가"
  bool operator==(const DriverCard&) const = default;
};

// KWN10 of a driver on leave.
inline constexpr const char* kDriverOnLeave = "휴가";

// The card of the data set's current row; an empty card (today's date and mobile "01") for a new one.
DriverCard ReadDriverCard(const xb::Table& drivers);
DriverCard NewDriverCard();

// The number after the highest stored one (tag KWN01), right-aligned in ten characters; "1" for an empty
// table. Every live driver counts, whatever the data set's filter hides (a picker hides those on leave);
// the data set's filter, order and current row are kept.
std::string NextDriverNumber(xb::Table& drivers);

// The record of another live driver whose number is `number` (right-aligned as stored), 0 when none;
// `own` is the record being saved, which does not count. Drivers the data set's filter hides count too;
// its filter, order and row are kept.
std::uint32_t DriverNumberHolder(xb::Table& drivers, const std::string& number, std::uint32_t own);

// How a save asks for its number: a new card, or a stored one written back (change, or browse).
enum class DriverSaveKind { New, Existing };

// What the fields of a save are: all of them (the register), or all but the memo and the leave state
// (the add dialog, which has neither and never touches them).
enum class DriverFields { Card, Dialog };

struct DriverSaveResult {
  enum class Outcome { Saved, Declined, BlankName };
  Outcome outcome = Outcome::Declined;
  std::uint32_t recno = 0;  // the saved row
};

// Saves the card: a blank name is refused with kDriverNameMissing; a number that another live driver
// holds asks kDuplicateDriverNumber until the answer is no (nothing written) or the number is free (yes
// gives the card the next number). A new driver is appended with every field in one post; an existing
// one (record `own`, as the card read it: `asRead`) by SaveOverStored: only what the card changed is written
// over the row as stored now, never the figures of runs, and the state only when the leave box took the
// driver on or off leave; a driver removed meanwhile throws RowGoneError, a change without the row as read
// (none given, or another record's) RowNotReadError. The card's number is stored right-aligned and handed back so.
// Afterwards the data set stands on the saved row (or, declined, where it was).
DriverSaveResult SaveDriverCard(xb::Table& drivers, DriverCard& card, DriverSaveKind kind, DriverFields fields,
                                std::uint32_t own = 0, const RowAsRead* asRead = nullptr);

// The question before deleting the current driver; `nameLabel` is "기 사 님: " in the register and
// "기사성명: " in the picker.
std::string DeleteDriverQuestion(const xb::Table& drivers, const std::string& nameLabel);
// Marks the current driver deleted and commits. Nothing goes to the change log.
void DeleteCurrentDriver(xb::Table& drivers);

// The picker's filter for a search text (trimmed and upper-cased; the text is always quoted): drivers not
// on leave whose search key holds the text.
std::string DriverPickerFilter(const std::string& text);
// The search text as the picker uses it: trimmed, Latin letters upper-cased.
std::string DriverSearchText(const std::string& typed);

// The SMS request of the register's F8: mode "P", the current driver as the one recipient, no text.
TxSMS DriverSmsRequest(xb::Table& drivers);

// What the spreadsheet import does with a row whose driver number is already stored: leave the stored
// driver ("skip", and "init", which has emptied the table beforehand) or overwrite it ("over").
enum class DriverImportPolicy { Skip, Init, Over };

// One spreadsheet row of the driver import, cells in the export's order: number, registration date, name,
// resident number, plate, garage, vehicle type, tonnage, telephone, mobile, postal code, address 1,
// address 2, memo (missing cells read empty). Answers "E" for a row without a number, "D" for a number
// already stored (unless overwriting), "N" for a row written (appended, or over the stored driver).
std::string ImportDriverRow(xb::Table& drivers, const std::vector<std::string>& cells, DriverImportPolicy policy);

extern const char* const kDuplicateDriverNumber;
extern const char* const kDriverNameMissing;

}  // namespace dispatch
