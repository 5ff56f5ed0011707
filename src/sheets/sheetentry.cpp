// The spreadsheet windows' entry points: see sheetentry.h.
#include "sheets/sheetentry.h"

#include <utility>

#include "xbase/CursorGuard.h"
#include "xbase/Table.h"

namespace sheet {
namespace {

TableExporter& tableExporter() {
  static TableExporter e;
  return e;
}
SheetImporter& sheetImporter() {
  static SheetImporter i;
  return i;
}

}  // namespace

TableExporter SetTableExporter(TableExporter exporter) { return std::exchange(tableExporter(), std::move(exporter)); }
bool HasTableExporter() { return static_cast<bool>(tableExporter()); }
void ExportTable(const TableExport& request) {
  if (tableExporter() && request.table) tableExporter()(request);
}

SheetImporter SetSheetImporter(SheetImporter importer) { return std::exchange(sheetImporter(), std::move(importer)); }
bool HasSheetImporter() { return static_cast<bool>(sheetImporter()); }
bool ImportSheet(const SheetImport& request) {
  return sheetImporter() && request.handler ? sheetImporter()(request) : false;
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
