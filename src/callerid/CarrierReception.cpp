// Reception through the carriers' services: see CarrierReception.h.
#include "callerid/CarrierReception.h"

#include <algorithm>

#include "base/textnumber.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "callerid/CarrierEvents.h"
#include "xbase/Table.h"

namespace callerid {
namespace {

// Turns what the KT and LG U+ controls report into calls and messages for the sinks, and copies
// KT's missed-call and stored-message lists into the call log. The constructor creates the
// controls and connects their events, so events can reach the sinks once start() has logged in. An
// LG U+ ring passes through ReadRingEvent and is labelled with the id that LoginLguAccounts kept
// for its account. Dialling relies on the per-line log-in flags set there. List items go through
// appendListed, which uses the serial to skip those already logged.
constexpr const char* kKtCaptionPrefix = " CID 수신내역 : ☏ KT OPEN API: ";

// Compares byte by byte, so `drop` has to hold plain ASCII characters; a multi-byte character in
// it would tear other Korean text apart.
std::string without(std::string_view text, std::string_view drop) {
  std::string out;
  for (char c : text)
    if (drop.find(c) == std::string_view::npos) out += c;
  return out;
}

// One row read off a KT list, appended unless its serial is logged already.
struct ListedCall {
  std::string dateTime, serial, caller, callee;
};

// Returns false when the serial is already logged, which the callers use for counting and not as
// an error. `memo` receives the customer found, so the text can depend on the lookup; without a
// finder an empty customer is used.
bool appendListed(xb::Table& log, const CallerFinder& find, const ListedCall& item, const std::string& state,
                  const std::function<std::string(const TCallerData&)>& memo) {
  if (CallSerialLogged(log, item.serial)) return false;
  const std::string number = TrimBlanks(item.caller);
  const TCallerData found = find ? find(number) : TCallerData{};
  CallLogRow row;
  row.date = item.dateTime.substr(0, 10);
  // From "2024.05.17 14:03" the date is characters 0-9 and the time the five from 11. The length
  // test matters because substr throws when it starts past the end, as it would on an empty `now`.
  row.time = item.dateTime.size() > 11 ? item.dateTime.substr(11, 5) : std::string();
  row.tele = FormatPhoneNo(item.caller);
  row.seri = TrimBlanks(found.recordNo);
  row.name = TrimBlanks(found.name);
  row.addr = TrimBlanks(TrimBlanks(found.address1) + " " + TrimBlanks(found.address2));
  row.mode = found.kind;
  row.line = item.callee;
  row.data = item.caller;
  row.memo = memo(found);
  // The same flag KtEventCall gives a call that was not taken; CallLogModel paints the date cell
  // of such rows yellow.
  row.buff = "B";
  row.stat = state;
  row.snum = item.serial;
  try {
    AppendCallLogRow(log, row);
  } catch (...) {
    // A failed append can leave the table in the middle of an edit. Cancelling returns it to
    // browsing before the error goes on to the caller.
    if (log.state() != xb::Table::State::Browse) log.cancel();
    throw;
  }
  return true;
}

}  // namespace

std::string KtCaptionStatus(int code) {
  switch (code) {
    case 200: return "서버요청성공";
    case 301: return "다른위치사용";
    case 401: return "미등록아이디";
    case 402: return "비번오류5회";
    case 403: return "임시비번로그인";
    case 404: return "임시비번설정";
    case 405: return "비밀번호오류";
    case 407: return "접속IP오류";
    case 408: return "미등록PC";
    case 500: return "기타http실패";
    case 502: return "협정만료일";
    case 503: return "인증키유효기간";
    case 504: return "인증키비활성";
    case 505: return "인증키타입";
    default: return "기타요청실패";
  }
}

std::string KtReceptionCaption(std::string_view status) { return kKtCaptionPrefix + std::string(status); }

std::string KtItemDateTime(std::string_view text, std::string_view now) {
  // Characters 1-4, 6-7, 9-10 and 12-16 of "YYYY-MM-DD HH:MM:SS".
  if (text.size() < 16) return std::string(now);
  // "2024-05-17 14:03:22" becomes "2024.05.17 14:03". The last piece ends at character 16, hence
  // the length test above; the separators themselves are not checked.
  return std::string(text.substr(0, 4)) + "." + std::string(text.substr(5, 2)) + "." +
         std::string(text.substr(8, 2)) + " " + std::string(text.substr(11, 5));
}

IncomingCall KtEventCall(const platform::KtCallEvent& event, std::string_view now) {
  IncomingCall call;
  call.deviceSerial = "q" + event.callSequence;
  call.bufferFlag = event.result == "200" || event.result == "201" ? "" : "B";
  call.number = event.caller;
  call.dateTime = std::string(now);
  call.lineLabel = event.callee;
  return call;
}

// `isDial` starts as 'X', so a text without an ISDIAL pair does not count as incoming. "ISDIAL:"
// is 7 characters long and "CALLERID:" 9, so "ISDIAL:0" gives '0' from index 7 and
// "CALLERID:0212345678" gives the number from index 9. If a key occurs twice, the later value
// wins.
RingEvent ReadRingEvent(std::string_view text) {
  RingEvent ring;
  char isDial = 'X';
  for (const std::string& part : SplitCarrierEvent(text)) {
    // Positions as the service writes its pairs: the value right after "ISDIAL:" / "CALLERID:".
    if (part.find("ISDIAL:") != std::string::npos && part.size() >= 8) isDial = part[7];
    if (part.find("CALLERID:") != std::string::npos) ring.number = part.size() > 9 ? part.substr(9) : std::string();
  }
  ring.incoming = isDial == '0';
  return ring;
}

std::optional<int> DialAccount(int lgLine) {
  if (lgLine < 0 || lgLine > 8) return std::nullopt;
  return lgLine + 1;
}

// "02-123 4567" is dialled as "021234567".
std::string DialNumber(std::string_view tele) { return without(tele, " -"); }

CarrierReception::CarrierReception(CarrierSinks sinks) : sinks_(std::move(sinks)) {
  kt_ = platform::createKtCallerIdControl();
  platform::KtCallerIdControl::Events ktEvents;
  ktEvents.call = [this](const platform::KtCallEvent& e) { KTPCBizX1EventCID(e); };
  ktEvents.message = [this](const platform::KtMessageEvent& e) { KTPCBizX1EventSMS(e); };
  kt_->setEvents(std::move(ktEvents));
  for (int account = 1; account <= 9; ++account) {
    Line& line = lines_[static_cast<std::size_t>(account - 1)];
    line.control = platform::createLguLineControl(account);
    platform::LguLineControl::Events events;
    // The account number is captured by value because the loop variable is gone when a ring
    // arrives. `this` stays valid as long as the controls do, since the reception owns them and
    // can be neither copied nor moved.
    events.ring = [this, account](const std::string& text) { LGUBaseOpenApi01SendRingEvent(account, text); };
    line.control->setEvents(std::move(events));
  }
}

CarrierReception::~CarrierReception() = default;

// `account` must be 1 to 9; the index is not checked here, so callers test the range first.
platform::LguLineControl& CarrierReception::lgu(int account) {
  return *lines_[static_cast<std::size_t>(account - 1)].control;
}

std::string CarrierReception::now() const { return sinks_.now ? sinks_.now() : std::string(); }

CarrierReception::StartResult CarrierReception::start(const CallerOptions& options,
                                                      const std::function<void()>& letThrough) {
  StartResult result;
  if (options.kt.inUse) {
    if (ktLoggedIn_) {
      for (int i = 0; i < 1000 && letThrough; ++i) letThrough();
      kt_->logOut();
    }
    const int code = kt_->logIn(1, kKtApplicationKey, options.kt.id, options.kt.password);
    // The caption is set for a failed log-in too, so the user sees the reason. Without an
    // available service the code is ignored and the control's own text is shown; just code 200
    // counts as logged in.
    result.caption = KtReceptionCaption(kt_->available() ? KtCaptionStatus(code) : kt_->unavailableText());
    ktLoggedIn_ = kt_->available() && code == 200;
  }
  if (options.lgOn) {
    // Must come before the new log-in: LoginLguAccounts clears the per-line flags, and
    // LogoutLguAccounts skips lines whose flag is clear, so the old sessions would stay open.
    if (lguLoggedIn_) LogoutLguAccounts();
    result.memoLines = LoginLguAccounts(options);
  }
  return result;
}

std::vector<std::string> CarrierReception::LoginLguAccounts(const CallerOptions& options) {
  std::vector<std::string> memo;
  // Where the service cannot exist one line says so, however many accounts are set up.
  if (!lines_[0].control->available()) memo.push_back(lines_[0].control->unavailableText());
  for (int account = 1; account <= 9; ++account) {
    Line& line = lines_[static_cast<std::size_t>(account - 1)];
    const CarrierAccount& stored = options.lgLines[static_cast<std::size_t>(account - 1)];
    line.loggedIn = false;
    // Kept as stored, dashes included, and before the checks below, because the ring handler shows
    // it as the line label. The log-in gets the id without blanks and dashes.
    line.id = stored.id;
    if (!stored.inUse || !line.control->available()) continue;
    // A result of 0 means the log-in failed. The password loses its blanks but keeps its dashes,
    // unlike the id.
    if (line.control->logIn(without(stored.id, " -"), without(stored.password, " "), 0) == 0) continue;
    line.loggedIn = true;
    lguLoggedIn_ = true;
    memo.push_back("LG U+ 로그인 성공함 전화번호(" + stored.id + ")");
  }
  return memo;
}

void CarrierReception::LogoutLguAccounts() {
  for (Line& line : lines_) {
    if (!line.loggedIn) continue;
    line.control->logOut();
    line.loggedIn = false;
  }
  lguLoggedIn_ = false;
}

void CarrierReception::KTPCBizX1EventCID(const platform::KtCallEvent& event) {
  if (sinks_.call) sinks_.call(KtEventCall(event, now()));
}

void CarrierReception::KTPCBizX1EventSMS(const platform::KtMessageEvent& event) {
  if (sinks_.sms) sinks_.sms(event.callee, now(), "q" + event.messageSequence, event.message, event.caller);
}

void CarrierReception::LGUBaseOpenApi01SendRingEvent(int account, const std::string& text) {
  // The handler is public and the account becomes an array index, so numbers outside 1 to 9 are
  // dropped first.
  if (account < 1 || account > 9) return;
  const RingEvent ring = ReadRingEvent(text);
  if (!ring.incoming || !sinks_.call) return;
  IncomingCall call;
  call.number = ring.number;
  call.dateTime = now();
  call.lineLabel = lines_[static_cast<std::size_t>(account - 1)].id;
  sinks_.call(call);
}

int CarrierReception::FetchKtMissedCalls(xb::Table& log, const CallerFinder& find) {
  const std::vector<platform::KtMissedCall> items = kt_->missedCalls(1, 0, kt_->missedCallCount(1));
  int added = 0;
  // The list is walked from its end, so the rows enter the log in the reverse of the order KT
  // returned.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const ListedCall call{KtItemDateTime(it->dateTime, now()), "q" + it->sequence, it->caller, it->callee};
    if (appendListed(log, find, call, "T", [](const TCallerData& d) { return d.description; })) ++added;
    // Cleared after the append, and also when the serial was already logged. If the append throws,
    // this item and those not yet read stay on the control for a later fetch.
    kt_->clearMissedCall(it->sequence);
  }
  return added;
}

