// Pellinor's call-log window " CID 수신내역": the two call memos, the caller memo pad, the grid of the
// newest calls with its 3-second poll of other workstations, and the two button bars of the operator's
// actions on a call. Reception ends here: every call and text message is registered through this window
// (one at a time, in arrival order) and shown in its memos with the reactions the options ask for.
#pragma once

#include <QWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "callerid/CallLogRows.h"
#include "callerid/CallRegistration.h"
#include "callerid/CallerOptions.h"

class CallLogModel;
class CallerIdPorts;
class QAbstractButton;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class QTimer;
class TFormQMCallerYN;
class TFormQMCallerBig;

namespace callerid {
class CallerService;
class CarrierReception;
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
    // `asRead`: the memo as the window loaded it, so that the save writes over no change it did not see.
    std::function<void(const std::vector<std::string>& lines, const std::vector<std::string>& asRead,
                       const std::string& recordNo, const std::string& kind)>
        saveMemo;
  };


  // The main button's caption while it holds no caller.
  static constexpr const char* kCallerButtonCaption = "발신자표시";

  // The caller the main button hands on (option TOPON); cleared by every new call.
  struct LastCaller {
    std::string tele, recordNo, kind, line, serial;
  };

  explicit TFormQMCallerMain(QWidget* parent = nullptr);
  ~TFormQMCallerMain() override;

  // Reads the options and lays the window out by them.
  void LoadCallerOptions();
  // The service whose call log and lookup tables registration uses, the hand-offs and the main button.
  void setService(callerid::CallerService* service, HandOffs handOffs, QAbstractButton* callerButton);
  // Starts reception: opens the serial ports of the options; the first start also prepares and loads the
  // grid and shows its newest call.
  void StartReception(bool firstStart);
  CallerIdPorts* ports() const { return ports_; }
  void SetupCallGrid();
  // Refills the grid with the newest calls of the log (oldest at the top) and makes the newest current.
  void LoadCallGrid();
  // The poll of other workstations: the current row read again, and the rows appended since the last
  // look added at the bottom (announced as calls when CIDSH is on).
  void TimerNetworkTimer();

  // The grid's rows and keys.
  void RowChanging(int row);
  void DblClickCell(int row);
  // The buttons; both bars call these.
  void NewClick();
  void NewPartnerClick();
  void ConsultationClick();
  void InfoClick();
  void CopyClick();
  void SmsClick();
  void LabelClick();
  // " 설정": the settings form; after OK the ports close, the options are read again and reception restarts.
  void SettingsClick();
  // " 점검": the device check of the configured kind (a memo being edited may be saved first).
  void CheckClick();
  void CloseClick();
  // The memo pad.
  void MemoSaveClick();
  void MemoExitClick();
  bool memoEditing() const;
  // Puts a memo written elsewhere (the caller pop-up's memo save) into the pad.
  void SetMemoPadText(const std::vector<std::string>& lines);

  // Registers a call or a text message; one arriving while another is being registered, or while the grid
  // is loaded or polled, waits for it.
  void RegisterIncomingCall(const callerid::IncomingCall& call);
  void RegisterIncomingSms(const std::string& lineLabel, const std::string& dateTime, const std::string& serial,
                           const std::string& message, const std::string& sender);

  // Shows a call in the memos: event "C" a newly registered call (with its reactions when live), "D"
  // only a redisplay. `received` is the number as received.
  void ShowCallInfo(const std::string& event, const callerid::CallLogRow& row, const std::string& received);

  // The grid's pop-up menu and its items (the menu's handlers live in uQMCallerMenu.cpp).
  QMenu* popupMenu() const { return popupMenu_; }
  void PopUpCallClick();
  void PopUpMyCallClick();
  void PopUpAllClick();
  void PopUpScanClick();
  void PopUpSumClick();
  void PopUpClsClick();
  void PopUpCmpClick();
  void PopUpBigClick();
  void PopUpYNClick();
  void PopUpExcelClick();
  void PopUpCheckClick();
  void PopUpQookClick();
  void PopupHlpClick();
  // The carriers' services of this window; made at the first reception start.
  callerid::CarrierReception* carrier() const { return carrier_.get(); }
  // Runs a walk over the call log while calls arriving meanwhile wait in the registration queue.
  void RunHeld(const std::function<void()>& walk);

  // The caller pop-up BIGON shows; made at its first live call.
  TFormQMCallerBig* callerBig() const { return callerBig_; }

  bool busy() const { return busy_; }
  std::uint32_t knownRecordCount() const { return knownCount_; }
  const callerid::CallerOptions& options() const { return options_; }
  const HandOffs& handOffs() const { return handOffs_; }
  const LastCaller& lastCaller() const { return lastCaller_; }
  QTableView* grid() const { return grid_; }
  CallLogModel* model() const { return model_; }
  // The grid's current row, -1 without a data row.
  int currentRow() const;
  QTimer* networkTimer() const { return timer_; }
  QPlainTextEdit* memoLeft() const { return memoL_; }
  QPlainTextEdit* memoRight() const { return memoR_; }
  QPlainTextEdit* memoPad() const { return memoCall_; }
  QLabel* memoName() const { return memoName_; }
  QTabWidget* pages() const { return pages_; }
  TFormQMCallerYN* callerYN() const { return callerYN_; }

  static constexpr const char* kPositionKey = "QMCaller7";

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildButtons();
  void buildPopupMenu();
  void startCarrierReception();
  // The data folder of the call log's tables.
  std::filesystem::path dataFolder() const;
  void buildMemoPad(QWidget* sheet);
  void applyLayout();
  void startRegistrar();
  void runPending();
  void registerNow(const callerid::IncomingCall& call);
  void finish(const callerid::CallRegistration& r, const std::string& received);
  void appendGridRow(const callerid::CallLogRow& row, bool lime);
  // Puts what an order or a card wrote into a call's row as read afresh into its grid row: the row of its
  // record number, as long as that still holds the same call (a pack elsewhere moves the rows).
  void refreshGridRow(const callerid::CallLogRow& fresh);
  void setCurrentRow(int row);
  void sizeColumns();
  bool logOpen() const;
  // The form's keys, seen before its controls'; true when the key was taken.
  bool formKeyDown(QKeyEvent* event);
  void startMemoEditing();
  void endMemoEditing();
  using NewRecordHandOff = decltype(HandOffs::openNewOrder);
  void openNewRecord(const NewRecordHandOff& open);
  void showAutoClose(const callerid::CallLogRow& row, const std::string& text);
  void showBigPopup(const callerid::CallLogRow& row, const std::string& received);

  callerid::CallerOptions options_;
  callerid::CallerService* service_ = nullptr;
  std::unique_ptr<callerid::CallRegistrar> registrar_;
  HandOffs handOffs_;
  TFormQMCallerBig* callerBig_ = nullptr;
  QAbstractButton* callerButton_ = nullptr;
  LastCaller lastCaller_;
  std::mt19937 random_;

  std::deque<std::function<void()>> pending_;
  bool busy_ = false;
  bool loading_ = false;
  std::uint32_t knownCount_ = 0;
  // Rows this window appended since the poll last looked: the poll does not add them a second time.
  std::vector<std::uint32_t> ownRows_;
  // What the grid's rows held on disk at the last look: a row whose print changes since is read again.
  callerid::CallLinkPrints linkPrints_;

  // The memo pad's owner: the record (padded to 10) and kind whose memo it shows.
  bool memoOwned_ = false;
  std::string memoRecordNo_, memoKind_;
  std::vector<std::string> memoAsRead_;  // the memo file as the pad loaded it, or as the pad last saved it

  QWidget* panelMemo_ = nullptr;
  QWidget* panelLine_ = nullptr;
  QWidget* panelMenu1_ = nullptr;
  QWidget* panelMenu2_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QPlainTextEdit* memoL_ = nullptr;
  QPlainTextEdit* memoR_ = nullptr;
  QPlainTextEdit* memoCall_ = nullptr;
  QLabel* memoName_ = nullptr;
  QPushButton* memoSave_ = nullptr;
  QPushButton* memoExit_ = nullptr;
  QTableView* grid_ = nullptr;
  CallLogModel* model_ = nullptr;
  QTimer* timer_ = nullptr;
  std::vector<QPushButton*> newA_, newB_, consultation_;
  CallerIdPorts* ports_ = nullptr;
  TFormQMCallerYN* callerYN_ = nullptr;
  QMenu* popupMenu_ = nullptr;
  std::unique_ptr<callerid::CarrierReception> carrier_;
};
