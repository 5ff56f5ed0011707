// The serial caller-ID frames: each kind's calls, alive answers and replies, frames split over reads, the
// state kept per port, NUL bytes, and noise that must neither register nor grow memory.
#include "callerid/CallerIdFrames.h"

#include <gtest/gtest.h>

#include <random>

using namespace callerid;

namespace {

// A fixed "now" keeps the expected texts repeatable. It supplies the date where a frame carries
// none, and the year where a stamp has only month and day.
const clock_::TimePoint kNow = clock_::fromCivil(2024, 5, 15, 10, 30);

// Built from a list of codes because a plain string literal would end at the first NUL, and some
// frames below contain NUL bytes. Codes above 127 keep their bit pattern through the cast.
std::string bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

// The events of a read as short texts, so that a table can state them.
std::vector<std::string> describe(const std::vector<FrameEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) {
    const std::string port = "p" + std::to_string(e.port);
    switch (e.type) {
      case FrameEvent::Type::Call:
        // A stored call reads for example "call p1 l4 [number] 2024.05.15 09:00 B". The flag and
        // the blank before it appear only when the flag is set, and the brackets make trailing
        // blanks in the number visible.
        out.push_back("call " + port + " l" + std::to_string(e.call.line) + " [" + e.call.number + "] " +
                      e.call.dateTime + (e.call.bufferFlag.empty() ? "" : " " + e.call.bufferFlag));
        break;
      case FrameEvent::Type::Alive: out.push_back("alive " + port); break;
      case FrameEvent::Type::Send: out.push_back("send " + port + " " + e.bytes); break;
    }
  }
  return out;
}

// Feeds the reads one after the other to the same receiver and joins their events. The result
// shows what came out and in which order, but not which read completed a frame, which is what the
// split test needs for its comparison.
std::vector<std::string> feedAll(FrameReceiver& r, int port, const std::vector<std::string>& reads,
                                 clock_::TimePoint now = kNow) {
  std::vector<std::string> out;
  for (const auto& read : reads) {
    auto d = describe(r.feed(port, read, now));
    out.insert(out.end(), d.begin(), d.end());
  }
  return out;
}

// A kind-5 frame around `body` (given unscrambled).
std::string keeperFrame(const std::string& body) {
  // The frame is 0x80, 0x81, the body length, then the body. The unscrambling function also does
  // the scrambling here, which relies on it undoing itself when applied twice. In the body, 0x02
  // marks the number and the next byte gives its digit count: 0x02, 10, "0212345678" gives ten
  // digits, while a count of 10 followed by "123" stops after three. Without the mark, or with a
  // count of 16, the number becomes ten zeros.
  return bytes({0x80, 0x81, static_cast<int>(body.size())}) + UnscrambleCallKeeperBody(body);
}

// With a 15-character number this makes 1 + 1 + 1 + 8 + 15 + 1 = 27 bytes. The stamp is month,
// day, hour and minute, so "03151425" is 15 March, 14:25. Type 'I' is a live call and 'M' a stored
// one. Having no year, the stored stamp "12312359" would lie ahead of the fixed clock in 2024 and
// is therefore read as 2023, while "05150900" has already passed and stays in 2024.
std::string callstar(char type, char line, const std::string& stamp, const std::string& number) {
  return "S" + std::string(1, type) + std::string(1, line) + stamp + number + "E";
}

struct Case {
  const char* name;
  const char* kind;
  std::vector<std::string> reads;  // the reads of port 1
  // The complete list in order, so a reply such as "send p1 SIE" has to stand before the call it
  // belongs to. An empty list means that the reads must give no event at all.
  std::vector<std::string> expected;
  // True makes the receiver date live kind-7 calls by the PC clock: the stamp 03151425 is then
  // ignored and the call gets 2024.05.15 10:30.
  bool pcTime = false;
};

class FramesTest : public ::testing::TestWithParam<Case> {};

