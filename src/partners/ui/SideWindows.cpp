// The partners' side windows in the hand-over directory: see SideWindows.h.
#include "partners/ui/SideWindows.h"

#include <QApplication>

#include "base/handover.h"
#include "partners/ui/uQMDoc.h"
#include "partners/ui/uQMTel.h"

// Registers two openers in the hand-over directory, so that other registers can show a record's
// document files or received calls; each call builds its own form over the active window and
// returns when that form closes.
void InstallPartnerSideWindows() {
  handover::install<handover::DocumentFiles>([](const std::string& ownerKey, const std::string& ownerName) {
    TFormQMDoc form(QApplication::activeWindow());
    form.OwnerKey = ownerKey;
    form.OwnerName = ownerName;
    form.exec();
  });
  handover::install<handover::ReceivedCalls>([](const std::string& kind, const std::string& key) {
    TFormQMTel form(QApplication::activeWindow());
    form.OwnerKind = kind;
    form.OwnerNo = key;
    form.exec();
  });
}
