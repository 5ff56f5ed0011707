// Orvanta, the operator's program: program start.
#include "app/orvanta/WindowDirectory.h"
#include "app/orvanta/uMainHB.h"
#include "base/schema.h"
#include "base/ui/Application.h"
#include "base/wholefile.h"
#include "print/ui/PrintWindows.h"
#include "sheets/ui/SheetWindows.h"
#include "books/AnnualEventRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/uHBDriverTable.h"
#include "partners/ui/SideWindows.h"
#include "messaging/ui/uQMDM.h"
#include "partners/PartnerSideTables.h"
#include "consult/ConsultRecord.h"
#include "messaging/SendForm.h"
#include "tax/TaxTables.h"

#include <QEvent>
#include <QTimer>
#include <cstdlib>

namespace {

// The start-up measurement (bench/startup_bench) sets ORVANTA_EXIT_WHEN_SHOWN: the program then ends, without
// tearing anything down, right after its main window has been painted the first time, so that the process's
// CPU time is that of its start.
class ExitWhenPainted : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Seen before the window handles it: the exit waits for the paint to finish.
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, [] { std::_Exit(0); });
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Application app(argc, argv, QStringLiteral("누리반센터관리"));
  InstallPrintWindows();
  InstallSheetWindows();
  InstallDriverPicker();
  InstallPartnerSideWindows();
  InstallMailLabels();
  // The system check reports a missing table only when a part of the program registers it, and the restore
  // holds a backup's tables to the registered layouts: every part registers its tables before any window opens.
  schema::registerBaseTables();
  dispatch::registerTables();
  books::registerTables();
  partners::registerTables();
  tax::registerTables();
  messaging::registerTables();
  consult::registerTables();
  TFormMainHB mainWindow;
  mainWindow.installWindows(orvanta::windowDirectory());
  if (qEnvironmentVariableIsSet("ORVANTA_EXIT_WHEN_SHOWN")) mainWindow.installEventFilter(new ExitWhenPainted(&mainWindow));
  mainWindow.show();
  // What killed saves of reports and sheets left in DOC and the temporary folder goes at the start too, not
  // only at the next save there; after the first paint, so that the start does not wait for it.
  QTimer::singleShot(0, [] { RemoveGoneSaveTemporaries(); });
  return app.exec();
}
