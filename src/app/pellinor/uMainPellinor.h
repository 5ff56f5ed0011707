// Pellinor's main window " 누리반(CID)": a small stay-on-top window at the top right with one button and a
// tray icon. Every showing starts the caller service; it owns the hand-off routines that the call-log
// window passes a caller to (the order form and the driver register, reached through the hand-over
// directory, and the memo files) and creates the program's long-lived windows.
#pragma once

#include <QWidget>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <filesystem>
#include <string>
#include <vector>

#include "base/callerdata.h"
#include "base/handover.h"
#include "callerid/CallerService.h"

class QAction;
class QPushButton;
class QSystemTrayIcon;
class TFormHBDay;
class TFormCorpMain;
class TFormQMFront;
class TFormHBDriver;
class TFormQMCallerMain;
class TFormQMImage;
class TFormDMMake;
struct DMMakeHooks;

class TFormMainPellinor : public QWidget {
public:
  explicit TFormMainPellinor(QWidget* parent = nullptr);
  ~TFormMainPellinor() override;

  // Reads the start-up settings, checks and opens the shared tables, hands the call-log window its
  // routines and starts reception; the version message and a disabled button when the check fails.
  // Always true.
  bool StartCallerService();

  // The hand-off routines (the four Open routines always answer true).
  TCallerData LookupCaller(const std::string& number);
  bool OpenCallerRecord(const std::string& date, const std::string& tele, const std::string& recordNo,
                        const std::string& kind, const std::string& line, const std::string& serial);
  bool OpenNewOrder(const std::string& tele, const std::string& line, const std::string& serial);
  bool OpenNewPartner(const std::string& tele, const std::string& line, const std::string& serial);
  bool CallerRecordExists(const std::string& recordNo, const std::string& kind);
  std::vector<std::string> LoadCallerMemo(const std::string& recordNo, const std::string& kind);
  void SaveCallerMemo(const std::vector<std::string>& lines, const std::vector<std::string>& asRead,
                      const std::string& recordNo, const std::string& kind);

  // The button: the call-log window, or the last caller handed on.
  void SpeedButtonCallerClick();
  // The tray menu.
  void PopUpShowWindowClick();
  void PopUpHideWindowClick();
  // A later start asked: the call-log window comes forward.
  void showCallLog();

  QPushButton* callerButton() const { return button_; }
  // The tray menu's button, made only where there is no tray.
  QPushButton* menuButton() const { return menuButton_; }
  QSystemTrayIcon* tray() const { return tray_; }
  TFormQMCallerMain* callerMain() const { return callerMain_; }
  TFormHBDriver* driverRegister() const { return drivers_; }
  TFormCorpMain* partnerCard() const { return partners_; }
  TFormQMFront* consultations() const { return front_; }
  TFormDMMake* anniversaries() const { return anniversaries_; }
  // The anniversary list's hooks: the customer table KWM by number, and the customer register.
  static DMMakeHooks AnniversaryHooks();
  callerid::CallerService& service() { return service_; }

  // The balloon shown when the window goes into the tray.
  static const char* const kBalloonTitle;
  static const char* const kBalloonText;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  bool trayUsable() const;

  callerid::CallerService service_;
  std::filesystem::path dataFolder_;
  QPushButton* button_ = nullptr;
  QPushButton* menuButton_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  TFormQMCallerMain* callerMain_ = nullptr;
  TFormQMImage* picture_ = nullptr;
  TFormHBDay* board_ = nullptr;
  TFormHBDriver* drivers_ = nullptr;
  TFormCorpMain* partners_ = nullptr;
  TFormQMFront* front_ = nullptr;
  TFormDMMake* anniversaries_ = nullptr;
  bool closing_ = false;
  // The program has no customer register: the customer card stays unavailable, as the board shows.
  handover::Registration<handover::OrderForm> orderForm_;
  handover::Registration<handover::DriverCard> driverCard_;
};
