// What the order form decides without a window: what it shows when it opens (customer, order, run history,
// memo), where a lookup's search text lands, the route-fare lookup, the duplicate search of a new customer,
// which telephone box holds the caller, and the memo line Alt+M goes to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/addresspair.h"
#include "dispatch/BoardSettings.h"
#include "dispatch/OrderSave.h"
#include "xbase/Table.h"

namespace dispatch {

// What the opener of an order form hands it before it is shown.
struct OrderFormInputs {
  bool NewOrder = true;
  bool NewCustomer = false;
  std::string CustomerNo;
  std::string OrderNo;       // the board order to change
  std::uint32_t BoardRecord = 0;  // its board row; needed only to change a row that has no number
  std::string CallSerial;    // serial of the call that led here, empty when none
  std::string CallerNumber;  // the calling telephone number, empty when none
  std::string SearchText;    // a new customer: what the operator searched for in the customer lookup
};

// The name of the order form for a call: "Form" + the call serial without hyphens. (The board's names,
// "DayFormNew" and "DayForm" + order number, are in BoardLogic.)
std::string CallOrderFormName(std::string_view callSerial);

// One line of the customer's run-history list; the closing "이하생략" line has record number 0.
struct RunHistoryLine {
  std::string text;
  std::uint32_t recno = 0;
};

inline constexpr int kRecentRuns = 13;
inline constexpr int kMostRuns = 999;

// The customer's runs, newest first, at most 13 (`recentOnly`) or 999, followed by the closing line when
// more exist. The data set keeps its order and is left without a range.
std::vector<RunHistoryLine> RunHistoryLines(xb::Table& history, std::string_view customerNo, bool recentOnly);

// Where a new customer's search text goes: a name into the info box, digits beginning with "01" into the
// mobile box, other digits into the telephone box (both formatted as telephone numbers).
enum class SearchTextBox { Info, Phone, Mobile };
struct PlacedSearchText {
  SearchTextBox box = SearchTextBox::Info;
  std::string text;
};
PlacedSearchText PlaceSearchText(std::string_view searchText);

// Everything the form shows after loading, and the mode it then stands in: a call already on the board
// turns into a change of that order, and a board order that has gone turns into a new order.
struct LoadedOrderForm {
  OrderFormMode mode;
  OrderFormValues values;
  bool customerFound = false;  // a known customer's row was found
  // The stored address pair of a known customer, for the road-name toggle: QMM80, QMM21-23 and QMM81-83,
  // the addresses without their blanks.
  addresspair::AddressPair storedAddress;
  std::vector<RunHistoryLine> history;
  std::vector<std::string> messages;  // to show once the form is up
  int callerBox = -1;                 // see CallerPhoneBox
};

// Loads the form on its own data sets (KWM in tag QMM05, KWH in KWH04, each left in that order).
LoadedOrderForm LoadOrderForm(OrderTables& tables, const OrderFormInputs& inputs, const TKWSet& settings);

// The reception of a new order: today's date and the time now, to the second.
void StampReception(OrderFormValues& values);

// A cleared order block: departure and reception today and now, the fixed origin and base fare when the
// settings ask for them, everything else empty and the extra fare 0.
void ClearOrderBlock(OrderFormValues& values, const TKWSet& settings);

// The total fare shown for a base and an extra fare as typed.
std::int64_t FareTotal(std::string_view baseFare, std::string_view extraFare);

// The formats of the form's boxes that the save checks.
inline constexpr const char* kDateMask = "9999.99.99";
inline constexpr const char* kTimeMask = "99:99";
inline constexpr const char* kReceivedTimeMask = "99:99:99";
inline constexpr const char* kFareMask = "9,999,999";        // base and extra fare
inline constexpr const char* kFareTotalMask = "99,999,999";  // the fare, base + extra

// Whether route fares are looked up and learned: fare mode "AUTO" without a fixed base fare. The form looks a
// route up by it and the save learns the base fare by it.
bool RouteFaresApply(const TKWSet& settings);
// Whether a history line copied into the form brings its fare as the base fare (not with a fixed base fare).
bool HistoryLineSetsBaseFare(const TKWSet& settings);

// The address the boxes show after the "도로명" box was clicked: for a known customer, the stored address of
// the ticked kind by the address-pair rule; nothing when the shown address stays (a new customer) or is to
// be converted (a parcel-number address being turned into a road-name one, which needs the address register).
using ShownAddress = addresspair::PostalAddress;
std::optional<ShownAddress> AddressAfterRoadNameClick(const LoadedOrderForm& loaded, bool knownCustomer, bool ticked,
                                                      bool districtBlank);

// What keeps the form from being saved, as a message for the operator that names the box, and the box's
// field (QMM07, KWD36, ...) to go back to: an amount beyond its box's places or below zero, or a date or time no
// calendar or clock has (an empty one is allowed). Nothing when the form may be saved.
struct OrderFormProblem {
  std::string field;
  std::string message;
};
std::optional<OrderFormProblem> CheckOrderForm(const OrderFormValues& values);
// An order that names nobody: no customer name or information and no telephone, mobile or other number.
// The save asks it only after its own checks of the customer (a known customer's row must exist), so that
// their messages come first.
std::optional<OrderFormProblem> CheckOrderNamesSomeone(const OrderFormValues& values);

// The form after a save that kept another workstation's change of the order (the stored row `stored` and what
// in it differs from what the form read): the other workstation's values go into their boxes, the rest of what
// the operator typed stays. The fare total is worked out from the boxes, so it is never left mixed: when the
// fares now come from both workstations (one changed a fare the other did not), the total is the base plus the
// extra fare again. Fares that all come from one workstation stay as that one left them.
OrderFormValues TakeInChangesElsewhere(OrderFormValues shown, const BoardRecord& stored,
                                       const std::vector<OrderFieldChange>& changes);

// The values as the save writes them: a mobile box holding only the "01" it was given is empty.
OrderFormValues ValuesToSave(OrderFormValues values);

// The route-fare lookup in both directions under tag KWA12; the data set keeps its order.
struct RouteFareLookup {
  bool found = false;
  bool reversed = false;  // found as destination -> origin
  std::int64_t fare = 0;
  std::int64_t distance = 0;  // KWA03, kilometres
  std::int64_t minutes = 0;   // KWA04
  std::string line;       // the result line under the order block
};
RouteFareLookup LookUpRouteFare(xb::Table& fares, std::string_view origin, std::string_view destination);

// A new customer's duplicate search: the typed text without blanks and hyphens, or empty when no search
// is due (a blank box, or a telephone box with six characters or fewer).
std::string DuplicateSearchText(std::string_view typed, bool telephoneBox);
// The live customers whose search key QMM55 contains the text. The data set keeps its row and has no filter
// afterwards.
int CountCustomersContaining(xb::Table& customers, std::string_view text);

// Which telephone box (telephone, other 1-3, mobile, in that order) holds the caller's number: its index
// in `boxes`, or -1.
int CallerPhoneBox(std::string_view callerNumber, const std::vector<std::string>& boxes);

// Alt+M: the memo with room made for a new line (at the top with `goFirst`, else at the bottom) and the
// line the caret goes to.
struct MemoEntry {
  std::vector<std::string> lines;
  int caretLine = 0;
};
MemoEntry PrepareMemoEntry(std::vector<std::string> lines, bool goFirst);

}  // namespace dispatch
