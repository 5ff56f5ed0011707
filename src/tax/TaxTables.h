// The tax documents' two tables: QMTAX.DBF (one row per document) and QMTAXB.DBF (its item lines, at most
// 20), their layouts, field names and value words, the record of each, and the document numbers: the
// number as stored, the proposal of the next one, the search text QMTAX65 and the line codes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace xb {
class Table;
}

namespace tax {

// Registers QMTAX.DBF and QMTAXB.DBF with the schema, so a new data folder has them.
void registerTables();

// Field names of QMTAX.DBF; the tags 1-6 are named after QMTAX01-QMTAX05 and QMTAX29.
namespace qmtax {
inline constexpr const char* number = "QMTAX01";
inline constexpr const char* issueDate = "QMTAX02";
inline constexpr const char* partnerNo = "QMTAX03";
inline constexpr const char* bizNo = "QMTAX04";
inline constexpr const char* firm = "QMTAX05";
inline constexpr const char* representative = "QMTAX06";
inline constexpr const char* address1 = "QMTAX07";
inline constexpr const char* address2 = "QMTAX08";
inline constexpr const char* businessType = "QMTAX09";
inline constexpr const char* businessItem = "QMTAX10";
inline constexpr const char* supply = "QMTAX13";
inline constexpr const char* vat = "QMTAX14";
inline constexpr const char* total = "QMTAX15";
inline constexpr const char* owedBefore = "QMTAX16";
inline constexpr const char* received = "QMTAX17";
inline constexpr const char* balance = "QMTAX18";
inline constexpr const char* remark1 = "QMTAX19";
inline constexpr const char* remark2 = "QMTAX20";
inline constexpr const char* issueKind = "QMTAX21";
inline constexpr const char* partnerKind = "QMTAX22";
inline constexpr const char* payment = "QMTAX23";
inline constexpr const char* contact = "QMTAX24";
inline constexpr const char* mobile = "QMTAX25";
inline constexpr const char* email = "QMTAX26";
inline constexpr const char* sendResult = "QMTAX27";
inline constexpr const char* linkKey = "QMTAX28";
inline constexpr const char* state = "QMTAX29";
inline constexpr const char* subPlace = "QMTAX34";
inline constexpr const char* searchText = "QMTAX65";
inline constexpr const char* mark = "QMTAX99";
}  // namespace qmtax

// Field names of QMTAXB.DBF; its one tag QMTAXB01 is QMTAXB01+QMTAXB02.
namespace qmtaxb {
inline constexpr const char* number = "QMTAXB01";
inline constexpr const char* code = "QMTAXB02";
inline constexpr const char* date = "QMTAXB03";
inline constexpr const char* item = "QMTAXB04";
inline constexpr const char* standard = "QMTAXB05";
inline constexpr const char* price = "QMTAXB06";
inline constexpr const char* quantity = "QMTAXB07";
inline constexpr const char* amount = "QMTAXB08";
inline constexpr const char* vatIncluded = "QMTAXB09";
inline constexpr const char* vat = "QMTAXB10";
inline constexpr const char* unit = "QMTAXB11";
}  // namespace qmtaxb

inline constexpr int kNumberWidth = 10;
inline constexpr int kMaxLines = 20;
// The n-th stored line of a document has the n-th character (1-based) as its code.
inline constexpr std::string_view kLineCodes = "123456789ABCDEFGHIJKLMNOP";
inline constexpr std::string_view kFirstNumber = "1000-00000";

// Issue kinds (QMTAX21).
inline constexpr const char* kIssueReceipt = "영수";
inline constexpr const char* kIssueClaim = "청구";
inline constexpr const char* kIssueNone = "제외";
// Electronic-issue state words (QMTAX29).
inline constexpr const char* kStatePlanned = "연동예정";
inline constexpr const char* kStateUpdate = "수정예정";
inline constexpr const char* kStateLinked = "연동완료";
inline constexpr const char* kStateNoIssue = "발행안함";
inline constexpr const char* kStateIssued = "발행완료";
inline constexpr const char* kStateCancelled = "연동취소";
inline constexpr const char* kStateDeleted = "삭제완료";
// A planned or changed document one workstation is sending now (it holds the row's claim); found without
// its claim, the sending workstation ended before it was done and the next run finds out from the service.
inline constexpr const char* kStateSending = "연동중";
inline constexpr const char* kStateUpdating = "수정중";
// Kinds of the number in QMTAX03 (QMTAX22).
inline constexpr const char* kPartnerNumberKind = "C";
inline constexpr const char* kManagementNumberKind = "P";

// The code of the n-th line (1-based, n <= 25).
char LineCode(int n);

// A document number as the tables hold it: cut or blank-padded on the right to 10.
std::string TaxNumberText(std::string_view typed);
// A partner number as QMTAX03 holds it: trimmed, right-aligned to 10 with blanks (blank stays blank).
std::string TaxPartnerText(std::string_view typed);
// QMTAX65: number, business number and firm joined with "," with every blank and "-" removed; the field
// cuts it at 48 bytes.
std::string TaxSearchText(std::string_view number, std::string_view bizNo, std::string_view firm);
// The typed text of a quick search made comparable with QMTAX65: blanks (and, for the text search, "-")
// removed.
std::string TaxSearchKey(std::string_view typed, bool dropHyphens);

// The next free document number: IncNumberText of the last number in tag QMTAX01 order over every row
// ("1000-00000" when the table is empty), counted on while another row holds it. The data set keeps its
// order, filter and row.
std::string ProposeTaxNumber(xb::Table& headers);

// One document header of QMTAX.DBF. Texts as stored, trailing blanks dropped.
struct TaxRecord {
  std::string number, issueDate, partnerNo, bizNo, firm, representative, address1, address2, businessType,
      businessItem;
  std::int64_t supply = 0, vat = 0, total = 0, owedBefore = 0, received = 0, balance = 0;
  std::string remark1, remark2, issueKind, partnerKind, payment, contact, mobile, email, sendResult, linkKey,
      state, subPlace, searchText, mark;

  // The fields' places in one open table, so that a walk over many rows looks each name up once.
  struct Fields {
    explicit Fields(const xb::Table& headers);
    std::array<int, 24> texts;
    std::array<int, 6> numbers;
  };
  static TaxRecord read(const xb::Table& headers);
  static TaxRecord read(const xb::Table& headers, const Fields& at);
  // Every field but the mark into the row being edited or appended; the caller posts.
  void write(xb::Table& headers) const;
};

// One item line of QMTAXB.DBF.
struct TaxLineRecord {
  std::string number, code, date, item, standard;
  std::int64_t price = 0, quantity = 0, amount = 0;
  bool vatIncluded = false;
  std::int64_t vat = 0;
  std::string unit;

  struct Fields {
    explicit Fields(const xb::Table& lines);
    std::array<int, 6> texts;
    std::array<int, 4> numbers;
    int vatIncluded;
  };
  static TaxLineRecord read(const xb::Table& lines);
  static TaxLineRecord read(const xb::Table& lines, const Fields& at);
  void write(xb::Table& lines) const;
};

// The key of a line in tag QMTAXB01: the number blank-padded to 10 and the code.
std::string TaxLineKey(std::string_view number, char code);

}  // namespace tax
