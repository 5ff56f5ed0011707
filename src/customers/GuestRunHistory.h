// A customer's run history apart from its windows: the customer's runs on tag KWH01, the print's filter and
// title, the delete question, the SMS to a run's driver and the print layout CFORM with its template lines.
#pragma once

#include <string>
#include <string_view>

#include "base/sms.h"
#include "dispatch/RunHistory.h"
#include "dispatch/uHBPrt3B.h"

namespace xb {
class Table;
}

namespace customers {

// Shows only the runs of the customer number (the stored 10 characters) in date and time order, on the
// latest run.
void ShowCustomerRuns(xb::Table& runs, std::string_view number);
// The window's caption " 운행이력 ( <name> )".
std::string GuestHistoryCaption(std::string_view name);
// The print's filter: the range and the customer number, every text quoted.
std::string GuestRunPrintFilter(std::string_view number, const dispatch::RunRange& range);
inline constexpr const char* kGuestRunPrintTitle = "고객별 접수현황";
std::string GuestDeleteRunQuestion(const xb::Table& runs);

// The mobile of the driver stored under the whole name (KWN06), empty when there is none.
std::string DriverMobile(xb::Table& drivers, std::string_view name);
// F8: the run's driver as the single recipient; `folder` holds the driver table.
TxSMS RunDriverSmsRequest(xb::Table& runs, const std::filesystem::path& folder);

inline constexpr const char* kGuestFormKey = "CFORM";
// The template lines of a CFORM layout.
RunPrintLinePlan GuestLinePlanOf(std::string_view form);

}  // namespace customers
