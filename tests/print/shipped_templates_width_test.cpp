// The default print templates we ship must fit their report's page at its default pitch: each line, its
// markers counted at the width their values print in, within the columns the page holds after the margin.
#include "print/TxPrtOn.h"
#include "print/printsetup.h"
#include "print/printtemplates.h"
#include "base/textwidth.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

struct ShippedTemplate {
  const char* file;
  bool landscape;
  double cpi;
  double fitsAtCpi = 0;  // for a layout wider than its default page: the pitch the user must pick for it
};

// Each report's orientation and preset pitch; 12 is a fresh workstation's default. Two layouts cannot fit a
// portrait page at 12 an inch without losing a column: the customer's runs with arrival, driver and vehicle
// (C2: its eleven columns need 102 even one blank apart) and the weekday reception report (35: four cells of
// date, weekday and amount need 95). They are narrowed to fit at 15 an inch.
constexpr ShippedTemplate kTemplates[] = {
    {"HBPRT#01", true, 12},  {"HBPRT#02", true, 12},  {"HBPRT#52", true, 12},      {"HBPRT#53", true, 12},  {"HBPRT#A0", false, 12},
    {"HBPRT#B1", false, 12}, {"HBPRT#B2", false, 12},     {"HBPRT#B3", false, 12}, {"HBPRT#C1", false, 12},
    {"HBPRT#C2", false, 12, 15}, {"HBPRT#C3", false, 12}, {"KWPRT#04", false, 12}, {"KWPRT#06", false, 12},
    {"KWPRT#31", true, 15},  {"KWPRT#35", false, 12, 15}, {"KWPRT#36", false, 12}, {"KWPRT#37", false, 12},
    {"KWPRT#38", false, 12}, {"KWPRT#40", false, 12},     {"KWPRT#41", false, 12}, {"KWPRT#42", true, 12},
    {"QMPRT#F1", false, 12}, {"QMPRT#F2", false, 12},
    {"QMPRT#R0", false, 12}, {"QMPRT#R1", false, 12},     {"QMPRT#R2", false, 12}, {"QMPRT#R3", false, 12},
    {"QMPRT#R4", false, 12},
};

// How wide the print classes make a formatted value (page, sequence, dates, amounts at their masks). Free
// text (names, places, phones) is a table field without its trailing blanks and takes the column the
// template gives it: a marker missing here is counted at its own width, the blanks after it left alone.
const std::map<std::string, int>& valueWidths() {
  static const std::map<std::string, int> widths = {
      {".PG", 3}, {".DATE", 10}, {".SEQ", 4},
      // amounts "999,999,999"
      {".KWH11", 11}, {".KWH14", 11}, {".KWH17", 11}, {".SUM11", 11}, {".SUM14", 11}, {".SUM17", 11},
      {".SUMNO", 11}, {".TOT11", 11},
      // dates "YYYY.MM.DD"
      {".KWH04", 10}, {".KWH41", 10}, {".H04", 10}, {".QMM07", 10}, {".KWS06", 10},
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
      {".KWN06", 14}, {".KWN34", 14}, {".QMM21", 7}, {".KWN31", 7},
      // the partner's statement: dates, amounts "9,999,999,999,999" and texts cut at 20, 30 or 40 bytes
      {".LST02", 10}, {".LST04", 17}, {".LST05", 17}, {".LST06", 17}, {".LST07", 17}, {".SUM04", 17},
      {".SUM05", 17}, {".SUM06", 17}, {".SUM07", 17}, {".LST03_20", 20}, {".LST03_30", 30}, {".LST03_40", 40},
      {".LST09_20", 20},
  };
  return widths;
}

