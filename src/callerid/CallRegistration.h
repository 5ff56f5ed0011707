// The registration of an incoming call or text message in the recent-call log QMCIDT.DBF: the call
// serial, the line label, the filters of short and hidden numbers, the lookup, the appended row, and the
// display text and notifier message the call-log window shows and sends for it.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/sms.h"
#include "callerid/CallerLookup.h"
#include "callerid/CallerOptions.h"

namespace callerid {

// What a device or carrier control hands over for one call.
struct IncomingCall {
  int port = 0;              // 0 carrier controls, 1-5 serial ports
  int line = 0;              // line index; 0: `lineLabel` is the label
  std::string deviceSerial;  // given only by a carrier that numbers its calls
  std::string bufferFlag;    // "B" for a call not taken live, else empty
  std::string number;        // as received
  std::string dateTime;      // "YYYY.MM.DD HH:MM"
  std::string lineLabel;
};

// One row of the call log as the grid shows it.
struct CallLogRow {
  std::string date, time, tele, seri, name, addr, mode, line, data, memo, buff, stat, snum;
  std::uint32_t position = 0;  // record number in QMCIDT.DBF; 0 when the row could not be written
  std::string dateTime() const { return date + " " + time; }
};

struct CallRegistration {
  // NotStored: the row could not be appended (`error` says why); the call is shown and reported, never
  // counted as logged.
  enum class Outcome { Dropped, BufferUpdated, Logged, NotStored };
  Outcome outcome = Outcome::Dropped;
  CallLogRow row;
  std::string error;  // the engine's message when the lookup or the append failed; the call is still shown
  std::uint32_t recordCount = 0;
};

// "c" + "YYMMDD-HHMMSSZZZ-" of `now` + a random number 0..99998 in five digits.
std::string NewCallSerial(clock_::TimePoint now, std::mt19937& random);

// The label of line `index` on `port`: 21 and above "회선" + port + "x" + two characters of the index,
// 6-20 the CIDxNN setting, 1-5 the CIDN<port><index> setting, otherwise `given`.
std::string LineLabel(const CallerOptions& options, int port, int index, std::string_view given);

// Appends `row` to the call log in the CIDDATE order, the texts cut to their fields, and commits it; the
// row's position becomes its record number. Engine errors are thrown, the data set left in its edit.
void AppendCallLogRow(xb::Table& log, CallLogRow& row);

// Registers calls in one call log with one set of lookup tables and options.
class CallRegistrar {
public:
  CallRegistrar(xb::Table& callLog, LookupTables lookup, LookupSettings settings, const CallerOptions& options);

  CallRegistration registerCall(const IncomingCall& call);
  CallRegistration registerSms(std::string_view lineLabel, std::string_view dateTime, std::string_view serial,
                               std::string_view message, std::string_view sender);

private:
  TCallerData lookup(std::string_view number, std::string& error);
  void append(CallRegistration& r);

  xb::Table& log_;
  LookupTables lookup_;
  LookupSettings settings_;
  const CallerOptions& options_;
  std::mt19937 random_;
};

// The text with each lone line feed turned into carriage return and line feed, as the memos store it.
std::string CrLfLineBreaks(std::string_view text);

// The received number without the bytes that cannot be part of one, which a noisy line or a box adds
// (a stray byte above 0x7F after the digits, a control byte): printable ASCII is kept, blanks included. A
// carrier's restriction text (beginning with "발신자") keeps its well-formed UTF-8 characters too.
std::string ReceivedNumber(std::string_view received);

// Whether the received number counts as hidden: empty, "?", or beginning with "발신자".
bool IsRestrictedNumber(std::string_view received);

// The call's text in the call memo: the number (or the restriction, or the text message), the time, two
// line breaks and the description, or the unregistered-caller sentence when there is none.
std::string CallDisplayText(std::string_view state, std::string_view received, std::string_view dateTime,
                            std::string_view description);

// The notifier message of a live call to the MYCALL number, sent at once.
TxSMS NotifierSms(const CallerOptions& options, std::string_view name, std::string_view description,
                  std::string_view displayedTele);

}  // namespace callerid
