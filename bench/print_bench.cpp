// The print engine on a year of a busy office: the period run list "KWPRT#31" over 1,000,000 runs (about
// 25,000 pages) to a text file and to a PDF printer, and a 2,500-page preview opened at its last page.
// A call is one whole print; its time per run and its peak resident memory are noted. --quick runs on a tenth
// of the rows.
#include <QApplication>
#include <QPrinter>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "print/previewfile.h"
#include "print/ui/PrinterTarget.h"
#include "print/ui/TFormPrtBoard.h"
#include "customers/uHBPrt31.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

std::string fmt(const char* f, int i) {
  char b[128];
  std::snprintf(b, sizeof b, f, i);
  return b;
}

// Runs the report once with the target that `prepare` sets; returns the time per run.
void timeReport(Figures& figures, const char* name, xb::Table& runs, xb::Table& customers, int rows,
                std::function<void(TxPrtOn&)> prepare) {
  SetPrintSetupDialog([&](TxPrtOn& p, const std::string&) { prepare(p); });
  runs.first();
  THBPrt31 report;
  report.Runs = &runs;
  report.Customers = &customers;
  const Timed took = figures.time(name, 0, 1, [&](int) { report.Run("기간별 운행현황"); });
  figures.note(name, std::to_string(wallNs(took / rows)) + " ns a run, peak " + std::to_string(peakMb()) + " MB");
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int rows = quick ? 100'000 : 1'000'000;
  const int customersCount = 5'000;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  message_box::install({[](const std::string&) {}, [](const std::string&) { return false; }});

  const fs::path dir = fs::temp_directory_path() / ("print_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);

  xb::Table runs, customers;
  OpenCatalogueTable("OpenKWCustomerTable", dir, customers, false);
  for (int i = 1; i <= customersCount; ++i) {
    customers.append();
    customers.setString("QMM05", fmt("%10d", i));
    customers.setString("QMM01", "한빛상사" + std::to_string(i));
    customers.setString("QMM27", "02-555-" + fmt("%04d", i));
    customers.setString("KWM01", "단골");
    customers.post();
  }
  customers.setIndexOrder("QMM05");
  OpenCatalogueTable("OpenKWRunHistoryTable", dir, runs, false);
  const auto fill = Clock::now();
  for (int i = 0; i < rows; ++i) {
    runs.append();
    runs.setString("KWH01", fmt("%10d", 1 + i % (customersCount + 50)));  // some customers are unknown
    runs.setString("KWH02", "고객" + std::to_string(i % 9973));
    runs.setString("KWH04", fmt("2024.%02d.", 1 + i % 12) + fmt("%02d", 1 + i % 28));
    runs.setString("KWH05", fmt("%02d:30", i % 24));
    runs.setString("KWH06", "서울 강남구");
    runs.setString("KWH08", "부산 해운대구");
    runs.setString("KWH10", "김기사");
    runs.setInt("KWH11", 50'000 + i % 300'000);
    runs.post();
  }
  runs.commit();
  runs.setIndexOrder("KWH04");
  std::printf("%d runs written in %.1f s, peak %ld MB so far\n", rows, since(fill) / 1e9, peakMb());
  resetPeak();

  timeReport(figures, "prt31_txt_run", runs, customers, rows, [&](TxPrtOn& p) {
    p.Target = "TXT";
    p.RangeChoice = "처음부터";
    p.TextFileName = (dir / "out.txt").string();
    p.ApplyGeometry(ComputePageGeometry(4676, 6744, 600, 600, 8, 15));
  });
  figures.atLeast("prt31_txt_run", fileLines(dir / "out.txt"), rows, "lines printed");
  resetPeak();

  printers::installPdfPrinter("PDF", QString::fromStdString((dir / "out.pdf").string()));
  timeReport(figures, "prt31_pdf_run", runs, customers, rows, [&](TxPrtOn& p) {
    p.Target = "PRT";
    p.RangeChoice = "처음부터";
    auto printer = printers::create(-1);
    printer->setPageOrientation(QPageLayout::Landscape);
    p.ApplyGeometry(printers::geometry(*printer, 8, 15));
    auto surface = std::make_shared<QtPrintSurface>(printer);
    surface->setFont({"굴림체", 7});
    p.Surface = surface;
  });
  // Some 25,000 pages at full size.
  figures.atLeast("prt31_pdf_run", fileBytes(dir / "out.pdf"), 10LL * rows, "bytes in the PDF");

  // A 2,500-page preview file of full pages, opened and shown at its last page.
  const fs::path previewFile = dir / "PREVIEW.TXT";
  {
    preview::Writer w;
    w.open(previewFile);
    w.writeMarker(preview::kTopPage);
    for (int page = 1; page <= 2500; ++page) {
      if (page > 1) w.writeMarker(preview::kNewPage);
      for (int line = 0; line < 60; ++line)
        w.writeLine(fmt("%4d 2024.05.01 홍길동     서울 강남구          부산 해운대구          ", line) + "150,000");
    }
    w.writeMarker(preview::kEndPage);
    w.close();
  }
  int shown = 0;
  figures.time("preview_open_last_page", 0, 3, [&](int) {
    TFormPrtBoard board(previewFile, 2500);
    board.ShowPage(2500);
    shown = board.page();
  });
  figures.expect("preview_open_last_page", shown, 2500, "page shown");
  SetPrintSetupDialog({});
  printers::installPdfPrinter({}, {});
  fs::remove_all(dir);
  return figures.finish();
}
