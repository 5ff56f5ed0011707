// The partner side tables' layouts: see PartnerSideTables.h.
#include "partners/PartnerSideTables.h"

#include "base/numberinglock.h"
#include "base/schema.h"
#include "xbase/Table.h"

namespace partners {

// Widths chosen here where the layouts give none:
// - QMM.DBF: the fields the staff window writes have their own widths; the others that its search keys
//   and tags read take the customer table's shared QMM widths (QMM02 26, QMM04 10, QMM12 14, QMM34 14,
//   QMM35 14), else the partner table's (QMM13, QMM29, QMM36 14; QMM17, QMM31 7; QMM32 40; QMM33 50).
//   The tagged fields no layout names (QMM00, QMM06, QMM08, QMM09, QMM19, QMM20, QMM67) are C10, a
//   number's or a date's width;
// - QMCOM02 ... QMCOM21 are C20, exactly what the equipment window writes.
void registerTables() {
  using schema::parseFields;
  schema::add({"QMM.DBF",
               parseFields("QMM00 C10, QMM01 C22, QMM02 C26, QMM04 C10, QMM05 C10, QMM06 C10, QMM07 C10, "
                           "QMM08 C10, QMM09 C10, QMM12 C14, QMM13 C14, QMM17 C7, QMM19 C10, QMM20 C10, "
                           "QMM21 C7, QMM22 C40, QMM23 C50, QMM24 C30, QMM25 C14, QMM26 C14, QMM27 C14, "
                           "QMM28 C14, QMM29 C14, QMM31 C7, QMM32 C40, QMM33 C50, QMM34 C14, QMM35 C14, "
                           "QMM36 C14, QMM39 C1, QMM65 C160, QMM66 C100, QMM67 C10"),
               "OpenMemberTable"});
  schema::add({"QMCMEM.DBF",
               parseFields("QMCMEM01 C10, QMCMEM02 C14, QMCMEM03 C14, QMCMEM04 C10, QMCMEM05 C4, QMCMEM06 C10"),
               "OpenStaffTable"});
  schema::add({"QMCOM.DBF",
               parseFields("QMCOM01 C11, QMCOM02 C20, QMCOM03 C20, QMCOM04 C20, QMCOM05 C20, QMCOM06 C20, "
                           "QMCOM07 C20, QMCOM08 C20, QMCOM09 C20, QMCOM10 C20, QMCOM11 C20, QMCOM12 C20, "
                           "QMCOM13 C20, QMCOM14 C20, QMCOM15 C20, QMCOM16 C20, QMCOM17 C20, QMCOM18 C20, "
                           "QMCOM19 C20, QMCOM20 C20, QMCOM21 C20"),
               "OpenEquipmentTable"});
  schema::add({"QMCOMT.DBF",
               parseFields("QMCOMT02 C20, QMCOMT03 C20, QMCOMT04 C20, QMCOMT05 C20, QMCOMT06 C20, QMCOMT07 C20, "
                           "QMCOMT08 C20, QMCOMT09 C20, QMCOMT10 C20, QMCOMT11 C20, QMCOMT12 C20, QMCOMT13 C20"),
               ""});
  schema::add({"QMMODEL.DBF",
               parseFields("QMMODEL01 C22, QMMODEL02 C22, QMMODEL03 C10, QMMODEL04 C44, QMMODEL05 C22, "
                           "QMMODEL06 C22, QMMODEL07 C10, QMMODEL08 C40, QMMODEL09 C22, QMMODEL66 C170"),
               "OpenSerialShipmentTable"});
}

void SaveOwnersFirstRow(xb::Table& rows, const std::function<bool()>& seek, const std::function<void()>& overFound,
                        const std::function<void()>& add, std::chrono::milliseconds wait, const std::string& busy) {
  for (;;) {
    rows.refresh();
    if (seek()) return overFound();
    numbering::NumberingLock lock(rows.path(), wait, busy);
    rows.refresh();
    if (seek()) continue;
    try {
      add();
    } catch (...) {
      if (rows.state() == xb::Table::State::Edit || rows.state() == xb::Table::State::Append) rows.cancel();
      throw;
    }
    return;
  }
}

}  // namespace partners
