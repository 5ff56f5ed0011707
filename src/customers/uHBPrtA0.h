// The customer card "HBPRT#A0": one page per customer with the card's fields, the lines of the customer's
// memo file and every run of the customer, oldest first, printed through the document report runner.
#pragma once

#include "print/TxDBReport.h"
#include "print/printtemplates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class THBPrtA0 {
public:
  static constexpr const char* kReportKey = "HBPRT#A0";
  static constexpr int kLastLine = 40;
  static constexpr int kMemoWidth = 76;  // bytes of a memo line that fit the card

  std::string Title;
  std::vector<std::string> Lines;
  xb::Table* Customers = nullptr;  // KWM, on the customer to print (or the first of the range)
  xb::Table* Runs = nullptr;       // KWH; left ranged to the last customer printed
  bool RangeSelectable = false;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Run(const std::string& title);

  // The markers of the current customer's card, and of the current run with its running number.
  std::vector<TemplateEntry> CardEntries() const;
  std::vector<TemplateEntry> RunEntries(int seq) const;
  // The current customer's page, line by line, as it is printed: the card, the memo block, the run block
  // and the closing lines. Ranges Runs to the customer.
  std::vector<std::string> CardPage();

private:
  std::filesystem::path folder() const;
};

// The card print as the register, the all-customers grid and the ledger start it: title "고객카드 인쇄",
// the current customer only or (rangeSelectable) a range the user chooses.
void PrintCustomerCards(xb::Table& customers, xb::Table& runs, bool rangeSelectable);
