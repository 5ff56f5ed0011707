// Reception through the carriers' internet caller-ID services: the KT log-in and its caption, the LG U+
// accounts' log-ins, the calls, messages and rings those services report turned into registrations, the
// reading of KT's missed-call and stored-message lists into the call log, and dialling out on an account.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/callerdata.h"
#include "callerid/CallRegistration.h"
#include "callerid/CallerOptions.h"
#include "callerid/CarrierPanels.h"
#include "platform/KtCallerIdControl.h"
#include "platform/LguLineControl.h"

namespace xb {
class Table;
}

namespace callerid {

// The caption's status text of a KT log-in result code.
std::string KtCaptionStatus(int code);
// The call-log window's caption after a KT log-in that answered `status`.
std::string KtReceptionCaption(std::string_view status);

// A KT list item's date-time ("YYYY-MM-DD HH:MM:SS") as "YYYY.MM.DD HH:MM"; `now` when the text is too short
// to hold the positions read.
std::string KtItemDateTime(std::string_view text, std::string_view now);

// The call a KT call event registers: serial "q" + the call's sequence, flag "" for a call taken ("200",
// "201") and "B" for any other result, the callee as line label.
IncomingCall KtEventCall(const platform::KtCallEvent& event, std::string_view now);

// What an LG U+ ring text says: an incoming call (ISDIAL "0") and the caller's number.
struct RingEvent {
  bool incoming = false;
  std::string number;
};
RingEvent ReadRingEvent(std::string_view text);

// The LG U+ account that dials out for the LINE setting (0-8 name accounts 1-9); none outside that range.
std::optional<int> DialAccount(int lgLine);
// The number as dialled: the telephone without blanks and dashes.
std::string DialNumber(std::string_view tele);

// The routines a reception hands what it receives to, all called on the owner's thread.
struct CarrierSinks {
  std::function<void(const IncomingCall&)> call;
  std::function<void(const std::string& lineLabel, const std::string& dateTime, const std::string& serial,
                     const std::string& message, const std::string& sender)>
      sms;
  std::function<std::string()> now;  // "YYYY.MM.DD HH:MM"
};

// The lookup the list reading uses for a caller number (trimmed).
using CallerFinder = std::function<TCallerData(std::string_view number)>;

// The carriers' controls of one call-log window and their log-in state.
// What 전화걸기 says when no line can dial: what is missing and where it is set.
inline constexpr const char* kNoDialLineText =
    "전화걸기에 사용할 전화 회선이 설정되어 있지 않습니다.\r"
    "수신내역 창의 [설정] → 6.인터넷전화(070) 에서\r"
    "LG U+ 계정을 사용으로 하고 전화걸기 회선을 선택하여 주십시오.";

class CarrierReception {
public:
  explicit CarrierReception(CarrierSinks sinks);
  ~CarrierReception();

  struct StartResult {
    std::optional<std::string> caption;  // the window's new caption, when KT was logged in
    std::vector<std::string> memoLines;  // lines for the left call memo
  };
  // The carrier part of a reception start. `letThrough` lets pending window events through once (a KT
  // re-log-in calls it 1000 times first, so the old session's events are handled before it ends).
  StartResult start(const CallerOptions& options, const std::function<void()>& letThrough);

  // Every used account 01-09 logs in; the lines for the memo, one per success (or one saying the service is
  // missing here).
  std::vector<std::string> LoginLguAccounts(const CallerOptions& options);
  void LogoutLguAccounts();

  bool ktLoggedIn() const { return ktLoggedIn_; }
  bool lguLoggedIn() const { return lguLoggedIn_; }
  bool lguLoggedIn(int account) const { return lines_[static_cast<std::size_t>(account - 1)].loggedIn; }

  // Missed calls and stored messages of the KT service appended to `log` when their serial is new; every
  // item read is cleared on the control. The number of rows added.
  int FetchKtMissedCalls(xb::Table& log, const CallerFinder& find);
  int FetchKtStoredMessages(xb::Table& log, const CallerFinder& find);

  // Dials `tele` on the account of the LINE setting; false (nothing dialled) when the setting names none or
  // an account that is not in use or not logged in.
  bool dial(int lgLine, std::string_view tele);

  // The ring handler of account `account` (1-9), as the control's event calls it.
  void LGUBaseOpenApi01SendRingEvent(int account, const std::string& text);

  platform::KtCallerIdControl& kt() { return *kt_; }
  platform::LguLineControl& lgu(int account);

private:
  struct Line {
    std::unique_ptr<platform::LguLineControl> control;
    bool loggedIn = false;
    std::string id;  // as stored, the line label
  };
  void KTPCBizX1EventCID(const platform::KtCallEvent& event);
  void KTPCBizX1EventSMS(const platform::KtMessageEvent& event);
  std::string now() const;

  CarrierSinks sinks_;
  std::unique_ptr<platform::KtCallerIdControl> kt_;
  std::array<Line, 9> lines_;
  bool ktLoggedIn_ = false;
  bool lguLoggedIn_ = false;
};

// Whether the call log holds a visible row with this serial (looked up on the CIDSNUM tag; the order is
// put back to CIDDATE).
bool CallSerialLogged(xb::Table& log, std::string_view serial);

}  // namespace callerid
