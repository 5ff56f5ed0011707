// The registration of calls and messages in the recent-call log: see CallRegistration.h.
#include "callerid/CallRegistration.h"

#include <exception>

#include "base/textnumber.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace callerid {

// Registers calls and text messages as rows of the recent-call log. Both register methods fill the
// row inside a CallRegistration, with the lookup's record supplying the customer columns, and pass
// it to append, which writes it through AppendCallLogRow and turns an engine exception into an
// outcome and error text. A call whose device serial is already in the log only gets its buffer
// flag rewritten. The table's index order is shared state: the serial search selects CIDSNUM, and
// each append selects CIDDATE itself. The remaining functions clean received numbers and word the
// texts shown or sent.
std::string CrLfLineBreaks(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The look-behind reads the input, not `out`: "a\nb" becomes "a\r\nb", an existing "\r\n"
    // passes unchanged, and both feeds of "\n\n" get their return.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

namespace {

// Characters 1-10 of "YYYY.MM.DD HH:MM" are the date, 12-16 the time.
void setDateTime(CallLogRow& row, std::string_view dateTime) {
  row.date = std::string(dateTime.substr(0, 10));
  // A date without a time gives an empty time; the length test keeps substr from throwing on a
  // shorter text.
  row.time = dateTime.size() > 11 ? std::string(dateTime.substr(11, 5)) : std::string();
}

// The lookup's record in the row; the address is "address 1 address 2", each trimmed.
void setCaller(CallLogRow& row, const TCallerData& d) {
  row.seri = TrimBlanks(d.recordNo);
  row.name = TrimBlanks(d.name);
  // The outer trim takes off the joining blank when address 2 is empty.
  row.addr = TrimBlanks(TrimBlanks(d.address1) + " " + TrimBlanks(d.address2));
  row.mode = d.kind;
}

}  // namespace

std::string NewCallSerial(clock_::TimePoint now, std::mt19937& random) {
  const clock_::Civil c = clock_::toCivil(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::uniform_int_distribution<int> draw(0, 99998);
  // 3 May 2024, 14:07:09.045 with a draw of 123 gives "c240503-140709045-00123", 23 characters.
  return "c" + IntToStrPad(c.year % 100, 2, '0') + IntToStrPad(c.month, 2, '0') + IntToStrPad(c.day, 2, '0') + "-" +
         IntToStrPad(c.hour, 2, '0') + IntToStrPad(c.minute, 2, '0') + IntToStrPad(c.second, 2, '0') +
         IntToStrPad(ms, 3, '0') + "-" + IntToStrPad(draw(random), 5, '0');
}

std::string LineLabel(const CallerOptions& options, int port, int index, std::string_view given) {
  // Ranges are tested from the top down, so each needs only its lower bound. Port 2 with index 123
  // gives "회선2x12", index 7 reads CIDx07, and index 3 on port 0 falls through to `given`.
  if (index >= 21) return "회선" + std::to_string(port) + "x" + std::to_string(index).substr(0, 2);
  if (index >= 6) return options.text("CIDx" + IntToStrPad(index, 2, '0'));
  if (index >= 1 && port >= 1 && port <= 5) return options.text("CIDN" + std::to_string(port) + std::to_string(index));
  return std::string(given);
}

// The table and the options are held by reference and must outlive the registrar.
CallRegistrar::CallRegistrar(xb::Table& callLog, LookupTables lookup, LookupSettings settings,
                             const CallerOptions& options)
    : log_(callLog), lookup_(lookup), settings_(settings), options_(options),
      random_(std::random_device{}()) {}

TCallerData CallRegistrar::lookup(std::string_view number, std::string& error) {
  try {
    return LookupCaller(lookup_, number, settings_);
  } catch (const std::exception& e) {
    // The call is logged as unregistered rather than lost; the operator sees why it was not looked up.
    error = e.what();
    return {};
  }
}

CallRegistration CallRegistrar::registerCall(const IncomingCall& call) {
  // The outcome starts as Dropped, so the filters below can simply return `r` to report a call
  // that is not logged.
  CallRegistration r;
  // A number the log cannot hold would lose the call: what cannot be part of a number goes first.
  const std::string n = TrimBlanks(ReceivedNumber(call.number));
  std::string serial;
  if (!call.deviceSerial.empty()) {
    serial = call.deviceSerial;
    try {
      log_.setIndexOrder("CIDSNUM");
      // Comparing the trimmed field makes only an exact serial count as the same call, whatever
      // position the search stops at.
      if (log_.seek(serial) && TrimBlanks(log_.getString("CIDSNUM")) == serial) {
        log_.edit();
        log_.setString("CIDBUFF", call.bufferFlag);
        log_.post();
        log_.commit();
        r.outcome = CallRegistration::Outcome::BufferUpdated;
        r.row.position = log_.recNo();
        r.row.buff = call.bufferFlag;
        r.row.snum = serial;
        log_.setIndexOrder("CIDDATE");
        return r;
      }
      log_.setIndexOrder("CIDDATE");
    } catch (const std::exception& e) {
      // A failed edit is cancelled so that the table does not stay in edit state for the next
      // call.
      if (log_.state() != xb::Table::State::Browse) log_.cancel();
      r.outcome = CallRegistration::Outcome::BufferUpdated;
      r.error = e.what();
      return r;
    }
  } else {
    serial = NewCallSerial(clock_::now(), random_);
  }

  TCallerData found;
  const std::string label = LineLabel(options_, call.port, call.line, call.lineLabel);
  if (n.empty() || n == "?") {
    // Empty and "?" are never looked up; with NOBAL on they are dropped, otherwise logged with
    // blank customer columns.
    if (options_.on("NOBAL")) return r;
  } else if (n.size() > 7) {
    // Only numbers longer than 7 characters are looked up. "114" skips the lookup but is logged,
    // while "15" is dropped when NOLEN is on.
    found = lookup(n, r.error);
  } else {
    if (n.size() < 3 && options_.on("NOLEN")) return r;
    if (options_.on("SPMON")) found.description = "스팸";
  }

  CallLogRow& row = r.row;
  // A stray byte in a device's time would make the row unstorable, as it would the number.
  setDateTime(row, ReceivedNumber(call.dateTime));
  // CIDTELE gets the display form and CIDDATA the cleaned number itself. Only an empty number gets
  // the restriction text; "?" goes through the formatter.
  row.tele = n.empty() ? "발신자표시제한" : FormatPhoneNo(n);
  setCaller(row, found);
  row.line = label;
  row.data = n;
  row.memo = found.description;
  row.buff = call.bufferFlag;
  row.stat = "T";
  row.snum = serial;
  append(r);
  return r;
}

CallRegistration CallRegistrar::registerSms(std::string_view lineLabel, std::string_view dateTime,
                                            std::string_view serial, std::string_view message,
                                            std::string_view sender) {
  CallRegistration r;
  // Senders are looked up whatever their length; the NOBAL, NOLEN and SPMON settings play no part
  // for messages.
  const TCallerData found = lookup(sender, r.error);
  CallLogRow& row = r.row;
  setDateTime(row, dateTime);
  row.tele = FormatPhoneNo(sender);
  setCaller(row, found);
  row.line = std::string(lineLabel);
  row.data = std::string(sender);
  row.memo = " 고 객 명: " + found.name + "\r\n\r\n" + CrLfLineBreaks(message);
  row.stat = "S";
  row.snum = std::string(serial);
  append(r);
  return r;
}

void AppendCallLogRow(xb::Table& log, CallLogRow& row) {
  log.setIndexOrder("CIDDATE");
  log.append();
  log.setString("CIDDATE", row.date);
  log.setString("CIDTIME", row.time);
  log.setString("CIDTELE", row.tele);
  log.setString("CIDSERI", row.seri);
  // Name, address and line label are cut only on their way into the table; `row` keeps the full
  // texts for the caller.
  log.setString("CIDNAME", CutText(row.name, log.field("CIDNAME").width));
  log.setString("CIDADDR", CutText(row.addr, log.field("CIDADDR").width));
  log.setString("CIDMODE", row.mode);
  log.setString("CIDLINE", CutText(row.line, log.field("CIDLINE").width));
  log.setString("CIDDATA", row.data);
  log.setMemo("CIDMEMO", row.memo);
  log.setString("CIDBUFF", row.buff);
  log.setString("CIDSTAT", row.stat);
  log.setString("CIDSNUM", row.snum);
  log.post();
  log.commit();
  row.position = log.recNo();
}

void CallRegistrar::append(CallRegistration& r) {
  CallLogRow& row = r.row;
  try {
    AppendCallLogRow(log_, row);
    r.recordCount = log_.recordCount();
    r.outcome = CallRegistration::Outcome::Logged;
  } catch (const std::exception& e) {
    if (log_.state() != xb::Table::State::Browse) log_.cancel();
    r.outcome = CallRegistration::Outcome::NotStored;
    // The filled row still goes back for display, and position 0 marks it as having no record.
    row.position = 0;
    const std::string cause = "수신 기록을 저장하지 못했습니다 (" + row.tele + "  " + row.dateTime() + "): " + e.what();
    // An earlier lookup error stays in front, so both causes are reported.
    r.error = r.error.empty() ? cause : r.error + "\r" + cause;
  }
}

std::string ReceivedNumber(std::string_view received) {
  const bool restriction = received.starts_with("발신자");
  std::string kept;
  kept.reserve(received.size());
  for (std::size_t i = 0; i < received.size();) {
    const auto b = static_cast<unsigned char>(received[i]);
    if (b >= 0x20 && b < 0x7F) {
      kept.push_back(received[i++]);
      continue;
    }
    // The length of a well-formed UTF-8 character starting here (no overlong forms, no surrogates), 0 for none.
    std::size_t length = 0;
    // Lead bytes below 0xC2 could only start overlong forms, and those above 0xF4 lie beyond
    // Unicode's range.
    if (restriction && b >= 0xC2 && b <= 0xF4) {
      length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (i + length > received.size()) length = 0;
      for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(received[i + k]) & 0xC0) != 0x80) length = 0;
      if (length != 0) {
        const auto second = static_cast<unsigned char>(received[i + 1]);
        // The second byte settles the rest: after 0xE0 and 0xF0 low values are overlong, after
        // 0xED high values are surrogates, after 0xF4 they pass U+10FFFF.
        if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) || (b == 0xF0 && second < 0x90) ||
            (b == 0xF4 && second > 0x8F))
          length = 0;
      }
    }
    // Just one byte is skipped, so scanning resumes at the very next one and a valid character
    // after a broken one survives.
    if (length == 0) {
      ++i;  // not part of a number: dropped
      continue;
    }
    kept.append(received.substr(i, length));
    i += length;
  }
  return kept;
}

