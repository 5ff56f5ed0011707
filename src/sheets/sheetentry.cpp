// The spreadsheet windows' entry points: see sheetentry.h.
#include "sheets/sheetentry.h"

#include <utility>

#include "base/handover.h"
#include "xbase/CursorGuard.h"
#include "xbase/Table.h"

namespace sheet {
void ExportTable(const TableExport& request) {
  if (handover::available<TableExporter>() && request.table) handover::entry<TableExporter>()(request);
}

bool ImportSheet(const SheetImport& request) {
  return handover::available<SheetImporter>() && request.handler ? handover::entry<SheetImporter>()(request) : false;
}

bool ImportSheetByTag(xb::Table& table, const std::string& tag, std::string title, RowHandler handler) {
  xb::CursorGuard putBack(table, xb::CursorGuard::Order);
  table.setIndexOrder(tag);
  SheetImport request;
  request.title = std::move(title);
  request.handler = std::move(handler);
  request.target = &table;
  return ImportSheet(request);
}

}  // namespace sheet
