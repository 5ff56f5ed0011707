// Orvanta's window directory: see WindowDirectory.h. A row that needs more than a line has its function
// here, beside the table.
#include "app/orvanta/WindowDirectory.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <string>

#include "app/orvanta/uMainHB.h"
#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/sms.h"
#include "base/startup.h"
#include "maintenance/systemcheck.h"
#include "base/ui/FormLayout.h"
#include "address/ui/uPostMain.h"
#include "maintenance/ui/uQMBackDisk.h"
#include "maintenance/ui/uQMBackHard.h"
#include "maintenance/ui/uQMPass21.h"
#include "maintenance/ui/uQMSystem.h"
#include "address/ui/uZipMain.h"
#include "address/zipcode.h"
#include "consult/ui/uQMFront.h"
#include "customers/ui/PeriodReportDialog.h"
#include "customers/ui/uHBGuest.h"
#include "customers/ui/uHBGuestDialogs.h"
#include "customers/ui/uHBGuestList.h"
#include "customers/ui/uHBGuestRep.h"
#include "customers/ui/uHBGuestSeek.h"
#include "customers/ui/uHBHuman.h"
#include "customers/ui/uHBWoosu.h"
#include "dispatch/ui/uHBCostAuto.h"
#include "dispatch/ui/uHBDay.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "dispatch/ui/uHBDriver.h"
#include "books/ui/uCoinMain.h"
#include "books/ui/LedgerMain.h"
#include "books/ui/uYearData.h"
#include "books/ui/uYearMain.h"
#include "messaging/ui/SmsGateways.h"
#include "messaging/ui/uQMMailSend.h"
#include "messaging/ui/uQMSmsHelp.h"
#include "messaging/ui/uQMSmsMunjane.h"
#include "partners/ui/uCorpMain.h"
#include "tax/ui/uQMTaxMain.h"
#include "tax/ui/uSGMain.h"
#include "partners/ui/uCorpSeek.h"
#include "partners/ui/uCorpRep.h"
#include "partners/ui/uQMMemoScan.h"
#include "base/ui/WindowHandovers.h"

namespace orvanta {
namespace {

template <class Window>
QWidget* owned(TFormMainHB& mainWindow) {
  return new Window(&mainWindow);
}

template <class Dialog>
void modal(TFormMainHB& mainWindow) {
  Dialog dialog(&mainWindow);
  dialog.exec();
}

// Registers a window's hand-over for as long as the window lives.
template <class Handover>
void handOverWhileAlive(QObject* window, Handover entry) {
  QObject::connect(window, &QObject::destroyed,
                   [previous = handover::install<Handover>(std::move(entry))]() mutable {
                     handover::install<Handover>(std::move(previous));
                   });
}

// Closes the board (and with it its tables) before the main window's own close, which packs the board
// table only when no data set holds it.
class CloseBoardFirst : public QObject {
public:
  CloseBoardFirst(TFormMainHB* mainWindow, TFormHBDay* board) : QObject(mainWindow), board_(board) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && board_ && board_->isVisible()) board_->close();
    return QObject::eventFilter(watched, event);
  }

private:
  QPointer<TFormHBDay> board_;
};

QWidget* makeBoard(TFormMainHB& mainWindow) {
  auto* board = new TFormHBDay(&mainWindow);
  mainWindow.installEventFilter(new CloseBoardFirst(&mainWindow, board));
  board->setCloseBoardRange([&mainWindow](const std::string& mode, const std::string& from, const std::string& to) {
    mainWindow.CloseBoardRange(mode, from, to);
  });
  return board;
}

QWidget* makeCompanyRegister(TFormMainHB& mainWindow) {
  auto* companies = new TFormSGMain(&mainWindow);
  // A company is taken over from the partner register through its quick search.
  handOverWhileAlive<PartnerCompanySearch>(companies, [](QWidget* owner, PartnerCompany& chosen) {
    partners::PartnerPick pick;
    if (!ShowPartnerSearch(0, {}, pick, owner)) return false;
    chosen.number = pick.number;
    chosen.representative = pick.representative;
    chosen.name = pick.name;
    chosen.address1 = pick.addr1;
    chosen.address2 = pick.addr2;
    return true;
  });
  companies->setPartnerImport(true);
  return companies;
}

QWidget* makeDriverRegister(TFormMainHB& mainWindow) {
  auto* drivers = new TFormHBDriver(&mainWindow);
  handOverWhileAlive<handover::DriverCard>(drivers, [drivers](const std::string& callingNumber,
                                                              const std::string& driverNo) {
    ShowForward(drivers);
    drivers->GotoDriver(callingNumber, driverNo);
  });
  return drivers;
}

