// The print set-up choices kept per report layout in <program folder>/LOG/QMPRINT.INI (section = the report
// key), the report's presets that win over them and lock their control, and the page texts the dialog shows.
#pragma once

#include "print/TxPrtOn.h"

#include <span>
#include <string>

struct PrintSetupSettings {
  int LPI = 8;
  std::string CPI = "12";
  int FONTSIZE = 7;
  std::string FONTNAME = "굴림체";
  int DUPEPAGE = 1;
  int LEFTMARGIN = 2;
  int LEFTMISE = 0;
  int TOPMARGIN = 2;
  int TOPMISE = 0;
  int BOTTOMMARGIN = 0;
  int ORIENTATIONS = 1;  // 1 portrait; 0 or 2 landscape
  int PRINTERINDEX = -1;  // -1: the default printer
  std::string LOOPMENU = "N";
  std::string FONTBOLD = "N";
  std::string TARGETMODE = "처음부터";
  bool operator==(const PrintSetupSettings&) const = default;
};

// The settings section of a report key: the key itself, "veldor" when there is none.
std::string PrintSetupSection(const std::string& reportKey);

// The page a shipped layout is drawn for, where a portrait page at 12 characters an inch is too narrow
// for it: landscape, 15 characters an inch, or both.
struct LayoutPage {
  const char* key;  // the report key, upper case, without ".TXT"
  bool landscape;
  const char* cpi;
};
std::span<const LayoutPage> ShippedLayoutPages();
// The set-up a report key starts with before the user has chosen: the defaults of PrintSetupSettings on the
// page its shipped layout is drawn for.
PrintSetupSettings DefaultPrintSetup(const std::string& reportKey);
// The stored choices of the key's section, a missing key taking DefaultPrintSetup's value.
PrintSetupSettings ReadPrintSetup(const std::string& reportKey);
// Writes all fifteen keys (the LOG folder is made when missing).
void WritePrintSetup(const std::string& reportKey, const PrintSetupSettings& s);

// Which controls a report's presets lock.
struct PrintSetupLocks {
  bool lpi = false, cpi = false, fontName = false, fontSize = false;
  bool leftMargin = false, topMargin = false, bottomMargin = false;
  bool landscape = false, range = false;
};

// The range the line printer preselects for its report, empty when the user may choose.
std::string PreselectedRange(const TxPrtOn& printer);

// Puts the printer's presets into the settings and says which controls they lock.
PrintSetupLocks ApplyPrintPresets(const TxPrtOn& printer, PrintSetupSettings& s);

// "  90 Line" and "  93 Char": the page's lines and characters as the dialog shows them.
std::string MaxLineText(double linesPerPage);
std::string MaxCharText(double charsPerLine);

// The set-up's warning that the layout (`layoutWidth` columns) is wider than the page's `pageColumns`
// after the left margin; empty when it fits.
std::string LayoutTooWideText(int layoutWidth, int pageColumns);

// The no-printer refusal of the printer set-up button (printing itself then goes to the PDF file).
extern const char* const kNoPrinterForSetup;
