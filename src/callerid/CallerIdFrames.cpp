// The serial caller-ID frames: see CallerIdFrames.h.
#include "callerid/CallerIdFrames.h"

#include <algorithm>
#include <cstdio>

#include "base/textnumber.h"

namespace callerid {
namespace {

// The kind-5 unscrambling key; every port and frame uses it.
constexpr std::array<unsigned char, 5> kCallKeeperKey = {0x5A, 0xC3, 0x19, 0xA7, 0x3E};

std::string twoDigits(int n) { return IntToStrPad(n, 2, '0'); }

// Gives "2024.05.03 14:07". The zero padding matters because the registration cuts date and time
// out by character position.
std::string pcDateTime(clock_::TimePoint now) {
  const auto c = clock_::toCivil(now);
  return std::to_string(c.year) + "." + twoDigits(c.month) + "." + twoDigits(c.day) + " " + twoDigits(c.hour) + ":" +
         twoDigits(c.minute);
}

// Every parser's calls pass through here, so their numbers are cleaned in one place. The device
// serial stays empty, which makes registerCall draw a new serial and append a row.
FrameEvent callEvent(int port, int line, std::string number, std::string dateTime, std::string bufferFlag = {}) {
  FrameEvent e;
  e.type = FrameEvent::Type::Call;
  e.port = port;
  e.call.port = port;
  e.call.line = line;
  e.call.number = ReceivedNumber(number);
  e.call.dateTime = std::move(dateTime);
  e.call.bufferFlag = std::move(bufferFlag);
  return e;
}

FrameEvent aliveEvent(int port) {
  FrameEvent e;
  e.type = FrameEvent::Type::Alive;
  e.port = port;
  return e;
}

// Nothing is written to the port here; the bytes travel in the event for the receiver's caller to
// send.
FrameEvent sendEvent(int port, std::string_view bytes) {
  FrameEvent e;
  e.type = FrameEvent::Type::Send;
  e.port = port;
  e.bytes = std::string(bytes);
  return e;
}

// A line field: its number, or 0 when it holds anything but digits (blanks around it allowed).
int lineNumber(std::string_view field) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  // Six digits at most keep the cast to int from overflowing. " 12 " gives 12 and "1A" gives 0,
  // the index for which LineLabel uses the given label.
  if (field.empty() || field.size() > 6 || !IsAllDigits(field)) return 0;
  return static_cast<int>(StrToIntSafe(field));
}

int digitLine(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Blanks and control characters off both ends.
std::string_view trimControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Characters `from`..`from + count` of `s` as far as it reaches.
std::string_view field(std::string_view s, std::size_t from, std::size_t count) {
  // substr throws when its start lies past the end, so a short frame yields an empty field
  // instead.
  return from >= s.size() ? std::string_view{} : s.substr(from, count);
}

// The parsers index their per-port arrays with port - 1, so this must hold before they touch any
// state.
bool validPort(int port) { return port >= 1 && port <= 5; }

// "MMDDhhmm": eight digits naming a day of some year (29 February included) and a time of day.
bool validStamp(std::string_view stamp) {
  // Must come first: `two` reads fixed positions up to index 7 and subtracts '0' without checking.
  if (stamp.size() != 8 || !IsAllDigits(stamp)) return false;
  const auto two = [&](std::size_t at) { return (stamp[at] - '0') * 10 + (stamp[at + 1] - '0'); };
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int month = two(0), day = two(2);
  // The month is checked before kDays is indexed with it; "0229" passes in any year, "0431" does
  // not.
  return month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1] && two(4) <= 23 && two(6) <= 59;
}

}  // namespace

DeviceKind DeviceKindOf(std::string_view cidis) {
  // The setting must be exactly one character; empty or longer text means no device.
  if (cidis.size() != 1) return DeviceKind::None;
  switch (cidis[0]) {
    case '4': return DeviceKind::Bureumi;
    case '5': return DeviceKind::CallKeeper;
    case '7': return DeviceKind::CallstarBuffer;
    case '8': return DeviceKind::CallstarUsb;
    case '9': return DeviceKind::KeyPhone;
    default: return DeviceKind::None;
  }
}

