// The shipped print templates as a report prints them: every file of data/sys, its lines filled with each
// marker's value at the widest the print classes make it, and the page its report key starts with.
#pragma once

#include "print/TxPrtOn.h"
#include "print/printsetup.h"
#include "print/printtemplates.h"
#include "base/textwidth.h"
#include "support/SourceTree.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace shipped {

// How wide the print classes make a formatted value (page, sequence, dates, amounts, telephones at their
// masks). Free text (names, places) is a table field cut at the column the template gives it: a marker
// missing here is counted at its own width, the blanks after it left alone.
inline const std::map<std::string, int>& valueWidths() {
  static const std::map<std::string, int> widths = {
      {".PG", 3}, {".DATE", 10}, {".SEQ", 4},
      // the run reports' amounts "999,999,999"
      {".KWH11", 11}, {".KWH14", 11}, {".KWH17", 11}, {".SUM11", 11}, {".SUM14", 11}, {".SUM17", 11},
      {".SUMNO", 11}, {".TOT11", 11},
      // dates "YYYY.MM.DD"
      {".KWH04", 10}, {".KWH41", 10}, {".H04", 10}, {".QMM07", 10}, {".KWS06", 10}, {".QMB01", 10},
      {".TAX02", 10},
      // the route fares
      {".KWA03", 7}, {".KWA04", 7}, {".KWA05", 9},
      // the customers' figures
      {".KWS07_", 7}, {".KWS08_", 10}, {".KWS09_", 10}, {".KWS10_", 10},
      // the period reports: a weekday "99,999,999 ( 999 )", the total "9,999,999,999 (9999 )"
      {".SUN", 18}, {".MON", 18}, {".TUE", 18}, {".WED", 18}, {".THU", 18}, {".FRI", 18}, {".SAT", 18},
      {".TOT", 21}, {".SUM1", 10}, {".SUM2", 10}, {".SUM3", 10}, {".SUM4", 10},
      {".DATE1", 10}, {".DATE2", 10}, {".DATE3", 10}, {".DATE4", 10},
      {".CNT1", 6}, {".CNT2", 6}, {".COST1", 11}, {".COST2", 11}, {".CNTS", 6}, {".COSTS", 11},
      {".D1", 2}, {".D2", 2}, {".D3", 2}, {".D4", 2}, {".EA1", 4}, {".EA2", 4}, {".EA3", 4},
      // telephone numbers "9999-9999-9999" as the telephone boxes store them, postal codes "999-999"
      {".QMM27", 14}, {".QMM12", 14}, {".QMM28", 14}, {".QMM34", 14}, {".QMM35", 14}, {".KWH12", 14},
      {".KWN06", 14}, {".KWN34", 14}, {".QMM21", 7}, {".KWN31", 7}, {".D08", 14}, {".D09", 14},
      // the partner's statement: dates, amounts "9,999,999,999,999" and texts cut at 20, 30 or 40 bytes
      {".LST02", 10}, {".LST04", 17}, {".LST05", 17}, {".LST06", 17}, {".LST07", 17}, {".SUM04", 17},
      {".SUM05", 17}, {".SUM06", 17}, {".SUM07", 17}, {".LST03_20", 20}, {".LST03_30", 30}, {".LST03_40", 40},
      {".LST09_20", 20},
      // the books' amounts "999,999,999"
      {".QMB05", 11}, {".QMB11", 11}, {".QMB12", 11}, {".QMB13", 11}, {".QMB14", 11}, {".HLB05", 11},
      {".HLB05_I", 11}, {".HLB05_O", 11}, {".HLB11", 11}, {".HLB12", 11}, {".HLB13", 11}, {".TLB11", 11},
      {".TLB12", 11}, {".SUM12", 11}, {".SUM13", 11}, {".TOT12", 11}, {".TOT13", 11},
      // the tax issue lists: number, business number, amounts "99,999,999,999", counts "9999"
      {".TAX01", 10}, {".TAX04", 12}, {".TAX13", 14}, {".TAX14", 14}, {".TAX15", 14}, {".TOT14", 14},
      {".TOT15", 14}, {".SUM15", 14}, {".SUMSEQ", 4}, {".TOTSEQ", 4}, {".B07", 9}, {".B08", 14},
      {".B10", 14},
      // the partner lists' addresses: postal code, address and detail, "999-999 " + 40 + " " + 50
      {".ADDR1_", 99}, {".ADDR2_", 99},
      // e-mail and home page addresses, whole
      {".QMM18", 34}, {".QMM40", 34},
      // the consultations: dates, times and telephone numbers as stored
      {".F01", 10}, {".F07", 10}, {".F02", 5}, {".F08", 5}, {".F05", 14}, {".F12", 14},
  };
  return widths;
}

inline bool markerChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

inline std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The line filled the way the print classes fill it, every value as wide as it can print.
inline std::string FilledAtValueWidths(const std::string& line) {
  std::vector<TemplateEntry> entries;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '.' || i + 1 >= line.size() || !markerChar(line[i + 1])) continue;
    std::size_t end = i + 1;
    while (end < line.size() && markerChar(line[end])) ++end;
    const std::string name = line.substr(i, end - i);
    const auto known = valueWidths().find(upper(name));
    const int width = known == valueWidths().end() ? TextWidth(name) : known->second;
    entries.push_back({name, std::string(static_cast<std::size_t>(width), '9'), ""});
    i = end - 1;
  }
  // Longer markers first, as the print classes do, so ".DATE" is not taken out of ".DATE1".
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TemplateEntry& a, const TemplateEntry& b) { return a.name.size() > b.name.size(); });
  std::string filled = FillTemplate(line, entries);
  filled.erase(filled.find_last_not_of(' ') + 1);
  return filled;
}

// The columns a line has on the report's default page: A4, turned for landscape, at its default pitch and
// left margin, measured without a printer.
inline int DefaultPageColumns(const std::string& key) {
  const PrintSetupSettings s = DefaultPrintSetup(key);
  const PageGeometry page;
  const bool landscape = s.ORIENTATIONS != 1;
  TxPrtOn p;
  p.LeftMargin = s.LEFTMARGIN;
  p.TopMargin = s.TOPMARGIN;
  p.BottomMargin = s.BOTTOMMARGIN;
  p.ApplyGeometry(ComputePageGeometry(landscape ? page.pageWidthPx : page.pageHeightPx,
                                      landscape ? page.pageHeightPx : page.pageWidthPx, page.dpiY, page.dpiX,
                                      s.LPI, std::stod(s.CPI)));
  return p.PageColumns();
}

struct Template {
  std::string file;  // as shipped, "QMPRT#91.txt"
  std::string key;   // the report key, "QMPRT#91"
  std::vector<std::string> lines;
};

// Every shipped template, each loaded as its report loads it.
inline std::vector<Template> All() {
  std::vector<Template> all;
  for (const auto& entry : std::filesystem::directory_iterator(SourceTree() / "data" / "sys")) {
    Template t;
    t.file = entry.path().filename().string();
    t.key = upper(entry.path().stem().string());
    LoadPrintForm(SourceTree() / "data", t.file, t.lines, 99);
    all.push_back(std::move(t));
  }
  std::sort(all.begin(), all.end(), [](const Template& a, const Template& b) { return a.key < b.key; });
  return all;
}

}  // namespace shipped
