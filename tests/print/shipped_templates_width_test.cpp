// Every print template we ship, printed to a text file with the set-up its report key starts with, keeps
// each line within the page: its markers at the widest their values print, within the columns the page
// holds after the margin. And every value keeps to its column.
#include "print/TxPrtOn.h"
#include "print/printsetup.h"
#include "ShippedTemplates.h"
#include "codec/codec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// The page the set-up measures without a printer, turned for landscape, at the set-up's pitch and margin.
void SetUpPage(TxPrtOn& p, const PrintSetupSettings& s) {
  const PageGeometry page;
  const bool landscape = s.ORIENTATIONS != 1;
  p.LeftMargin = s.LEFTMARGIN;
  p.TopMargin = s.TOPMARGIN;
  p.BottomMargin = s.BOTTOMMARGIN;
  p.ApplyGeometry(ComputePageGeometry(landscape ? page.pageWidthPx : page.pageHeightPx,
                                      landscape ? page.pageHeightPx : page.pageWidthPx, page.dpiY, page.dpiX,
                                      s.LPI, std::stod(s.CPI)));
}

std::vector<std::string> TextFileLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::vector<std::string> lines;
  std::string line;
  for (std::istringstream s(bytes.str()); std::getline(s, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(codec::toUtf8(line));
  }
  return lines;
}

TEST(ShippedTemplates, EveryLinePrintsWithinItsDefaultPageToTheTextFile) {
  // A fresh workstation's page: "93 Char" at 12 an inch, the margin of 2 taken off.
  {
    TxPrtOn p;
    SetUpPage(p, PrintSetupSettings{});
    ASSERT_EQ(p.PageColumns(), 91);
  }
  TempDir dir;
  const auto all = shipped::All();
  ASSERT_GE(all.size(), 50u);
  for (const shipped::Template& t : all) {
    SCOPED_TRACE(t.file);
    TxPrtOn p;
    SetUpPage(p, DefaultPrintSetup(t.key));
    p.Target = "TXT";
    p.TextFileName = (dir / "report.txt").string();
    ASSERT_TRUE(p.BeginOutput(t.key, {}));
    for (std::size_t n = 0; n < t.lines.size(); ++n) p.PrintText(static_cast<int>(n) + 1, 1, shipped::FilledAtValueWidths(t.lines[n]));
    p.EndOutput();
    const auto printed = TextFileLines(p.TextFileName);
    ASSERT_EQ(printed.size(), t.lines.size());
    for (std::size_t n = 0; n < printed.size(); ++n) {
      std::string line = printed[n];
      line.erase(line.find_last_not_of(' ') + 1);
      EXPECT_LE(TextWidth(line), p.PageColumns()) << "line " << n + 1 << " is cut at the page edge: " << line;
    }
  }
}

// The page table names shipped layouts only: a layout renamed would otherwise lose its page unnoticed.
TEST(ShippedTemplates, EveryLayoutPageNamesAShippedTemplate) {
  std::set<std::string> keys;
  for (const shipped::Template& t : shipped::All()) keys.insert(t.key);
  for (const LayoutPage& page : ShippedLayoutPages()) {
    EXPECT_TRUE(keys.contains(page.key)) << page.key;
    const PrintSetupSettings s = DefaultPrintSetup(std::string(page.key) + ".txt");
    EXPECT_EQ(s.ORIENTATIONS != 1, page.landscape) << page.key;
    EXPECT_EQ(s.CPI, page.cpi) << page.key;
  }
  EXPECT_EQ(DefaultPrintSetup("HBPRT#A0"), PrintSetupSettings{});  // the customer card keeps the portrait page
}

TEST(ShippedTemplates, EveryColumnKeepsABlankBeforeTheNextAndHoldsItsValueWhole) {
  // A value is cut at its column (the marker and its blanks less the one before the next text), so a
  // formatted value must fit it whole, and free text, of any length, needs that blank to stand apart.
  for (const shipped::Template& t : shipped::All()) {
    SCOPED_TRACE(t.file);
    for (std::size_t n = 0; n < t.lines.size(); ++n) {
      const std::string& line = t.lines[n];
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '.' || i + 1 >= line.size() || !shipped::markerChar(line[i + 1])) continue;
        std::size_t end = i + 1;
        while (end < line.size() && shipped::markerChar(line[end])) ++end;
        const std::string marker = shipped::upper(line.substr(i, end - i));
        std::size_t blanksEnd = end;
        while (blanksEnd < line.size() && line[blanksEnd] == ' ') ++blanksEnd;
        i = end - 1;
        if (blanksEnd == line.size()) continue;  // the last column runs on
        const int width = static_cast<int>(marker.size());
        const int blanks = static_cast<int>(blanksEnd - end);
        const bool markerNext =
            line[blanksEnd] == '.' && blanksEnd + 1 < line.size() && shipped::markerChar(line[blanksEnd + 1]);
        const auto known = shipped::valueWidths().find(marker);
        if (known == shipped::valueWidths().end()) {
          if (markerNext) {
            EXPECT_GE(blanks, 1) << "line " << n + 1 << ": " << marker << " runs into the next column";
          }
        } else {
          EXPECT_LE(known->second, width + std::max(0, blanks - 1)) << "line " << n + 1 << ": " << marker << " is cut";
          if (markerNext && blanks == 0) {
            EXPECT_LT(known->second, width) << "line " << n + 1 << ": " << marker << " runs into the next column";
          }
        }
      }
    }
  }
}

}  // namespace
