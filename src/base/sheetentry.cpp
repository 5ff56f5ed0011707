// The spreadsheet windows' entry points: see sheetentry.h.
#include "base/sheetentry.h"

#include <utility>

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

}  // namespace sheet
