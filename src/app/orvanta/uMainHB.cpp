// Orvanta's main window: see uMainHB.h.
#include "app/orvanta/uMainHB.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenuBar>
#include <QProcess>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <filesystem>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/helppage.h"
#include "base/paths.h"
#include "base/rights.h"
#include "base/sms.h"
#include "base/ui/FormLayout.h"
#include "base/ui/WindowsColor.h"
#include "calendar/ui/uQMCalendar.h"
#include "base/openers.h"
#include "maintenance/restore.h"
#include "maintenance/ui/uQMServer.h"
#include "dispatch/BoardMaintenance.h"
#include "dispatch/OrderFormRules.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "partners/ui/uCorpMain.h"

namespace {

const char* kPellinorMissing =
    "발신자표시 프로그램 Pellinor.EXE\"를 별도로 설치하셔야 합니다\r고객지원실 문의 ☏ 02-000-0000";


// The Pellinor executable, by the names an installation may give it: in the program folder, else beside
// the running Orvanta (the two differ when the program folder is set for the workstation).
std::filesystem::path findPellinor() {
  std::error_code ec;
  std::filesystem::path exeDir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  for (const auto& folder : {paths::programDir(), exeDir}) {
    if (folder.empty()) continue;
    for (const char* name : {"Pellinor.EXE", "pellinor"}) {
      std::filesystem::path p = paths::resolve((folder / name).string());
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
  }
  return {};
}

}  // namespace

TFormMainHB::TFormMainHB(QWidget* parent)
    : QMainWindow(parent),
      orderForm_([](const std::string& callSerial, const std::string& customerNo, const std::string& callingNumber) {
        order_forms::openForCall(callSerial, customerNo, callingNumber);
      }) {
  setObjectName(QStringLiteral("FormMainHB"));
  KeepInNormalLayer(this);
  setWindowTitle(QStringLiteral(" 누리반센터관리"));
  setToolTip(QStringLiteral("원하시는 작업을 선택하세요."));
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  setFont(f);
  buildMenus();
  buildToolBar();
  installOwnHandlers();
  move(0, 0);
  setStripSize();
}

QSize TFormMainHB::stripSize() const { return {1014, menuBar()->sizeHint().height() + 37}; }

// The strip has a single border: it cannot be dragged larger or smaller. Only the maximised window,
// which the settings may ask for, lifts that.
void TFormMainHB::setStripSize() { setFixedSize(stripSize()); }

void TFormMainHB::buildMenus() {
  for (const auto& menuDef : orvanta::mainMenus()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(menuDef.caption));
    menu->setObjectName(QString::fromUtf8(menuDef.name));
    for (const auto& entry : menuDef.entries) {
      if (!entry.caption) {
        menu->addSeparator();
        continue;
      }
      const QString name = QString::fromUtf8(entry.name);
      QAction* a = menu->addAction(QString::fromUtf8(entry.caption));
      a->setObjectName(name);
      a->setEnabled(false);
      connect(a, &QAction::triggered, this, [this, name] { runEntry(name); });
      actions_[name] = a;
      rights_[name] = entry.right;
    }
  }
  if (auto* about = action(QStringLiteral("MenuLogo"))) about->setStatusTip(QStringLiteral("제작자 정보를 보여줍니다."));
  if (auto* exit = action(QStringLiteral("MenuExit"))) exit->setStatusTip(QStringLiteral("모든 작업을 종료합니다."));
}

void TFormMainHB::buildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("ToolBarMain"));
  bar->setObjectName(QStringLiteral("ToolBarMain"));
  bar->setMovable(false);
  bar->setFixedHeight(36);
  bar->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
  for (const auto& def : orvanta::toolButtons()) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromUtf8(def.name));
    button->setText(QString::fromUtf8(def.caption));
    button->setAutoRaise(true);
    button->setFixedHeight(30);
    button->setEnabled(false);
    bar->addWidget(button);
    if (def.menuItem) {
      const QString target = QString::fromUtf8(def.menuItem);
      connect(button, &QToolButton::clicked, this, [this, target] { runEntry(target); });
      buttons_.emplace(target, button);
    }
  }
}