// Called from a modal list (the best- and dormant-customer lists), the register would come up behind that
// list and take no keys, since the modal window blocks every window it does not own. It is owned by the
// list while the list is open, and given back to its former owner when the list goes.
void ownByModalCaller(QWidget* guest) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == guest || !modal->windowHandle()) return;
  guest->winId();
  QWindow* window = guest->windowHandle();
  QWindow* modalWindow = modal->windowHandle();
  if (window->transientParent() == modalWindow) return;
  auto link = std::make_shared<QMetaObject::Connection>();
  *link = QObject::connect(modalWindow, &QWindow::visibleChanged, guest,
                           [guest, former = QPointer<QWindow>(window->transientParent()), link](bool visible) {
                             if (visible) return;
                             QObject::disconnect(*link);
                             if (QWindow* w = guest->windowHandle()) w->setTransientParent(former);
                           });
  window->setTransientParent(modalWindow);
}

// The customer register: the customer card of every caller, and the order form's duplicate list. The board,
// when it is shown, gets the focus back as the register closes.
QWidget* makeCustomerRegister(TFormMainHB& mainWindow) {
  auto* guest = new TFormHBGuest(&mainWindow);
  guest->onClosed([&mainWindow] {
    QWidget* board = mainWindow.madeWindow(QStringLiteral("MenuKWDay"));
    if (board && board->isVisible()) {
      board->raise();
      board->activateWindow();
    }
  });
  handOverWhileAlive<handover::CustomerCard>(guest, {[guest] { return guest->busy(); },
                                                     [guest](const std::string& customerNo) {
                                                       ownByModalCaller(guest);
                                                       ShowForward(guest);
                                                       return guest->GotoCustomer(customerNo);
                                                     }});
  handOverWhileAlive<handover::CustomerDuplicates>(
      guest, [](QWidget* form, const std::string& text) -> std::optional<std::string> {
        TFormHBGuestDupe list(text, form);
        if (list.exec() != QDialog::Accepted || list.chosenRecno() == 0) return std::nullopt;
        return list.chosenNumber();
      });
  return guest;
}

// The partner card: the partner card of every caller, titled with the partner wording.
QWidget* makePartnerCard(TFormMainHB& mainWindow) {
  auto* card = new TFormCorpMain(&mainWindow);
  if (const auto& wording = mainWindow.startup().partnerWording)
    card->setWindowTitle(QString::fromStdString(wording->corpMainCaption));
  return card;
}

// The consultation register: its customer search is the customer quick search, and its customer opens an
// order form through the main window's record opener.
QWidget* makeConsultRegister(TFormMainHB& mainWindow) {
  auto* front = new TFormQMFront(&mainWindow);
  front->CustomerSearch = [](TFormQMFront::CustomerPick& chosen, QWidget* parent) {
    CustomerSearchChoice c;
    if (!ShowCustomerSearch(0, {}, c, parent)) return false;
    chosen = {c.customerNo, c.name, c.info, c.phone, c.mobile};
    return true;
  };
  front->OpenRecord = [&mainWindow](QWidget* caller, const std::string& customerNo) {
    mainWindow.OpenRecordForCaller(caller, {}, customerNo, {}, {}, {});
  };
  return front;
}

// The partner register list, handing partners to the partner card and titled with the partner wording.
QWidget* makePartnerList(TFormMainHB& mainWindow) {
  auto* list = new TFormCorpRep(&mainWindow);
  list->setCard([&mainWindow] { return mainWindow.window<TFormCorpMain>(QStringLiteral("MenuCorpMain")); });
  list->setMemoSearch(new TFormQMMemoScan(&mainWindow));
  if (const auto& wording = mainWindow.startup().partnerWording)
    list->setWindowTitle(QString::fromStdString(wording->corpRepCaption));
  return list;
}

// The SMS gateways' send forms, the program's SMS send form as long as the main window lives; the entry's
// window is the Munjane form.
class Gateways : public QObject {
public:
  explicit Gateways(TFormMainHB& mainWindow) : QObject(&mainWindow), gateways_(InstallSmsGateways(&mainWindow)) {}
  QWidget* form() const { return gateways_->munjane(); }

private:
  std::unique_ptr<SmsGateways> gateways_;
};

QWidget* makeSmsGateways(TFormMainHB& mainWindow) { return (new Gateways(mainWindow))->form(); }

// The empty send form: no recipient.
void sendEmptySms(TFormMainHB&) {
  TxSMS request;
  request.mode = "N";
  request.recipient1.text.clear();
  request.Send();
}

// The bulk e-mail form with an empty list.
void showMailSend(TFormMainHB& mainWindow) {
  auto* form = mainWindow.window<TFormQMMailSend>(QStringLiteral("MenuMailSend"));
  form->MailMode = QStringLiteral("N");
  ShowForward(form);
}

