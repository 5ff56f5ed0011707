// The report runners (see TxDBReport.h).
#include "print/TxDBReport.h"

#include "base/MessageBox.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

#include <algorithm>
#include <utility>

namespace {

// Takes a report from the set-up dialog to the finished output. Run builds a new printer from the
// settings, shows the dialog, and starts a pass for an accepted target; it asks again only while
// LoopMenu is "Y" or the answer is "LOOP". A pass opens the output, fires the caller's events
// record by record while polling for cancellation, and then closes the output. TxDBReport breaks
// pages by comparing CurLine with the end of the body, while TxDBReport2 starts a new page between
// documents. The status factory and preview viewer are shared by all reports and may be empty.
PrintStatusFactory& statusFactory() {
  static PrintStatusFactory f;
  return f;
}
PreviewViewer& previewViewer() {
  static PreviewViewer v;
  return v;
}

class SilentStatus : public PrintStatus {
public:
  void ShowStatus(const std::string&) override {}
  bool Cancelled() const override { return false; }
};

std::unique_ptr<PrintStatus> makeStatus(const std::string& title) {
  // A factory that returns null falls through to the silent status too, so a pass can use the
  // result without a null test.
  if (statusFactory())
    if (auto s = statusFactory()(title)) return s;
  return std::make_unique<SilentStatus>();
}

bool isOutputTarget(const std::string& t) { return t == "PRT" || t == "SCR" || t == "TXT" || t == "EXC"; }

// Opens the output; false, after saying why, when nothing can be written: the file the operator named
// (and what stands in its way) or the printer.
bool beginOutput(TxPrtOn& p, const std::string& title, const std::filesystem::path& outputFile) {
  // Only FileSaveError becomes a message here; any other exception goes on to the caller of Run.
  try {
    if (p.BeginOutput(title, outputFile)) return true;
    ShowMessageBox(kPrinterUnavailable);
  } catch (const FileSaveError& e) {
    ShowMessageBox(e.what());
  }
  return false;
}

// Closes the output and shows what the user gets: the preview, the export or the file's name — the file's
// only once it is whole on the disk, else why it is not there.
void finishOutput(TxPrtOn& p, const std::string& reportKey, const std::filesystem::path& outputFile) {
  // A text file is committed inside EndOutput, so a failure must return before the message that
  // says the file was made.
  try {
    p.EndOutput();
  } catch (const FileSaveError& e) {
    ShowMessageBox(e.what());
    return;
  }
  if (p.Target == "TXT") {
    ShowMessageBox(TextFileDoneMessage(p.TextFileName));
  } else if (p.Target == "PRT" && !p.PdfFileName.empty()) {
    ShowMessageBox(PdfFileDoneMessage(p.PdfFileName));
  } else if (p.Target == "EXC") {
    ExportBuffer(reportKey, outputFile);
  } else if (p.Target == "SCR") {
    // PageNo has counted up to the last page by now, so it serves as the page count.
    if (previewViewer()) previewViewer()(outputFile, p.PageNo, p.PageColumns());
  }
}

}  // namespace

std::string PdfFileDoneMessage(const std::string& fileName, std::string_view what) {
  return std::string(what) + " PDF 파일로 저장되었습니다.\r\r" + fileName;
}

const char* const kPrinterUnavailable = "프린터를 사용할 수 없습니다";

PrintStatusFactory SetPrintStatusFactory(PrintStatusFactory factory) {
  // The previous factory is handed back, so a caller can reinstall it later.
  return std::exchange(statusFactory(), std::move(factory));
}
PreviewViewer SetPreviewViewer(PreviewViewer viewer) { return std::exchange(previewViewer(), std::move(viewer)); }

std::string TextFileDoneMessage(const std::string& fileName) {
  return "보고서가 텍스트 화일로 생성되었습니다.\r편집기(Editor)나 워드프로세서(WordProcessor)에서\r"
         "불러들여 재구성이나 인쇄작업이 가능합니다.\r\r" +
         fileName;
}

bool TxDBReport::cancelled() const { return StatusWindow && StatusWindow->Cancelled(); }

void TxDBReport::status() {
  if (StatusWindow) StatusWindow->ShowStatus("현재 인쇄중인 페이지 : " + std::to_string(Printer->PageNo));
}

void TxDBReport::CheckPageEnd() {
  if (!Printer || Printer->CurLine <= Printer->BodyEndLine - ReservedLines) return;
  if (OnFooter) OnFooter();
  Printer->NewPage();
  if (OnHeader) OnHeader();
  status();
}