PortSettings PortSettingsFor(DeviceKind kind) {
  if (kind == DeviceKind::CallKeeper) return PortSettings{1200, false, true, false};
  return PortSettings{};
}

std::string DeviceText(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Bureumi: return " 부르미 고객관리 CID 단말기가";
    case DeviceKind::CallKeeper: return " 콜키퍼 CID 단말기가";
    case DeviceKind::CallstarBuffer: return " 콜스타 버퍼기능 단말기가";
    case DeviceKind::CallstarUsb: return " 콜스타 USB전용 단말기가";
    case DeviceKind::KeyPhone: return " 디지탈키폰 LDK50/100 시스템이";
    case DeviceKind::None: break;
  }
  return {};
}

std::string AliveDeviceLine(DeviceKind kind, int port) {
  const std::string com = "시리얼포트 COM" + std::to_string(port);
  switch (kind) {
    case DeviceKind::Bureumi: return " 부르미 단말기가 " + com;
    case DeviceKind::CallKeeper: return " 콜키퍼(Call Keeper) 단말기가 " + com;
    case DeviceKind::CallstarBuffer: return " 콜스타 CID 단말기가 " + com;
    case DeviceKind::CallstarUsb: return " USB 전용 콜스타 CID 단말기가 " + com;
    // Key phones end up here too: their parser never reports an Alive event.
    default: return {};
  }
}

// Makes 22 bytes: start mark, blank, 'P', 18 blanks and end mark. The 'P' sits at the position
// where ParseCallstarUsbFrame recognises an alive answer.
std::string CallstarUsbCheck() { return std::string("\x02 P", 3) + std::string(18, ' ') + "\x03"; }

// XOR with the repeating key, so the same call also scrambles. The key position counts from the
// body's first byte, so the body must be passed from its beginning.
std::string UnscrambleCallKeeperBody(std::string_view body) {
  std::string out(body);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ kCallKeeperKey[i % kCallKeeperKey.size()]);
  return out;
}

std::string ExtractCallKeeperNumber(std::string_view scrambledBody) {
  const std::string body = UnscrambleCallKeeperBody(scrambledBody);
  const auto mark = body.find('\x02');
  // Past this check mark + 2 is at most the body's size, so the substr below cannot throw. The
  // unscrambled layout is 0x02, a count, then the number: a count of 0x0B takes "01012345678". A
  // missing mark or a count of 16 or more gives ten zeros.
  if (mark == std::string::npos || mark + 1 >= body.size()) return "0000000000";
  const auto count = static_cast<unsigned char>(body[mark + 1]);
  if (count >= 16) return "0000000000";
  return body.substr(mark + 2, count);  // never past the body's end
}

void FrameReceiver::Collector::add(char c) {
  // The limit is tested before storing, so noise without an end mark cannot make a buffer grow
  // without bound.
  if (bytes.size() >= kMaxCollected) reset();
  bytes.push_back(c);
}

// The largest fill over the collectors of all ports and lines, whichever device kind is in use.
std::size_t FrameReceiver::largestBuffer() const {
  std::size_t most = 0;
  for (const auto& lines : numbers_)
    for (const auto& c : lines) most = std::max(most, c.bytes.size());
  for (const auto& c : frames_) most = std::max(most, c.bytes.size());
  for (const auto& k : keeper_) most = std::max(most, k.body.size());
  return most;
}

