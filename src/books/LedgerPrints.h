// The ledgers' period lists "QMPRT#93" (bank rows), "QMPRT#95" (loan rows) and "QMPRT#96" (card rows, with
// the column sums at the end): one list print configured per report, each over a data set of its own on the
// ledger table with the report's filter and order, printed through the record report runner. "QMPRT#94"
// sums the bank rows by description instead, one line per description and the page's sums at its foot.
#pragma once

#include "books/BankLedger.h"
#include "print/TemplateListPrint.h"
#include "print/printtemplates.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class TLedgerListPrint {
public:
  explicit TLedgerListPrint(books::LedgerReport report);

  std::string PrintFilter;           // the engine query of the rows
  int PrintOrder = 1;                // the ledger's order number
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  std::vector<std::string> Lines;
  std::string Title;
  int PageNo = 1;
  int Sequence = 0;
  std::array<std::int64_t, 4> Sums{};  // QMB11 .. QMB14 of the rows printed (card report)

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Run(const std::string& title);
  std::vector<TemplateEntry> HeaderEntries() const;
  std::vector<TemplateEntry> RowEntries(const xb::Table& ledger) const;
  std::vector<TemplateEntry> SumEntries() const;
  const char* ReportKey() const;

private:
  books::LedgerReport report_;
};

class TQMPrt93 : public TLedgerListPrint {
public:
  TQMPrt93() : TLedgerListPrint(books::LedgerReport::Bank93) {}
};
// Report 94 walks the bank rows in description order whatever the window shows. Its groups and sums start
// afresh on every page, so a description running over a page break gets a line on each page.
class TQMPrt94 {
public:
  static constexpr const char* kReportKey = "QMPRT#94";
  static constexpr int kLastLine = 11;

  struct Group {
    std::string key;  // the description at full width; empty: no group yet
    std::int64_t count = 0, deposits = 0, withdrawals = 0;
  };

  std::string PrintFilter;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  std::vector<std::string> Lines;
  std::string Title;
  int PageNo = 1;
  int Sequence = 0;
  bool FirstLine = true;
  Group Current;
  Group PageSums;

  void Run(const std::string& title);
  std::vector<TemplateEntry> HeaderEntries() const;
  std::vector<TemplateEntry> GroupEntries() const;
  std::vector<TemplateEntry> PageSumEntries() const;

private:
  void printGroup(TxPrtOn& p);
};

class TQMPrt95 : public TLedgerListPrint {
public:
  TQMPrt95() : TLedgerListPrint(books::LedgerReport::Loan95) {}
};
class TQMPrt96 : public TLedgerListPrint {
public:
  TQMPrt96() : TLedgerListPrint(books::LedgerReport::Card96) {}
};
