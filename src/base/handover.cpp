// The hand-over directory's calls that do more than pass the request on: see handover.h.
#include "base/handover.h"

#include "base/MessageBox.h"

namespace handover {

const char* const kCustomerRegisterBusy =
    "고객자료관리 창에서 하던 작업을 마무리 하시고 창을 닫으셔야 합니다.\r\r"
    "고객자료관리 창이 닫힌 상태에서만 이 기능을 지원합니다.";
const char* const kCustomerRegisterBusyForLedger =
    "{ 자료관리-고객자료관리 } 창에서 하던 작업을 마무리 하시고\r\r"
    "창을 닫으셔야 합니다. 창이 닫힌 상태에서만 이 기능을 지원합니다.";

bool GotoCustomer(const std::string& customerNo, const char* busyText) {
  const CustomerCard& card = entry<CustomerCard>();
  // With no register installed the caller gets false and no message; only the busy case shows
  // text.
  if (!card) return false;
  // `busy` may be unset, since the card tests true on `show` alone, and calling an empty
  // std::function throws std::bad_function_call.
  if (card.busy && card.busy()) {
    ShowMessageBox(busyText);
    return false;
  }
  return card.show(customerNo);
}

bool ShowDocumentFiles(const std::string& ownerKey, const std::string& ownerName) {
  if (!available<DocumentFiles>()) return false;
  entry<DocumentFiles>()(ownerKey, ownerName);
  // True means only that the window was called; it returns no result to pass on.
  return true;
}

bool ShowReceivedCalls(const std::string& kind, const std::string& key) {
  // This test must precede the call, because an empty entry would throw.
  if (!available<ReceivedCalls>()) return false;
  entry<ReceivedCalls>()(kind, key);
  return true;
}

}  // namespace handover
