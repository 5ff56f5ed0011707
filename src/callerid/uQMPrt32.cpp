// The printed yearly call totals: see uQMPrt32.h.
#include "callerid/uQMPrt32.h"

#include "base/openers.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "print/TxDBReport.h"
#include "print/printtemplates.h"
#include "xbase/Table.h"

std::vector<std::string> TQMPrt32::FillYearReport(const std::string& title) const {
  std::vector<TemplateEntry> entries;
  for (auto& [name, value] : callerid::YearReportFields(Counts, title)) entries.push_back({name, value, ""});
  std::vector<std::string> page;
  for (int i = 1; i <= kPrintedLines; ++i)
    page.push_back(FillTemplate(i < static_cast<int>(Lines.size()) ? Lines[static_cast<std::size_t>(i)] : "",
                                entries));
  // The blank lines after the last one with text print nothing, but a line below the page body starts a
  // page: without them the year stays on the one page it fills.
  while (!page.empty() && IsBlank(page.back())) page.pop_back();
  return page;
}

void TQMPrt32::Run(const std::string& title) {
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, kReportKey, Lines, kLastLine)) return;
  xb::Table archive;
  OpenCallArchiveTable(folder, archive, false);
  TxDBReport2 report;
  report.Title = title;
  report.ReportKey = kReportKey;
  report.DataSet = &archive;
  report.OnPrint = [this, &report, &title] {
    const std::vector<std::string> page = FillYearReport(title);
    for (std::size_t i = 0; i < page.size(); ++i) report.Printer->PrintText(static_cast<int>(i) + 1, 1, page[i]);
  };
  report.Run();
}
