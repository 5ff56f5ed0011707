// The report runners: TxDBReport walks a table and prints a running list with page headers, details and
// footers; TxDBReport2 prints one document per record, each on its own page. Both ask the user for the
// output through the set-up dialog until it answers "EXIT", and finish the output: the print job ends, the
// preview opens, the spreadsheet export takes the buffer, or a message names the text file.
#pragma once

#include "print/TxPrtOn.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace xb {
class Table;
}

// The status window of a running pass: a status line and a cancel button.
class PrintStatus {
public:
  virtual ~PrintStatus() = default;
  virtual void ShowStatus(const std::string& text) = 0;  // also lets pending window messages through
  virtual bool Cancelled() const = 0;
};

// The window layer installs the status window and the preview; without them a pass runs silently and the
// preview file is left for whoever opens it.
using PrintStatusFactory = std::function<std::unique_ptr<PrintStatus>(const std::string& title)>;
PrintStatusFactory SetPrintStatusFactory(PrintStatusFactory factory);
// `pageColumns`: the columns a line has from its first column to the page's right edge, so the preview can
// show where the paper ends.
using PreviewViewer = std::function<void(const std::filesystem::path& file, int pages, int pageColumns)>;
PreviewViewer SetPreviewViewer(PreviewViewer viewer);

// The message that names the text file a report was written to.
std::string TextFileDoneMessage(const std::string& fileName);
// The message that names the PDF file the "PDF 파일로 저장" target wrote; `what` is the printed thing with
// its particle ("라벨이" for the mailing labels).
std::string PdfFileDoneMessage(const std::string& fileName, std::string_view what = "보고서가");
extern const char* const kPrinterUnavailable;  // "프린터를 사용할 수 없습니다"
// The name a PDF of a print is proposed under, without ".pdf": the report's title, less a closing "인쇄",
// and the document's number after a "-" ("세금계산서-T-00012"), with what no file name takes made "_";
// the template key where the report has no title.
std::string PdfNameOf(std::string_view title, std::string_view document, std::string_view reportKey);

// What both report runners share: the report's title and template key, the page set-up they hand the print
// dialog, and the printer of the run.
struct ReportRunSettings {
  std::string Title;
  std::string ReportKey;
  // The document a print of one document is of (a form's number), which names its PDF with the title.
  std::string DocumentName;
  bool Landscape = false;
  bool RangeSelectable = false;
  bool FromStartOnly = false;
  std::string SuggestedRange;  // see TxPrtOn
  bool NoPreview = false;
  bool NoOutput = false;
  std::unique_ptr<TxPrtOn> Printer;
  std::string FontName;
  int FontSize = 0;
  int LPI = 0;
  std::string CPI;
  std::filesystem::path OutputFile;
  int LeftMargin = 0;
  int TopMargin = 0;
  int BottomMargin = 0;

protected:
  // A new printer for a run over `rangeMode` ("ALL", "ONE"), set up from the settings above.
  TxPrtOn& StartPrinter(const char* rangeMode);
};

class TxDBReport : public ReportRunSettings {
public:
  int ReservedLines = 0;
  xb::Table* Table = nullptr;
  xb::Table* SubTable = nullptr;
  std::string Mode;  // "ONE": only the current record
  std::unique_ptr<PrintStatus> StatusWindow;
  // Events: an empty one is absent.
  std::function<void()> OnHeader, OnDetail, OnFooter, OnLastFooter, OnBegin;
  std::function<bool()> OnBreakBefore, OnEndNewPage, OnNextTable;
  std::function<void()> OnSubDetail, OnSubFooter;

  // The whole interactive print; returns when the user leaves the dialog.
  void Run();
  // For reports that print several lines per event: footer, new page and header when the body is full.
  void CheckPageEnd();

private:
  enum class Start { First, Remembered, CurrentOnly };
  void pass(Start start, std::uint32_t remembered);
  void status();
  void closing();
  bool cancelled() const;
};

class TxDBReport2 : public ReportRunSettings {
public:
  xb::Table* DataSet = nullptr;
  bool PrintNow = false;
  bool NoPageBreak = false;
  std::function<void()> OnPrint;   // required
  std::function<void()> OnRecord;
  std::function<bool()> OnAccept;

  void Run();

private:
  void pass(bool allFromCurrent);
};