void showRoadAddresses(TFormMainHB& mainWindow) {
  if (!zipcode::RoadTableExists()) {
    ShowMessageBox(zipcode::kNoRoadTable);
    return;
  }
  modal<TFormZipMain>(mainWindow);
}

// The maintenance entries. After the check, a backup or a restore the main window reads its start-up
// configuration again (the restore dialog itself deletes the index files of the folder it wrote into).
void checkSystem(TFormMainHB& mainWindow) {
  TFormQMSystem form(&mainWindow);
  form.appendEntries(systemcheck::MainWindowTableList());
  form.setDataFolder(GetDataPath());
  form.exec();
  mainWindow.applyStartupSettings();
}

void showAbout(TFormMainHB& mainWindow) {
  TFormLogoVer about(&mainWindow);
  // The program's own name and release, whatever the installation calls its main window.
  about.setTexts(QStringLiteral("누리반센터업무용 "), QStringLiteral("벨도르 누리반센터관리"),
                 QStringLiteral("Version 2.18"));
  about.exec();
}

void backUp(TFormMainHB& mainWindow) {
  modal<TFormQMBackDisk>(mainWindow);
  mainWindow.applyStartupSettings();
}

void restore(TFormMainHB& mainWindow) {
  TFormQMBackHard dialog(&mainWindow);
  if (dialog.exec() != QDialog::Accepted) return;
  mainWindow.applyStartupSettings();
}

}  // namespace

std::vector<WindowRow> windowDirectory() {
  std::vector<WindowRow> rows = {
      {.entry = "MenuKWDay", .make = makeBoard},
      {.entry = "MenuKWDriver", .make = makeDriverRegister, .atStart = true},
      {.entry = "MenuKWGuest", .make = makeCustomerRegister, .atStart = true},
      {.entry = "MenuKWGuestRep", .make = owned<TFormHBGuestRep>},
      {.entry = "MenuCorpMain", .make = makePartnerCard, .atStart = true},
      {.entry = "MenuQMFront", .make = makeConsultRegister, .atStart = true},
      {.entry = "MenuCorpRep", .make = makePartnerList, .atStart = true},
      {.entry = "MenuKWWooSu", .run = modal<TFormHBWooSu>},
      {.entry = "MenuKWHuman", .run = modal<TFormKWHuman>},
      {.entry = "MenuKWGuestList", .make = owned<TFormHBGuestList>},
      {.entry = "MenuQMArreo", .make = makeSmsGateways, .atStart = true, .run = sendEmptySms},
      {.entry = "MenuQMSureHelp", .run = modal<TFormQMSmsHelp>},
      {.entry = "MenuMailSend", .make = owned<TFormQMMailSend>, .atStart = true, .run = showMailSend},
      {.entry = "MenuPostMain", .run = modal<TFormPostMain>},
      {.entry = "N2ZipCode1", .run = showRoadAddresses},
      {.entry = "MenuSysTem", .run = checkSystem},
      {.entry = "MenuLogo", .run = showAbout},
      {.entry = "MenuPassWord", .run = modal<TFormQMPass21>},
      {.entry = "MenuBackDiskette", .run = backUp},
      {.entry = "MenuBackHard", .run = restore},
      {.entry = "MenuKWCostAuto", .make = owned<TFormHBCostAuto>},
      {.entry = "MenuQMTaxMain", .make = owned<TFormQMTaxMain>},
      {.entry = "MenuSGMain", .make = makeCompanyRegister, .atStart = true},
      {.entry = "MenuYearMain", .make = owned<TFormYearMain>, .atStart = true},
      {.entry = "MenuYearData", .make = owned<TFormYearData>, .atStart = true},
      {.entry = "MenuCoinMain", .make = owned<TFormCoinMain>, .atStart = true},
      {.entry = "MenuBankMain", .make = owned<TFormBankMain>, .atStart = true},
      {.entry = "MenuLentMain", .make = owned<TFormLentMain>, .atStart = true},
      {.entry = "MenuCardMain", .make = owned<TFormCardMain>, .atStart = true},
  };
  // The report menu: each period report opens its dialog.
  for (const customers::PeriodReportKind& kind : customers::kPeriodReports) {
    rows.push_back({.entry = "MenuKWRep" + std::to_string(kind.number), .run = [number = kind.number](TFormMainHB& mainWindow) {
                      ShowPeriodReport(number, &mainWindow);
                    }});
  }
  return rows;
}

std::vector<WindowRow> windowRows(std::initializer_list<const char*> entries) {
  std::vector<WindowRow> rows = windowDirectory();
  std::erase_if(rows, [&entries](const WindowRow& row) {
    return std::none_of(entries.begin(), entries.end(), [&row](const char* e) { return row.entry == e; });
  });
  return rows;
}

}  // namespace orvanta
