// The call-log grid's pop-up menu: dialling the caller, the notifier test, the full history, the re-check of
// unregistered callers, the totals, deleting one call or a period, the pop-up and auto-close tests, the
// export, the repair of duplicate serials, the carrier's missed calls and help.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <filesystem>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/paths.h"
#include "base/sms.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/HelpPage.h"
#include "callerid/CallHistory.h"
#include "callerid/CallLogRows.h"
#include "callerid/CallerLookup.h"
#include "callerid/CallerService.h"
#include "callerid/CarrierReception.h"
#include "callerid/ui/CallLogModel.h"
#include "callerid/ui/uQMCallerAll.h"
#include "callerid/ui/uQMCallerComp.h"
#include "callerid/ui/uQMCallerMain.h"
#include "callerid/ui/uQMCallerSum.h"
#include "callerid/ui/uQMCallerYN.h"
#include "sheets/ui/TFormDBF2Excel.h"
#include "xbase/Table.h"

namespace {

// Runs an item with the network poll off, turning it on again afterwards when it was running.
template <class Act>
void withPollOff(QTimer* timer, Act act) {
  // The state is read before stop(), because a stopped timer reports itself inactive; read
  // afterwards, the poll would stay off for good.
  const bool wasActive = timer->isActive();
  timer->stop();
  // The restart sits in a destructor so that it also happens when act returns early or throws. The
  // items below rely on this: their bare returns leave only the lambda, and the poll still comes
  // back.
  struct Restart {
    QTimer* timer;
    bool active;
    ~Restart() {
      if (active) timer->start();
    }
  } restart{timer, wasActive};
  // The poll stays off for as long as act runs, which for an item that opens a dialog with exec()
  // means until that dialog closes.
  act();
}

// Qt keeps override cursors on a stack, so each set needs one restore; tying the pair to a scope
// keeps them balanced on every way out. Result messages are shown after the scope ends, with the
// normal cursor back.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

const char* const kRepairQuestion =
    "업그레이드 작업후에 CID일련번호가 중복된 경우 이 작업을 하시면 해결됩니다\r\r확실히 진행하시겠습니까 ? ";

}  // namespace

// The path is empty while there is no service, so callers test the service before opening a dialog
// on the folder.
std::filesystem::path TFormQMCallerMain::dataFolder() const {
  return service_ ? service_->dataFolder() : std::filesystem::path();
}

void TFormQMCallerMain::buildPopupMenu() {
  popupMenu_ = new QMenu(this);
  popupMenu_->setObjectName(QStringLiteral("PopupMenuGrid"));
  // Handlers and menu items are paired by position alone: acts[i] runs items[i]. The 13 entries
  // here must keep the order of CallLogMenuItems, and an item added there needs a handler at the
  // same place here.
  const std::function<void()> acts[] = {
      [this] { PopUpCallClick(); },  [this] { PopUpMyCallClick(); }, [this] { PopUpAllClick(); },
      [this] { PopUpScanClick(); },  [this] { PopUpSumClick(); },    [this] { PopUpClsClick(); },
      [this] { PopUpCmpClick(); },   [this] { PopUpBigClick(); },    [this] { PopUpYNClick(); },
      [this] { PopUpExcelClick(); }, [this] { PopUpCheckClick(); },  [this] { PopUpQookClick(); },
      [this] { PopupHlpClick(); }};
  const auto& items = callerid::CallLogMenuItems();
  // The counter starts at 1 and is used less one, so the first separator takes entry 0 and is
  // named PopUpLine5, the next ones PopUpLine1 to PopUpLine4. The list has room for five
  // separators.
  int separator = 1;
  const int separatorNames[] = {5, 1, 2, 3, 4};
  for (std::size_t i = 0; i < items.size(); ++i) {
    QAction* a = popupMenu_->addAction(QString::fromUtf8(items[i].caption));
    a->setObjectName(QLatin1String(items[i].name));
    // The keys are the window's own (formKeyDown); the menu only shows them.
    if (*items[i].shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(items[i].shortcut)));
    a->setShortcutContext(Qt::WidgetShortcut);
    connect(a, &QAction::triggered, this, acts[i]);
    if (items[i].separatorAfter) {
      QAction* line = popupMenu_->addSeparator();
      line->setObjectName(QStringLiteral("PopUpLine%1").arg(separatorNames[separator++ - 1]));
    }
  }
  // The request position is relative to the grid's viewport, not to the grid with its headers, so
  // it is mapped from the viewport; otherwise the menu would open shifted by the header sizes.
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popupMenu_->popup(grid_->viewport()->mapToGlobal(at)); });
}