std::vector<FrameEvent> FrameReceiver::feed(int port, std::string_view bytes, clock_::TimePoint now) {
  if (kind_ == DeviceKind::None || kind_ == DeviceKind::CallKeeper) {
    // Call Keeper data goes on unfiltered: a scrambled body may contain zero bytes, and its length
    // byte counts them.
    return kind_ == DeviceKind::None ? std::vector<FrameEvent>{} : ParseCallKeeperFrame(port, bytes, now);
  }
  // The boxes pad with NUL bytes, which the port would discard on the system these boxes were made for.
  std::string kept(bytes);
  std::erase(kept, '\0');
  switch (kind_) {
    case DeviceKind::Bureumi: return ParseBureumiFrame(port, kept, now);
    case DeviceKind::CallstarBuffer: return ParseCallstarBufferFrame(port, kept, now);
    case DeviceKind::CallstarUsb: return ParseCallstarUsbFrame(port, kept, now);
    case DeviceKind::KeyPhone: return ParseKeyPhoneFrame(port, kept, now);
    default: return {};
  }
}

std::vector<FrameEvent> FrameReceiver::ParseBureumiFrame(int port, std::string_view bytes, clock_::TimePoint now) {
  std::vector<FrameEvent> out;
  if (!validPort(port)) return out;
  if (bytes.size() >= 2 && bytes[1] == 'V') {
    out.push_back(aliveEvent(port));
    return out;
  }
  // One collector per port and line, so numbers arriving interleaved on several lines do not mix
  // and one may span several feeds.
  auto& lines = numbers_[static_cast<std::size_t>(port - 1)];
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    int line = 2, value = b - 0x40;
    if (b >= 0xD0) {
      line = 4, value = b - 0xC0;
    } else if (b >= 0x90) {
      line = 3, value = b - 0x80;
    } else if (b < 0x50) {
      line = 1, value = b;
    }
    Collector& number = lines[static_cast<std::size_t>(line - 1)];
    if (value == 0x10) {
      number.start();
    } else if (value == 0x1F) {
      // An end without a start reports no call, but what was collected is still cleared.
      if (number.open) out.push_back(callEvent(port, line, number.bytes, pcDateTime(now)));
      number.reset();
    } else {
      number.add(static_cast<char>(value));
    }
  }
  return out;
}

// A state machine kept per port, so a frame may be split over feeds: state 1 waits for 0x80, 2
// expects 0x81, 3 takes the length, 4 collects that many body bytes.
std::vector<FrameEvent> FrameReceiver::ParseCallKeeperFrame(int port, std::string_view bytes, clock_::TimePoint now) {
  std::vector<FrameEvent> out;
  if (!validPort(port)) return out;
  KeeperState& k = keeper_[static_cast<std::size_t>(port - 1)];
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    switch (k.state) {
      case 1:
        if (b == 0x80) k.state = 2;
        break;
      case 2: k.state = b == 0x81 ? 3 : 1; break;
      case 3:
        // Refusing 0 and anything above 0x43 bounds the body to 1-67 bytes; another value sends
        // the search back to the start mark.
        if (b >= 1 && b <= 0x43) {
          k.length = b;
          k.body.clear();
          k.state = 4;
        } else {
          k.state = 1;
        }
        break;
      default:
        k.body.push_back(ch);
        if (static_cast<int>(k.body.size()) < k.length) break;
        // `b` is the body's last byte as received, still scrambled. It counts as the answer to a
        // check only while one is pending, and clearing the flag lets later frames be judged by
        // length alone.
        if (b == 0x20 && checkPending_) {
          out.push_back(aliveEvent(port));
          checkPending_ = false;
        } else if (k.length != 1) {
          out.push_back(callEvent(port, 1, ExtractCallKeeperNumber(k.body), pcDateTime(now)));
        }
        k.body.clear();
        k.state = 1;
        break;
    }
  }
  return out;
}