void TFormMainHB::installOwnHandlers() {
  setHandler(QStringLiteral("MenuExit"), [this] { close(); });
  setHandler(QStringLiteral("MenuServer"), [this] {
    TFormQMServer dialog(this);
    if (dialog.exec() == QDialog::Accepted) applyStartupSettings();
  });
  setHandler(QStringLiteral("MenuQMCaller"), [this] { startPellinor(); });
  setHandler(QStringLiteral("MenuCalendar"), [] {
    std::string picked;
    SelectDate(picked);
  });
  setHandler(QStringLiteral("MenuRemote"), [] {
    // The remote-support page lies on the installation's support site, which is a setting.
    const std::string site = SupportSite();
    if (site.empty() || !QDesktopServices::openUrl(QUrl(QString::fromStdString(site + "/RemoteUser.htm"))))
      ShowMessageBox(HelpPageFailureText(site));
  });
  // SMS goes through the messaging subsystem's gateway window; without one installed the entry stays off.
  if (handover::available<handover::SmsForm>())
    setHandler(QStringLiteral("MenuQMArreo"), [] {
      TxSMS request;
      request.mode = "N";
      request.recipient1.text.clear();
      request.Send();
    });
  // The two e-tax information entries are chosen from the menu but carry no action.
  setHandler(QStringLiteral("MenuQMeTax"), [] {});
  setHandler(QStringLiteral("MenuQMTax"), [] {});
}

QAction* TFormMainHB::action(const QString& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

void TFormMainHB::installWindows(const std::vector<orvanta::WindowRow>& rows) {
  for (const orvanta::WindowRow& row : rows) {
    const QString entry = QString::fromStdString(row.entry);
    if (row.make) windows_[entry].make = row.make;
    if (row.run)
      setHandler(entry, [this, entry, run = row.run] {
        if (windows_.count(entry)) window(entry);
        run(*this);
      });
    else
      setHandler(entry, [this, entry] { ShowForward(window(entry)); });
  }
  for (const orvanta::WindowRow& row : rows)
    if (row.atStart) window(QString::fromStdString(row.entry));
}

QWidget* TFormMainHB::window(const QString& entry) {
  auto it = windows_.find(entry);
  if (it == windows_.end()) return nullptr;
  if (!it->second.made) it->second.made = it->second.make(*this);
  return it->second.made;
}

QWidget* TFormMainHB::madeWindow(const QString& entry) const {
  auto it = windows_.find(entry);
  return it == windows_.end() ? nullptr : it->second.made.data();
}

void TFormMainHB::setHandler(const QString& name, std::function<void()> handler) {
  handlers_[name] = std::move(handler);
  if (QAction* a = action(name)) a->setEnabled(true);
  auto range = buttons_.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) it->second->setEnabled(true);
}

bool TFormMainHB::runEntry(const QString& name) {
  auto right = rights_.find(name);
  if (right == rights_.end()) return false;
  const auto folder = startup_.dataFolder.empty() ? GetDataPath() : startup_.dataFolder;
  if (right->second == orvanta::Right::Supervisor && !IsSupervisor(folder)) {
    ShowNoAdminRight();
    return true;
  }
  if (right->second == orvanta::Right::Money && !CanUseMoney(folder)) {
    ShowNoMoneyRight();
    return true;
  }
  auto handler = handlers_.find(name);
  if (handler != handlers_.end()) handler->second();
  return true;
}

