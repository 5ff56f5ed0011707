// Pellinor's main window: see uMainPellinor.h.
#include "app/pellinor/uMainPellinor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QHBoxLayout>

#include "base/MessageBox.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TFormQMImage.h"
#include "callerid/CallerLookup.h"
#include "base/handover.h"
#include "base/openers.h"
#include "callerid/ui/uDMMake.h"
#include "callerid/ui/uQMCallerMain.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDay.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "dispatch/ui/uHBDriver.h"
#include "maintenance/restore.h"
#include "consult/ui/uQMFront.h"
#include "partners/ui/uCorpMain.h"

const char* const TFormMainPellinor::kBalloonTitle = "도움말";
// Lines end in '\r'; hideEvent turns each into '\n' before the text reaches the tray balloon, so
// use '\r' for any line added here.
const char* const TFormMainPellinor::kBalloonText =
    "창을 닫거나 최소화시켜도 이곳에서 실행되고있으므로\r완전히 종료하려면 이곳에서 종료해야합니다.\r";

namespace {

// The caption that marks the button as carrying no caller. SpeedButtonCallerClick compares the
// button's trimmed text with it, so a change of wording has to reach both places through this one
// constant.
constexpr const char* kCallerCaption = TFormQMCallerMain::kCallerButtonCaption;

// Draws the icon at run time, so no image file has to be installed. QPixmap needs the application
// object, so this must not be called from a static initialiser.
QIcon trayIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(QColor(0, 90, 160));
  QPainter p(&pixmap);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("CID"));
  return QIcon(pixmap);
}

}  // namespace

// Builds the strip, the tray menu and the long-lived windows, but leaves the data folder and the
// caller service to showEvent. The two hand-over routines are registered before the body runs;
// they may name windows not made yet because the members are read when a routine is called.
TFormMainPellinor::TFormMainPellinor(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      orderForm_([](const std::string& callSerial, const std::string& customerNo, const std::string& callingNumber) {
        order_forms::openForCall(callSerial, customerNo, callingNumber);
      }),
      driverCard_([this](const std::string& callingNumber, const std::string& driverNo) {
        // The register is shown before it is positioned, because it opens its tables on showing
        // and GotoDriver comes after that.
        ShowForward(drivers_);
        drivers_->GotoDriver(callingNumber, driverNo);
      }) {
  setObjectName(QStringLiteral("FormMainPellinor"));
  setWindowTitle(QStringLiteral(" 누리반(CID)"));
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  setFont(f);
  // The size follows from the button and the margins: 8 + 193 + 8 = 209 wide and 6 + 33 + 6 = 45
  // high. Change them together.
  setFixedSize(209, 45);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(3);
  button_ = new QPushButton(QString::fromUtf8(kCallerCaption));
  button_->setObjectName(QStringLiteral("SpeedButtonCaller"));
  button_->setFixedSize(193, 33);
  connect(button_, &QPushButton::clicked, this, [this] { SpeedButtonCallerClick(); });
  layout->addWidget(button_);

  // Thirty pixels from the top, flush with the right edge of the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // QRect::right() is the last pixel inside the area, hence the + 1. On a screen 1920 wide
    // starting at 0 it is 1919, and a frame width of 209 gives x = 1920 - 209 = 1711.
    move(area.right() + 1 - frameGeometry().width(), area.top() + 30);
  }

  tray_ = new QSystemTrayIcon(trayIcon(), this);
  tray_->setObjectName(QStringLiteral("CoolTrayIcon1"));
  tray_->setToolTip(QStringLiteral("CID"));
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PopupMenu1"));
  QAction* show = menu->addAction(QStringLiteral("화면 보이기"), this, [this] { PopUpShowWindowClick(); });
  show->setObjectName(QStringLiteral("PopUpShowWindow"));
  menu->setDefaultAction(show);
  menu->addAction(QStringLiteral("화면 감추기"), this, [this] { PopUpHideWindowClick(); })
      ->setObjectName(QStringLiteral("PopUpHideWindow"));
  menu->addAction(QStringLiteral("기념일현황"), this, [this] { ShowForward(anniversaries_); })
      ->setObjectName(QStringLiteral("PopUpDMMake"));
  menu->addSeparator();
  // Ends the program through close() rather than quit(), so that closeEvent closes the order forms
  // and the service first.
  menu->addAction(QStringLiteral("종료"), this, [this] { close(); })->setObjectName(QStringLiteral("PopUpExit"));
  tray_->setContextMenu(menu);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // A single and a double click both bring the window up; the other reasons are ignored here, as
    // the context menu is opened by the tray icon itself.
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) PopUpShowWindowClick();
  });
  if (trayUsable()) {
    tray_->show();
  } else {
    // Without a tray its menu would be out of reach: a button beside the caller button shows it (Space
    // or a click), and the window's right button offers it too.
    menuButton_ = new QPushButton(QStringLiteral("메뉴"));
    menuButton_->setObjectName(QStringLiteral("SpeedButtonMenu"));
    menuButton_->setToolTip(QStringLiteral("화면 보이기·감추기, 기념일현황, 종료"));
    menuButton_->setFixedSize(45, 33);
    menuButton_->setMenu(menu);
    // The caller button gives up the room the menu button takes: 193 - 45 - 3 = 145, and 145 + 3 +
    // 45 is 193 again, so the fixed window size still fits.
    button_->setFixedSize(193 - 45 - layout->spacing(), 33);
    layout->addWidget(menuButton_);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& at) {
      menu->exec(mapToGlobal(at));
    });
  }

  // The long-lived windows, in the order of the program's start; each opens its tables when shown.
  callerMain_ = new TFormQMCallerMain;
  // These windows are made without a parent, so Qt does not delete them with the main window; the
  // destructor has to. A window added here needs its delete there.
  front_ = new TFormQMFront;
  partners_ = new TFormCorpMain;
  // Without a configured wording the partner window keeps the title it gave itself.
  if (const auto wording = ReadPartnerWording())
    partners_->setWindowTitle(QString::fromStdString(wording->corpMainCaption));
  picture_ = new TFormQMImage(GetDataPath());
  anniversaries_ = new TFormDMMake;
  anniversaries_->setHooks(AnniversaryHooks());
  board_ = new TFormHBDay;
  drivers_ = new TFormHBDriver;
}

