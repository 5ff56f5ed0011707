// The best-customer list print "HBPRT#52" (see uHBPrt52.h).
#include "customers/uHBPrt52.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "customers/uHBPrt02.h"

// Prints a customer list with two template lines per customer. Run loads the template named by
// form_.key and installs callbacks that share PageNo and RowCount with the template list; each row
// takes the entries of THBPrt02 and adapts them. The Form given to the constructor is all that a
// derived print has to change.
THBPrt52::THBPrt52() : THBPrt52(Form{"HBPRT#52", {".XXXX_", ".XXXX_", ".xxxxx_", ".xxxx_"}}) {}

std::vector<TemplateEntry> THBPrt52::HeaderEntries() const {
  const int width = Lines.size() > 3 ? TextWidth(Lines[3]) : 0;
  return {{".TITLE", CenterText(Title, width), ""},
          {".DATE", DateToText(clock_::now()), ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> THBPrt52::CustomerEntries() const {
  // The customer list's entries, with four blank columns for its two and the period figures captioned
  // by what they hold.
  THBPrt02 list;
  // The borrowed list reads the same table at its current row and is given this print's row
  // number, so its entries describe the customer being printed.
  list.Customers = Customers;
  list.RowCount = RowCount;
  std::vector<TemplateEntry> out;
  bool blanksDone = false;
  for (TemplateEntry& e : list.CustomerEntries()) {
    if (e.name == ".XXXX_") {
      // The first ".XXXX_" is replaced by the form's four blank markers and later ones are
      // dropped, so two in the source list still give four columns and not eight.
      if (!blanksDone)
        for (const char* blank : form_.blanks) out.push_back({blank, "", ""});
      blanksDone = true;
      continue;
    }
    // The prefix test also catches markers that carry something after the field name.
    if (e.name.starts_with(".KWS09")) e.caption = "우수횟수";
    if (e.name.starts_with(".KWS10")) e.caption = "우수금액";
    out.push_back(std::move(e));
  }
  return out;
}

void THBPrt52::Run(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, form_.key, Lines, kLastLine)) return;
  TxDBReport report;
  Report = &report;
  report.Title = Title;
  report.ReportKey = form_.key;
  report.ReservedLines = 10;
  report.Landscape = true;
  report.Table = Customers;
  report.RangeSelectable = RangeSelectable;
  InstallTemplateList(report, {&Lines, {.headLast = 6, .separator = 7, .rowFirst = 8, .rowLast = 9, .foot = {10, 11}},
                               &PageNo, &RowCount, [this] { return HeaderEntries(); },
                               [this] { return CustomerEntries(); }, true});
  report.Run();
  Report = nullptr;
}