void TxDBReport::closing() {
  // The extra page is asked for before any last footer, so that footer lands on the new page.
  // OnLastFooter replaces OnFooter here; the two do not both run.
  if (OnEndNewPage && OnEndNewPage()) {
    if (!NoOutput) Printer->NewPage();
    if (OnHeader) OnHeader();
  }
  if (OnLastFooter)
    OnLastFooter();
  else if (OnFooter)
    OnFooter();
}

std::string PdfNameOf(std::string_view title, std::string_view document, std::string_view reportKey) {
  const auto clean = [](std::string_view text) {
    std::string out = TrimBlanks(text);
    // The cast to unsigned matters: bytes of Korean UTF-8 text may be negative as char and would
    // otherwise count as control characters.
    for (char& c : out)
      if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20)
        c = '_';
    return out;
  };
  std::string name = clean(title);
  static const std::string kPrint = "인쇄";
  // "세금계산서 인쇄" loses its ending and is trimmed again to "세금계산서"; with document "T-00012" the
  // result is "세금계산서-T-00012". The size test keeps a title that is nothing but "인쇄".
  if (name.size() > kPrint.size() && name.ends_with(kPrint)) name = clean(name.substr(0, name.size() - kPrint.size()));
  if (name.empty()) return clean(reportKey);
  const std::string doc = clean(document);
  return doc.empty() ? name : name + "-" + doc;
}

TxPrtOn& ReportRunSettings::StartPrinter(const char* rangeMode) {
  // The reference returned is valid only until Printer is reset or replaced, which Run does when
  // it leaves the dialog loop.
  Printer = std::make_unique<TxPrtOn>();
  TxPrtOn& p = *Printer;
  p.RangeMode = rangeMode;
  p.PdfName = PdfNameOf(Title, DocumentName, ReportKey);
  p.FontName = FontName;
  p.FontSize = FontSize;
  p.LPI = LPI;
  p.CPI = CPI;
  p.LeftMargin = LeftMargin;
  p.TopMargin = TopMargin;
  p.BottomMargin = BottomMargin;
  p.Landscape = Landscape;
  p.RangeSelectable = RangeSelectable;
  p.FromStartOnly = FromStartOnly;
  p.SuggestedRange = SuggestedRange;
  p.NoPreview = NoPreview;
  return p;
}

void TxDBReport::Run() {
  OutputFile = preview::OutputFilePath();
  // Passes move the table, so the record the user stood on is noted once, before the first dialog.
  const std::uint32_t remembered = Table->recNo();
  TxPrtOn& p = StartPrinter("ALL");
  p.PrintNow = false;
  p.ExcelAllowed = HasBufferExport();
  for (;;) {
    p.ShowPrintSetup(ReportKey);
    if (p.Target == "LOOP") continue;
    if (p.Target == "EXIT") break;
    if (isOutputTarget(p.Target)) {
      if (p.RangeChoice == "현재이하")
        pass(Start::Remembered, remembered);
      else if (p.RangeChoice == "현재위치")
        pass(Start::CurrentOnly, remembered);
      else
        pass(Start::First, remembered);
    }
    if (p.LoopMenu != "Y") break;
  }
  Printer.reset();
}

