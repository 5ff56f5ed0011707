// The print set-up choices per report layout (see printsetup.h).
#include "print/printsetup.h"

#include "base/ini.h"
#include "base/paths.h"
#include "base/textwidth.h"

#include <algorithm>
#include <cstdio>

namespace {
// Builds a report's print set-up in layers. DefaultPrintSetup() starts from the general defaults
// and takes orientation and pitch from the table of shipped layouts; ReadPrintSetup() lets the
// stored choices replace them key by key; ApplyPrintPresets() lays the report's own values over
// the settings it is given and tells which are locked. WritePrintSetup() stores a set under the
// names that ReadPrintSetup() looks up.
std::filesystem::path settingsFile() { return paths::logFile("QMPRINT.INI"); }
}  // namespace

const char* const kNoPrinterForSetup =
    "현재 설치되어있는 프린터가 없으므로 프린터로의 인쇄는 불가능합니다\r"
    "미리보기 기능은 가능하므로 출력상태를 확인하려면 미리보기를 하세요";

std::string PrintSetupSection(const std::string& reportKey) {
  // Only the test trims: the key itself goes out as given, case and blanks included.
  return TrimBlanks(reportKey).empty() ? "veldor" : reportKey;
}

std::span<const LayoutPage> ShippedLayoutPages() {
  // A portrait A4 page holds 91 columns at 12 an inch after the margin, 114 at 15; a landscape one 132, 166,
  // 189 at 17 and 222 at 20. A layout is set by the end of its widest field filled whole, each field at the
  // width of its data: the customer list's eleven fields need 180; the driver list's thirteen need 228, so at
  // 20 an inch (its glyphs drawn narrower to their cells) the address detail alone gets only 34 of its 40.
  static constexpr LayoutPage pages[] = {
      {"HBPRT#01", true, "20"},  {"HBPRT#02", true, "17"},  {"HBPRT#52", true, "15"},  {"HBPRT#53", true, "15"},
      {"HBPRT#B1", false, "15"}, {"HBPRT#B2", false, "15"}, {"HBPRT#B3", false, "15"}, {"HBPRT#C1", false, "15"},
      {"HBPRT#C2", true, "15"},  {"HBPRT#C3", false, "15"}, {"KWPRT#04", true, "12"},  {"KWPRT#06", false, "15"},
      {"KWPRT#31", true, "15"},  {"KWPRT#35", false, "15"}, {"KWPRT#42", true, "12"},  {"QMPRT#32", true, "12"},
      {"QMPRT#44", true, "17"},  {"QMPRT#48", true, "17"},  {"QMPRT#51", true, "12"},  {"QMPRT#52", true, "12"},
      {"QMPRT#53", false, "15"}, {"QMPRT#91", true, "12"},  {"QMPRT#92", false, "15"}, {"QMPRT#93", false, "15"},
      {"QMPRT#94", false, "15"}, {"QMPRT#96", true, "15"},  {"QMPRT#97", false, "15"}, {"QMPRT#A0", true, "17"},
      {"QMPRT#C0", false, "15"}, {"QMPRT#C1", true, "15"},  {"QMPRT#C2", true, "15"},  {"QMPRT#F1", false, "15"},
      {"QMPRT#F2", true, "12"},  {"QMPRT#04", true, "15"},  {"QMPRT#05", true, "12"},  {"QMPRT#T4", true, "17"},
  };
  // The table is static, so the span outlives the call. Its keys must stay upper case and without
  // ".TXT", as DefaultPrintSetup() brings only the caller's key to that form.
  return pages;
}

PrintSetupSettings DefaultPrintSetup(const std::string& reportKey) {
  PrintSetupSettings d;
  // " qmprt#44.txt" becomes "QMPRT#44" and gets landscape at 17; a key that is not in the table
  // keeps portrait at 12.
  std::string key = TrimBlanks(reportKey);
  for (char& c : key) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  if (key.size() > 4 && key.ends_with(".TXT")) key.resize(key.size() - 4);
  for (const LayoutPage& page : ShippedLayoutPages()) {
    if (key != page.key) continue;
    d.ORIENTATIONS = page.landscape ? 2 : 1;
    d.CPI = page.cpi;
  }
  return d;
}

std::string LayoutTooWideText(int layoutWidth, int pageColumns) {
  // A layout exactly as wide as the page fits: 166 on 166 gives no text, 180 on 166 gives the
  // warning with both numbers. A negative page width is shown as 0.
  if (layoutWidth <= pageColumns) return {};
  return "출력양식의 줄이 " + std::to_string(layoutWidth) + "자로 용지 폭(" + std::to_string(std::max(0, pageColumns)) +
         "자)보다 넓어 오른쪽이 잘려 인쇄됩니다. 넓은방향이나 글자간격 15를 고르십시오.";
}