void TFormQMCallerMain::PopUpCallClick() {
  const int row = currentRow();
  if (row < 0) return;
  // One message covers both cases: no carrier at all, and a carrier whose dial() returns false.
  if (!carrier_ || !carrier_->dial(options_.lgLine, model_->call(row).tele))
    ShowMessageBox(callerid::kNoDialLineText);
}

void TFormQMCallerMain::PopUpMyCallClick() {
  withPollOff(timer_, [this] {
    if (!options_.on("OKCALL")) return;
    TxSMS sms;
    sms.mode = "P";
    sms.recipient1.name = "외출중";
    // The same stored number is both recipient and sender, so the test message goes to the
    // operator's own phone.
    sms.recipient1.phone = options_.text("MYCALL");
    sms.recipient1.text = "알림이 테스트입니다";
    sms.recipient1.sender = options_.text("MYCALL");
    sms.autoSend = true;
    SendSms(sms);
  });
}

void TFormQMCallerMain::PopUpAllClick() {
  withPollOff(timer_, [this] {
    if (!service_ || !service_->on()) return;
    // The dialog gets its caller lookup and RunHeld as callbacks instead of reaching into this
    // window. They capture this, which is sound because exec() does not return before the dialog
    // is closed.
    TFormQMCallerAll history(
        this, dataFolder(), handOffs_.openCallerRecord,
        [this](std::string_view n) { return callerid::LookupCaller(service_->lookupTables(), n, service_->settings()); },
        [this](const std::function<void()>& walk) { RunHeld(walk); });
    history.exec();
  });
}

void TFormQMCallerMain::PopUpScanClick() {
  withPollOff(timer_, [this] {
    const int from = currentRow();
    // The question comes last in the chain, so the operator is not asked when no row is selected
    // or the log is closed.
    if (from < 0 || !logOpen() || !AskYesNo(callerid::kRecheckQuestion)) return;
    int updated = 0;
    bool moved = false;
    const callerid::CallerFinder find = [this](std::string_view n) {
      return callerid::LookupCaller(service_->lookupTables(), n, service_->settings());
    };
    RunHeld([&] {
      WaitCursor wait;
      xb::Table& log = service_->callLog;
      // The walk goes from the selected row downwards; rows above it are left alone. The row count
      // is read again on each pass because events handled inside the loop may change the model.
      for (int row = from; row < model_->rowCount(); ++row) {
        // A copy, not a reference: the events processed below could replace the model's rows while
        // this call is still in use.
        callerid::CallLogRow call = model_->call(row);
        // A row that already has a serial belongs to a registered caller and needs no new lookup.
        if (!TrimBlanks(call.seri).empty()) continue;
        setCurrentRow(row);
        QApplication::processEvents();
        // Found again by its record number after the events, and still this call.
        if (!callerid::CallRowHolds(log, call.position, call.snum)) {
          // When the position still exists but holds another call, the grid no longer matches the
          // log and must be reloaded. With 100 records, position 80 sets the flag, while position
          // 120 lies past the end and is just skipped.
          moved = moved || call.position <= log.recordCount();
          continue;
        }
        if (!callerid::RecheckCallRow(log, call, find)) continue;
        model_->updateRow(row, call);
        ++updated;
      }
    });
    ShowMessageBox(std::to_string(updated) + "건의 자료가 갱신되었습니다.");
    // Updated rows were already redrawn one by one, so the full reload is needed only when records
    // have moved.
    if (moved) {
      ShowMessageBox(callerid::kCallRowMovedText);
      LoadCallGrid();
    }
  });
}

void TFormQMCallerMain::PopUpSumClick() {
  withPollOff(timer_, [this] {
    if (!service_ || !service_->on()) return;
    TFormQMCallerSum totals(this, dataFolder());
    totals.exec();
  });
}

