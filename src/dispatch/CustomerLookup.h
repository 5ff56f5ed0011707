// The customer lookup that precedes a new order, and the search for an order on the board: what Enter in
// their search boxes does to the board's data sets, and the result lines the dialogs show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/Table.h"

namespace dispatch {

// How the customer lookup closes, and its text for the board ("FOUND", "NEW", "CANCEL").
enum class LookupResult { Found, New, Cancel };
const char* LookupResultText(LookupResult result);

struct CustomerSearch {
  std::uint32_t matches = 0;  // rows the search found
  std::uint32_t recNo = 0;    // the row to take with FOUND: the single match
  std::string line1, line2;   // the two result lines
  bool selectText = false;    // nothing found: the box's text is selected for typing again
};

// Enter in the lookup's search box. "/" and a number seeks that customer number under tag QMM05; any other
// text, without its blanks and hyphens and upper-cased, filters `customers` to the rows whose search key
// QMM55 contains it (letters compared without regard to case). The filter stays in force so that the grid
// lists the matches; the data set is left on tag QMM05.
CustomerSearch SearchCustomers(xb::Table& customers, std::string_view boxText);

struct OrderSearch {
  enum class Outcome { Found, NotFound, Blank };
  Outcome outcome = Outcome::Blank;
  std::string message;
};

// The order search over the board's data set: from its first row (`fromFirst`) or from the row after the
// current one, the first row whose trimmed KWD02, KWD03, KWD06 and KWD08, joined, contain the trimmed
// text. Found: the board stays on that row. Not found: the board is past its last row.
OrderSearch FindOrder(xb::Table& board, std::string_view text, bool fromFirst);

}  // namespace dispatch