// Every case gets a new receiver, so half a frame or a stale buffer from one case cannot reach the
// next. Cases with several reads share one receiver on purpose, which is how stale bytes between
// frames are tested.
TEST_P(FramesTest, ReadsGiveTheirEvents) {
  const Case& c = GetParam();
  FrameReceiver r(DeviceKindOf(c.kind), c.pcTime);
  EXPECT_EQ(feedAll(r, 1, c.reads), c.expected);
}

// NUL bytes put through the function leave the bytes of the key itself. Five are enough because
// the key starts again at body position 5, so the first byte of this text is the one that turns
// into NUL there.
const std::string kKey = UnscrambleCallKeeperBody(std::string(5, '\0'));
// Ten digits padded with blanks to the 15 characters of a kind-7 number. The padding is expected
// back in the event, so trimming is not the receiver's job.
const std::string kNumber15 = "0212345678     ";
const std::string kUsbNumber = "0212345678        ";

INSTANTIATE_TEST_SUITE_P(
    Kinds, FramesTest,
    ::testing::Values(
        // Kind 4: the line is in the high bits of every byte.
        Case{"BureumiLine2", "4", {bytes({0x50, 0x71, 0x72, 0x5F})}, {"call p1 l2 [12] 2024.05.15 10:30"}},
        Case{"BureumiLine1", "4", {bytes({0x10}) + "0212345678" + bytes({0x1F})},
             {"call p1 l1 [0212345678] 2024.05.15 10:30"}},
        Case{"BureumiInterleaved",
             "4",
             {bytes({0x10, 0x90, 0xD0, 0x35, 0xB7, 0xF1, 0x36, 0x9F, 0x1F, 0xDF})},
             {"call p1 l3 [7] 2024.05.15 10:30", "call p1 l1 [56] 2024.05.15 10:30", "call p1 l4 [1] 2024.05.15 10:30"}},
        Case{"BureumiBytesBeforeTheStartAreDropped", "4", {"99" + bytes({0x10, '1', 0x1F})},
             {"call p1 l1 [1] 2024.05.15 10:30"}},
        Case{"BureumiEndWithoutStart", "4", {"12" + bytes({0x1F})}, {}},
        Case{"BureumiAliveIgnoresTheRestOfTheRead", "4", {"?V" + bytes({0x10, '1', 0x1F})}, {"alive p1"}},
        Case{"BureumiNulBytesAreDropped", "4", {bytes({0x10, '1', 0, '2', 0, 0x1F})},
             {"call p1 l1 [12] 2024.05.15 10:30"}},
        // Kind 5: framed, scrambled bodies.
        Case{"KeeperCall", "5", {keeperFrame(bytes({0x01, 0x02, 10}) + "0212345678")},
             {"call p1 l1 [0212345678] 2024.05.15 10:30"}},
        Case{"KeeperBodyWithoutMark", "5", {keeperFrame("0212345678")}, {"call p1 l1 [0000000000] 2024.05.15 10:30"}},
        Case{"KeeperCountOf16", "5", {keeperFrame(bytes({0x02, 16}) + "0212345678")},
             {"call p1 l1 [0000000000] 2024.05.15 10:30"}},
        Case{"KeeperDigitsStopAtTheBodyEnd", "5", {keeperFrame(bytes({0x02, 10}) + "123")},
             {"call p1 l1 [123] 2024.05.15 10:30"}},
        Case{"KeeperStaleBytesNeverBecomeDigits",
             "5",
             {keeperFrame(bytes({0x02, 10}) + "0212345678"), keeperFrame(bytes({0x02, 10}) + "99")},
             {"call p1 l1 [0212345678] 2024.05.15 10:30", "call p1 l1 [99] 2024.05.15 10:30"}},
        Case{"KeeperOneByteFrameIsNoCall", "5", {keeperFrame("A")}, {}},
        Case{"KeeperWrongSecondByte", "5", {bytes({0x80, 0x82, 3}) + UnscrambleCallKeeperBody(bytes({2, 1, '5'}))}, {}},
        Case{"KeeperLengthOutOfRange", "5", {bytes({0x80, 0x81, 0}), bytes({0x80, 0x81, 0x44, 2, 1, '5'})}, {}},
        // The body byte equal to the key's byte arrives as NUL and must not be dropped (at body position 5
        // the key's byte is "Z").
        Case{"KeeperKeepsNulBytes", "5", {keeperFrame(bytes({0x02, 4}) + "123" + kKey.substr(0, 1))},
             {"call p1 l1 [123Z] 2024.05.15 10:30"}},
        // Kind 7: 'S' .. 'E', every 'E' answered.
        Case{"CallstarLive", "7", {callstar('I', '1', "03151425", kNumber15)},
             {"send p1 SIE", "call p1 l1 [" + kNumber15 + "] 2024.03.15 14:25"}},
        Case{"CallstarLiveUsesThePcClockWithMoson", "7", {callstar('I', '2', "03151425", kNumber15)},
             {"send p1 SIE", "call p1 l2 [" + kNumber15 + "] 2024.05.15 10:30"}, true},
        Case{"CallstarLiveLine5", "7", {callstar('I', '5', "03151425", kNumber15)}, {"send p1 SIE"}},
        Case{"CallstarStoredEarlierThisYear", "7", {callstar('M', '4', "05150900", kNumber15)},
             {"send p1 SIE", "call p1 l4 [" + kNumber15 + "] 2024.05.15 09:00 B"}},
        Case{"CallstarStoredLastYear", "7", {callstar('M', '3', "12312359", kNumber15)},
             {"send p1 SIE", "call p1 l3 [" + kNumber15 + "] 2023.12.31 23:59 B"}},
        Case{"CallstarAlive", "7", {"SBE"}, {"send p1 SIE", "alive p1"}},
        Case{"CallstarTooShort", "7", {"SI10315142E"}, {"send p1 SIE"}},
        Case{"CallstarStrayEndKeepsTheFrameAfterIt", "7", {"E" + callstar('I', '1', "03151425", kNumber15)},
             {"send p1 SIE", "send p1 SIE", "call p1 l1 [" + kNumber15 + "] 2024.03.15 14:25"}},
        Case{"CallstarNulBytesAreDropped", "7", {"SI1031514250212" + std::string(2, '\0') + "345678     E"},
             {"send p1 SIE", "call p1 l1 [" + kNumber15 + "] 2024.03.15 14:25"}},
        // Kind 8: STX .. ETX.
        Case{"UsbCall", "8", {"\x02" "1I" + kUsbNumber + "\x03"}, {"call p1 l1 [" + kUsbNumber + "] 2024.05.15 10:30"}},
        Case{"UsbLineNotADigit", "8", {"\x02" "xI" + kUsbNumber + "\x03"}, {}},
        Case{"UsbLine5", "8", {"\x02" "5I" + kUsbNumber + "\x03"}, {}},
        Case{"UsbAlive", "8", {"\x02 P\x03"}, {"alive p1"}},
        Case{"UsbStrayEndKeepsTheFrameAfterIt", "8", {"\x03\x02" "2I" + kUsbNumber + "\x03"},
             {"call p1 l2 [" + kUsbNumber + "] 2024.05.15 10:30"}},
        // Kind 9: BEL .. LF, the line unchecked.
        Case{"KeyPhoneCall", "9", {"\x07" "003   02123456789\r\n"}, {"call p1 l3 [02123456789] 2024.05.15 10:30"}},
        Case{"KeyPhoneDashed", "9", {"\x07--------ABCD021XYZW\r\n"}, {"call p1 l21 [ABCD021XYZW] 2024.05.15 10:30"}},
        Case{"KeyPhoneLineAbove20", "9", {"\x07" "025   0311112222\n"}, {"call p1 l25 [0311112222] 2024.05.15 10:30"}},
        Case{"KeyPhoneLineNotANumber", "9", {"\x07" "0a3   0311112222\n"}, {"call p1 l0 [0311112222] 2024.05.15 10:30"}},
        Case{"KeyPhoneTooShort", "9", {"\x07" "003  \n"}, {}},
        Case{"KeyPhoneStrayEnd", "9", {"\n\x07" "001   0311112222\n"}, {"call p1 l1 [0311112222] 2024.05.15 10:30"}},
        // Other kinds read and discard.
        Case{"OtherKind", "3", {callstar('I', '1', "03151425", kNumber15)}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every example frame split at every byte into two reads registers the same call once.
TEST(FramesSplitTest, AFrameSplitOverTwoReadsIsOneFrame) {
  const std::vector<std::pair<const char*, std::string>> frames = {
      {"4", bytes({0x10}) + "0212345678" + bytes({0x1F})},
      {"4", bytes({0x50, 0x71, 0x72, 0x5F})},
      {"5", keeperFrame(bytes({0x01, 0x02, 10}) + "0212345678")},
      {"7", callstar('I', '1', "03151425", kNumber15)},
      {"8", "\x02" "1I" + kUsbNumber + "\x03"},
      {"9", "\x07" "003   02123456789\r\n"},
  };
  for (const auto& [kind, frame] : frames) {
    // The unsplit frame sets the expectation, so this test is only about sameness; the table above
    // covers the values. The assertion below keeps two empty results from counting as equal.
    FrameReceiver whole(DeviceKindOf(kind));
    const auto expected = feedAll(whole, 1, {frame});
    ASSERT_FALSE(expected.empty());
    // Starting at 1 and stopping before the size keeps both parts non-empty. The last split leaves
    // just the final byte for the second read, so a frame must wait for it however complete it
    // looks.
    for (std::size_t at = 1; at < frame.size(); ++at) {
      SCOPED_TRACE(std::string("kind ") + kind + " split at " + std::to_string(at));
      FrameReceiver r(DeviceKindOf(kind));
      EXPECT_EQ(feedAll(r, 1, {frame.substr(0, at), frame.substr(at)}), expected);
    }
  }
}

// Half a frame waits on port 1 while port 2 receives a whole one. With a shared buffer the two
// would run together, and port 1 could not finish its own call afterwards.
TEST(FramesStateTest, EachPortKeepsItsOwnFrame) {
  for (const char* kind : {"5", "7"}) {
    SCOPED_TRACE(kind);
    const std::string frame = std::string(kind) == "5" ? keeperFrame(bytes({0x02, 1, '1'}))
                                                       : callstar('I', '1', "03151425", kNumber15);
    FrameReceiver r(DeviceKindOf(kind));
    // For kind 5 the frame has 3 + 3 = 6 bytes, so port 1 holds exactly the header with the length
    // and no body yet. For kind 7 half of 27 is 13, which ends two digits into the number.
    const auto half = frame.size() / 2;
    EXPECT_TRUE(r.feed(1, frame.substr(0, half), kNow).empty());
    const auto onPort2 = describe(r.feed(2, frame, kNow));
    ASSERT_FALSE(onPort2.empty());
    // The last event is taken because kind 7 puts its reply before the call. Seven characters
    // cover the word and the port, the only things that matter here.
    EXPECT_EQ(onPort2.back().substr(0, 7), "call p2");
    const auto onPort1 = describe(r.feed(1, frame.substr(half), kNow));
    ASSERT_FALSE(onPort1.empty());
    EXPECT_EQ(onPort1.back().substr(0, 7), "call p1");
  }
}

TEST(FramesStateTest, TheKeeperCheckIsOneFlagForAllPortsAndAnsweredOnce) {
  // The check is armed for the receiver, not for a port, and the first blank-ended frame uses it
  // up. The same frame is sent three times: it is a call before arming, an alive answer after it,
  // and a call again once the flag is cleared.
  FrameReceiver r(DeviceKind::CallKeeper);
  // A blank-ended frame with no check pending is a call.
  const std::string blankEnded = bytes({0x80, 0x81, 2}) + UnscrambleCallKeeperBody(std::string(2, 'x')).substr(0, 1) + " ";
  // Its body has no number mark, so when it is taken as a call the number is ten zeros.
  EXPECT_EQ(describe(r.feed(1, blankEnded, kNow)), std::vector<std::string>{"call p1 l1 [0000000000] 2024.05.15 10:30"});
  r.armCallKeeperCheck();
  // Comes in on port 3, although neither the arming nor the earlier frame named that port.
  EXPECT_EQ(describe(r.feed(3, blankEnded, kNow)), std::vector<std::string>{"alive p3"});
  EXPECT_FALSE(r.callKeeperCheckPending());
  EXPECT_EQ(describe(r.feed(1, blankEnded, kNow)), std::vector<std::string>{"call p1 l1 [0000000000] 2024.05.15 10:30"});
}

// Kind 5 is left out because its frames carry a length instead of an end byte, so a run cannot go
// on without limit.
TEST(FramesNoiseTest, LongRunsWithoutAnEndAreThrownAway) {
  for (const char* kind : {"4", "7", "8", "9"}) {
    SCOPED_TRACE(kind);
    FrameReceiver r(DeviceKindOf(kind));
    const std::string start = std::string(kind) == "4" ? bytes({0x10}) : std::string(kind) == "7" ? "S"
                              : std::string(kind) == "8" ? "\x02" : "\x07";
    const std::string end = std::string(kind) == "4" ? bytes({0x1F}) : std::string(kind) == "7" ? "E"
                            : std::string(kind) == "8" ? "\x03" : "\n";
    // The start and end bytes are valid; only the length between them is wrong. The whole run must
    // be dropped, as a number cut down to the limit would register a caller who never rang.
    std::vector<FrameEvent> events = r.feed(1, start + std::string(1000, '1') + end, kNow);
    EXPECT_LE(r.largestBuffer(), kMaxCollected);
    // Replies may still appear, since kind 7 answers every 'E' whatever came before it. Only calls
    // count as a failure here.
    std::erase_if(events, [](const FrameEvent& e) { return e.type != FrameEvent::Type::Call; });
    EXPECT_TRUE(events.empty());
  }
}

// The fixed seed lets a failing run be repeated with the same standard library. One generator
// feeds all the kinds in turn, so changing the order or number of kinds changes the bytes that the
// later ones see.
TEST(FramesNoiseTest, TenMegabytesOfRandomBytesStayBounded) {
  std::mt19937 random(20240515);
  std::uniform_int_distribution<int> byte(0, 255), chunk(1, 64), port(1, 5);
  for (const char* kind : {"4", "5", "7", "8", "9"}) {
    SCOPED_TRACE(kind);
    // One receiver takes all the reads of a kind over five ports, so leftovers pile up as they
    // would in a long session.
    FrameReceiver r(DeviceKindOf(kind));
    std::size_t fed = 0, calls = 0;
    std::string read;
    // Runs until 10 * 1024 * 1024 = 10,485,760 bytes are fed. Reads hold 1 to 64 bytes, so the
    // total can pass that mark by at most 63.
    while (fed < 10u * 1024 * 1024) {
      read.resize(static_cast<std::size_t>(chunk(random)));
      for (char& c : read) c = static_cast<char>(byte(random));
      // Arms the check before about one read in seven, so that noise also meets the receiver while
      // an answer is pending.
      if (random() % 7 == 0) r.armCallKeeperCheck();
      for (const auto& e : r.feed(port(random), read, kNow)) {
        if (e.type != FrameEvent::Type::Call) continue;
        ++calls;
        ASSERT_LE(e.call.number.size(), kMaxCollected);
      }
      // Checked after each read and not just at the end, since a buffer could grow and be emptied
      // again in between. Asserting stops at the first breach instead of reporting it for every
      // later read.
      ASSERT_LE(r.largestBuffer(), kMaxCollected);
      fed += read.size();
    }
    // Some noise has to form valid frames. Without any call, the bound on the number's length
    // above would never have been tested.
    EXPECT_GT(calls, 0u);
  }
}

}  // namespace
