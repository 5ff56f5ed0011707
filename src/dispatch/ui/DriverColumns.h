// The driver table's field titles, the fields of the driver card and the grids of the driver register and the driver picker, as data.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "base/ui/TableModel.h"

class TxEdit;

namespace driver_columns {

// The title of a driver field as the table's layout names it ("관리번호" for KWN01 ...).
QString title(const std::string& field);

// The register's seventeen columns (KWN05 light blue) and the picker's eleven.
std::vector<TableModel::Column> registerColumns();
std::vector<TableModel::Column> pickerColumns();

// A field of the driver card and the add dialog: label, field, edit pattern and length in bytes.
struct CardField {
  const char* label;
  const char* field;
  const char* format;
  int maxLength;
};
// In the order Enter walks them.
const std::vector<CardField>& cardFields();

// The value of a card edit to store: a pattern field left without a digit is empty, not its fixed
// characters; telephone and mobile are formatted as every screen stores them.
std::string fieldValue(const TxEdit* edit, const std::string& field);

// Entering the telephone selects its number after the area code (ten characters from the fifth) unless it
// begins with a blank; entering the mobile or the resident number selects twelve from the second.
void selectOnEntry(TxEdit* edit, const std::string& field);

// Enter in the card's address box searches for the address (started with the address, the detail kept), and
// Enter in its postal-code box while the address is empty looks the code up. A found address fills the postal
// code, the address and the detail, and puts its area code in front of the telephone's number; the caret goes
// on to the start of the detail (from the address) or behind the address (from the code), found or not. A
// postal code beside an address takes Enter as any box does.
void offerAddressLookup(TxEdit* postalCode, TxEdit* address, TxEdit* detail, TxEdit* phone);

// Writes the row of a driver on leave in red.
TableModel::CellColour leaveInRed(const std::vector<TableModel::Column>& columns);

}  // namespace driver_columns
