// Mailing labels without a printer: the 22 label layouts and their stored settings (LOG/QMDM.INI), the
// sender block and print set-up keys, the texts of one addressee, and the placing of label cells on pages
// as a list of draw items that the window side hands to the printer.
#pragma once

#include "base/sms.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace xb {
class Table;
}

namespace messaging {

// A layout's fixed shape; everything else of it is stored per layout (TPaperData).
struct LabelLayout {
  int number;
  const char* key;  // its section in QMDM.INI
  const char* caption;
  int columns;
  int rows;
  bool withSender;      // the sender block can be printed
  bool separatePapers;  // columns are separate papers, spaced by PCOLMARGIN
};
inline constexpr int kLayoutCount = 22;
extern const std::array<LabelLayout, kLayoutCount> aPaperData;
// Layout 1 to 22; any other number is taken as 1.
const LabelLayout& Layout(int number);

// The stored settings of one layout (every value text, as the INI holds it).
struct TPaperData {
  std::string topMargin = "0", leftMargin = "0", rowMargin = "-2", colMargin = "-2";
  std::string cRowMargin = "0", pColMargin = "0", nameColMargin = "0", postColMargin = "0";
  std::string toIs = " 귀하", fromIs = " 보냄";
  std::string seqOk = "N", sendOk = "N", compOk = "N", reveOk = "N", damdangOk = "N", chanInfoOk = "N",
              infoOk = "N", airOk = "N";
  // Lines T1 region, T2 detail, T3 company and name, T4 postal code; F1..F4 the sender lines.
  std::array<std::string, 4> fontNameT{"굴림체", "굴림체", "굴림체", "굴림체"};
  std::array<std::string, 4> fontSizeT{"10", "10", "10", "12"};
  std::array<std::string, 4> fontNameF{"굴림체", "굴림체", "굴림체", "굴림체"};
  std::array<std::string, 4> fontSizeF{"10", "10", "10", "12"};
  bool operator==(const TPaperData&) const = default;
};
using LabelLayouts = std::array<TPaperData, kLayoutCount>;

// What a page can hold: a margin or gap of at most 500 mm either way, a font of at most 200 points.
inline constexpr int kMaxLabelMm = 500;
inline constexpr int kMaxLabelPoints = 200;
// Brings a layout's margins and font sizes inside those bounds (a font below 1 point becomes 1; a size
// that is no number is left as it is: it draws nothing). One Korean line per value changed.
std::vector<std::string> ClampPaperData(TPaperData& paper);
// The message of the set-up when stored values were changed by the reading.
std::string ClampedSettingsMessage(const std::vector<std::string>& changes);

// Every layout's section read with the defaults for keys not there, and clamped (the lines of what was
// changed, "<layout caption>: ..." each, go to `changes`); writing stores every key of all 22.
LabelLayouts LoadLayouts(std::vector<std::string>* changes = nullptr);
void SaveLayouts(const LabelLayouts& layouts);
// [SET] PAPERNO, 1 when missing or outside 1 to 22.
int ReadPaperNo();
void WritePaperNo(int number);

// [DMINFO]: the sender block.
struct TDMInformation {
  std::string userAddr1, userAddr2, userAddr3, userCall, userTele = "02-xxx-xxxx";
  bool operator==(const TDMInformation&) const = default;
};
TDMInformation ReadDMInformation();
void WriteDMInformation(const TDMInformation& info);

// [DMPRINT]: 1 portrait, anything else landscape; -1 the default printer, kLabelPdfIndex the PDF file the
// set-up offers beside the printers (the index every print set-up stores for it).
inline constexpr int kLabelPdfIndex = -2;
struct DMPrintSettings {
  int orientation = 1;
  int printerIndex = -1;
};
DMPrintSettings ReadDMPrint();
void WriteDMPrint(const DMPrintSettings& settings);
// The stored index as the printer list of `count` printers can take it; the PDF file stays.
int UsablePrinterIndex(int stored, int count);

// The texts of one addressee.
struct PostData {
  std::string region, detail, company, department, title, name, zip;
  bool operator==(const PostData&) const = default;
};
// The value of a field of the current record; a field the caller did not name reads as empty.
using FieldReader = std::function<std::string(const std::string& field)>;
FieldReader TableReader(const xb::Table& table);

// Whether the caller named a second address (the label selection then picks one or both).
bool TwoAddresses(const MailLabelRequest& request);
// The addressee of the current record for address '1' or '2'.
PostData BuildPostData(const MailLabelRequest& request, const FieldReader& read, const TPaperData& paper,
                       char address);
std::string AddresseeLine(const PostData& post, const TPaperData& paper);
// One label cell, lines 1 to 5 (an empty line is not drawn).
using LabelCell = std::array<std::string, 5>;
LabelCell CellLines(const PostData& post, const TPaperData& paper);
// The sender lines as printed, 1 to 4.
std::array<std::string, 4> SenderLines(const TDMInformation& info, const TPaperData& paper);
// The addresses a record with this selection value gets in a run, in order; empty: no label. A value that
// means nothing in two-address mode gives no label too, so that a run always moves on.
std::vector<char> RunAddresses(std::string_view selection, bool twoAddresses);

// The printable page as the print set-up measured it.
struct LabelPage {
  int heightPx = 0, widthPx = 0;  // printer pixels
  int heightMm = 0, widthMm = 0;  // rounded
  int dpiY = 0, dpiX = 0;
  bool usable() const { return heightPx > 0 && widthPx > 0 && heightMm > 0 && widthMm > 0; }
};
// Said when the printer reports a page without size, so nothing can be placed on it.
extern const char* const kNoPageSize;
// Said when the run has no printer at all: the workstation has none installed.
extern const char* const kNoLabelPrinter;

struct DrawItem {
  int page = 0;  // from 1
  int x = 0, y = 0;  // printer pixels, top-left of the text
  std::string font;
  int size = 0;  // points
  std::string text;
  bool operator==(const DrawItem&) const = default;
};

// The positions of one layout on one page, in printer pixels.
class LabelGeometry {
public:
  LabelGeometry(const LabelLayout& layout, const TPaperData& paper, const TDMInformation& sender,
                const LabelPage& page);
  int cellX(int column) const;  // column from 1
  int cellY(int row) const;     // row from 1
  // The items of one page of cells (rows x columns, row by row; empty texts give no item).
  void drawPage(int page, const std::vector<LabelCell>& cells, std::vector<DrawItem>& out) const;
  int vertical(std::string_view mm) const;
  int horizontal(std::string_view mm) const;
  int fontHeight(std::string_view size) const;

private:
  const LabelLayout& layout_;
  TPaperData paper_;  // clamped: whatever the caller holds, the placing stays on a page
  std::array<std::string, 4> sender_;
  LabelPage page_;
};

// The printer side of a run: each finished page's items, and whether another page follows.
class LabelOutput {
public:
  virtual ~LabelOutput() = default;
  virtual void printPage(int page, const std::vector<DrawItem>& items, bool newPageAfter) = 0;
  // The cancel of the status window: the run stops before the next record.
  virtual bool cancelled() const { return false; }
};

// Fills pages cell by cell, row by row, and hands each full page over.
class LabelRun {
public:
  LabelRun(const LabelLayout& layout, const TPaperData& paper, const TDMInformation& sender,
           const LabelPage& page, LabelOutput& output);
  void add(const LabelCell& cell);
  bool pageFull() const;
  // Prints the page in progress, if any.
  void finish();
  int pages() const { return page_; }
  bool cancelled() const { return output_.cancelled(); }

private:
  void flush(bool newPageAfter);
  const LabelLayout& layout_;
  LabelGeometry geometry_;
  LabelOutput& output_;
  std::vector<LabelCell> cells_;
  std::vector<DrawItem> items_;
  int row_ = 1, column_ = 0, page_ = 0;
};

// From the current record to the end of the data set (its filter and order as set).
void PrintLabelRun(xb::Table& table, const MailLabelRequest& request, const TPaperData& paper, LabelRun& run);
// One page of the current record's label, without moving.
void PrintCurrentLabels(const xb::Table& table, const MailLabelRequest& request, const TPaperData& paper,
                        LabelRun& run);

}  // namespace messaging
