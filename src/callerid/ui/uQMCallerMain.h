// Pellinor's call-log window " CID 수신내역": the two call memos, the memo pad page, the 14-column call grid
// and the two button bars. Reception ends here: every call and text message is registered through this
// window (one at a time, in arrival order) and shown in its memos with the reactions the options ask for.
#pragma once

#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "callerid/CallRegistration.h"
#include "callerid/CallerOptions.h"

class CallerIdPorts;
class QAbstractButton;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace callerid {
class CallerService;
}

class TFormQMCallerMain : public QWidget {
public:
  // The routines of the main window that the call-log window hands a caller to. An entry left empty is
  // not offered.
  struct HandOffs {
    std::function<void(const std::string& date, const std::string& tele, const std::string& recordNo,
                       const std::string& kind, const std::string& line, const std::string& serial)>
        openCallerRecord;
    std::function<void(const std::string& tele, const std::string& line, const std::string& serial)> openNewOrder;
    std::function<void(const std::string& tele, const std::string& line, const std::string& serial)> openNewPartner;
    std::function<void(const std::string& recordNo, const std::string& name, const std::string& tele)>
        openNewConsultation;
    std::function<bool(const std::string& recordNo, const std::string& kind)> recordExists;
    std::function<std::vector<std::string>(const std::string& recordNo, const std::string& kind)> loadMemo;
    std::function<void(const std::vector<std::string>& lines, const std::string& recordNo, const std::string& kind)>
        saveMemo;
  };

  // The caller the main button hands on (option TOPON).
  struct LastCaller {
    std::string tele, recordNo, kind, line, serial;
  };

  explicit TFormQMCallerMain(QWidget* parent = nullptr);
  ~TFormQMCallerMain() override;

  // Reads the options and lays the window out by them.
  void LoadCallerOptions();
  // The service whose call log and lookup tables registration uses, the hand-offs and the main button.
  void setService(callerid::CallerService* service, HandOffs handOffs, QAbstractButton* callerButton);
  // Starts reception: opens the serial ports of the options (the first start also prepares the grid).
  void StartReception(bool firstStart);
  CallerIdPorts* ports() const { return ports_; }
  // " 설정": the settings form; after OK the ports close, the options are read again and reception restarts.
  void SettingsClick();
  // " 점검": the device check of the configured kind.
  void CheckClick();
  void SetupCallGrid();

  // Registers a call or a text message; one arriving while another is being registered waits for it.
  void RegisterIncomingCall(const callerid::IncomingCall& call);
  void RegisterIncomingSms(const std::string& lineLabel, const std::string& dateTime, const std::string& serial,
                           const std::string& message, const std::string& sender);

  // Shows a call in the memos: event "C" a newly registered call (with its reactions when live), "D"
  // only a redisplay. `received` is the number as received.
  void ShowCallInfo(const std::string& event, const callerid::CallLogRow& row, const std::string& received);

  bool busy() const { return busy_; }
  const callerid::CallerOptions& options() const { return options_; }
  const HandOffs& handOffs() const { return handOffs_; }
  const LastCaller& lastCaller() const { return lastCaller_; }
  QTableWidget* grid() const { return grid_; }
  QPlainTextEdit* memoLeft() const { return memoL_; }
  QPlainTextEdit* memoRight() const { return memoR_; }
  QTabWidget* pages() const { return pages_; }

  static constexpr const char* kPositionKey = "QMCaller7";

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void buildButtons();
  void applyLayout();
  void startRegistrar();
  void runPending();
  void registerNow(const callerid::IncomingCall& call);
  void finish(const callerid::CallRegistration& r, const std::string& received);
  void appendGridRow(const callerid::CallLogRow& row);

  callerid::CallerOptions options_;
  callerid::CallerService* service_ = nullptr;
  std::unique_ptr<callerid::CallRegistrar> registrar_;
  HandOffs handOffs_;
  QAbstractButton* callerButton_ = nullptr;
  LastCaller lastCaller_;

  std::deque<std::function<void()>> pending_;
  bool busy_ = false;

  QWidget* panelMemo_ = nullptr;
  QWidget* panelLine_ = nullptr;
  QWidget* panelMenu1_ = nullptr;
  QWidget* panelMenu2_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QPlainTextEdit* memoL_ = nullptr;
  QPlainTextEdit* memoR_ = nullptr;
  QPlainTextEdit* memoCall_ = nullptr;
  QTableWidget* grid_ = nullptr;
  std::vector<QPushButton*> newA_, newB_;
  CallerIdPorts* ports_ = nullptr;
};
