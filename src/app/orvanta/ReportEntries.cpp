// The report menu's place in Orvanta: see ReportEntries.h.
#include "app/orvanta/ReportEntries.h"

#include "app/orvanta/uMainHB.h"
#include "customers/ui/PeriodReportDialog.h"

// Binds each report kind to the entry named after its number: 31 gives "MenuKWRep31", whose
// handler keeps its own copy of 31.
void InstallPeriodReports(TFormMainHB& mainWindow) {
  for (const customers::PeriodReportKind& kind : customers::kPeriodReports)
    mainWindow.setHandler(QStringLiteral("MenuKWRep%1").arg(kind.number),
                          [&mainWindow, number = kind.number] { ShowPeriodReport(number, &mainWindow); });
}
