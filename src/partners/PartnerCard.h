// The partner card's rules apart from its window: the card's texts as read from and written to QMC.DBF,
// a new card and its number proposal, the save (under the numbering lock, with its change-log row, the
// link of a pending call and the memo file), the duplicate count, the deletion, the sort orders the card
// names, and which telephone of a card a calling number matches.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/addresspair.h"
#include "base/rowsave.h"
#include "xbase/Table.h"

namespace partners {

// The fields of QMC that the card names one by one.
namespace qmc {
inline constexpr char name[] = "QMM01";
inline constexpr char category[] = "QMM04";
inline constexpr char number[] = "QMM05";
inline constexpr char date[] = "QMM07";
inline constexpr char contactMobile[] = "QMM12";
inline constexpr char representativeMobile[] = "QMM13";
inline constexpr char mailPostCode[] = "QMM17";
inline constexpr char email[] = "QMM18";
inline constexpr char sitePostCode[] = "QMM21";
inline constexpr char siteAddress[] = "QMM22";
inline constexpr char siteDetail[] = "QMM23";
inline constexpr char sitePhone[] = "QMM27";
inline constexpr char siteFax[] = "QMM28";
inline constexpr char sitePhone2[] = "QMM29";
inline constexpr char headPostCode[] = "QMM31";
inline constexpr char headAddress[] = "QMM32";
inline constexpr char headDetail[] = "QMM33";
inline constexpr char headPhone[] = "QMM34";
inline constexpr char headFax[] = "QMM35";
inline constexpr char headPhone2[] = "QMM36";
inline constexpr char directMail[] = "QMM39";
inline constexpr char homepage[] = "QMM40";
inline constexpr char sms[] = "QMM49";
inline constexpr char extraKey[] = "QMM64";
inline constexpr char mainKey[] = "QMM65";
inline constexpr char addressKey[] = "QMM66";
inline constexpr char siteRoadName[] = "QMM80";
inline constexpr char headRoadName[] = "QMM90";
inline constexpr char groupCode[] = "QMC06";
inline constexpr char representative[] = "QMC08";
inline constexpr char opened[] = "QMC09";
inline constexpr char sales[] = "QMC12";
inline constexpr char staff[] = "QMC13";
inline constexpr char remark2[] = "QMC14";
inline constexpr char remark3[] = "QMC15";
inline constexpr char contact[] = "QMC18";
inline constexpr char position[] = "QMC19";
inline constexpr char remark1[] = "QMC20";
inline constexpr char extra1[] = "QMC41";
inline constexpr char extra3[] = "QMC42";
inline constexpr char extra2[] = "QMC43";
inline constexpr char extra4[] = "QMC44";
}  // namespace qmc

// Every text box of the card, by the field it edits, in the order Enter walks them.
const std::vector<const char*>& CardTextFields();
// The six telephone boxes and the two mobiles.
inline constexpr const char* kTelephoneFields[] = {qmc::sitePhone, qmc::sitePhone2, qmc::siteFax,
                                                   qmc::headPhone, qmc::headPhone2, qmc::headFax};
inline constexpr const char* kMobileFields[] = {qmc::representativeMobile, qmc::contactMobile};

// The card: every text box by its field, and the five check boxes.
struct PartnerCard {
  std::map<std::string, std::string> text;
  bool siteMail = false;  // "D.M 발송" of the business site
  bool headMail = false;  // "D.M 발송" of the head office
  bool sms = true;        // "문자발송"
  bool siteRoadName = false;
  bool headRoadName = false;

