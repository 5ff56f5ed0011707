// Mailing labels on a busy office: the run on the marked rows (layout 6, 3 x 5 labels) over 5,000 marked
// customers among 200,000, drawn to a PDF printer (334 pages), with its peak memory. --quick runs on a tenth of
// the rows.
#include <QApplication>
#include <QPrinter>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchFigures.h"
#include "base/paths.h"
#include "base/schema.h"
#include "messaging/MailLabels.h"
#include "messaging/ui/uQMDM.h"
#include "print/ui/TFormPrtStat.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using namespace messaging;

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int rows = quick ? 20'000 : 200'000;
  const int marked = quick ? 500 : 5'000;
  // Qt chooses its platform plugin while QApplication is constructed, so this must be set before
  // it; the run then needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  const fs::path dir = fs::temp_directory_path() / ("label_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  const std::string file = (dir / "KWM.DBF").string();
  xb::Table::create(file, schema::parseFields("QMM01 C30, QMM02 C30, QMM05 C10, QMM21 C7, QMM22 C60, QMM23 C60, "
                                              "QMM39 C1, QMM99 C4"));
  xb::Table customers;
  customers.open(file, xb::OpenMode::Shared);
  const auto fill = Clock::now();
  // This is 40 in both sizes. Changing either count changes which rows are marked below.
  const int every = rows / marked;
  for (int i = 1; i <= rows; ++i) {
    customers.append();
    customers.setString("QMM01", "고객" + std::to_string(i));
    customers.setString("QMM02", "단골");
    customers.setString("QMM05", std::to_string(i));
    customers.setString("QMM21", "123-456");
    customers.setString("QMM22", "서울특별시 중구 명동" + std::to_string(i % 90) + "길");
    customers.setString("QMM23", "명동빌딩 " + std::to_string(i % 700) + "호");
    // Flags "0" fall on multiples of 10, while marks fall on 1, 41, 81 and so on, which always end
    // in 1. The two never meet, so all 5,000 marked rows stay printable.
    customers.setString("QMM39", i % 10 == 0 ? "0" : "1");
    customers.setString("QMM99", i % every == 1 ? "0042" : "");
    customers.post();
  }
  customers.commit();
  std::printf("%d customers written in %.1f s\n", rows, since(fill) / 1e9);

  MailLabelRequest request;
  // The request keeps a pointer to the table, so the table must outlive it.
  request.dataSet = &customers;
  request.filter = "QMM99 = \"0042\"";
  request.mailFlagField = "QMM39";
  request.postCodeField = "QMM21";
  request.addressField = "QMM22";
  request.detailField = "QMM23";
  request.nameField = "QMM01";
  request.secondNameField = "QMM02";
  request.numberField = "QMM05";
  // Every marked customer prints: the marks fall on flags "1".
  customers.setFilter(request.filter);
  // Counted from the table itself, so the page check below does not rely on the label run's own
  // count.
  int printable = 0;
  for (customers.first(); !customers.eof(); customers.next()) printable += customers.getString("QMM39") == "1";

  const QString pdf = QString::fromStdString((dir / "labels.pdf").string());
  QPrinter printer(QPrinter::HighResolution);
  printer.setResolution(600);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setFullPage(true);
  // Read only after resolution, paper size and full-page mode are set, since each of them changes
  // this rectangle.
  const QRect r = printer.pageLayout().paintRectPixels(printer.resolution());
  // Vertical values come before horizontal ones in each pair: pixels, then A4 in millimetres (297
  // by 210), then dots per inch.
  const LabelPage page{r.height(), r.width(), 297, 210, printer.logicalDpiY(), printer.logicalDpiX()};
  const TPaperData paper;
  const TDMInformation sender;

  // Reset after the filling and counting, so that an earlier peak does not hide that of the run.
  resetPeak();
  int pages = 0;
  figures.time("label_run_f9_l35", 0, 1, [&](int) {
    // Declared before the output, which holds its address, so it is destroyed after it. The output
    // is gone when the timed body ends, before the PDF's size is read.
    TFormPrtStat status(QStringLiteral("DM"));
    status.show();
    PrinterLabelOutput output(printer, &status);
    LabelRun run(Layout(6), paper, sender, page, output);
    customers.setFilter(request.filter);
    customers.first();
    PrintLabelRun(customers, request, paper, run);
    // Copied out because the run ends with this body. 5,000 labels must give (5000 + 14) / 15 =
    // 334 pages, the last one partly filled.
    pages = run.pages();
  });
  const long mb = peakMb();
  // Fifteen labels a page.
  figures.expect("label_run_f9_l35", pages, (printable + 14) / 15, "pages drawn");
  // A floor of 1000 bytes a page, 334,000 in a full run, catches a PDF that is missing or nearly
  // empty although its pages were counted.
  figures.atLeast("label_run_f9_l35", fileBytes(dir / "labels.pdf"), 1000LL * pages, "bytes in the PDF");
  figures.note("label_run_f9_l35", std::to_string(printable) + " labels, " + std::to_string(pages) + " pages, peak " +
                                       std::to_string(mb) + " MB, PDF " +
                                       std::to_string(fileBytes(dir / "labels.pdf") / 1000) + " KB");
  fs::remove_all(dir);
  return figures.finish();
}
