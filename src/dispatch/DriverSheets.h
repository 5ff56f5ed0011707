// The driver register's spreadsheet exchange: the columns its export offers, and the import THBNimport
// with its row handler, which reads the cells in the order the export writes them.
#pragma once

#include <string_view>
#include <vector>

#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"

namespace xb {
class Table;
}

namespace dispatch {

// The DBF2XLS.INI section of the driver export.
inline constexpr std::string_view kDriverExportKey = "HBDriver6";
// The 14 (field, caption) pairs the driver export offers, in the order the import reads them back.
std::vector<sheet::TableColumn> DriverExportColumns();

// The row handler of the driver import over `drivers`: "over" overwrites a stored driver, "skip" and "init"
// leave it; see ImportDriverRow for the answers.
sheet::RowHandler DriverRowHandler(xb::Table& drivers);

inline constexpr std::string_view kDriverImportTitle = "표준 엑셀포맷을 지원합니다.";
// The driver import: the table ordered by driver number while the import window hands it the rows, its
// order put back afterwards. True when rows were handed over.
bool THBNimport(xb::Table& drivers);

}  // namespace dispatch
