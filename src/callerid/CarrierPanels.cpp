// The carrier test panels of the caller-ID settings: see CarrierPanels.h.
#include "callerid/CarrierPanels.h"

#include <cstdio>

#include "base/clock.h"
#include "base/textnumber.h"
#include "base/textwidth.h"

namespace callerid {

// Drives the two carrier test panels: a button's method calls the carrier's control, and the
// control's events come back through callbacks that update the panel's state and view. After an
// event `changed` is called so that the form can redraw; the button methods do not call it
// themselves. The internet-phone panel keeps one state per line and derives its rows from these in
// ShowInternetLineStates(), which has to run after a state changes. Hold, record and reject then
// take their meaning from the captions shown.
const char* const kKtApplicationKey = "";

namespace {

// `drop` is a set of characters, not a word: "070-12 34" without " -" is "0701234".
std::string without(std::string_view text, std::string_view drop) {
  std::string out;
  for (char c : text)
    if (drop.find(c) == std::string_view::npos) out += c;
  return out;
}

std::string nn(int index) { return IntToStrPad(index + 1, 2, '0'); }

// The current date and hour as the forwarding start wants it: "YYYYMMDDHH".
std::string currentHourText() {
  // The remainder keeps the year within four digits. Year 2030, month 3, day 5, hour 9 gives
  // "2030030509", ten characters that fit the buffer with their end mark.
  const auto c = clock_::toCivil(clock_::now());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d", c.year % 10000, c.month, c.day, c.hour);
  return buf;
}

// The service's code of a forwarding kind of the drop-down; empty for a text that is none.
std::string forwardingKindCode(std::string_view kind) {
  // The position in this list is the code sent to the service, "무조건" being "0" and "동시링" "3", so
  // the order must not change.
  static const char* const kKinds[] = {"무조건", "무응답", "통화중", "동시링"};
  for (int i = 0; i < 4; ++i)
    if (kind == kKinds[i]) return std::to_string(i);
  return {};
}

bool validLine(int index) { return index >= 0 && index < InternetPhonePanel::kLines; }

}  // namespace

KtTestPanel::KtTestPanel() : control_(platform::createKtCallerIdControl()) {
  platform::KtCallerIdControl::Events events;
  events.connect = [this](int result) { onConnect(result); };
  events.login = [this](int code) { onLogin(code); };
  control_->setEvents(std::move(events));
}

// The callbacks hold `this`; clearing them first keeps the control from calling into a panel that
// is being destroyed.
KtTestPanel::~KtTestPanel() { control_->setEvents({}); }

void KtTestPanel::logIn(std::string_view id, std::string_view password) {
  if (id.empty() || password.empty()) {
    view_.status = "로그인에 필요한 정보가 충분치 않습니다.";
    return;
  }
  if (!control_->available()) {
    view_.status = control_->unavailableText();
    return;
  }
  // The returned code tells how the request went, not that the log-in is complete: loggedIn_ is
  // set only when onLogin() receives 200.
  const int code = control_->logIn(1, kKtApplicationKey, TrimBlanks(id), TrimBlanks(password));
  view_.status = KtLoginStatusText(code);
  if (code == 301) view_.kickOut = true;
}

void KtTestPanel::logOut() {
  control_->logOut();
  loggedIn_ = false;
  view_.login = true;
  view_.kickOut = view_.setMyInfo = view_.logout = false;
}

void KtTestPanel::openRegistration() {
  if (!control_->available()) view_.status = control_->unavailableText();
  else control_->openRegistration();
}

void KtTestPanel::signUp() {
  if (!control_->available()) view_.status = control_->unavailableText();
  else control_->signUp(kKtApplicationKey);
}

void KtTestPanel::onConnect(int result) {
  view_.status = result == 1 ? "서버 접속 성공" : "서버 접속 중";
  notify();
}

void KtTestPanel::onLogin(int code) {
  // Any code but 200 leaves the panel not logged in. These event codes have their own meanings:
  // 401 here is a forced log-out, while KtLoginStatusText() reads a returned 401 as an
  // unregistered ID.
  loggedIn_ = false;
  switch (code) {
    case 200:
      loggedIn_ = true;
      view_.login = false;
      view_.setMyInfo = view_.logout = true;
      break;
    case 300: view_.status = "로그아웃"; break;
    case 400:
      view_.status = "다른곳에서 로그인함";
      view_.kickOut = true;
      break;
    case 401: view_.status = "인증키 차단으로 인한 강제 로그아웃"; break;
    default: break;
  }
  notify();
}

void KtTestPanel::notify() {
  if (changed) changed();
}

InternetPhonePanel::InternetPhonePanel() {
  for (int i = 0; i < kLines; ++i) {
    auto& control = controls_[static_cast<std::size_t>(i)];
    // The controls count their lines from 1, the arrays here from 0. The callbacks capture `i` by
    // value, so each stays tied to its own line after the loop.
    control = platform::createLguLineControl(i + 1);
    platform::LguLineControl::Events events;
    events.loginResult = [this, i](const std::string& t) { onEvent(i, &ApplyLoginResult, t); };
    events.ring = [this, i](const std::string& t) { onEvent(i, &ApplyRing, t); };
    events.channelList = [this, i](const std::string& t) { onEvent(i, &ApplyChannelList, t); };
    events.channelOut = [this, i](const std::string& t) {
      // ApplyChannelOut takes no text; the lambda gives it the signature onEvent() expects.
      onEvent(i, [](InternetLineState& line, std::string_view) { ApplyChannelOut(line); }, t);
    };
    control->setEvents(std::move(events));
  }
  ShowInternetLineStates();
}

InternetPhonePanel::~InternetPhonePanel() {
  for (auto& control : controls_) control->setEvents({});
}

bool InternetPhonePanel::anyLoggedIn() const {
  for (const auto& line : lines_)
    if (line.loggedIn) return true;
  return false;
}

// All rows are copied before the first log-in call, so an event arriving during one of the calls
// finds the new input of every line.
void InternetPhonePanel::logIn(const std::array<InternetLineInput, kLines>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    lines_[i].inUse = rows[i].inUse;
    lines_[i].number = rows[i].number;
    lines_[i].extension = rows[i].extension;
    lines_[i].password = rows[i].password;
  }
  bool anyInUse = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    InternetLineState& line = lines_[i];
    if (!line.inUse) continue;
    anyInUse = true;
    platform::LguLineControl& control = *controls_[i];
    if (!control.available()) {
      // No service answers here, so the failure is this line's status at once.
      line.loggedIn = false;
      line.status = "로그인 실패함 ( " + control.unavailableText() + " )";
      continue;
    }
    // The service gets the number without blanks and hyphens, while the line keeps it as typed
    // until a log-in result replaces it.
    control.logIn(without(line.number, " -"), without(line.password, " "), 0);
  }
  // One line in use is enough to switch the buttons, whatever its log-in brings; with none in use
  // they stay as they were.
  if (anyInUse) {
    view_.login = false;
    view_.logout = true;
  }
  ShowInternetLineStates();
}

