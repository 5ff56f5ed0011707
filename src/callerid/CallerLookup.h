// Who is calling: the lookup of a calling number among customers, drivers and partners, whether a caller's
// record still exists, the caller memo files, and the mobile number split off a telephone text. The
// tables are the caller service's, open in the orders the lookup relies on.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/callerdata.h"

namespace xb {
class Table;
}

namespace callerid {

// The three lookup data sets: customers ordered by QMM55, drivers by KWN65, partners by QMM65.
struct LookupTables {
  xb::Table& customers;
  xb::Table& drivers;
  xb::Table& partners;
};

struct LookupSettings {
  bool areaCode = true;   // DDDNO: also try the number without its area code
  bool lastMatch = true;  // CurGo: of several customers or partners, the last in key order
};

// The number without its area code when `areaCode` is on: "02" numbers lose 2 characters, mobiles
// ("01") none, other numbers starting with "0" lose 3.
std::string SearchNumber(std::string_view number, bool areaCode);

// Looks the trimmed number up: customers whose QMM55 contains it (else the search number), then drivers
// by KWN65 likewise, then partners whose QMM65 contains the search number. The first kind found wins;
// nothing found gives an empty record of kind "P". The data sets keep their orders and lose the query.
// Customers are found through the tags on their telephones back to front (a seek per telephone) for a
// number of digits at least as long as a local number. A number the tags do not find (one standing inside
// a telephone, with text after it, or only in the information text), a shorter number, or an index without
// those tags walks every customer, so every customer the walk finds is found.
TCallerData LookupCaller(const LookupTables& tables, std::string_view number, const LookupSettings& settings);

// The walk of every customer alone, as LookupCaller makes it when the tags find nobody: true with the
// customer data set on the customer found. Programs that check the lookup compare against it.
bool FindCustomerByWalk(xb::Table& customers, std::string_view number, const LookupSettings& settings);

// Whether the record of this number (as stored) exists: kind "C" a partner, "D" a driver, any other kind
// a customer. Each table's order is put back.
bool CallerRecordExists(const LookupTables& tables, std::string_view recordNo, std::string_view kind);

// <data folder>/MEMO/<prefix><trimmed number>.TXT: "QMC-" partners, "HBD-" drivers, "HBM-" customers.
std::filesystem::path CallerMemoPath(const std::filesystem::path& dataFolder, std::string_view recordNo,
                                     std::string_view kind);
std::vector<std::string> LoadCallerMemo(const std::filesystem::path& dataFolder, std::string_view recordNo,
                                        std::string_view kind);
// Writes the memo a window edited after it read `asRead` from the file, as every memo save does
// (SaveMemoOverStored): under the memo lock, only when changed there, asking where another workstation
// changed the file meanwhile; an emptied memo removes it. True when the file was written or removed.
bool SaveCallerMemo(const std::vector<std::string>& lines, const std::vector<std::string>& asRead,
                    const std::filesystem::path& dataFolder, std::string_view recordNo, std::string_view kind);

struct MobileSplit {
  std::string rest;    // the text without the mobile number, from its first digit on
  std::string mobile;  // "010-..." etc., empty when the text holds none
};
// Splits a mobile number (prefix "010-" .. "019-", the last listed prefix present winning) off a text.
MobileSplit ExtractMobileNumber(std::string_view text);

}  // namespace callerid
