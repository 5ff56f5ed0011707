// The hand-over of a customer to the customer register: see gotocustomer.h.
#include "base/gotocustomer.h"

#include <utility>

#include "base/MessageBox.h"

const char* const kCustomerRegisterBusy =
    "고객자료관리 창에서 하던 작업을 마무리 하시고 창을 닫으셔야 합니다.\r\r"
    "고객자료관리 창이 닫힌 상태에서만 이 기능을 지원합니다.";
const char* const kCustomerRegisterBusyForLedger =
    "{ 자료관리-고객자료관리 } 창에서 하던 작업을 마무리 하시고\r\r"
    "창을 닫으셔야 합니다. 창이 닫힌 상태에서만 이 기능을 지원합니다.";

namespace {

// A local static is constructed on first use, so an entry can be installed even during static
// initialization of another source file.
CustomerRegisterEntry& installed() {
  static CustomerRegisterEntry entry;
  return entry;
}

}  // namespace

CustomerRegisterEntry SetCustomerRegister(CustomerRegisterEntry entry) {
  // Clears a lone busy callback as well, so an entry is either usable or wholly empty.
  if (!entry.gotoCustomer) entry = {};
  return std::exchange(installed(), std::move(entry));
}

bool HasCustomerRegister() { return static_cast<bool>(installed().gotoCustomer); }

bool GotoCustomer(const std::string& customerNo, const char* busyText) {
  const CustomerRegisterEntry& entry = installed();
  if (!entry.gotoCustomer) return false;
  // The busy callback is optional; without one the register counts as free. With no register
  // installed, the function has already returned without a message.
  if (entry.busy && entry.busy()) {
    ShowMessageBox(busyText);
    return false;
  }
  return entry.gotoCustomer(customerNo);
}
