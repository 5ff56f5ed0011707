// The driver register's spreadsheet exchange: see DriverSheets.h.
#include "dispatch/DriverSheets.h"

#include "sheets/sheetentry.h"
#include "dispatch/DriverRules.h"
#include "xbase/Table.h"

namespace dispatch {

std::vector<sheet::TableColumn> DriverExportColumns() {
  return {{"KWN01", "관리번호"}, {"KWN02", "등록일자"}, {"KWN03", "기사님"},   {"KWN09", "주민번호"},
          {"KWN07", "차량번호"}, {"KWN04", "차고지"},   {"KWN05", "차종"},     {"KWN08", "톤수"},
          {"KWN34", "전화번호"}, {"KWN06", "휴대폰"},   {"KWN31", "우편번호"}, {"KWN32", "주소1"},
          {"KWN33", "주소2"},    {"KWN88", "참고사항"}};
}

sheet::RowHandler DriverRowHandler(xb::Table& drivers) {
  return [&drivers](std::string_view policy, const sheet::RowCells& cells) {
    const DriverImportPolicy p = policy == "over"   ? DriverImportPolicy::Over
                                 : policy == "init" ? DriverImportPolicy::Init
                                                    : DriverImportPolicy::Skip;
    constexpr std::size_t kDriverCells = 14;
    return ImportDriverRow(drivers, std::vector<std::string>(cells.begin(), cells.begin() + kDriverCells), p);
  };
}

bool THBNimport(xb::Table& drivers) {
  return sheet::ImportSheetByTag(drivers, "KWN01", std::string(kDriverImportTitle), DriverRowHandler(drivers));
}

}  // namespace dispatch