void InternetPhonePanel::logOut() {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    InternetLineState& line = lines_[i];
    if (line.inUse) controls_[i]->logOut();
    line.loggedIn = line.ringing = line.connected = false;
  }
  view_.login = true;
  view_.logout = false;
  ShowInternetLineStates();
}

void InternetPhonePanel::ShowInternetLineStates() {
  for (int i = 0; i < kLines; ++i) {
    const InternetLineState& line = lines_[static_cast<std::size_t>(i)];
    InternetLineView& row = view_.lines[static_cast<std::size_t>(i)];
    row.extension = line.extension;
    row.useHint = line.status;
    row.useCaption = (line.inUse ? (line.loggedIn ? "성공" : "실패") : "회선") + nn(i);
    row.reject = row.hold = row.record = false;
    if (!line.loggedIn) continue;
    if (line.connected) {
      row.party = line.party;
      row.holdCaption = line.onHold ? "해지" : "보류";
      row.recordCaption = line.recording ? "종료" : "시작";
      row.hold = row.record = true;
    }
    if (line.ringing) {
      row.party = line.party;
      // Only direction "0" is an incoming call that can be rejected; an empty direction also shows
      // "발신".
      row.rejectCaption = line.direction != "0" ? "발신" : "거부";
      row.reject = true;
    }
  }
  view_.call = view_.pickUp = view_.forward = anyLoggedIn();
}