int CarrierReception::FetchKtStoredMessages(xb::Table& log, const CallerFinder& find) {
  const std::vector<platform::KtStoredMessage> items = kt_->storedMessages(1, 0, kt_->storedMessageCount(1));
  int added = 0;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const ListedCall call{KtItemDateTime(it->dateTime, now()), "q" + it->sequence, it->caller, it->callee};
    const std::string message = it->message;
    // Holds `message` by reference, which works because appendListed calls it before returning;
    // storing it longer would leave it dangling.
    auto memo = [&message](const TCallerData& d) {
      return " 고 객 명: " + d.name + "\r\n\r\n" + CrLfLineBreaks(message);
    };
    // State "S" marks a stored message, and CallLogModel::setRows derives the lime line cell from
    // it. Missed calls get "T".
    if (appendListed(log, find, call, "S", memo)) ++added;
    kt_->clearStoredMessage(it->sequence);
  }
  return added;
}

bool CarrierReception::dial(int lgLine, std::string_view tele) {
  // LINE setting 0 dials on account 1 and 8 on account 9. The range has to be settled before
  // lguLoggedIn, which indexes its array without a check.
  const std::optional<int> account = DialAccount(lgLine);
  // An account that is not in use or did not log in would take the dial and do nothing.
  if (!account || !lguLoggedIn(*account)) return false;
  lgu(*account).dial(DialNumber(tele), "", 0);
  return true;
}

bool CallSerialLogged(xb::Table& log, std::string_view serial) {
  log.setIndexOrder("CIDSNUM");
  // The comparison after the seek demands the whole serial, so landing on "q123" while looking for
  // "q12" does not count as found. The search moves the table's current row, and the order is put
  // back to CIDDATE whether or not the serial was found.
  const bool found = log.seek(serial) && TrimBlanks(log.getString("CIDSNUM")) == serial;
  log.setIndexOrder("CIDDATE");
  return found;
}

}  // namespace callerid
