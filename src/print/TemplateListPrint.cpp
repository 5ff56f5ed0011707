// The template list print (see TemplateListPrint.h).
#include "print/TemplateListPrint.h"

#include "xbase/Table.h"

#include <algorithm>
#include <memory>

// Connects a TemplateList to a TxDBReport by installing its begin, header, detail and footer
// handlers; the report's own loop then decides when each one runs. The handlers share one copy of
// the list and a flag that tells whether a row has followed the latest header. The sort puts
// ".KWS11_" (7 bytes) ahead of ".KWS1" (5), and equal lengths keep their order because it is
// stable.
std::vector<TemplateEntry> LongestMarkersFirst(std::vector<TemplateEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TemplateEntry& a, const TemplateEntry& b) { return a.name.size() > b.name.size(); });
  return entries;
}

void InstallTemplateList(TxDBReport& report, TemplateList list) {
  // The handlers outlive this call, so they own the list and flag jointly. What the list points to
  // (lines, pageNo, sequence) is not copied and must live as long as they do.
  auto l = std::make_shared<TemplateList>(std::move(list));
  auto firstOnPage = std::make_shared<bool>(true);
  auto line = [l](int i) -> const std::string& {
    static const std::string empty;
    return i >= 0 && i < static_cast<int>(l->lines->size()) ? (*l->lines)[i] : empty;
  };
  report.OnBegin = [l] {
    if (l->pageNo) *l->pageNo = 1;
    if (l->sequence) *l->sequence = 0;
    if (l->begin) l->begin();
  };
  TxDBReport* r = &report;
  report.OnHeader = [r, l, line, firstOnPage] {
    const auto entries = l->header ? l->header() : std::vector<TemplateEntry>{};
    for (int i = l->layout.headFirst; i <= l->layout.headLast; ++i)
      r->Printer->PrintText(i - l->layout.headFirst + 1, 1, FillTemplate(line(i), entries));
    // Counting up after the head lines means the first header sees 1 and that page's footer
    // already sees 2.
    if (l->pageNo) ++*l->pageNo;
    *firstOnPage = true;
  };
  report.OnDetail = [r, l, line, firstOnPage] {
    TxPrtOn& p = *r->Printer;
    if (l->sequence) ++*l->sequence;
    const auto entries = l->row();
    const auto filling = l->longestMarkersFirst ? LongestMarkersFirst(entries) : entries;
    if (!*firstOnPage && l->layout.separator >= 0)
      p.PrintText(p.GetLine() + 1, 1, FillTemplate(line(l->layout.separator), filling));
    for (int i = l->layout.rowFirst; i <= l->layout.rowLast; ++i)
      p.PrintText(p.GetLine() + 1, 1, FillTemplate(line(i), filling));
    // The spreadsheet takes the unsorted entries, so its columns keep their order.
    p.WriteExcelRow(entries);
    if (l->afterRow) l->afterRow(p);
    *firstOnPage = false;
  };
  report.OnFooter = [r, l, line] {
    TxPrtOn& p = *r->Printer;
    const auto entries = l->footer ? l->footer() : std::vector<TemplateEntry>{};
    if (r->Table && r->Table->eof())
      for (int i : l->layout.closing) p.PrintText(p.GetLine() + 1, 1, FillTemplate(line(i), entries));
    for (int i : l->layout.foot) p.PrintText(p.GetLine() + 1, 1, FillTemplate(line(i), entries));
  };
}
