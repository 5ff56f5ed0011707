// The SMS dispatcher's rules: see SmsRequest.h.
#include "messaging/SmsRequest.h"

#include <filesystem>

#include "base/ini.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace messaging {

// The counts must go with the items, or NumberToSend would subtract old exclusions from a new
// list.
void TSmsRecipientBlock::clear() {
  Items.clear();
  DupeCount = 0;
  SkipCount = 0;
}

std::string GetGatewayNo() {
  std::error_code ec;
  // The error_code overload keeps a file system error from throwing; it counts as a missing folder
  // and gives "0". The "5" below is the default for an absent setting.
  if (!std::filesystem::is_directory(paths::logDir(), ec)) return "0";
  return ini::readString(paths::logFile("QMUSER.INI"), "SMS", "SMS", "5");
}

std::string ConfiguredSender() {
  const auto file = paths::logFile("QMUSER.INI");
  if (ini::readString(file, "SMS", "OKTele", "N") != "Y") return {};
  return ini::readString(file, "SMS", "UserTele", "0");
}

// The name starts at byte 25: mark 1, number 5, ")  " 3, phone 16. ListLineName cuts at that
// offset, so a changed width must be changed there too.
std::string ListLine(char mark, int number, std::string_view phone, std::string_view name) {
  std::string line(1, mark);
  line += IntToStrPad(number, 5, ' ');
  line += ")  ";
  line += PadRight(phone, 16, ' ');
  line += name;
  return line;
}

std::string ListLineName(std::string_view line) { return line.size() > 25 ? std::string(line.substr(25)) : std::string(); }

std::string GroupMarker(int count) { return "단체발송(" + std::to_string(count) + ")"; }

// Only the prefix is compared, so a marker with any count matches; it must stay the same text that
// GroupMarker begins with.
bool IsGroupMarker(std::string_view recipientEdit) { return recipientEdit.starts_with("단체발송"); }

std::string Thousands(std::int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  // Working from the right keeps the remaining positions valid: 1234567 becomes "1234,567" at 4,
  // then "1,234,567" at 1. The sign is added last so that it is not counted as a digit.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return n < 0 ? "-" + digits : digits;
}

std::string CapacityReachedText(int taken) {
  return "단체발송 주소록은 " + Thousands(TSmsRecipientBlock::kCapacity) + "명까지 만들 수 있습니다.\r앞의 " +
         Thousands(taken) + "명만 가져왔습니다.";
}

// The first slot with a number keeps its mark; later ones get '*' but stay in the block, so
// skipping them remains a choice at send time. Numbers match as exact text, so they need one
// format beforehand. Use one marker per block.
void DuplicateMarker::add(TSmsRecipientBlock& block, TSmsRecipient slot) {
  if (!seen_.insert(slot.Phone).second) {
    slot.Mark = '*';
    ++block.DupeCount;
  }
  block.Items.push_back(std::move(slot));
}

int RowsToScan(xb::Table& table) {
  return static_cast<int>(table.filter().empty() ? table.recordCount() : table.count());
}

namespace {

// A value cut to the 255 bytes a slot holds.
std::string slotText(std::string value) { return CutText(value, 255); }

}  // namespace

