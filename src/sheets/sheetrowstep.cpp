// The row step of an import into a register shared by workstations: a row's existence check and its write
// under the register's lock (see sheetimport.h). Apart from the readers, so that the sheet readers stand
// without the table engine.
#include "base/numberinglock.h"
#include "sheets/sheetimport.h"
#include "xbase/Table.h"

namespace sheet {

RowHandler OneStepPerRow(xb::Table& table, RowHandler handler, const std::string& busyMessage,
                         std::chrono::milliseconds wait) {
  return [&table, handler = std::move(handler), busyMessage, wait](std::string_view policy, const RowCells& cells) {
    numbering::NumberingLock lock(table.path(), wait, busyMessage);
    table.refresh();
    std::string answer = handler(policy, cells);
    table.commit();
    return answer;
  };
}

}  // namespace sheet
