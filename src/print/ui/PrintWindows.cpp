// The print engine's windows installed into the logic layer (see PrintWindows.h).
#include "print/ui/PrintWindows.h"

#include "print/TxDBReport.h"
#include "print/ui/PrinterTarget.h"
#include "print/ui/TFormPrtBoard.h"
#include "print/ui/TFormPrtPageSetUp.h"
#include "print/ui/TFormPrtStat.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <QPrinter>
#include <cmath>
#include <vector>

void TakePrintSetup(const TFormPrtPageSetUp& d, TxPrtOn& p) {
  const PrintSetupSettings& s = d.settings();
  p.PrinterName = d.printerName();
  p.Target = d.resultText();
  p.RangeChoice = s.TARGETMODE;
  p.TextFileName = d.textFileName();
  p.PdfFileName = p.Target == "PRT" ? d.pdfFileName() : std::string();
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
    if (!p.PdfFileName.empty()) surface->deliverTo(p.PdfFileName);
    p.Surface = surface;
  }
}

namespace {

// The window a print was asked from. The set-up, status and preview windows are its children, so the
// window manager keeps them above it (a parentless dialog is placed above the whole program, and closing it
// raises whichever window the manager likes); when they close, the focus goes back to it.
QPointer<QWidget>& askingWindow() {
  static QPointer<QWidget> window;
  return window;
}

bool isPrintWindow(const QWidget* w) {
  return qobject_cast<const TFormPrtPageSetUp*>(w) || qobject_cast<const TFormPrtStat*>(w) ||
         qobject_cast<const TFormPrtBoard*>(w);
}

// The windows that held the focus last, newest first. A range dialog closed a moment before its print
// starts leaves no active window until the manager gives the focus back; the print then belongs to the
// newest of them still on screen (the register under the dialog), not to whatever the manager picks.
std::vector<QPointer<QWidget>>& recentWindows() {
  static std::vector<QPointer<QWidget>> windows;
  return windows;
}

void noteFocus(QWidget* now) {
  if (!now) return;
  QWidget* w = now->window();
  if (isPrintWindow(w)) return;
  auto& recent = recentWindows();
  std::erase_if(recent, [w](const QPointer<QWidget>& p) { return !p || p == w; });
  recent.insert(recent.begin(), w);
  if (recent.size() > 16) recent.pop_back();
}

QWidget* newestVisibleWindow() {
  for (const QPointer<QWidget>& w : recentWindows())
    if (w && w->isVisible()) return w;
  return nullptr;
}

// The active window when a print's set-up opens; while the print's own windows are active (the set-up
// coming back after a preview), the window that started it.
QWidget* takeAskingWindow() {
  QWidget* active = QApplication::activeWindow();
  if (active && !isPrintWindow(active)) askingWindow() = active;
  if (!active || !askingWindow() || !askingWindow()->isVisible()) askingWindow() = newestVisibleWindow();
  return askingWindow();
}

void returnFocus() {
  if (QWidget* w = askingWindow()) {
    w->raise();
    w->activateWindow();
  }
}

// The status window for the runners, removed with the run; its asking window may go first and take it along.
class StatusWindow : public PrintStatus {
public:
  explicit StatusWindow(TFormPrtStat* window) : window_(window) {}
  ~StatusWindow() override {
    delete window_.data();
    returnFocus();
  }
  void ShowStatus(const std::string& text) override {
    if (window_) window_->ShowStatus(text);
  }
  bool Cancelled() const override { return window_ && window_->Cancelled(); }

private:
  QPointer<TFormPrtStat> window_;
};

}  // namespace

void InstallPrintWindows() {
  static bool watching = false;
  if (!watching && qApp) {
    watching = true;
    if (QWidget* w = QApplication::activeWindow()) noteFocus(w);
    // Window activation, not widget focus: a window with nothing focusable in it is active all the same.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
      if (!window) return;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return noteFocus(w);
    });
  }
  SetPrintSetupDialog([](TxPrtOn& p, const std::string& key) {
    TFormPrtPageSetUp dialog(key, p, takeAskingWindow());
    dialog.exec();
    TakePrintSetup(dialog, p);
    returnFocus();
    QApplication::processEvents();
  });
  SetPrintStatusFactory([](const std::string& title) -> std::unique_ptr<PrintStatus> {
    auto* window = new TFormPrtStat(QString::fromStdString(title), askingWindow());
    window->show();
    return std::make_unique<StatusWindow>(window);
  });
  SetPreviewViewer([](const std::filesystem::path& file, int pages, int pageColumns) {
    TFormPrtBoard board(file, pages, askingWindow(), pageColumns);
    board.exec();
    returnFocus();
  });
}