// Walks the table from its first row, moving its cursor, and leaves an absent or closed table with
// an empty result. Rows are counted for the total only when there is a progress callback to show
// it to.
CollectedRecipients CollectRecipients(const TxSMS& request, const ScanProgress& progress) {
  CollectedRecipients out;
  xb::Table* table = request.dataSet;
  if (!table || !table->isOpen()) return out;
  const int maximum = progress ? RowsToScan(*table) : 0;
  DuplicateMarker marker;
  int row = 0;
  for (table->first(); !table->eof(); table->next()) {
    ++row;
    // Progress counts scanned rows, not accepted ones. Cancelling keeps what was collected so far.
    if (progress && !progress(row, maximum)) {
      out.cancelled = true;
      break;
    }
    const std::string raw = table->getString(request.mobileField);
    std::string phone = FormatPhoneNo(DigitsOnly(raw, false));
    // The raw field's trimmed length decides, before any formatting: under 10 characters the
    // alternative field replaces the number entirely.
    if (!request.altPhoneField.empty() && TrimBlanks(raw).size() < 10)
      phone = FormatPhoneNo(DigitsOnly(table->getString(request.altPhoneField), false));
    // Only numbers beginning "01" pass, so an "02" number is dropped even when it came from the
    // alternative field.
    if (phone.size() < 10 || !phone.starts_with("01")) continue;
    // Only "0" excludes a row; a blank consent field lets it through.
    if (!request.consentField.empty() && TrimBlanksRight(table->getString(request.consentField)) == "0") continue;
    // Tested after the filters, so `full` means a further eligible row was left out; a table with
    // exactly kCapacity eligible rows does not set it.
    if (out.block.Count() >= TSmsRecipientBlock::kCapacity) {
      out.full = true;
      break;
    }
    TSmsRecipient slot;
    if (!request.keyField.empty()) slot.Key = slotText(table->getString(request.keyField));
    slot.Phone = slotText(phone);
    slot.Name = slotText(request.nameField.empty() ? std::string() : table->getString(request.nameField));
    marker.add(out.block, slot);
    // Read back from the block because add marks its own copy, leaving `slot` without the '*'.
    const TSmsRecipient& added = out.block.Items.back();
    out.lines.push_back(ListLine(added.Mark, out.block.Count(), added.Phone, added.Name));
  }
  return out;
}

// Unlike CollectRecipients, this takes the numbers as given, with no formatting, prefix or consent
// test, so "01012345678" and "010-1234-5678" do not count as duplicates.
CollectedRecipients GatheredRecipients(const std::vector<SmsRecipient>& recipients) {
  CollectedRecipients out;
  DuplicateMarker marker;
  for (const SmsRecipient& r : recipients) {
    if (out.block.Count() >= TSmsRecipientBlock::kCapacity) {
      out.full = true;
      break;
    }
    marker.add(out.block, {"", slotText(r.phone), slotText(r.name), ' '});
    const TSmsRecipient& added = out.block.Items.back();
    out.lines.push_back(ListLine(added.Mark, out.block.Count(), added.Phone, added.Name));
  }
  return out;
}

// A mode other than "P" or "A" fills only the message and sender. The request's own sender wins
// over the configured one unless it is blank.
FormFill FillFromRequest(const TxSMS& request, const std::string& configuredSender, const ScanProgress& progress) {
  FormFill fill;
  fill.message = request.recipient1.text;
  fill.sender = IsBlank(request.recipient1.sender) ? configuredSender : request.recipient1.sender;
  if (request.mode == "P") {
    fill.lines.push_back(ListLine(' ', 1, request.recipient1.phone, request.recipient1.name));
    fill.to = TrimBlanks(request.recipient1.phone);
    const std::string phone2 = TrimBlanks(request.recipient2.phone);
    // The second panel needs at least 11 characters after trimming; with fewer, the form stays at
    // one recipient.
    if (phone2.size() > 10) {
      fill.lines.push_back(ListLine(' ', 2, request.recipient2.phone, request.recipient2.name));
      fill.twoRecipients = true;
      fill.messageR = request.recipient2.text;
      fill.toR = phone2;
      fill.fromR = request.recipient2.sender;
    }
  } else if (request.mode == "A") {
    CollectedRecipients collected =
        request.dataSet ? CollectRecipients(request, progress) : GatheredRecipients(request.recipients);
    // The count must be read before the block is moved out below.
    fill.to = GroupMarker(collected.block.Count());
    fill.lines = std::move(collected.lines);
    fill.block = std::move(collected.block);
    fill.hasBlock = true;
    fill.full = collected.full;
  }
  return fill;
}

}  // namespace messaging