bool IsRestrictedNumber(std::string_view received) {
  if (received.empty() || received == "?") return true;
  return received.starts_with("발신자");
}

std::string CallDisplayText(std::string_view state, std::string_view received, std::string_view dateTime,
                            std::string_view description) {
  std::string d;
  if (state == "S")
    d = " 문자수신 : " + FormatPhoneNo(received);
  else if (IsRestrictedNumber(received))
    d = " 발신자표시제한 : ---------";
  else
    d = " 수신번호 : " + FormatPhoneNo(received);
  // Shows characters 12-16, the "HH:MM"; a shorter date-time leaves the parentheses empty.
  d += "  ( " + std::string(dateTime.size() > 11 ? dateTime.substr(11, 5) : std::string_view()) + " )";
  d += "\r\n\r\n";
  d += description;
  if (description.empty())
    d += state == "S" ? " 등록 안된 곳에서 문자가 왔습니다." : " 등록 안된 곳에서 전화가 걸려왔습니다.";
  return d;
}

TxSMS NotifierSms(const CallerOptions& options, std::string_view name, std::string_view description,
                  std::string_view displayedTele) {
  TxSMS sms;
  sms.mode = "P";
  sms.recipient1.name = "알림이";
  sms.recipient1.phone = options.text("MYCALL");
  // An empty description is what marks the caller as unregistered here; otherwise the text is the
  // name, not the description.
  sms.recipient1.text =
      description.empty() ? std::string("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]") : std::string(name);
  sms.recipient1.sender = std::string(displayedTele);
  sms.autoSend = true;
  return sms;
}

}  // namespace callerid
