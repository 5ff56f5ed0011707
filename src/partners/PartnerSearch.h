// Finding partners: the quick search's queries (scope, text, continuous search and the caller's base filter
// in; the query, the count and the record out), what a pick hands back to its caller, the duplicate list's
// query, the nine sort orders the sort window offers, and the remembered state of the quick search.
#pragma once

#include <cstdint>
#include <string>

namespace xb {
class Table;
}

namespace partners {

extern const char* const kSeekPrompt;
extern const char* const kSeekTextEmpty;
extern const char* const kSeekNoMatch;
extern const char* const kSeekNumberMissing;

// The xBase condition that `field` contains `text`, the text quoted so that any typed character is data.
std::string ContainsQuery(const std::string& text, const std::string& field);
// The same, with ASCII letters compared without regard to case on both sides.
std::string ContainsQueryAnyCase(const std::string& text, const std::string& field);

struct PartnerSearchRequest {
  int scope = 0;             // 0 names and telephones ("/number" too), 1 addresses, 2 extra fields
  std::string text;          // as typed
  bool continuous = false;   // scope 0 goes on to the addresses, the extra fields and the number
  int baseFilterOn = 0;      // > 0: every query stays inside baseFilter
  std::string baseFilter;
};

struct PartnerSearchResult {
  enum class Outcome { NoMatch, One, Many, NumberFound, NumberNotFound };
  Outcome outcome = Outcome::NoMatch;
  std::string query;         // the condition left on the data set (the base filter, or none)
  std::uint32_t count = 0;   // hits; 0 after a number search
  std::uint32_t recno = 0;   // the picked row (One, NumberFound)
  std::string message;       // what the window's message line shows
};

// Runs the search on `partners`: leaves the query applied and the data set on the first hit in its order.
// A number search ("/12") seeks on tag QMM05 and leaves that order; a blank text lists what the base
// filter lets through.
PartnerSearchResult RunPartnerSearch(xb::Table& partners, const PartnerSearchRequest& request);

// What the quick search hands back: the head office's address, telephone and fax exactly when the
// direct-mail choice QMM39 is "2", else the business site's.
struct PartnerPick {
  std::uint32_t recno = 0;
  std::string number, name, representative, contact, mobile, mobileRep, email;
  std::string phone, fax, zip, addr1, addr2;
};
PartnerPick PickOf(const xb::Table& partners);

// The duplicate list's query: the typed text without blanks and "-", contained in QMM65.
std::string DuplicateListQuery(const std::string& typed);

// The sort window's nine orders: tag numbers 1..9 of QMC.NSX and their items ("1.업체명순" ...).
inline constexpr int kSortItems = 9;
const char* SortItemCaption(int tagNumber);
const char* SortItemTag(int tagNumber);

// The quick search's state kept between openings on the workstation (QMSTRING.INI [CorpSeek] and the
// scope under QMFOUND.INI [SET] CorpSeek), read back as written.
struct PartnerSeekMemory {
  int order = 0;
  std::string query;
  int count = 0;
  std::string text;
  std::uint32_t recno = 1;
  bool byName = false;
  bool continuous = false;
  int scope = 0;  // 0..2, 3 none
};
inline constexpr const char* kCorpSeekKey = "CorpSeek";
// `currentOrder` is the default of ORDER.
PartnerSeekMemory ReadPartnerSeekMemory(int currentOrder);
void WritePartnerSeekMemory(const PartnerSeekMemory& memory);

}  // namespace partners
