// What the carriers' caller-ID services answer, read without their controls: the KT log-in codes as status
// texts, and the "|"-separated event texts of the LG U+ internet-phone lines applied to a line's state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace callerid {

// The status text of a KT log-in result code ("기타 요청 실패" for a code the service does not list).
std::string KtLoginStatusText(int code);

// The items of an event text: split at every "|" until the rest is blank, items with their own blanks,
// at most 19 kept.
std::vector<std::string> SplitCarrierEvent(std::string_view text);

// One internet-phone line as the settings form's test panel follows it.
struct InternetLineState {
  bool inUse = false, loggedIn = false, ringing = false, connected = false, onHold = false, recording = false;
  std::string status, number, extension, password, party, direction;
};

void ApplyLoginResult(InternetLineState& line, std::string_view text);
void ApplyRing(InternetLineState& line, std::string_view text);
void ApplyChannelList(InternetLineState& line, std::string_view text);
void ApplyChannelOut(InternetLineState& line);

}  // namespace callerid
