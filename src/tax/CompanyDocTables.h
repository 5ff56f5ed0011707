// The company-document tables: FXDOC.DBF (the companies documents are issued to, shared with the partners'
// business-registration rows of kind "C") and FXDOCLST.DBF (the lines of the issued documents), their
// records, and the rules of the company register and of the document window: the management number,
// the company save with its duplicate check, the delete of a company with its lines, the amounts of a
// line, the line save with its date and document-number checks, and the register's find.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/rowsave.h"
#include "base/workedout.h"

namespace xb {
class Table;
}

namespace tax {

// Registers FXDOCLST.DBF with the schema, so a new data folder has it (FXDOC.DBF comes with the base tables).
void registerCompanyDocTables();

namespace fxdoc {
inline constexpr const char* number = "FXDOC01";
inline constexpr const char* written = "FXDOC02";
inline constexpr const char* name = "FXDOC03";
inline constexpr const char* representative = "FXDOC04";
inline constexpr const char* address1 = "FXDOC05";
inline constexpr const char* address2 = "FXDOC06";
inline constexpr const char* businessType = "FXDOC07";
inline constexpr const char* businessItem = "FXDOC09";
inline constexpr const char* bizNo = "FXDOC12";
inline constexpr const char* kind = "FXDOC35";
inline constexpr const char* memo = "FXDOC88";
inline constexpr int kTagNumber = 1;  // FXDOC01+FXDOC35
inline constexpr int kTagName = 2;    // FXDOC03
}  // namespace fxdoc

namespace fxdoclst {
inline constexpr const char* company = "LST01";
inline constexpr const char* document = "LST02";
inline constexpr const char* year = "LST10";
inline constexpr const char* month = "LST11";
inline constexpr const char* day = "LST12";
inline constexpr const char* item = "LST13";
inline constexpr const char* standard = "LST14";
inline constexpr const char* price = "LST15";
inline constexpr const char* quantity = "LST16";
inline constexpr const char* supply = "LST17";
inline constexpr const char* rate = "LST18";
inline constexpr const char* vat = "LST19";
inline constexpr const char* vatIncluded = "LST20";
inline constexpr int kTagCompany = 1;   // LST01+LST02
inline constexpr int kTagDocument = 2;  // LST02+LST10+LST11+LST12
}  // namespace fxdoclst

inline constexpr int kCompanyNumberWidth = 10;
inline constexpr std::int64_t kDefaultLineRate = 10;

inline constexpr const char* kBlankCompanyNumber =
    "관리번호를 공백으로 입력하면 안됩니다.\r관리번호를 부여한 후 저장버튼을 누르시면 됩니다.";
inline constexpr const char* kDuplicateCompanyNumber =
    "이미 존재하는 관리번호입니다.\r관리번호는 중복해서 입력이 불가능합니다.\r관리번호를 변경한 후 저장버튼을 누르면 됩니다.";
inline constexpr const char* kNothingToDelete = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
inline constexpr const char* kAskDeleteCompany =
    "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 업체정보와 세금계산서 발행내역까지 모두 삭제됩니다.";
inline constexpr const char* kAskDeleteLine = "확실히 삭제하겠습니까?";
inline constexpr const char* kCompanyNotFound = "해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다.";
inline constexpr const char* kCompanyNumberingBusy =
    "다른 컴퓨터에서 업체 관리번호를 저장하는 중이라 저장하지 못했습니다.\r잠시후 다시 저장하세요.";
inline constexpr const char* kDocumentNumberingBusy =
    "다른 컴퓨터에서 세금계산서 문서번호를 저장하는 중이라 저장하지 못했습니다.\r잠시후 다시 저장하세요.";

// A typed management number as FXDOC01 and LST01 hold it: trimmed, ASCII upper case, right-aligned in
// blanks to 10 ("123" -> "       123"); blank stays blank.
std::string CompanyNumberText(std::string_view typed);
// A typed document number as LST02 holds it: trimmed and ASCII upper case.
std::string DocumentNumberText(std::string_view typed);

// One row of FXDOC.DBF; texts as stored, trailing blanks dropped (the number keeps its leading blanks).
struct CompanyRecord {
  std::string number, written, name, representative, address1, address2, businessType, businessItem, bizNo,
      kind, memo;

  static CompanyRecord read(const xb::Table& companies);
  // The register's fields and the memo into the row being edited or appended; the caller posts. The
  // partner side's fields, the date and the kind are left as they are.
  void write(xb::Table& companies) const;
  // How a change writes over the stored row: the number and the kind say which row it is.
  static const RowSaveRule& saveRule();
};

// The business-registration row (kind "C") of partner `partnerNo` (as QMM05 stores it), whatever the data
// set's filter; none when the partner has none. The data set keeps its order, filter and row.
std::optional<CompanyRecord> PartnerRegistration(xb::Table& companies, std::string_view partnerNo);

// One row of FXDOCLST.DBF.
struct CompanyDocLine {
  std::string company, document, year, month, day, item, standard;
  std::int64_t price = 0, quantity = 0, supply = 0, rate = kDefaultLineRate, vat = 0;
  bool vatIncluded = false;