// Deletes the order forms first and then the long-lived windows in the reverse order of their
// making. The call-log window was given pointers to service_ and button_; it goes here in the
// body, while both still exist, since members and child widgets are destroyed afterwards.
TFormMainPellinor::~TFormMainPellinor() {
  for (TFormHBDayMenu* form : order_forms::all()) delete form;
  delete drivers_;
  delete board_;
  delete anniversaries_;
  delete picture_;
  delete partners_;
  delete front_;
  delete callerMain_;
}

// None of the hooks captures a window, which lets this be static and used without a main window.
DMMakeHooks TFormMainPellinor::AnniversaryHooks() {
  DMMakeHooks hooks;
  hooks.OpenMaster = [](const std::filesystem::path& folder, xb::Table& master) {
    OpenHBCustomerTable(folder, master, false);
  };
  hooks.MasterOrder = dispatch::kwm::number;
  hooks.GetMasterRecord = [](xb::Table& master, const std::string& number) {
    return callerid::ReadCustomerMailing(master, number);
  };
  // Events are linked to customers ("M"); the customer register shows them where there is one.
  hooks.OnCustomerInfo = [](QWidget*, const std::string& number, const std::string& kind) {
    if (kind == "M") handover::GotoCustomer(number);
  };
  return hooks;
}

// Asked anew at every call, so hiding and minimising follow the tray's present state and not the
// one found at construction.
bool TFormMainPellinor::trayUsable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