std::vector<FrameEvent> FrameReceiver::ParseCallstarBufferFrame(int port, std::string_view bytes,
                                                                clock_::TimePoint now) {
  std::vector<FrameEvent> out;
  if (!validPort(port)) return out;
  Collector& frame = frames_[static_cast<std::size_t>(port - 1)];
  for (const char b : bytes) {
    if (b == 'S') {
      frame.start();
      continue;
    }
    if (b != 'E') {
      frame.add(b);
      continue;
    }
    // Each 'E' is answered before the frame is judged, so the reply event precedes the alive or
    // call event, and rejected frames get one too.
    out.push_back(sendEvent(port, kCallstarFrameReply));
    // An end with no frame open is a stray byte: skipped, so that a whole frame after it still counts.
    if (!frame.open) continue;
    if (!frame.bytes.empty() && frame.bytes[0] == 'B') {
      out.push_back(aliveEvent(port));
    } else if (const std::string f = ReceivedNumber(frame.bytes);  // a noise byte would shift the fields
               f.size() >= 11 && (f[0] == 'M' || f[0] == 'I')) {
      // Layout: kind at 0, line at 1, "MMDDhhmm" at 2-9, number from 10. The minimum of 11
      // characters guarantees at least one character of number.
      const int line = digitLine(f[1]);
      if (line >= 1 && line <= 4) {
        const auto today = clock_::toCivil(now);
        std::string stamp = f.substr(2, 8);
        int year = today.year;
        // pcTime_ replaces the stamp of 'I' frames only; an 'M' frame keeps its valid stamp, since
        // its call came in earlier.
        if (!validStamp(stamp) || (f[0] == 'I' && pcTime_)) {
          // A stamp that is no time of a year (a garbled box clock) must not keep the call out of the log:
          // it arrived now.
          stamp = twoDigits(today.month) + twoDigits(today.day) + twoDigits(today.hour) + twoDigits(today.minute);
        } else if (f[0] == 'M' && stamp.substr(0, 4) > twoDigits(today.month) + twoDigits(today.day)) {
          --year;
        }
        const std::string dateTime = std::to_string(year) + "." + stamp.substr(0, 2) + "." + stamp.substr(2, 2) + " " +
                                     stamp.substr(4, 2) + ":" + stamp.substr(6, 2);
        out.push_back(callEvent(port, line, f.substr(10, 15), dateTime, f[0] == 'M' ? "B" : ""));
      }
    }
    frame.reset();
  }
  return out;
}

std::vector<FrameEvent> FrameReceiver::ParseCallstarUsbFrame(int port, std::string_view bytes, clock_::TimePoint now) {
  std::vector<FrameEvent> out;
  if (!validPort(port)) return out;
  Collector& frame = frames_[static_cast<std::size_t>(port - 1)];
  for (const char b : bytes) {
    if (b == '\x02') {
      frame.start();
    } else if (b != '\x03') {
      frame.add(b);
    } else if (frame.open) {
      const std::string& f = frame.bytes;
      if (f.size() >= 2 && f[1] == 'P') {
        out.push_back(aliveEvent(port));
      } else if (f.size() >= 3 && f[1] == 'I') {
        const int line = digitLine(f[0]);
        // A line other than 1-4, including a non-digit read as 0, drops the call.
        if (line >= 1 && line <= 4) out.push_back(callEvent(port, line, f.substr(2, 18), pcDateTime(now)));
      }
      frame.reset();
    }
  }
  return out;
}

std::vector<FrameEvent> FrameReceiver::ParseKeyPhoneFrame(int port, std::string_view bytes, clock_::TimePoint now) {
  std::vector<FrameEvent> out;
  if (!validPort(port)) return out;
  Collector& frame = frames_[static_cast<std::size_t>(port - 1)];
  for (const char b : bytes) {
    if (b == '\x07') {
      frame.start();
    } else if (b == '\r') {
      // Carriage returns are skipped so that "\r\n" ends a record just as a lone line feed does.
      continue;
    } else if (b != '\n') {
      frame.add(b);
    } else if (frame.open) {
      const std::string_view f = trimControls(frame.bytes);
      const bool dashed = f.starts_with("--");
      const std::size_t numberAt = dashed ? 8 : 6;
      // Requires at least one character of number. In the undashed form "012   01012345678" the
      // line is 12 and the number starts at position 6.
      if (f.size() > numberAt) {
        const int line = lineNumber(dashed ? field(f, 12, 3) : field(f, 0, 3));
        out.push_back(callEvent(port, line, std::string(f.substr(numberAt, 11)), pcDateTime(now)));
      }
      frame.reset();
    }
  }
  return out;
}

}  // namespace callerid
