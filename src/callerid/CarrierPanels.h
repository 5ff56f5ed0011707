// The carrier test panels of the caller-ID settings without their windows: the KT panel (log-in with its
// status line, the control's connect and log-in events, log-out) and the internet-phone panel of nine LG U+
// lines (log-in, the line states and what each row shows, dial, pick-up, reject, hold, record, forwarding).
// Each panel owns controls of its own, separate from the ones reception uses.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "callerid/CarrierEvents.h"
#include "platform/KtCallerIdControl.h"
#include "platform/LguLineControl.h"

namespace callerid {

// The key that identifies this program to the KT service at log-in and sign-up (40 hexadecimal digits).
// The carrier issues it to each installer, so none is built in.
extern const char* const kKtApplicationKey;

class KtTestPanel {
public:
  struct View {
    std::string status;
    bool login = true, setMyInfo = false, kickOut = false, logout = false;
  };

  KtTestPanel();
  ~KtTestPanel();
  KtTestPanel(const KtTestPanel&) = delete;
  KtTestPanel& operator=(const KtTestPanel&) = delete;

  const View& view() const { return view_; }
  bool loggedIn() const { return loggedIn_; }

  // "로그인": without an ID or a password only says so; otherwise logs in with the trimmed texts and shows
  // the status text of the code.
  void logIn(std::string_view id, std::string_view password);
  // "로그아웃" (also when the form opens and closes).
  void logOut();
  // "환경설정" and "신규회원가입".
  void openRegistration();
  void signUp();
  void clearStatus() { view_.status.clear(); }

  // Called after an event of the control changed the view.
  std::function<void()> changed;

private:
  void onConnect(int result);
  void onLogin(int code);
  void notify();

  std::unique_ptr<platform::KtCallerIdControl> control_;
  View view_;
  bool loggedIn_ = false;
};

// What the row of one internet-phone line shows.
struct InternetLineView {
  std::string extension, party;
  std::string useCaption, useHint;
  std::string rejectCaption = "거부", holdCaption = "보류", recordCaption = "시작";
  bool reject = false, hold = false, record = false;
};

// What the log-in button takes of one row.
struct InternetLineInput {
  bool inUse = false;
  std::string number, extension, password;
};

// The forwarding boxes of one row; `start` is filled in when it is empty.
struct ForwardingInput {
  std::string target, kind, start;
};

class InternetPhonePanel {
public:
  static constexpr int kLines = 9;

  struct View {
    bool login = true, logout = false, call = false, pickUp = false, forward = false;
    std::array<InternetLineView, kLines> lines;
  };

  InternetPhonePanel();
  ~InternetPhonePanel();
  InternetPhonePanel(const InternetPhonePanel&) = delete;
  InternetPhonePanel& operator=(const InternetPhonePanel&) = delete;

  const View& view() const { return view_; }
  const InternetLineState& line(int index) const { return lines_.at(static_cast<std::size_t>(index)); }
  bool anyLoggedIn() const;

  // "로그인": takes every row into its line state and logs the lines in use in.
  void logIn(const std::array<InternetLineInput, kLines>& rows);
  // "로그아웃" (also when the form opens and closes).
  void logOut();
  // Brings every row's view up to its line state.
  void ShowInternetLineStates();

  // "걸기" on the own line (0-based).
  void dial(std::string_view number, int ownLine);
  // "당겨받기": choice 0 picks up any call, choice k the one at line k's extension; on the own line.
  void pickUp(int choice, int ownLine);
  // The row buttons, by line (0-based); each acts only as its caption says.
  void reject(int line);
  void hold(int line);
  void record(int line);
  // "진행": sets or clears forwarding on every logged-in line; the text the message box shows.
  std::string forward(std::array<ForwardingInput, kLines>& rows);

  // Called after an event of a control changed the view.
  std::function<void()> changed;

private:
  void onEvent(int line, void (*apply)(InternetLineState&, std::string_view), const std::string& text);

  std::array<std::unique_ptr<platform::LguLineControl>, kLines> controls_;
  std::array<InternetLineState, kLines> lines_;
  View view_;
};

}  // namespace callerid