bool markerChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The line filled the way the print classes fill it, every value as wide as it can print.
std::string FilledAtValueWidths(const std::string& line) {
  std::vector<TemplateEntry> entries;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '.' || i + 1 >= line.size() || !markerChar(line[i + 1])) continue;
    std::size_t end = i + 1;
    while (end < line.size() && markerChar(line[end])) ++end;
    std::string name = line.substr(i, end - i);
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const auto known = valueWidths().find(upper);
    const int width = known == valueWidths().end() ? TextWidth(name) : known->second;
    entries.push_back({name, std::string(static_cast<std::size_t>(width), 'X'), ""});
    i = end - 1;
  }
  // Longer markers first, as the print classes do, so ".DATE" is not taken out of ".DATE1".
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TemplateEntry& a, const TemplateEntry& b) { return a.name.size() > b.name.size(); });
  std::string filled = FillTemplate(line, entries);
  filled.erase(filled.find_last_not_of(' ') + 1);
  return filled;
}

// Columns a line may take: the page at the pitch, less the default left margin.
int LineColumns(bool landscape, double cpi) {
  const PrintSetupSettings defaults;
  // The page the set-up dialog measures when no printer answers, turned for landscape.
  const PageGeometry page;
  const int height = landscape ? page.pageWidthPx : page.pageHeightPx;
  const int width = landscape ? page.pageHeightPx : page.pageWidthPx;
  const PageGeometry g = ComputePageGeometry(height, width, page.dpiY, page.dpiX, defaults.LPI, cpi);
  return static_cast<int>(g.charsPerLine) - defaults.LEFTMARGIN;
}

TEST(ShippedTemplates, EveryLineFitsItsReportsDefaultPage) {
  // The figures the set-up dialog shows ("N Char") for an A4 page, less the margin.
  ASSERT_EQ(LineColumns(false, 12), 91);
  ASSERT_EQ(LineColumns(true, 12), 132);
  for (const ShippedTemplate& t : kTemplates) {
    SCOPED_TRACE(t.file);
    std::vector<std::string> lines;
    ASSERT_TRUE(LoadPrintForm(SourceTree() / "data", t.file, lines, 40));
    const int columns = LineColumns(t.landscape, t.fitsAtCpi > 0 ? t.fitsAtCpi : t.cpi);
    int widest = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::string filled = FilledAtValueWidths(lines[n]);
      widest = std::max(widest, TextWidth(filled));
      EXPECT_LE(TextWidth(filled), columns) << "line " << n + 1 << ": " << filled;
    }
    // A layout made to fit its default page no longer needs another pitch.
    if (t.fitsAtCpi > 0) {
      EXPECT_GT(widest, LineColumns(t.landscape, t.cpi));
    }
  }
}

TEST(ShippedTemplates, EveryColumnKeepsABlankBeforeTheNextAndHoldsItsValueWhole) {
  // A value is cut at its column (the marker and its blanks less the one before the next text), so a
  // formatted value must fit it whole, and free text, of any length, needs that blank to stand apart.
  for (const ShippedTemplate& t : kTemplates) {
    SCOPED_TRACE(t.file);
    std::vector<std::string> lines;
    ASSERT_TRUE(LoadPrintForm(SourceTree() / "data", t.file, lines, 40));
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::string& line = lines[n];
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '.' || i + 1 >= line.size() || !markerChar(line[i + 1])) continue;
        std::size_t end = i + 1;
        while (end < line.size() && markerChar(line[end])) ++end;
        std::string upper = line.substr(i, end - i);
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        std::size_t blanksEnd = end;
        while (blanksEnd < line.size() && line[blanksEnd] == ' ') ++blanksEnd;
        i = end - 1;
        if (blanksEnd == line.size()) continue;  // the last column runs on
        const int marker = static_cast<int>(upper.size());
        const int blanks = static_cast<int>(blanksEnd - end);
        const bool markerNext = line[blanksEnd] == '.' && blanksEnd + 1 < line.size() && markerChar(line[blanksEnd + 1]);
        const auto known = valueWidths().find(upper);
        if (known == valueWidths().end()) {
          if (markerNext) {
            EXPECT_GE(blanks, 1) << "line " << n + 1 << ": " << upper << " runs into the next column";
          }
        } else {
          EXPECT_LE(known->second, marker + std::max(0, blanks - 1)) << "line " << n + 1 << ": " << upper << " is cut";
          if (markerNext && blanks == 0) {
            EXPECT_LT(known->second, marker) << "line " << n + 1 << ": " << upper << " runs into the next column";
          }
        }
      }
    }
  }
}

}  // namespace
