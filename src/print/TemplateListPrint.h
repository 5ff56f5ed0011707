// The common shape of a list print: the template's head lines start every page, each record fills its row
// lines (with a separator line between two rows of one page), and the foot lines close every page. The
// entries of a row are also its spreadsheet row.
#pragma once

#include "print/TxDBReport.h"
#include "print/printtemplates.h"

#include <functional>
#include <vector>

// Template line indexes (0-based, inclusive ranges).
struct TemplateListLayout {
  int headFirst = 0, headLast = 5;
  int separator = -1;  // -1: rows follow each other directly
  int rowFirst = 6, rowLast = 6;
  std::vector<int> closing{};  // on the last page only, before its foot lines
  std::vector<int> foot{};     // filled with the footer's entries, if any
};

struct TemplateList {
  const std::vector<std::string>* lines = nullptr;
  TemplateListLayout layout;
  int* pageNo = nullptr;    // 1 at the start of a pass, counted up after each page head
  int* sequence = nullptr;  // 0 at the start of a pass, counted up before each row
  std::function<std::vector<TemplateEntry>()> header{}, row{};
  // For rows whose markers begin one another (".KWS1" and ".KWS11_"), filled longest marker first while the
  // spreadsheet keeps the row's own column order.
  bool longestMarkersFirst = false;
  std::function<void(TxPrtOn&)> afterRow{};  // optional lines after a row's own
  std::function<std::vector<TemplateEntry>()> footer{};  // optional: totals and the like
  std::function<void()> begin{};                       // optional: more to reset at the start of a pass
};

// Wires the report's begin, header, detail and footer events to the list.
void InstallTemplateList(TxDBReport& report, TemplateList list);

// The entries sorted longest marker first, the order kept among markers of one length.
std::vector<TemplateEntry> LongestMarkersFirst(std::vector<TemplateEntry> entries);
