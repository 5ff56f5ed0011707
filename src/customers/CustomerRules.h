// The customer register's rules, apart from its windows: the card as read from and written to KWM (with the
// duplicate-number question under the numbering lock), number proposals, deleting a customer with its runs,
// the duplicate and member-number checks, the register's options and sort positions, and the quick search.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/rowsave.h"
#include "xbase/Table.h"

namespace customers {

// The card: every box, check box and mileage figure of the register, as the boxes show them.
struct CustomerCard {
  std::string number;    // QMM05, as stored (ten characters)
  std::string date;      // QMM07
  std::string name;      // QMM01
  std::string info;      // QMM02
  std::string category;  // QMM04
  std::string memberNo;  // KWM05
  std::string phone;     // QMM27
  std::string mobile;    // QMM12
  std::string phone1, phone2, phone3;  // QMM28 QMM34 QMM35
  std::string postCode;  // QMM21
  std::string address1;  // QMM22
  std::string address2;  // QMM23
  std::string note1, note2;  // KWM01 KWM02
  std::string lastRun;   // KWS06
  std::string runCount;  // KWS07, as text
  std::string amount;    // KWS08, as text
  bool mailing = false;  // QMM39 "D.M 발송"
  bool sms = false;      // QMM49 "문자발송"
  bool roadName = false; // QMM80 "도로명"
  bool operator==(const CustomerCard&) const = default;
};

// The card of the data set's current row: texts trimmed except the number, the dates, the mobile, the
// postal code, the telephone and the mileage figures, which are shown as stored. An empty card without a row.
CustomerCard ReadCustomerCard(const xb::Table& customers);
// Rebuilds QMM55, QMM56 and QMM66 of the record being edited from its stored values, as a save does.
void WriteCustomerSearchKeys(xb::Table& customers);
// A new card: today as registration and last-run date, mobile "01", counts "0", SMS on; the mailing flag
// is carried over from the card shown before.
CustomerCard NewCustomerCard(bool mailing);

// The number a new card is proposed, and the last number it counts on ("         0" for an empty table),
// which the header shows behind "LastNo". The data set's order and row are kept.
struct NumberProposal {
  std::string last;
  std::string proposal;
};
NumberProposal ProposeCustomerNumber(xb::Table& customers);

// The register's data sets: KWM, the change log QMEVENT and KWH (whose file also carries the numbering
// lock that order saves take).
struct CustomerTables {
  xb::Table& customers;
  xb::Table& events;
  xb::Table& runs;
};

enum class CustomerSaveKind { New, Existing };

struct CustomerSaveResult {
  enum class Outcome { Saved, Declined, BlankNumber, NamesNobody };
  Outcome outcome = Outcome::Declined;
  std::uint32_t recno = 0;
};

// Saves the card. A card that names nobody (no name, information or telephone) is refused with
// CustomerRecord::kNamesNobody and nothing is written. The number is right-aligned first; a blank one is
// refused with kCustomerNumberMissing.
// A new card's number that a live customer holds asks kDuplicateCustomerNumber until the answer is no
// (nothing written) or the number is free (yes proposes the next one); the seek and the append run under the
// numbering lock of the order save, so two workstations never store one number. A new customer is appended
// with every field in one post. An existing one (record `own`, as the card read it: `asRead`) is saved by the
// rule of SaveOverStored: only what the card changed is written over the row as stored now, the run figures
// never; a customer removed meanwhile throws RowGoneError, and a change without the row as read (none given,
// or another record's) is refused with RowNotReadError, nothing written.
// The address follows the road-name switch rules. The change-log row ("KWM", "입력"/"수정", the number) follows the stored row.
// Afterwards the data set stands on the saved row (or, declined, where it was).
CustomerSaveResult SaveCustomerCard(CustomerTables& tables, CustomerCard& card, CustomerSaveKind kind,
                                    std::uint32_t own = 0,
                                    std::chrono::milliseconds lockWait = xb::Table::kDefaultLockWait,
                                    const RowAsRead* asRead = nullptr);

// The question before deleting a customer.
extern const char* const kDeleteCustomerQuestion;
// Deletes the current customer: a change-log row "KWM"/"삭제", every KWH row of its number (tag KWH01), then
// the KWM row. Memo, picture, document and call-log rows stay. The runs' order and range are kept.
void DeleteCustomer(xb::Table& customers, xb::Table& runs, xb::Table& events);

// The run grid's range on tag KWH01: the runs of one stored customer number.
void RangeRunsToCustomer(xb::Table& runs, const std::string& storedNumber);

// The query of the duplicate list: the typed text without blanks and "-", quoted, in QMM55 (the check that
// opens it is the order form's, dispatch::DuplicateSearchText and CountCustomersContaining).
std::string CustomerDuplicateListQuery(const std::string& typed);

// The message of a member number that a live customer already holds, empty when none. Order and row kept.
std::string MemberNumberHolderText(xb::Table& customers, const std::string& memberNo);

// The register's options in <program folder>/LOG/HBTYPE.INI [SET].
struct RegisterOptions {
  bool goMemo = false;
  bool addPic = false;
};
RegisterOptions ReadRegisterOptions();
void WriteRegisterOptions(const RegisterOptions& options);

// The ten sort positions of the customer table: their tags, the dialog's items and the header's labels.
inline constexpr int kSortPositions = 10;
const char* SortTag(int position);           // 1..10
const char* SortItemCaption(int position);   // "1.고객성명순" ...
const char* SortLabel(int position);         // "고객성명순" ...
int SortPositionOfTag(const std::string& tag);  // 0 when none

// The quick search: one routine for every mode. Mode 1 names+telephones (continuous: then notes, address,
// number), 2 notes, 3 address, 4 customer number (sought in QMM05), 5 member number. Texts are always quoted;
// with a caller filter every query stays inside it.
struct QuickSearchRequest {
  int mode = 1;
  std::string text;
  bool continuous = false;
  std::string callerFilter;  // empty: none
};
struct QuickSearchResult {
  enum class Outcome { EmptyText, NoMatch, One, Many, NumberNotFound };
  Outcome outcome = Outcome::NoMatch;
  std::string query;       // the filter left on the data set (the caller's filter, or none, for 4)
  std::uint32_t count = 0;
  std::uint32_t recno = 0; // the chosen row (One, or a found number)
  std::string message;     // what the window shows
};
// Runs the search on `customers`: leaves the query on it (and, for mode 5, tag KWM05) and the data set on the
// first match in record order. The count step runs after modes 1 to 3 only.
QuickSearchResult RunQuickSearch(xb::Table& customers, const QuickSearchRequest& request);
// Puts the caller's filter (or none) back, as the search window does when it closes.
void RestoreCallerFilter(xb::Table& customers, const std::string& callerFilter);

extern const char* const kDuplicateCustomerNumber;
extern const char* const kCustomerNumberMissing;
extern const char* const kSearchTextEmpty;
extern const char* const kSearchNoMatch;
extern const char* const kSearchNumberMissing;

}  // namespace customers
