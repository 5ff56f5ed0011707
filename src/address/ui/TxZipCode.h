// The result of an address lookup and the three ways a form asks for one: by address text, by a typed
// postal code, and (for the address registers) a pick that answers a record number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "address/zipcode.h"

class TxEdit;
class QWidget;

class TxZipCode {
public:
  bool RoadName = false;  // the result came from the road-name table
  std::string ZipCode;
  std::string Address;
  std::string Detail;
  std::string AreaCode;  // as the table stores it: "02 ", "031"

  // Opens the search with the trimmed address as its start text; true when a row was chosen.
  bool SeekAddress(const std::string& address, const std::string& detail, bool roadName, QWidget* parent = nullptr);
  // Blank or "-": the search without start text; seven characters: the direct lookup, without the search;
  // other text: the search started with it. The address is not used; the detail comes back as given
  // (with the cut-off end of a long parcel-number address in front, so that no address text is lost).
  bool SeekZipCode(const std::string& zipCode, const std::string& address, const std::string& detail, bool roadName,
                   QWidget* parent = nullptr);
  // The search without start text: the chosen row's record number, 0 when cancelled.
  std::uint32_t PickAddress(bool roadName, QWidget* parent = nullptr);

  // Shows the found address in a card's boxes, and its area code in the first four places of the telephone
  // box ("02  -", "031 -"), the rest of the number kept.
  void ShowIn(TxEdit* zipCode, TxEdit* address, TxEdit* detail, TxEdit* telephone) const;

private:
  // The search dialog; the chosen row, or nothing when cancelled.
  static std::optional<zipcode::AddressPick> runSearch(const std::string& startText, const std::string& detail,
                                                       bool roadName, QWidget* parent);
  void take(const zipcode::AddressPick& pick);
};