  const std::string& operator[](const std::string& field) const;
  std::string& operator[](const std::string& field) { return text[field]; }
  bool operator==(const PartnerCard&) const = default;
};

// The card of the data set's current row: names, addresses, notes and extra fields trimmed; the number,
// dates, telephones and postal codes as stored. An empty card without a row.
PartnerCard ReadPartnerCard(const xb::Table& partners);
// The stored address pair of the current row: the business site's (QMM80, QMM21-23, QMM81-83) or the head
// office's (QMM90, QMM31-33, QMM91-93). The "도로명" box of a card being changed shows it.
addresspair::AddressPair StoredAddressPair(const xb::Table& partners, bool headOffice);
// A new card: today's date, "01" in both mobiles, SMS on, the direct-mail boxes by the stored default
// (1 business site, 2 head office, 3 both, anything else none).
PartnerCard NewPartnerCard(std::int64_t directMailDefault);
// Every field of the card into the row being appended (`newRow`, the number too) or edited: the boxes'
// texts, QMM17, QMM39 and QMM49 of the check boxes, both addresses by their road-name pairs and the three
// search keys. Posting is the caller's.
void WritePartnerCard(xb::Table& partners, const PartnerCard& card, bool newRow);
// QMM39 of the two "D.M 발송" boxes: both "3", the business site "1", the head office "2", none "0".
std::string DirectMailValue(bool siteMail, bool headMail);
// The default of a new card, stored under [SET] QMC of QMFOUND.INI by every save.
std::int64_t DirectMailDefault();

// A typed partner number as stored: trimmed, right-aligned in ten bytes behind blanks.
std::string AlignPartnerNumber(const std::string& typed);

// The number a new card is offered and the last number it counts on ("         0" in an empty table),
// which the card's header shows behind "LastNo". The data set's order and row are kept.
struct NumberProposal {
  std::string last;
  std::string proposal;
};
NumberProposal ProposePartnerNumber(xb::Table& partners);

// The card's data sets: QMC and the change log QMEVENT, and optionally a data set over the call log QMCIDT
// that the card keeps for linking calls (opened by the first save that links one); without it every link
// opens and closes a data set of its own.
struct PartnerTables {
  xb::Table& partners;
  xb::Table& events;
  xb::Table* callLog = nullptr;
};

struct PartnerSaveRequest {
  bool newPartner = false;
  std::uint32_t own = 0;  // the row a change is written to
  std::filesystem::path dataFolder;
  std::string callSerial;          // a pending call to link to the partner, blank for none
  std::vector<std::string> memo;   // the memo box's lines
  // A change: the row and the memo as the card showed them. A change without the row is refused
  // (RowNotReadError); without the memo, the memo is taken as read empty, so a memo file holding another text
  // is asked about before it is written over.
  const RowAsRead* asRead = nullptr;
  const std::vector<std::string>* memoAsRead = nullptr;
  bool autoSave = true;            // the call log is written at full commit when automatic saving is on
  std::chrono::milliseconds lockWait = xb::Table::kDefaultLockWait;
};

struct PartnerSaveResult {
  enum class Outcome { Saved, Declined, BlankNumber, NoName };
  Outcome outcome = Outcome::Declined;
  std::uint32_t recno = 0;
};

extern const char* const kDuplicatePartnerNumber;
extern const char* const kPartnerNumberMissing;
extern const char* const kPartnerNameMissing;
// The deletion question naming the current partner: "<name> (<number>)" and kDeletePartnerQuestion.
std::string DeletePartnerQuestion(const xb::Table& partners);

// Saves the card. A card without a name is refused with kPartnerNameMissing (NoName). The number is
// right-aligned first; a blank one is refused with kPartnerNumberMissing, one that may not name a file
// (IsFileNameKey) with FileNameKeyMessage, both as BlankNumber.
// A new card's number that a live partner holds asks kDuplicatePartnerNumber until the answer is no
// (nothing written) or the number is free (yes takes the next number after the highest); the seek and the
// append run under the numbering lock of the order save, so two workstations never store one number, and
// the new row is appended with every field in one post. A change (row `own`) is saved by the rule of
// SaveOverStored over the row as the card read it (`asRead`): only what the operator changed is written over
// the row as stored now, a field another workstation changed too is asked about, and a partner removed or
// renumbered meanwhile throws RowGoneError with nothing written, and one without the row as read (`asRead`
// missing, or another record's) RowNotReadError. Then
// follow the change-log row ("QMC", "입력"/"수정", the number), the pending call's row, the memo file (a new
// partner's empty memo writes nothing; a change's emptied memo removes the file) and the direct-mail
// default (written only when it changes). Afterwards the data set stands on the saved row (or, declined, where it was).
PartnerSaveResult SavePartnerCard(PartnerTables& tables, PartnerCard& card, const PartnerSaveRequest& request);
// How a change save writes over a stored partner: the number says which partner the row is, the search keys
// follow the merged row.
const RowSaveRule& PartnerSaveRule();

// Links the call-log row of the serial (QMCIDT, tag CIDSNUM) to the partner: CIDSERI the number, CIDNAME
// the name, CIDMODE "C", CIDADDR the two business-site lines joined by a blank. A row that is missing or
// deleted is left alone (false).
bool LinkCallToPartner(const std::filesystem::path& dataFolder, const std::string& callSerial,
                       const std::string& number, const std::string& name, const std::string& address,
                       const std::string& detail, bool autoSave = true);
// The same on an open data set over QMCIDT, which is read afresh first; its order is left on CIDSNUM.
bool LinkCallToPartner(xb::Table& calls, const std::string& callSerial, const std::string& number,
                       const std::string& name, const std::string& address, const std::string& detail);

// The text a duplicate test looks for: the box's text without blanks and "-".
std::string DuplicateSearchText(const std::string& typed);
// The rows of QMC whose QMM65 holds the text, counted on a data set of the caller's own (not the card's),
// which is left without a filter.
std::uint32_t CountPartnersContaining(xb::Table& ownPartners, const std::string& text);

extern const char* const kNothingToDelete;
extern const char* const kDeletePartnerQuestion;
// Marks the current partner deleted (its memo, picture and side rows stay) and writes "QMC"/"삭제" with its
// number. False when there is no current row.
bool DeletePartner(PartnerTables& tables);

// The card's sort orders: tag numbers 1 to 9 of QMC.NSX and their names ("업체명순" ...).
inline constexpr int kSortOrders = 9;
const char* SortOrderName(int tagNumber);  // empty beyond the nine
// The order the card opens in: [CorpMain] SORT of QMSTRING.INI, 1 when missing or out of range.
int StoredSortOrder();
void StoreSortOrder(int tagNumber);

// The first box (QMM13, QMM12, QMM27, QMM28, QMM29, QMM34, QMM35, QMM36 in that order) whose digits are the
// calling number's; empty when the number is blank or none matches.
std::string MatchingTelephoneField(const PartnerCard& card, const std::string& callingNumber);

}  // namespace partners
