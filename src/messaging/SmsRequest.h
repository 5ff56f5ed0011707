// What the SMS dispatcher does without windows: which gateway the workstation uses, the sender a request
// goes out with, the recipient list lines, and the collection of a group's recipients from a data set
// (mode "A") into the recipient block a gateway form sends from.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/sms.h"

namespace xb {
class Table;
}

namespace messaging {

// One slot of a recipient block. Mark: " " normal, "*" the same phone as an earlier slot, "x" excluded by
// the user in the send form.
struct TSmsRecipient {
  std::string Key;
  std::string Phone;
  std::string Name;
  char Mark = ' ';
};

// The recipients a gateway form sends a group to: slots 1..Count are Items[0..Count-1].
struct TSmsRecipientBlock {
  static constexpr int kCapacity = 69999;
  std::vector<TSmsRecipient> Items;
  int DupeCount = 0;
  int SkipCount = 0;
  int Count() const { return static_cast<int>(Items.size()); }
  void clear();
};

// [SMS] SMS of <program folder>/LOG/QMUSER.INI, "5" when absent; "0" when the LOG folder is missing.
std::string GetGatewayNo();

// The sender of a request without one of its own: [SMS] UserTele (default "0") when OKTele is "Y",
// otherwise empty.
std::string ConfiguredSender();

// A recipient list line: the mark, the number right-aligned in 5 columns, ")  ", the phone in 16 columns,
// the name (so the name begins in column 26).
std::string ListLine(char mark, int number, std::string_view phone, std::string_view name);

// The name a list line carries (from column 26), as the send form reads it back.
std::string ListLineName(std::string_view line);

// What mode "A" gathered: the block, its list lines, and whether the block's capacity cut the scan short
// (the rows taken are then exactly kCapacity).
struct CollectedRecipients {
  TSmsRecipientBlock block;
  std::vector<std::string> lines;
  bool full = false;
  bool cancelled = false;
};

// Progress of a scan: called with the row counter and the maximum; answers false to stop the scan.
using ScanProgress = std::function<bool(int row, int maximum)>;

// Mode "A": walks `request.dataSet` from its first row in its order and filter, and takes every row whose
// phone (or alternative phone, for a short phone) is a mobile number of at least 10 characters, unless the
// skip field holds "0". A phone already taken is marked "*" and counted as a duplicate.
CollectedRecipients CollectRecipients(const TxSMS& request, const ScanProgress& progress = {});

// Mode "A" without a data set: the recipients the caller gathered into the request, marked alike.
CollectedRecipients GatheredRecipients(const std::vector<SmsRecipient>& recipients);

// The rows the progress maximum counts: under the data set's filter when one is set.
int RowsToScan(xb::Table& table);

// What a request puts into a gateway form (the four fill operations differ only in the form they fill).
struct FormFill {
  std::string message;                 // MemoMessage
  std::string sender;                  // xEditFrom: the request's sender, else the configured one
  std::string to;                      // xEditTo: the phone, the group marker, or empty
  std::vector<std::string> lines;      // ListBoxNames
  bool twoRecipients = false;          // a second recipient: the wider form and the right-hand panel
  std::string toR, fromR, messageR;
  bool hasBlock = false;               // mode "A": the form's block is replaced by `block`
  TSmsRecipientBlock block;
  bool full = false;                   // mode "A" stopped at the block's capacity
};

// The fill of a request; `configuredSender` is ConfiguredSender() as the dispatcher read it.
FormFill FillFromRequest(const TxSMS& request, const std::string& configuredSender, const ScanProgress& progress = {});

// The Korean message when the block filled up before the scan ended.
std::string CapacityReachedText(int taken);


// A whole number with a comma between thousands ("69,999").
std::string Thousands(std::int64_t n);

// The group marker in the recipient edit: "단체발송(" + count + ")".
std::string GroupMarker(int count);
bool IsGroupMarker(std::string_view recipientEdit);

// Adds the slot, marking it "*" (and counting the duplicate) when `seen` already holds its phone. The
// earlier occurrence keeps its mark.
class DuplicateMarker {
public:
  void add(TSmsRecipientBlock& block, TSmsRecipient slot);

private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_set<std::string, Hash, std::equal_to<>> seen_;
};

}  // namespace messaging
