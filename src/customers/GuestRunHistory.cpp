// A customer's run history: see GuestRunHistory.h.
#include "customers/GuestRunHistory.h"

#include "base/openers.h"
#include "base/text.h"
#include "base/textwidth.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunRecord.h"
#include "dispatch/DriverRecord.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace customers {

namespace {
// Builds what the view of one customer's runs needs: the table range, the print filter, the delete
// question, the driver's SMS request and the print layout. The range and the filter both pad the
// number to ten characters to match KWH01. The delete question and the SMS request read the
// current row of the runs table, so the caller has to place it first.
constexpr int kNumberWidth = 10;  // KWH01
}

void ShowCustomerRuns(xb::Table& runs, std::string_view number) {
  runs.clearFilter();
  runs.setIndexOrder(dispatch::kwh::customerNo);
  const std::string key = PadRight(std::string(number), kNumberWidth);
  // Number, date and time form the key. Fifteen blanks sort before any date and time, and
  // 9999.99.99 with 99:99 fills the same fifteen characters at the upper end.
  runs.setRange(key + std::string(15, ' '), key + "9999.99.99" + "99:99");
  runs.last();
}

std::string GuestHistoryCaption(std::string_view name) { return " 운행이력 ( " + TrimBlanks(name) + " )"; }

std::string GuestRunPrintFilter(std::string_view number, const dispatch::RunRange& r) {
  std::string filter;
  if (r.mode == 1)
    filter = "KWH04 = " + xb::quote(r.date);
  else if (r.mode == 2)
    filter = "substr(KWH04,1,7) = " + xb::quote(r.month);
  else
    filter = "KWH04 >= " + xb::quote(r.from) + " .and. KWH04 <= " + xb::quote(r.to);
  return filter + " .and. KWH01 = " + xb::quote(PadRight(std::string(number), kNumberWidth));
}

std::string GuestDeleteRunQuestion(const xb::Table& runs) {
  return "출 발 지 : " + runs.getString(dispatch::kwh::origin) + "\r" +
         "도 착 지 : " + runs.getString(dispatch::kwh::destination) + "\r\r\r" +
         "확실히 현재위치의 운행이력을 삭제하겠습니까 ?" + "\r";
}

std::string DriverMobile(xb::Table& drivers, std::string_view name) {
  // The whole name: "김철" is not "김철수".
  return dispatch::SeekExact(drivers, dispatch::DriverRecord::kName, dispatch::DriverRecord::kName, name) ? drivers.getString(dispatch::DriverRecord::kMobile) : std::string();
}

TxSMS RunDriverSmsRequest(xb::Table& runs, const std::filesystem::path& folder) {
  TxSMS request;
  request.mode = "P";
  request.dataSet = &runs;
  // Without a current run there is no driver to look up, so the request goes back with only its
  // mode and table set.
  if (runs.recNo() == 0) return request;
  const std::string name = runs.getString(dispatch::kwh::driver);
  xb::Table drivers;
  OpenHBDriverTable(folder, drivers, false);
  request.recipient1.name = name;
  request.recipient1.phone = DriverMobile(drivers, name);
  return request;
}

// Any form other than 2 or 3, an empty one included, gets the last plan.
RunPrintLinePlan GuestLinePlanOf(std::string_view form) {
  // head, separator, run, totals (two lines), foot; up to template line 99 is read
  if (form == "2") return {9, 10, 11, 12, 14, 15, 98};
  if (form == "3") return {11, 11, 12, 13, 15, 15, 98};
  return {9, 9, 10, 11, 13, 13, 98};
}

}  // namespace customers
