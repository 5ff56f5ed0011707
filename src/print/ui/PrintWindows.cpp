// The print engine's windows installed into the logic layer (see PrintWindows.h).
#include "print/ui/PrintWindows.h"

#include "print/TxDBReport.h"
#include "print/ui/PrinterTarget.h"
#include "print/ui/TFormPrtBoard.h"
#include "print/ui/TFormPrtPageSetUp.h"
#include "print/ui/TFormPrtStat.h"

#include <QApplication>
#include <QPrinter>
#include <cmath>

void TakePrintSetup(const TFormPrtPageSetUp& d, TxPrtOn& p) {
  const PrintSetupSettings& s = d.settings();
  p.PrinterName = d.printerName();
  p.Target = d.resultText();
  p.RangeChoice = s.TARGETMODE;
  p.TextFileName = d.textFileName();
  p.Copies = s.DUPEPAGE;
  p.LeftMargin = s.LEFTMARGIN;
  p.LeftFine = s.LEFTMISE;
  p.TopMargin = s.TOPMARGIN;
  p.TopFine = s.TOPMISE;
  p.BottomMargin = s.BOTTOMMARGIN;
  p.ApplyGeometry(d.geometry());
  p.LoopMenu = s.LOOPMENU == "Y" ? "Y" : "N";
  p.FontBold = s.FONTBOLD == "Y";
  p.Surface.reset();
  if (p.Target == "PRT" && d.printer()) {
    auto surface = std::make_shared<QtPrintSurface>(d.printer());
    surface->setFont({s.FONTNAME, s.FONTSIZE, p.FontBold});
    p.Surface = surface;
  }
}

void InstallPrintWindows() {
  SetPrintSetupDialog([](TxPrtOn& p, const std::string& key) {
    TFormPrtPageSetUp dialog(key, p);
    dialog.exec();
    TakePrintSetup(dialog, p);
    QApplication::processEvents();
  });
  SetPrintStatusFactory([](const std::string& title) -> std::unique_ptr<PrintStatus> {
    auto window = std::make_unique<TFormPrtStat>(QString::fromStdString(title));
    window->show();
    return window;
  });
  SetPreviewViewer([](const std::filesystem::path& file, int pages) {
    TFormPrtBoard board(file, pages);
    board.exec();
  });
}
