// The driver register's spreadsheet exchange: see DriverSheets.h.
#include "dispatch/DriverSheets.h"

#include "sheets/sheetentry.h"
#include "dispatch/DriverRecord.h"
#include "dispatch/DriverRules.h"
#include "xbase/Table.h"

namespace dispatch {

// Takes the driver table out to a spreadsheet and back. One list of fields and captions fixes the
// cell order, and THBNimport hands it to the sheet import with a handler that turns each row of
// cells into one ImportDriverRow call and returns its answer.
std::vector<sheet::TableColumn> DriverExportColumns() {
  return {{DriverRecord::kNumber, "관리번호"}, {DriverRecord::kRegistered, "등록일자"}, {DriverRecord::kName, "기사님"},   {DriverRecord::kResidentNo, "주민번호"},
          {DriverRecord::kPlate, "차량번호"}, {DriverRecord::kGarage, "차고지"},   {DriverRecord::kVehicle, "차종"},     {DriverRecord::kTonnage, "톤수"},
          {DriverRecord::kPhone, "전화번호"}, {DriverRecord::kMobile, "휴대폰"},   {DriverRecord::kPostalCode, "우편번호"}, {DriverRecord::kAddress1, "주소1"},
          {DriverRecord::kAddress2, "주소2"},    {DriverRecord::kMemo, "참고사항"}};
}

sheet::RowHandler DriverRowHandler(xb::Table& drivers) {
  return [&drivers](std::string_view policy, const sheet::RowCells& cells) {
    // A policy word other than "over" or "init" counts as skip, so an unknown one leaves stored
    // drivers alone.
    const DriverImportPolicy p = policy == "over"   ? DriverImportPolicy::Over
                                 : policy == "init" ? DriverImportPolicy::Init
                                                    : DriverImportPolicy::Skip;
    constexpr std::size_t kDriverCells = 14;
    // Cells 0 to 13 go over by position, so the row must hold at least 14.
    return ImportDriverRow(drivers, std::vector<std::string>(cells.begin(), cells.begin() + kDriverCells), p);
  };
}

bool THBNimport(xb::Table& drivers) {
  return sheet::ImportSheetByTag(drivers, DriverRecord::kNumber, std::string(kDriverImportTitle), DriverRowHandler(drivers),
                                DriverExportColumns());
}

}  // namespace dispatch
