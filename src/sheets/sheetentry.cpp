// The spreadsheet windows' entry points: see sheetentry.h.
#include "sheets/sheetentry.h"

#include <utility>

#include "base/handover.h"
#include "xbase/CursorGuard.h"
#include "xbase/Table.h"

namespace sheet {
// Without a registered exporter or without a table the request is dropped silently.
void ExportTable(const TableExport& request) {
  if (handover::available<TableExporter>() && request.table) handover::entry<TableExporter>()(request);
}

bool ImportSheet(const SheetImport& request) {
  // An empty handler is refused before the importer is called, and false is the answer then too.
  return handover::available<SheetImporter>() && request.handler ? handover::entry<SheetImporter>()(request) : false;
}

std::vector<std::string> ExportTitles(const std::vector<TableColumn>& columns) {
  std::vector<std::string> titles;
  // Only the columns that offeredColumns() lets through give a title.
  for (const auto& c : offeredColumns(columns)) titles.push_back(c.caption);
  return titles;
}

bool ImportSheetByTag(xb::Table& table, const std::string& tag, std::string title, RowHandler handler,
                      const std::vector<TableColumn>& ownExport) {
  // The guard must be made before the order is switched, because it notes the order it finds and
  // restores that one on leaving.
  xb::CursorGuard putBack(table, xb::CursorGuard::Order);
  table.setIndexOrder(tag);
  SheetImport request;
  request.title = std::move(title);
  request.handler = std::move(handler);
  request.target = &table;
  request.titles = ExportTitles(ownExport);
  return ImportSheet(request);
}

}  // namespace sheet
