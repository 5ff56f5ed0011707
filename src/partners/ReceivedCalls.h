// The calls the caller-ID companion linked to one record: the newest of the call archive (QMCID) and the
// recent call log (QMCIDT) together, listed oldest first with a running number.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace partners {

inline constexpr std::size_t kMaxReceivedCalls = 3000;

struct ReceivedCall {
  std::string number;   // running number, right-aligned in 4 characters
  std::string when;     // CIDDATE, a blank, CIDTIME
  std::string phone, line, name, address;
  bool marked = false;  // CIDBUFF "B"
};

// The record's calls of `kind` ("C" partner, "P" customer) whose linked number CIDSERI is `ownerNo`: the
// newest `limit` of both tables, the oldest first.
std::vector<ReceivedCall> ReceivedCallRows(const std::filesystem::path& dataFolder, std::string_view kind,
                                           std::string_view ownerNo, std::size_t limit = kMaxReceivedCalls);

// <program folder>/DOC/VELDOR-수신내역-<trimmed number>.xlsx
std::filesystem::path ReceivedCallsSheetPath(std::string_view ownerNo);

}  // namespace partners
