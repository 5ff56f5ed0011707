// The customer card "HBPRT#A0" (see uHBPrtA0.h).
#include "customers/uHBPrtA0.h"

#include "base/memofiles.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "customers/CustomerRules.h"
#include "dispatch/RunRecord.h"
#include "xbase/Table.h"

#include <cmath>
#include <stdexcept>

namespace {

// The value is rounded to a whole number before masking, and the mask's padding is trimmed off:
// 1234.0 gives "1,234".
std::string countText(double value, const char* mask) {
  return TrimBlanks(FormatNumberMask(std::to_string(std::llround(value)), mask));
}

}  // namespace

std::filesystem::path THBPrtA0::folder() const { return DataFolder.empty() ? GetDataPath() : DataFolder; }

std::vector<TemplateEntry> THBPrtA0::CardEntries() const {
  const xb::Table& c = *Customers;
  std::vector<TemplateEntry> entries;
  for (const char* field : {"QMM01", "QMM02", "QMM04", "QMM07", "QMM12", "QMM21", "QMM22", "QMM23", "QMM27",
                            "KWM01", "KWM02", "KWM05", "KWS06"})
    entries.push_back({std::string(".") + field, c.getString(field), ""});
  // The customer number is trimmed for the card, unlike the fields above, which print as stored.
  entries.push_back({".QMM05", TrimBlanks(c.getString("QMM05")), ""});
  entries.push_back({"XXXXX_", "", ""});
  entries.push_back({".KWS07", countText(c.getDouble("KWS07"), "999,999"), ""});
  entries.push_back({".KWS08", countText(c.getDouble("KWS08"), "99,999,999"), ""});
  return entries;
}

std::vector<TemplateEntry> THBPrtA0::RunEntries(int seq) const {
  const xb::Table& r = *Runs;
  return {{".SEQ", PadLeft(std::to_string(seq), 4), ""},         {".H04", r.getString(dispatch::kwh::departDate), ""},
          {".H05", r.getString(dispatch::kwh::departTime), ""},  {".H06", r.getString(dispatch::kwh::origin), ""},
          {".H07", r.getString(dispatch::kwh::arrivalTime), ""}, {".H08", r.getString(dispatch::kwh::destination), ""}};
}

// Builds the page from fixed positions in Lines, up to index 28, without checking its size, so the
// template must be loaded first. The memo and run blocks appear only when they have content; a
// customer with neither gets the 22 card lines and the two closing lines.
std::vector<std::string> THBPrtA0::CardPage() {
  std::vector<std::string> page;
  const auto card = CardEntries();
  for (int i = 0; i <= 21; ++i) page.push_back(FillTemplate(Lines[i], card));

  // The number is used as stored, not trimmed, both for the memo file's name and for the range of
  // runs.
  const std::string number = Customers->getString("QMM05");
  std::vector<std::string> memo;
  try {
    memo = LoadMemoFromFile(MemoFilePath(folder(), kCustomerMemoPrefix, number));
  } catch (const std::runtime_error&) {
    // An unreadable memo file leaves the memo block out; the card and the runs still print.
  }
  if (!memo.empty()) {
    page.push_back(Lines[21]);
    for (const std::string& line : memo)
      page.push_back(FillTemplate(Lines[22], std::vector<TemplateEntry>{{".MEMO", CutText(line, kMemoWidth), ""}}));
  }

  // The range has to be set before first(), so that the walk starts at this customer's first run
  // and ends at eof after the last one. The range stays on afterwards.
  customers::RangeRunsToCustomer(*Runs, number);
  Runs->first();
  if (!Runs->eof()) {
    for (int i = 23; i <= 25; ++i) page.push_back(Lines[i]);
    // The running number starts at 1 for each customer.
    for (int seq = 1; !Runs->eof(); ++seq, Runs->next()) page.push_back(FillTemplate(Lines[26], RunEntries(seq)));
  }
  page.push_back(Lines[27]);
  page.push_back(Lines[28]);
  return page;
}

void THBPrtA0::Run(const std::string& title) {
  Title = title;
  if (!LoadPrintForm(folder(), kReportKey, Lines, kLastLine)) return;
  TxDBReport2 report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  report.DataSet = Customers;
  report.RangeSelectable = RangeSelectable;
  // The callback builds the page anew for the customer Customers stands on, which lets one report
  // print a range of cards.
  report.OnPrint = [this, &report] {
    TxPrtOn& p = *report.Printer;
    const auto page = CardPage();
    for (std::size_t i = 0; i < page.size(); ++i)
      p.PrintText(i < 22 ? static_cast<int>(i) + 1 : p.GetLine() + 1, 1, page[i]);
  };
  report.Run();
}

void PrintCustomerCards(xb::Table& customers, xb::Table& runs, bool rangeSelectable) {
  // With a closed table or no current customer the call ends silently, before any template is
  // loaded.
  if (!customers.isOpen() || !runs.isOpen() || customers.recNo() == 0) return;
  THBPrtA0 print;
  print.Customers = &customers;
  print.Runs = &runs;
  print.RangeSelectable = rangeSelectable;
  print.Run("고객카드 인쇄");
}
