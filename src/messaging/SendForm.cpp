// The send forms' shared rules: see SendForm.h.
#include "messaging/SendForm.h"
#include "messaging/SmsTemplates.h"

#include <cstdio>

#include "codec/codec.h"
#include "base/clock.h"
#include "base/openers.h"
#include "base/schema.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace messaging {

const char* const kSymbols[24] = {"→", "☎", "▲", "★", "◀", "●", "▶", "◆", "♣", "※", "☏", "△",
                                  "☆", "◁", "○", "▷", "◇", "♧", "♡", "♥", "◎", "◈", "♪", "♬"};

// Existing CRs are dropped before one is put ahead of each LF, so "a\nb" and "a\r\nb" both become
// "a\r\nb" and converted text passes through unchanged. A CR without an LF vanishes and leaves no
// break.
std::string WireText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n') out += '\r';
    out += text[i];
  }
  return out;
}

// Measured after the line breaks are widened, so each break costs two bytes even when the memo
// holds a bare LF.
int MessageBytes(std::string_view text) {
  return static_cast<int>(codec::cp949Width(WireText(GetMessageText(text))));
}

// `limit` is the first size that no longer fits, while ConfirmTiming's `smsBytes` is the last that
// does: with a limit of 91, 90 bytes stay SMS and 91 turn red.
CounterState CountMessage(std::string_view text, int limit) {
  CounterState s;
  s.bytes = MessageBytes(text);
  s.red = s.bytes >= limit;
  s.sms = !s.red;
  return s;
}

std::string AppendSymbol(std::string_view message, std::string_view symbol) {
  return TrimBlanks(message) + std::string(symbol);
}

// `line` is the zero-based index into Items. SkipCount must move with the mark, because
// NumberToSend subtracts it without walking the slots.
char ToggleExclusion(TSmsRecipientBlock& block, int line) {
  if (line < 0 || line >= block.Count()) return 0;
  TSmsRecipient& slot = block.Items[static_cast<std::size_t>(line)];
  if (slot.Mark == 'x') {
    slot.Mark = ' ';
    --block.SkipCount;
  } else {
    slot.Mark = 'x';
    ++block.SkipCount;
  }
  return slot.Mark;
}

// With 10 slots, 2 excluded and 3 duplicates this gives 5, or 8 when duplicates are sent too.
int NumberToSend(const TSmsRecipientBlock& block, bool skipDuplicates) {
  return block.Count() - block.SkipCount - (skipDuplicates ? block.DupeCount : 0);
}

bool IsSent(const TSmsRecipient& slot, bool skipDuplicates) {
  return slot.Mark != 'x' && !(skipDuplicates && slot.Mark == '*');
}

// The name goes in before ".DATE" is removed, so a ".DATE" inside the name is removed as well.
std::string Personalise(std::string_view message, std::string_view name) {
  std::string out = ReplaceTextAll(message, ".NAME", TrimBlanks(name));
  return ReplaceTextAll(out, ".DATE", "");
}

std::string DuplicateLine(const TSmsRecipientBlock& block, bool skipDuplicates) {
  if (!skipDuplicates || block.DupeCount <= 0) return {};
  return std::to_string(block.DupeCount) + "개의 자료가 중복되어 발송에서 제외되었습니다";
}

// The length is taken after trimming and counts hyphens: "02-123-4567" is 11.
bool IsSendableNumber(std::string_view number) {
  const std::string n = TrimBlanks(number);
  return !IsBlank(n) && n.size() >= 10;
}

std::vector<std::string> MessageLines(std::string_view text) {
  // Starting with one line makes an empty text give one empty line; a text ending in LF gets an
  // empty last line.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

void SendGateway::AutoSend(SendInputs inputs) {
  QuietMode = true;
  // The destructor ends quiet mode even when Send throws. Quiet mode silences only ShowNotice;
  // questions put through view_.ask still appear.
  struct EndQuiet {
    bool& quiet;
    ~EndQuiet() { quiet = false; }
  } endQuiet{QuietMode};
  Send(std::move(inputs));
}

namespace {

// Zero padding makes text order equal time order, which ConfirmTiming's comparison relies on.
std::string nowMinuteText() {
  const clock_::Civil t = clock_::toCivil(clock_::now());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return buf;
}

}  // namespace

bool SendGateway::ConfirmTiming(SendInputs& in, std::string& sendDate, SendDateOf sendDateOf, int smsBytes) {
  sendDate = in.reserved ? sendDateOf(in.date, in.time) : std::string();
  if (in.sms && MessageBytes(in.message) > smsBytes) {
    ShowNotice("SMS 문자전송 글자수(" + std::to_string(smsBytes) + ")를 초과하였습니다");
    return false;
  }
  // Compared as text, so date and time must be padded like nowMinuteText's result. The current
  // minute itself does not count as ahead.
  const std::string when = in.date + " " + in.time;
  if (!in.reserved && when > nowMinuteText()) {
    if (!view_.ask("바로 전송하지않고 " + when + " 예약전송하시겠습니까 ?")) return false;
    in.reserved = true;
    view_.checkReserved();
    // Set again because the value above was left empty while the send was still immediate.
    sendDate = sendDateOf(in.date, in.time);
  }
  // Agreeing leaves in.picture filled; only in.sms tells the caller that the picture stays behind.
  return !(in.sms && !in.picture.empty() &&
           !view_.ask("사진을 보내려면 MMS를 체크해야합니다.  사진은 빼고 SMS로 보내겠습니까 ?"));
}

// At most one question is asked: the price question takes the place of the account's own.
bool SendGateway::ConfirmCost(const SendInputs& in, int smsBytes, bool askBeforeSend) {
  if (!in.sms && in.picture.empty() && MessageBytes(in.message) <= smsBytes)
    return view_.ask(std::to_string(smsBytes) +
                     "바이트 미만은 SMS로 전송하시면 금액이 저렴합니다. 확실히 MMS로 전송하겠습니까 ?");
  return !askBeforeSend || view_.ask(kAskBeforeSend);
}

// The first failed check ends the routine with its notice, and `send` is then not called; during
// AutoSend that notice is not shown. `send` receives the trimmed numbers and the text from
// GetMessageText, not the raw panel fields.
void SendGateway::SendSecond(const SendInputs& in,
                             const std::function<void(const std::string&, const std::string&, const std::string&)>& send) {
  const std::string senderR = TrimBlanks(in.fromR);
  const std::string messageR = GetMessageText(in.messageR);
  const std::string numberR = TrimBlanks(in.toR);
  if (IsBlank(senderR)) return ShowNotice(kBlankSenderR);
  if (IsBlank(messageR)) return ShowNotice(kBlankMessageR);
  if (!IsSendableNumber(numberR)) return ShowNotice(kBadNumberR);
  send(senderR, numberR, messageR);
}

void SaveSmsTemplate(const std::filesystem::path& dataFolder, std::string_view message) {
  xb::Table table;
  OpenSmsTemplateTable(dataFolder, table, true);
  SaveTemplate(table, true, SmsTemplateRecord::FromText("", message));
  table.close();
}

void registerTables() {
  schema::add({"QMSMS.DBF", schema::parseFields("SMSGRP C20, SMSMSG C84, SMSMEM M"), "OpenSmsTemplateTable"});
  schema::add({"QMMAIL.DBF", schema::parseFields("MAILGRP C20, MAILMSG C50, MAILMEM M"), "OpenMailTemplateTable"});
}

}  // namespace messaging
