// The issue lists of the tax documents: the range the user chose, the list's title and filter, the markers
// of a document, of its lines and of the totals, and the three list prints over the record report: one line
// per document (TQMPrt51), by buyer with subtotals (TQMPrt52), and each document with its lines (TQMPrt53).
#pragma once

#include "print/TxDBReport.h"
#include "print/printtemplates.h"
#include "tax/TaxTables.h"
#include "xbase/Table.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tax {

// What the range dialog answers.
struct IssueListRange {
  int dateMode = 0;  // 0 cancelled, 1 day, 2 month, 3 period
  std::string first, second;
  int buyerMode = 1;  // 1 all, 2 by firm name, 3 by business number
  std::string buyerText;
  int issueChoice = 1;  // 1 all, 2 without a tax invoice, 3 with one
  int printForm = 1;    // 1 one line per document, 2 with its lines
};

std::string IssueListTitle(const IssueListRange& range, bool byBuyer);
// The date, buyer and issue-kind conditions; the buyer matches the whole blank-padded field.
std::string IssueListFilter(const IssueListRange& range);

struct IssueSums {
  std::int64_t supply = 0, vat = 0, total = 0;
  int count = 0;
  void add(const TaxRecord& r);
};

std::vector<TemplateEntry> IssueDocumentEntries(const TaxRecord& r, const std::string& seq);
std::vector<TemplateEntry> IssueLineEntries(const TaxLineRecord* line);
std::vector<TemplateEntry> IssueTotalEntries(const IssueSums& all, const IssueSums* group);

// What the three prints share: their own data set over QMTAX.DBF, its filter, the template and the report.
class IssueListPrint {
public:
  std::string Filter;
  std::filesystem::path DataFolder;  // empty: the program's data folder

protected:
  IssueListPrint(const char* key, int lastLine) : key_(key), lastLine_(lastLine) {}
  // Loads the template and opens the data set in `order`; false when the template is missing.
  bool open(const std::string& order, int orderNo);
  void setUp(TxDBReport& report, const std::string& title);
  // Page heads by the template runner; each head makes the next record the first on its page.
  void installHead(TxDBReport& report);
  std::vector<TemplateEntry> headerEntries() const;
  void print(TxPrtOn& p, int line, const std::vector<TemplateEntry>& entries) const;
  // The data set's current document.
  TaxRecord current() const { return TaxRecord::read(*headers_, *fields_); }

  const char* key_;
  int lastLine_;
  std::filesystem::path folder_;
  std::vector<std::string> lines_;
  xb::Table* headers_ = nullptr;
  std::string title_;
  int pageNo_ = 1, sequence_ = 0;
  IssueSums sums_;
  bool firstOnPage_ = true;

private:
  std::unique_ptr<xb::Table> own_;
  std::optional<TaxRecord::Fields> fields_;
};

class TQMPrt51 : public IssueListPrint {
public:
  TQMPrt51() : IssueListPrint("QMPRT#51", 14) {}
  int OrderNo = 1;
  void Run(const std::string& title);
};

class TQMPrt52 : public IssueListPrint {
public:
  TQMPrt52() : IssueListPrint("QMPRT#52", 21) {}
  int BuyerMode = 1;
  void Run(const std::string& title);

private:
  std::string remembered_;
  IssueSums group_;
};

class TQMPrt53 : public IssueListPrint {
public:
  TQMPrt53() : IssueListPrint("QMPRT#53", 14) {}
  int OrderNo = 1;
  void Run(const std::string& title);
};

}  // namespace tax