// Runs at every showing by the program, not just the first, and so wires the hand-offs again each
// time. They capture this and are set before the service starts, so the call-log window has them
// even when the start fails. dataFolder_ must be set beforehand, which showEvent does.
bool TFormMainPellinor::StartCallerService() {
  TFormQMCallerMain::HandOffs handOffs;
  handOffs.openCallerRecord = [this](const std::string& date, const std::string& tele, const std::string& recordNo,
                                     const std::string& kind, const std::string& line, const std::string& serial) {
    OpenCallerRecord(date, tele, recordNo, kind, line, serial);
  };
  handOffs.openNewOrder = [this](const std::string& tele, const std::string& line, const std::string& serial) {
    OpenNewOrder(tele, line, serial);
  };
  handOffs.openNewPartner = [this](const std::string& tele, const std::string& line, const std::string& serial) {
    OpenNewPartner(tele, line, serial);
  };
  // The consultation register on the caller: F2 there starts a consultation with the caller's data.
  handOffs.openNewConsultation = [this](const std::string& recordNo, const std::string& name, const std::string& tele) {
    // Shown first, so that the register has opened its tables before it receives the caller.
    ShowForward(front_);
    front_->SetCaller(recordNo, name, tele);
  };
  handOffs.recordExists = [this](const std::string& recordNo, const std::string& kind) {
    return CallerRecordExists(recordNo, kind);
  };
  handOffs.loadMemo = [this](const std::string& recordNo, const std::string& kind) {
    return LoadCallerMemo(recordNo, kind);
  };
  handOffs.saveMemo = [this](const std::vector<std::string>& lines, const std::vector<std::string>& asRead,
                             const std::string& recordNo, const std::string& kind) {
    SaveCallerMemo(lines, asRead, recordNo, kind);
  };
  callerMain_->setService(&service_, std::move(handOffs), button_);

  // On a failed start the call-log window is neither shown nor set receiving; the message appears
  // and the button stays dead until a later showing succeeds.
  if (!service_.start(dataFolder_)) {
    ShowMessageBox(callerid::kVersionMismatch);
    button_->setEnabled(false);
    return true;
  }
  // Undoes the disabling by an earlier showing whose start failed.
  button_->setEnabled(true);
  ShowForward(callerMain_);
  callerMain_->StartReception(true);
  return true;
}

// Gives an empty record while the service is off, since the lookup tables may be used only when it
// is on.
TCallerData TFormMainPellinor::LookupCaller(const std::string& number) {
  if (!service_.on()) return {};
  return callerid::LookupCaller(service_.lookupTables(), number, service_.settings());
}

// The date and line are unused and are there to match the hand-off's signature. An order form
// already open for this call comes forward whatever the kind; a partner ("C") or driver ("D")
// window then follows it. With any other kind a form is opened only when none was found, so one
// call does not get a second form.
bool TFormMainPellinor::OpenCallerRecord(const std::string&, const std::string& tele, const std::string& recordNo,
                                         const std::string& kind, const std::string&, const std::string& serial) {
  const QString name = QString::fromStdString(dispatch::CallOrderFormName(serial));
  TFormHBDayMenu* open = order_forms::find(name);
  if (open) ShowForward(open);
  if (kind == "C") {
    ShowForward(partners_);
    partners_->GotoPartner(callerMain_, tele, serial, recordNo);
    return true;
  }
  if (kind == "D") {
    // Goes through the hand-over directory to the routine registered in the constructor, which
    // shows drivers_.
    handover::entry<handover::DriverCard>()(tele, recordNo);
    return true;
  }
  // The order differs from this method's own: call serial, customer number, calling number.
  if (!open) handover::entry<handover::OrderForm>()(serial, recordNo, tele);
  return true;
}

bool TFormMainPellinor::OpenNewOrder(const std::string& tele, const std::string&, const std::string& serial) {
  // The empty second argument is the customer number: the caller is not known as a customer.
  handover::entry<handover::OrderForm>()(serial, {}, tele);
  return true;
}

bool TFormMainPellinor::OpenNewPartner(const std::string& tele, const std::string&, const std::string& serial) {
  ShowForward(partners_);
  partners_->NewPartnerFromCaller(tele, serial);
  return true;
}