void TFormMainHB::applyStartupSettings() {
  startup_ = LoadStartupSettings();
  QApplication::setApplicationDisplayName(QString());
  qApp->setApplicationName(QString::fromStdString(startup_.title));
  setWindowTitle(QString::fromStdString(startup_.caption));
  const QColor color = fromWindowsColor(startup_.color);
  // A bar restyled a second time drops the font it inherits from the window for the application's
  // default, so each style sheet names the window's font along with the colour it is for.
  const QString letters =
      QStringLiteral("font-family: \"%1\"; font-size: %2px;").arg(font().family()).arg(font().pixelSize());
  menuBar()->setStyleSheet(QStringLiteral("QMenuBar { background: %1; %2 }").arg(color.name(), letters));
  if (auto* bar = findChild<QToolBar*>(QStringLiteral("ToolBarMain")))
    bar->setStyleSheet(QStringLiteral("QToolBar { background: %1; border: none; %2 } QToolBar QToolButton { %2 }")
                           .arg(color.name(), letters));
  if (startup_.partnerWording) {
    const auto& w = *startup_.partnerWording;
    if (auto* menu = menuBar()->findChild<QMenu*>(QStringLiteral("CorpMenu")))
      menu->setTitle(QString::fromStdString(w.menu));
    if (auto* a = action(QStringLiteral("MenuCorpMain"))) a->setText(QString::fromStdString(w.menuEntryRegister));
    if (auto* a = action(QStringLiteral("MenuCorpRep"))) a->setText(QString::fromStdString(w.menuEntryLedger));
    if (auto* b = findChild<QToolButton*>(QStringLiteral("SpeedButtonCorp")))
      b->setText(QString::fromStdString(w.toolButton));
    if (QWidget* card = madeWindow(QStringLiteral("MenuCorpMain")))
      card->setWindowTitle(QString::fromStdString(w.corpMainCaption));
    if (QWidget* list = madeWindow(QStringLiteral("MenuCorpRep"))) list->setWindowTitle(QString::fromStdString(w.corpRepCaption));
  }
  // A window state changed in the settings dialog takes effect at once, not only at the next start.
  if (isVisible()) {
    if (startup_.maximised) {
      setMinimumSize(0, 0);
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      showMaximized();
    } else {
      showNormal();
      setStripSize();
    }
  }
}

void TFormMainHB::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!firstShow_) return;
  firstShow_ = false;
  applyStartupSettings();
  // A restore killed half-way leaves its files moved only in part: put back whole before any table opens.
  restore::FinishInterruptedRestores(dataFolder());
}

void TFormMainHB::closeEvent(QCloseEvent* event) {
  // The order forms belong to the program, not to the main window's strip: they go with it, letting go of
  // the board table, so that the program ends and the pack can take the table.
  for (TFormHBDayMenu* form : order_forms::all()) form->close();
  packBoard();
  event->accept();
}

void TFormMainHB::startPellinor() {
  const auto exe = findPellinor();
  if (exe.empty()) {
    ShowMessageBox(kPellinorMissing);
    return;
  }
  if (!QProcess::startDetached(QString::fromStdString(exe.string()), {},
                               QString::fromStdString(paths::programDir().string())))
    ShowMessageBox("발신자표시 프로그램을 시작하지 못했습니다.\r" + exe.string());
}

std::filesystem::path TFormMainHB::dataFolder() const {
  return startup_.dataFolder.empty() ? GetDataPath() : startup_.dataFolder;
}

void TFormMainHB::CloseBoardRange(const std::string& mode, const std::string& fromDate, const std::string& toDate) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct RestoreCursor {
    ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restore;
  dispatch::CloseBoardRange(dataFolder(), mode, fromDate, toDate);
}

bool TFormMainHB::OpenRecordForCaller(QWidget* caller, const std::string& callingNumber, const std::string& recordNo,
                                      const std::string& kind, const std::string&, const std::string& callSerial) {
  const QString name = QString::fromStdString(dispatch::CallOrderFormName(callSerial));
  // An order form already open for this call comes forward whatever record is asked for.
  if (TFormHBDayMenu* open = order_forms::find(name)) {
    ShowForward(open);
  }
  if (kind == "C") {
    if (auto* card = window<TFormCorpMain>(QStringLiteral("MenuCorpMain"))) {
      ShowForward(card);
      card->GotoPartner(caller, callingNumber, callSerial, recordNo);
    } else {
      ShowMessageBox("업체자료 관리 화면은 아직 제공되지 않습니다.");
    }
    return true;
  }
  if (kind == "D") {
    if (handover::available<handover::DriverCard>())
      handover::entry<handover::DriverCard>()(callingNumber, recordNo);
    else
      ShowMessageBox("기사님 자료관리 화면은 아직 제공되지 않습니다.");
    return true;
  }
  handover::entry<handover::OrderForm>()(callSerial, recordNo, callingNumber);
  return true;
}

void TFormMainHB::packBoard() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const dispatch::BoardPack pack = dispatch::PackBoardAtExit(dataFolder());
  QApplication::restoreOverrideCursor();
  if (pack.outcome == dispatch::BoardPack::Outcome::Failed) ShowMessageBox(pack.message);
}