  static CompanyDocLine read(const xb::Table& lines);
  void write(xb::Table& lines) const;
  static const RowSaveRule& saveRule();
  // The line's amounts by RecalculateLine; the messages to show for values it had to reset.
  std::vector<std::string> workOutAmounts();
  // The supply value and the VAT as a save works them out from the merged row (workOutAmounts).
  static WorkedOutRule workedOut();
};

// The xBase filter of one company's lines.
std::string CompanyLinesFilter(std::string_view storedNumber);
// Walks only the company's lines: tag LST01 bounded to its number, so a window over one company's lines
// reads them through the index instead of testing every line of the table.
void SelectCompanyLines(xb::Table& lines, std::string_view storedNumber);
// The company's lines as the document window shows them: by document number and date (tag LST02), the
// other companies' lines filtered out.
void ShowCompanyLines(xb::Table& lines, std::string_view storedNumber);
// The xBase filter of one document's lines.
std::string DocumentLinesFilter(std::string_view documentNumber);

struct CompanySaveRequest {
  bool newCompany = true;
  std::uint32_t own = 0;    // change mode: the company's record number
  std::string oldNumber;    // change mode: the number its lines carry
  // Change mode: the row as the register showed it. With it only what the operator changed is written over
  // the row as stored now, a field another workstation changed too is asked about (with no lock held), and a
  // row removed or renumbered meanwhile is refused (RowGoneError, naming it).
  const RowAsRead* asRead = nullptr;
  std::chrono::milliseconds lockWait{60000};
};

struct CompanySaveResult {
  enum class Outcome { Saved, BlankNumber, Duplicate, TooWide } outcome = Outcome::BlankNumber;
  std::uint32_t recno = 0;
  std::string message;  // the refusal shown
};

// Saves the company: a blank number and a number held by another row (register company or partner row)
// are refused, the test and the write under the numbering lock of FXDOC.DBF; every value is checked
// against its field before the row is written in one post. A changed number carries the company's lines
// with it. company.number holds the stored number afterwards.
CompanySaveResult SaveCompany(xb::Table& companies, CompanyRecord& company, const CompanySaveRequest& request);

// Deletes the current company and every line of FXDOCLST.DBF (same data folder) that carries its number.
void DeleteCompanyWithLines(xb::Table& companies);

// The amounts of a line after the operator left one of its boxes, with the messages to show.
struct LineAmounts {
  std::int64_t price = 0, quantity = 0, supply = 0, vat = 0;
  std::vector<std::string> messages;
};
// Price above 2,140,000,000 -> 0; quantity above 9,999,999 -> 0; a product above 2,140,000,000 -> price,
// quantity and supply 1; a product of 0 keeps the typed supply; VAT from the supply, by VatOfGross when it
// is included, else supply × rate / 100 rounded halves to even.
LineAmounts RecalculateLine(std::int64_t price, std::int64_t quantity, std::int64_t supply, std::int64_t rate,
                            bool vatIncluded);

struct LineSaveRequest {
  bool newLine = true;
  std::uint32_t own = 0;  // change mode: the line's record number
  // Change mode: the line as the window showed it; as for the company's save.
  const RowAsRead* asRead = nullptr;
  std::chrono::milliseconds lockWait{60000};
};

struct LineSaveResult {
  bool saved = false;
  std::uint32_t recno = 0;
  std::string message;  // the refusal shown
};

// Saves a line of the company line.company: month and day get their leading zero, an impossible date and
// a document number that another company's lines use are refused (under the numbering lock of
// FXDOCLST.DBF), every value is checked against its field; a new line is appended in one post.
LineSaveResult SaveCompanyDocLine(xb::Table& lines, CompanyDocLine& line, const LineSaveRequest& request);

// Deletes the current line.
void DeleteCompanyDocLine(xb::Table& lines);

// The highest document number of the whole table (tag LST02), trailing blanks dropped; the data set's
// order, row and filter are kept.
std::string LastDocumentNumber(xb::Table& lines);

struct CompanyFindOptions {
  bool caseSensitive = false;
  bool substring = true;
  bool fromStart = true;
};
// The register's find over FXDOC01+FXDOC02+FXDOC03 in the current order: true with the match current,
// false with the row unchanged.
bool FindCompany(xb::Table& companies, std::string_view text, const CompanyFindOptions& options);
// The result label of a match: trimmed number, date and name joined with ", ".
std::string CompanyFoundText(const xb::Table& companies);

}  // namespace tax