// The service is checked first, so the tables are not touched while it is off; the answer is then
// false.
bool TFormMainPellinor::CallerRecordExists(const std::string& recordNo, const std::string& kind) {
  return service_.on() && callerid::CallerRecordExists(service_.lookupTables(), recordNo, kind);
}

// Works from the data folder and not from the service's tables, so it does not ask whether the
// service is on. The folder is empty until the first showing.
std::vector<std::string> TFormMainPellinor::LoadCallerMemo(const std::string& recordNo, const std::string& kind) {
  return callerid::LoadCallerMemo(dataFolder_, recordNo, kind);
}

void TFormMainPellinor::SaveCallerMemo(const std::vector<std::string>& lines, const std::vector<std::string>& asRead,
                                       const std::string& recordNo, const std::string& kind) {
  callerid::SaveCallerMemo(lines, asRead, dataFolder_, recordNo, kind);
}

// The button's text decides: the resting caption opens the call log, anything else hands on the
// last caller.
void TFormMainPellinor::SpeedButtonCallerClick() {
  if (TrimBlanks(button_->text().toStdString()) == kCallerCaption) {
    showCallLog();
    return;
  }
  const auto& c = callerMain_->lastCaller();
  // A blank record number means an unknown caller and starts a new order. Otherwise the number is
  // trimmed and padded on the left to ten places, so "123" gets seven in front.
  if (!TrimBlanks(c.recordNo).empty())
    OpenCallerRecord({}, c.tele, PadLeft(TrimBlanks(c.recordNo), 10), c.kind, c.line, c.serial);
  else
    OpenNewOrder(c.tele, c.line, c.serial);
}

void TFormMainPellinor::showCallLog() {
  // Showing a hidden main window also runs showEvent and with it the service start. The call log
  // is brought forward afterwards, so it ends up in front. A minimised window counts as visible
  // and is left as it is.
  if (!isVisible()) PopUpShowWindowClick();
  ShowForward(callerMain_);
}

void TFormMainPellinor::PopUpShowWindowClick() {
  // A window hidden after minimising is still in the minimised state, and show() alone would bring
  // it back that way.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void TFormMainPellinor::PopUpHideWindowClick() {
  if (trayUsable())
    hide();
  else
    showMinimized();  // without a tray the taskbar is the way back
}

void TFormMainPellinor::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, such as restoring from the taskbar, and must
  // not start the service again. Coming back from the tray is the program's own show() and does
  // pass.
  if (event->spontaneous()) return;
  dataFolder_ = GetDataPath();
  // A restore killed half-way leaves its files moved only in part: put back whole before any table opens.
  restore::FinishInterruptedRestores(dataFolder_);
  StartCallerService();
}

void TFormMainPellinor::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // No balloon when the window system did the hiding, when the program is ending, or when there is
  // no tray icon to point at.
  if (event->spontaneous() || closing_ || !tray_->isVisible()) return;
  tray_->showMessage(QString::fromUtf8(kBalloonTitle), QString::fromUtf8(kBalloonText).replace('\r', '\n'),
                     QSystemTrayIcon::Information, 10000);
}

void TFormMainPellinor::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Minimising sends the window to the tray. The hide waits for the event loop so that the state
  // change is finished first. Without a tray it stays minimised, which PopUpHideWindowClick relies
  // on.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && trayUsable())
    QTimer::singleShot(0, this, [this] {
      // The window may have been restored before the timer ran.
      if (isMinimized()) hide();
    });
}

void TFormMainPellinor::closeEvent(QCloseEvent* event) {
  // Set before anything else, so that the hide that follows the close shows no balloon.
  closing_ = true;
  // The order forms go with the program, each as its own close would have it.
  for (TFormHBDayMenu* form : order_forms::all()) form->close();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  service_.close();
  QApplication::restoreOverrideCursor();
  tray_->hide();
  // Accepting does not end the program by itself, because main() turns off quitting on the last
  // closed window. The quit is queued so that this close completes first.
  event->accept();
  // The call-log and other windows may still be up: the program ends with its main window.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