PrintSetupSettings ReadPrintSetup(const std::string& reportKey) {
  const auto f = settingsFile();
  const std::string sec = PrintSetupSection(reportKey);
  // Every field of s is read below with its default from d, so a partly filled section is
  // completed key by key. A new field needs a line here and in WritePrintSetup().
  PrintSetupSettings d = DefaultPrintSetup(reportKey), s;
  auto i = [&](const char* key, int def) { return static_cast<int>(ini::readInt(f, sec, key, def)); };
  auto t = [&](const char* key, const std::string& def) { return ini::readString(f, sec, key, def); };
  s.LPI = i("LPI", d.LPI);
  s.CPI = t("CPI", d.CPI);
  s.FONTSIZE = i("FONTSIZE", d.FONTSIZE);
  s.FONTNAME = t("FONTNAME", d.FONTNAME);
  s.DUPEPAGE = i("DUPEPAGE", d.DUPEPAGE);
  s.LEFTMARGIN = i("LEFTMARGIN", d.LEFTMARGIN);
  s.LEFTMISE = i("LEFTMISE", d.LEFTMISE);
  s.TOPMARGIN = i("TOPMARGIN", d.TOPMARGIN);
  s.TOPMISE = i("TOPMISE", d.TOPMISE);
  s.BOTTOMMARGIN = i("BOTTOMMARGIN", d.BOTTOMMARGIN);
  s.ORIENTATIONS = i("ORIENTATIONS", d.ORIENTATIONS);
  s.PRINTERINDEX = i("PRINTERINDEX", d.PRINTERINDEX);
  s.LOOPMENU = t("LOOPMENU", d.LOOPMENU);
  s.FONTBOLD = t("FONTBOLD", d.FONTBOLD);
  s.TARGETMODE = t("TARGETMODE", d.TARGETMODE);
  return s;
}

// Keys still at their default are written too, so a report saved once no longer follows changes to
// the shipped table.
void WritePrintSetup(const std::string& reportKey, const PrintSetupSettings& s) {
  const auto f = settingsFile();
  const std::string sec = PrintSetupSection(reportKey);
  ini::writeInt(f, sec, "LPI", s.LPI);
  ini::writeString(f, sec, "CPI", s.CPI);
  ini::writeInt(f, sec, "FONTSIZE", s.FONTSIZE);
  ini::writeString(f, sec, "FONTNAME", s.FONTNAME);
  ini::writeInt(f, sec, "DUPEPAGE", s.DUPEPAGE);
  ini::writeInt(f, sec, "LEFTMARGIN", s.LEFTMARGIN);
  ini::writeInt(f, sec, "LEFTMISE", s.LEFTMISE);
  ini::writeInt(f, sec, "TOPMARGIN", s.TOPMARGIN);
  ini::writeInt(f, sec, "TOPMISE", s.TOPMISE);
  ini::writeInt(f, sec, "BOTTOMMARGIN", s.BOTTOMMARGIN);
  ini::writeInt(f, sec, "ORIENTATIONS", s.ORIENTATIONS);
  ini::writeInt(f, sec, "PRINTERINDEX", s.PRINTERINDEX);
  ini::writeString(f, sec, "LOOPMENU", s.LOOPMENU);
  ini::writeString(f, sec, "FONTBOLD", s.FONTBOLD);
  ini::writeString(f, sec, "TARGETMODE", s.TARGETMODE);
}

std::string PreselectedRange(const TxPrtOn& p) {
  // FromStartOnly is asked first and wins even when RangeSelectable is set.
  if (p.FromStartOnly) return "처음부터";
  if (p.RangeSelectable) return {};
  return p.RangeMode == "ALL" ? "처음부터" : "현재위치";
}

PrintSetupLocks ApplyPrintPresets(const TxPrtOn& p, PrintSetupSettings& s) {
  PrintSetupLocks locks;
  // A margin of 0 means no preset, so a report asks for a zero margin with -1: that stores 0 and
  // locks it, while 5 stores 5 and locks it.
  const auto margin = [](int v) { return v == -1 ? 0 : v; };
  if (p.LPI > 0) s.LPI = p.LPI, locks.lpi = true;
  // Compared as text: blank and "0" are no preset, while "12" is one because '1' sorts after '0'.
  if (TrimBlanks(p.CPI) > "0") s.CPI = TrimBlanks(p.CPI), locks.cpi = true;
  if (!TrimBlanks(p.FontName).empty()) s.FONTNAME = TrimBlanks(p.FontName), locks.fontName = true;
  if (p.FontSize > 0) s.FONTSIZE = p.FontSize, locks.fontSize = true;
  if (p.LeftMargin != 0) s.LEFTMARGIN = margin(p.LeftMargin), locks.leftMargin = true;
  if (p.TopMargin != 0) s.TOPMARGIN = margin(p.TopMargin), locks.topMargin = true;
  if (p.BottomMargin != 0) s.BOTTOMMARGIN = margin(p.BottomMargin), locks.bottomMargin = true;
  // Without the flag the orientation stays as it was and unlocked, so a report cannot force
  // portrait here.
  if (p.Landscape) s.ORIENTATIONS = 2, locks.landscape = true;
  // A preselected range locks the control; a suggestion counts only when there is none, and leaves
  // the choice open.
  if (const std::string range = PreselectedRange(p); !range.empty())
    s.TARGETMODE = range, locks.range = true;
  else if (!p.SuggestedRange.empty())
    s.TARGETMODE = p.SuggestedRange;
  return locks;
}

std::string MaxLineText(double linesPerPage) {
  char buf[32];
  // Rounds to a whole number, padded to four places: 89.6 gives "  90 Line".
  std::snprintf(buf, sizeof buf, "%4.0f Line", linesPerPage);
  return buf;
}

std::string MaxCharText(double charsPerLine) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%4.0f Char", charsPerLine);
  return buf;
}