void TxDBReport::pass(Start start, std::uint32_t remembered) {
  TxPrtOn& p = *Printer;
  p.PageNo = 1;
  if (!NoOutput && !beginOutput(p, Title, OutputFile)) return;
  StatusWindow = makeStatus(Title);
  const bool oneRecord = Mode == "ONE" || start == Start::CurrentOnly;
  // The spreadsheet takes every row once, however many copies were asked for.
  const int copies = p.Target == "EXC" ? 1 : std::max(p.Copies, 1);
  for (int copy = 1; copy <= copies; ++copy) {
    // A non-empty Mode leaves the table where the caller put it, unless the user chose the current
    // record only.
    if (Mode.empty() || start == Start::CurrentOnly) {
      if (start == Start::First)
        Table->first();
      else
        Table->go(remembered);
    }
    if (OnBegin) OnBegin();
    if (OnHeader) OnHeader();
    bool printedOne = false;
    while (!cancelled()) {
      // With OnNextTable set, the end of one table leads into the next without a new header. When
      // the handler returns false or the next table is empty, the loop ends without calling
      // closing().
      if (Table->eof() && OnNextTable) {
        if (!OnNextTable()) break;
        Table->first();
        if (Table->eof()) break;
      } else if (Table->eof() || (oneRecord && printedOne)) {
        closing();
        break;
      }
      if (!NoOutput) {
        if (OnBreakBefore && OnBreakBefore()) {
          if (OnFooter) OnFooter();
          p.NewPage();
          if (OnHeader) OnHeader();
        }
        if (p.CurLine > p.BodyEndLine - ReservedLines) {
          // A report with OnLastFooter gets no footer at this overflow, unlike the break asked for
          // by OnBreakBefore just above and the one in CheckPageEnd.
          if (!OnLastFooter && OnFooter) OnFooter();
          p.NewPage();
          if (OnHeader) OnHeader();
        }
      }
      status();
      if (cancelled()) break;  // the cancel button was pressed while the status line let messages through
      if (OnDetail) OnDetail();
      // The sub table is walked from its first row for each main record. Its footer closes the
      // rows on every page they fill, and also runs once for a sub table with no rows; cancelling
      // skips it.
      if (OnSubDetail && !NoOutput && SubTable) {
        SubTable->first();
        while (!cancelled()) {
          if (SubTable->eof()) {
            if (OnSubFooter) OnSubFooter();
            break;
          }
          if (p.CurLine > p.BodyEndLine - ReservedLines) {
            if (OnSubFooter) OnSubFooter();
            p.NewPage();
            if (OnHeader) OnHeader();
            status();
          }
          OnSubDetail();
          SubTable->next();
        }
      }
      printedOne = true;
      // Staying on the record lets further copies print it again without repositioning.
      if (!oneRecord) Table->next();
    }
    const bool aborted = p.Target == "PRT" && p.Surface && p.Surface->aborted();
    // The break goes between copies only, so no blank page follows the last one. PageNo keeps
    // counting across copies.
    if (!NoOutput && copy < copies && !aborted && !cancelled()) p.NewPage();
  }
  StatusWindow.reset();
  // This runs after a cancelled pass as well, so the pages printed until then are still closed and
  // presented.
  if (!NoOutput) finishOutput(p, ReportKey, OutputFile);
}

void TxDBReport2::Run() {
  OutputFile = preview::OutputFilePath();
  const std::uint32_t remembered = DataSet->recNo();
  TxPrtOn& p = StartPrinter("ONE");
  p.PrintNow = PrintNow;
  p.NoPageBreak = NoPageBreak;
  p.ExcelAllowed = false;
  for (;;) {
    p.ShowPrintSetup(ReportKey);
    if (p.Target == "LOOP") continue;
    if (p.Target == "EXIT") break;
    if (p.Target == "PRT" || p.Target == "SCR" || p.Target == "TXT") {
      if (p.RangeChoice == "현재위치") {
        pass(false);
      } else {
        if (p.RangeChoice == "현재이하")
          DataSet->go(remembered);
        else
          DataSet->first();
        pass(true);
      }
    }
    if (p.LoopMenu != "Y") break;
  }
  Printer.reset();
}

void TxDBReport2::pass(bool allFromCurrent) {
  TxPrtOn& p = *Printer;
  p.PageNo = 1;
  // Nothing can be drawn: the pass ends here rather than reporting pages that never printed.
  if (!NoOutput && !beginOutput(p, Title, OutputFile)) return;
  auto statusWindow = makeStatus(Title);
  auto show = [&] { statusWindow->ShowStatus("현재 인쇄중인 페이지 : " + std::to_string(p.PageNo)); };
  // Every copy goes back to this record, which Run has set to the first or the remembered one.
  const std::uint32_t start = DataSet->recNo();
  const int copies = std::max(p.Copies, 1);
  // The flag lives across copies: 3 accepted documents in 2 copies give 5 page breaks, with none
  // before the first document or after the last.
  bool firstDocument = true;
  for (int copy = 1; copy <= copies && !statusWindow->Cancelled(); ++copy) {
    if (allFromCurrent) {
      DataSet->go(start);
      while (!DataSet->eof() && !statusWindow->Cancelled()) {
        show();
        if (OnRecord) OnRecord();
        // Without output the acceptance test is skipped and OnPrint runs for every record. A
        // refused record causes no page break, though OnRecord has already run for it.
        if (NoOutput || !OnAccept || OnAccept()) {
          if (!firstDocument && !NoOutput) p.NewPage();
          firstDocument = false;
          if (OnPrint) OnPrint();
        }
        DataSet->next();
      }
    } else {
      show();
      if (OnRecord) OnRecord();
      if (NoOutput || !OnAccept || OnAccept())
        if (OnPrint) OnPrint();
      if (copy < copies && !NoOutput && !statusWindow->Cancelled()) p.NewPage();
    }
  }
  statusWindow.reset();
  if (!NoOutput) finishOutput(p, ReportKey, OutputFile);
}
