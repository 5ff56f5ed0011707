// The maintenance entries; see MaintenanceEntries.h.
#include "app/orvanta/MaintenanceEntries.h"

#include "app/orvanta/uMainHB.h"
#include "base/MessageBox.h"
#include "base/startup.h"
#include "maintenance/systemcheck.h"
#include "maintenance/ui/uQMBackDisk.h"
#include "maintenance/ui/uQMBackHard.h"
#include "maintenance/ui/uQMPass21.h"
#include "maintenance/ui/uQMSystem.h"
#include "base/schema.h"
#include "dispatch/DispatchTables.h"

#include <QApplication>

// Registers the base and dispatch tables, then binds five menu entries to handlers kept by the
// main window. Each handler builds its dialog on the stack and runs it modally, so no dialog state
// survives between uses. The handlers hold a plain pointer to the window, which must outlive them.
void InstallMaintenanceEntries(TFormMainHB& mainWindow) {
  TFormMainHB* window = &mainWindow;
  // The check reports a missing table only when a part of the program registers it.
  schema::registerBaseTables();
  dispatch::registerTables();
  window->setHandler(QStringLiteral("MenuSysTem"), [window] {
    TFormQMSystem form(window);
    form.appendEntries(systemcheck::MainWindowTableList());
    form.setDataFolder(GetDataPath());
    form.exec();
    window->applyStartupSettings();
  });
  window->setHandler(QStringLiteral("MenuLogo"), [window] {
    TFormLogoVer about(window);
    about.setTexts(QStringLiteral("화물운송 콜센터 관리 프로그램"), QString::fromStdString(window->startup().title),
                   QStringLiteral("Version ") + QCoreApplication::applicationVersion());
    about.exec();
  });
  window->setHandler(QStringLiteral("MenuPassWord"), [window] {
    TFormQMPass21 form(window);
    form.exec();
  });
  window->setHandler(QStringLiteral("MenuBackDiskette"), [window] {
    TFormQMBackDisk dialog(window);
    dialog.exec();
    window->applyStartupSettings();
  });
  window->setHandler(QStringLiteral("MenuBackHard"), [window] {
    TFormQMBackHard dialog(window);
    // A cancelled restore leaves here, before an index file is deleted or the settings are read
    // again.
    if (dialog.exec() != QDialog::Accepted) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto kept = systemcheck::DeleteIndexFiles(GetDataPath());
    // The wait cursor is taken off before the message box below can open.
    QApplication::restoreOverrideCursor();
    if (!kept.empty()) {
      std::string names;
      // Each name is put on its own line: two kept files A and B append "\rA\rB".
      for (const auto& name : kept) names += "\r" + name;
      ShowMessageBox("사용중인 자료가 있어 다음 인덱스는 지우지 않았습니다. 시스템점검을 실행하십시요." + names);
    }
    window->applyStartupSettings();
  });
}
