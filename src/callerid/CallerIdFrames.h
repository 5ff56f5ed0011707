// The frames of the serial caller-ID boxes and the key-phone system: bytes of one read in, calls, alive
// answers and commands to send out. Pure: the port layer around it opens, reads and writes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "callerid/CallRegistration.h"

namespace callerid {

// The device kinds with a parser (option CIDIS); any other kind reads and discards.
enum class DeviceKind { None, Bureumi = '4', CallKeeper = '5', CallstarBuffer = '7', CallstarUsb = '8', KeyPhone = '9' };
DeviceKind DeviceKindOf(std::string_view cidis);

struct PortSettings {
  int baud = 19200;
  bool dtr = true;
  bool rts = false;
  bool dropNul = true;
};
PortSettings PortSettingsFor(DeviceKind kind);

// The device text of the status lines (" 콜스타 버퍼기능 단말기가"; empty for other kinds).
std::string DeviceText(DeviceKind kind);
// The device line of the alive message (" 콜스타 CID 단말기가 시리얼포트 COM1"; empty without one).
std::string AliveDeviceLine(DeviceKind kind, int port);

// Longest collected number or frame; a longer run of bytes without an end is noise and is thrown away.
constexpr std::size_t kMaxCollected = 256;

// What one read gives, in the order it happened.
struct FrameEvent {
  enum class Type { Call, Alive, Send };
  Type type = Type::Call;
  int port = 0;
  IncomingCall call;  // Call
  std::string bytes;  // Send: to every used open port
};

// The command texts.
inline constexpr std::string_view kBureumiCheck = "?";
inline constexpr std::string_view kCallstarCheck = "SME";
inline constexpr std::string_view kCallstarFrameReply = "SIE";
std::string CallstarUsbCheck();  // STX, blank, "P", 18 blanks, ETX

// Kind 5 bodies are XOR-scrambled with a fixed five-byte key; applying it twice gives the body back.
std::string UnscrambleCallKeeperBody(std::string_view body);
// The number of an unscrambled body: the count byte after the first 0x02 and as many digits after it as
// the body holds; "0000000000" without a 0x02 or count byte, or with a count of 16 or more.
std::string ExtractCallKeeperNumber(std::string_view scrambledBody);

// The reception state of all five ports, kept from read to read.
class FrameReceiver {
public:
  explicit FrameReceiver(DeviceKind kind = DeviceKind::None, bool pcTimeForLiveCalls = false)
      : kind_(kind), pcTime_(pcTimeForLiveCalls) {}

  DeviceKind kind() const { return kind_; }
  // A new kind or clock option (the settings changed); the frames under way stay as they are.
  void configure(DeviceKind kind, bool pcTimeForLiveCalls) { kind_ = kind, pcTime_ = pcTimeForLiveCalls; }
  // Parses the bytes of one read of `port` (1-5) by the configured kind.
  std::vector<FrameEvent> feed(int port, std::string_view bytes, clock_::TimePoint now);

  std::vector<FrameEvent> ParseBureumiFrame(int port, std::string_view bytes, clock_::TimePoint now);
  std::vector<FrameEvent> ParseCallKeeperFrame(int port, std::string_view bytes, clock_::TimePoint now);
  std::vector<FrameEvent> ParseCallstarBufferFrame(int port, std::string_view bytes, clock_::TimePoint now);
  std::vector<FrameEvent> ParseCallstarUsbFrame(int port, std::string_view bytes, clock_::TimePoint now);
  std::vector<FrameEvent> ParseKeyPhoneFrame(int port, std::string_view bytes, clock_::TimePoint now);

  // The check button of a kind-5 box: its next blank-ended frame is the alive answer.
  void armCallKeeperCheck() { checkPending_ = true; }
  bool callKeeperCheckPending() const { return checkPending_; }

  // The size of the largest collecting buffer (noise must never grow them).
  std::size_t largestBuffer() const;

private:
  struct Collector {
    bool open = false;
    std::string bytes;
    void start() { open = true, bytes.clear(); }
    void reset() { open = false, bytes.clear(); }
    void add(char c);
  };
  struct KeeperState {
    int state = 1;
    int length = 0;
    std::string body;
  };
  static constexpr int kPorts = 5;

  DeviceKind kind_;
  bool pcTime_;
  std::array<std::array<Collector, 4>, kPorts> numbers_{};  // kind 4: per port and line
  std::array<Collector, kPorts> frames_{};                  // kinds 7, 8, 9
  std::array<KeeperState, kPorts> keeper_{};                // kind 5
  bool checkPending_ = false;
};

}  // namespace callerid
