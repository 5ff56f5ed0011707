// The lists over every issued company-document line: the range the operator chose with its title and
// filter, the company condition found by name, the net amounts a list prints for a line, and the
// renumbering of all document numbers to one width (so that their textual order is their numeric order),
// and what the two issue list prints share.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "print/printtemplates.h"

#include "tax/CompanyDocTables.h"

class RenumberProgress;
class TxDBReport;
class TxPrtOn;

namespace xb {
class Table;
}

namespace tax {

// What the range dialogs answer.
struct CompanyListRange {
  int kind = 0;  // 0 cancelled, 1 day, 2 month, 3 period
  std::string first, second;  // the day, month or first day; the last day of a period
  std::string company;        // trimmed; blank: every company
  std::string subtotals = "2";  // "1": a subtotal after every document number
};

// "일별 발행내역 ( 2024.05.01 )" and the like; perCompany gives the per-company list's titles.
std::string CompanyListTitle(const CompanyListRange& range, bool perCompany);
// The date condition of the range over LST10, LST11 and LST12.
std::string CompanyListDateFilter(const CompanyListRange& range);
// The date condition and, when the company name finds a company (a prefix match in name order, not
// deleted), the condition of its management number. The companies' order and row are kept.
std::string CompanyListFilter(xb::Table& companies, const CompanyListRange& range);

// The company a line's LST01 names (not deleted), blank when there is none; the companies' order and row
// are kept.
CompanyRecord CompanyOfLine(xb::Table& companies, const std::string& number);

// The amounts a list prints for a line: as stored; a VAT-included line lists its net unit price (LST15 ×
// 100 / (rate + 100), halves to even) and the stored supply less the stored VAT, so that what a list
// prints, and sums, is what the documents hold.
struct ListAmounts {
  std::int64_t price = 0, quantity = 0, supply = 0, vat = 0;
};
ListAmounts ListLineAmounts(const CompanyDocLine& line);

inline constexpr const char* kDocRenumberTitle = "문서번호 자동변경";
inline constexpr const char* kDocRenumberTooWide =
    "10자리보다 크게 할 수 없습니다.\r저장 가능한 자릿수가 10 이하로 다시 지정하십시오.";
inline constexpr const char* kDocRenumberDone = "작업을 완료하였습니다.";

struct DocRenumberResult {
  enum class Outcome { TooWide, Collision, Completed, Stopped } outcome = Outcome::Completed;
  std::string message;  // what the dialog shows
  int changed = 0;      // lines rewritten
};

// The trimmed number left-filled with "0" to `width`; a number of that width or more is returned trimmed.
std::string PaddedDocumentNumber(const std::string& stored, int width);

// Pads every shorter document number to `width` under the numbering lock of FXDOCLST.DBF, with the month
// and day of each padded line given their leading zero; a blank year stays blank. Refused above 10, and
// when a new number equals another document's number (the message names both): all new numbers are
// worked out before anything is written. Normal commits, one sync at the end; the data set's order, row
// and filter are kept. A stop in the progress window keeps the lines done so far.
DocRenumberResult RenumberCompanyDocuments(xb::Table& lines, int width, RenumberProgress& progress,
                                           std::chrono::milliseconds lockWait = std::chrono::milliseconds(60000));

// What the period and per-company issue lists share: the template, the page head, the company lookup and
// the report's set-up. The caller hands over the lines filtered, ordered and on the first line.
class CompanyListPrint {
public:
  xb::Table* Companies = nullptr;    // FXDOC.DBF, any order
  xb::Table* Lines = nullptr;        // FXDOCLST.DBF
  std::filesystem::path DataFolder;  // empty: the program's data folder

protected:
  CompanyListPrint(const char* key, int lastLine, int headLines, int titleNarrowing)
      : key_(key), lastLine_(lastLine), headLines_(headLines), titleNarrowing_(titleNarrowing) {}
  // Loads the template (a missing one is reported: false) and sets the report up: landscape, eight foot
  // lines, the page heads; `headed` runs after every head.
  bool setUp(TxDBReport& report, const std::string& title, std::function<void()> headed);
  // Runs the report over the handed-over lines in their order, and leaves them in that order.
  void run(TxDBReport& report);
  // Template line `line` (from 1) filled, on the next print line.
  void print(TxPrtOn& p, int line, const std::vector<TemplateEntry>& entries) const;
  // The company of a management number, blank when none or deleted; the companies' order and row are kept.
  const CompanyRecord& company(const std::string& number) const;
  static std::string amount(std::int64_t v, const char* mask = "99,999,999,999");

  int pageNo_ = 1;

private:
  const char* key_;
  int lastLine_, headLines_, titleNarrowing_;
  std::vector<std::string> lines_;
  std::string title_;
  mutable std::unordered_map<std::string, CompanyRecord> looked_;
};

}  // namespace tax
