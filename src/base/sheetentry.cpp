// The spreadsheet windows' entry points: see sheetentry.h.
#include "base/sheetentry.h"

#include <utility>

#include "base/handover.h"
#include "xbase/Table.h"

namespace sheet {
// With no exporter registered or a null table in the request the call just returns, and the caller
// gets no sign of it.
void ExportTable(const TableExport& request) {
  if (handover::available<TableExporter>() && request.table) handover::entry<TableExporter>()(request);
}

bool ImportSheet(const SheetImport& request) {
  return handover::available<SheetImporter>() && request.handler ? handover::entry<SheetImporter>()(request) : false;
}

bool ImportSheetByTag(xb::Table& table, const std::string& tag, std::string title, RowHandler handler) {
  const int order = table.indexOrder();
  table.setIndexOrder(tag);
  // Its destructor puts the saved order back on each way out, also when the import throws. A table
  // that was closed in the meantime is left alone.
  struct PutBack {
    xb::Table& t;
    int order;
    ~PutBack() {
      if (t.isOpen()) t.setIndexOrder(order);
    }
  } putBack{table, order};
  SheetImport request;
  request.title = std::move(title);
  request.handler = std::move(handler);
  request.target = &table;
  return ImportSheet(request);
}

}  // namespace sheet