void InternetPhonePanel::dial(std::string_view number, int ownLine) {
  if (!validLine(ownLine)) return;
  controls_[static_cast<std::size_t>(ownLine)]->dial(without(number, " -"), "", 0);
}

// Choice 0 passes an empty extension; choices from 1 name a line, so choice 3 takes the extension
// of lines_[2].
void InternetPhonePanel::pickUp(int choice, int ownLine) {
  if (!validLine(ownLine) || choice < 0 || choice > kLines) return;
  const std::string extension = choice == 0 ? std::string() : lines_[static_cast<std::size_t>(choice - 1)].extension;
  controls_[static_cast<std::size_t>(ownLine)]->pickUp(extension);
}

void InternetPhonePanel::reject(int index) {
  if (!validLine(index)) return;
  const auto i = static_cast<std::size_t>(index);
  // The button also serves as a label for outgoing calls, so the caption must be checked before
  // rejecting.
  if (view_.lines[i].reject && view_.lines[i].rejectCaption == "거부") controls_[i]->reject();
}

void InternetPhonePanel::hold(int index) {
  if (!validLine(index) || !view_.lines[static_cast<std::size_t>(index)].hold) return;
  const auto i = static_cast<std::size_t>(index);
  // The caption names the action the button will take: "보류" means the call is not held yet, so it
  // is held now, and "해지" releases it. The redraw below then shows the opposite caption.
  lines_[i].onHold = view_.lines[i].holdCaption == "보류";
  if (lines_[i].onHold) controls_[i]->hold();
  else controls_[i]->releaseHold();
  ShowInternetLineStates();
}

void InternetPhonePanel::record(int index) {
  if (!validLine(index) || !view_.lines[static_cast<std::size_t>(index)].record) return;
  const auto i = static_cast<std::size_t>(index);
  // Works as in hold(): "시작" starts a recording, "종료" stops it.
  lines_[i].recording = view_.lines[i].recordCaption == "시작";
  if (lines_[i].recording) controls_[i]->startRecording();
  else controls_[i]->stopRecording();
  ShowInternetLineStates();
}

std::string InternetPhonePanel::forward(std::array<ForwardingInput, kLines>& rows) {
  std::string refused;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!lines_[i].loggedIn) continue;
    ForwardingInput& row = rows[i];
    const std::string target = without(row.target, " -");
    const std::string kind = TrimBlanks(row.kind);
    // The rows are passed by reference, so the caller sees the start filled in here.
    if (row.start.empty()) row.start = currentHourText();
    bool accepted = true;
    if (kind == "해제") {
      accepted = controls_[i]->setForwarding("0", "", "", "", 0, 0);
    } else {
      const std::string code = forwardingKindCode(kind);
      // A row without a target or a known kind is passed over and does not count as a refusal.
      // Cancelling, handled above, needs no target.
      if (target.empty() || code.empty()) continue;
      accepted = controls_[i]->setForwarding("1", code, target, row.start, 0, 0);
    }
    if (!accepted) refused += " 회선" + nn(static_cast<int>(i));
  }
  // A refusal is named, never reported as done.
  if (!refused.empty()) return "착신전환 처리에 실패하였습니다 (" + refused + " )";
  return "착신전환 처리되었습니다";
}

void InternetPhonePanel::onEvent(int index, void (*apply)(InternetLineState&, std::string_view),
                                 const std::string& text) {
  // The state changes first, then the view, then the form is told, so a listener that reads the
  // view finds the new rows.
  apply(lines_[static_cast<std::size_t>(index)], text);
  ShowInternetLineStates();
  if (changed) changed();
}

}  // namespace callerid
