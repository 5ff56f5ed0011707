// The partners' side windows as the cards reach them: see sidewindows.h.
#include "base/sidewindows.h"

#include <utility>

namespace {

// The static inside the function is built on first use, so an entry can be installed even while
// other files' statics are still being initialised.
DocumentFilesEntry& documents() {
  static DocumentFilesEntry entry;
  return entry;
}

ReceivedCallsEntry& calls() {
  static ReceivedCallsEntry entry;
  return entry;
}

}  // namespace

// Returns the entry that was installed before, so the caller can restore it later. Passing an
// empty function uninstalls the window.
DocumentFilesEntry SetDocumentFiles(DocumentFilesEntry entry) { return std::exchange(documents(), std::move(entry)); }
bool HasDocumentFiles() { return static_cast<bool>(documents()); }
bool ShowDocumentFiles(const std::string& ownerKey, const std::string& ownerName) {
  if (!documents()) return false;
  documents()(ownerKey, ownerName);
  return true;
}

ReceivedCallsEntry SetReceivedCalls(ReceivedCallsEntry entry) { return std::exchange(calls(), std::move(entry)); }
bool HasReceivedCalls() { return static_cast<bool>(calls()); }
bool ShowReceivedCalls(const std::string& kind, const std::string& key) {
  // Calling an empty std::function would throw, hence the test first.
  if (!calls()) return false;
  calls()(kind, key);
  return true;
}