void TFormQMCallerMain::PopUpClsClick() {
  withPollOff(timer_, [this] {
    const int row = currentRow();
    if (row < 0 || !logOpen()) return;
    // Copied because the question box below runs its own events, during which the model may be
    // refilled; position and snum must still be those of the call the operator chose.
    const callerid::CallLogRow call = model_->call(row);
    xb::Table& log = service_->callLog;
    RunHeld([&] {
      if (!callerid::CallRowHolds(log, call.position, call.snum)) {
        // This return leaves only the held block. LoadCallGrid below still runs, so the outdated
        // list is replaced after the message.
        ShowMessageBox(callerid::kCallRowMovedText);
        return;
      }
      const bool yes = AskYesNo(callerid::CallDeleteQuestion(log));
      // The question's own event loop may have moved the data set: the row is found again.
      if (yes && callerid::CallRowHolds(log, call.position, call.snum)) {
        // remove() names no record and works on the table's current one, so the check directly
        // before it must stay there.
        log.remove();
        log.commit();
      }
    });
    LoadCallGrid();
  });
}

void TFormQMCallerMain::PopUpCmpClick() {
  withPollOff(timer_, [this] {
    if (!logOpen()) return;
    TFormQMCallerComp dialog(this, dataFolder(), "T");
    dialog.exec();
    LoadCallGrid();
  });
}

void TFormQMCallerMain::PopUpBigClick() {
  withPollOff(timer_, [this] {
    const int row = currentRow();
    if (row < 0) return;
    showBigPopup(model_->call(row), model_->call(row).data);
  });
}

void TFormQMCallerMain::PopUpYNClick() {
  withPollOff(timer_, [this] {
    const int row = currentRow();
    if (row < 0) return;
    if (CountWorkWindows() == 0) ShowMessageBox("작업중인 창이 없지만 테스트로 자동닫기가 실행됩니다");
    const callerid::CallLogRow& call = model_->call(row);
    // The window is a member that is filled again for each call. show() does not wait for an
    // answer, so the poll resumes while the window is still open.
    callerYN_->setCall(call.memo, call.seri, call.mode, call.line, call.snum, handOffs_.openCallerRecord);
    callerYN_->show();
  });
}

void TFormQMCallerMain::PopUpExcelClick() {
  const std::filesystem::path doc = paths::programDir() / "DOC";
  // The error_code form does not throw, and a folder that already exists is not an error.
  std::error_code ec;
  std::filesystem::create_directories(doc, ec);
  const clock_::Civil today = clock_::toCivil(clock_::now());
  TFormDBF2Excel excel(this);
  excel.SourceMode = "ADV";
  excel.SettingsKey = "QMCID";
  // The export takes its rows from the grid's model, not from the log table.
  excel.SourceGrid = model_;
  excel.OutputFileName = (doc / callerid::CallLogExportName(today.year, today.month, today.day)).string();
  excel.exec();
}

void TFormQMCallerMain::PopUpCheckClick() {
  if (!logOpen() || !AskYesNo(kRepairQuestion)) return;
  int changed = 0;
  RunHeld([&] {
    WaitCursor wait;
    // The callback lets the window repaint during the repair. The grid is reloaded afterwards
    // because its rows still show the old serials.
    changed = callerid::RepairCallSerials(service_->callLog, [] { QApplication::processEvents(); });
  });
  LoadCallGrid();
  ShowMessageBox("작업을 완료하였습니다 " + std::to_string(changed));
}

void TFormQMCallerMain::PopUpQookClick() {
  if (!carrier_ || !carrier_->ktLoggedIn() || !logOpen()) return;
  int added = 0;
  const callerid::CallerFinder find = [this](std::string_view n) {
    return callerid::LookupCaller(service_->lookupTables(), n, service_->settings());
  };
  RunHeld([&] {
    WaitCursor wait;
    added += carrier_->FetchKtMissedCalls(service_->callLog, find);
    added += carrier_->FetchKtStoredMessages(service_->callLog, find);
  });
  // Both fetches add to one count, so 2 missed calls and 1 stored message give 3 and a single
  // reload; with nothing new the grid and its selection stay as they are.
  if (added > 0) LoadCallGrid();
}

void TFormQMCallerMain::PopupHlpClick() {
  withPollOff(timer_, [] { OpenHelpPage("u_diz108", "u"); });
}
