// A data folder with the partner side tables (staff, members, equipment, value lists, shipments) made and
// opened through their openers, for the side-register tests.
#pragma once

#include "PartnerFixture.h"
#include "partners/PartnerSideTables.h"

class SideTablesFixture : public PartnerFixture {
protected:
  void SetUp() override {
    partners::registerTables();
    PartnerFixture::SetUp();
    OpenMemberTable(dir.path(), members, false);
    members.setIndexOrder("QMM05");
    OpenStaffTable(dir.path(), staff, true);
    OpenEquipmentTable(dir.path(), equipment, false);
    OpenTableShared(dir.path(), lists, true, "QMCOMT.DBF");
    OpenSerialShipmentTable(dir.path(), shipments, true);
  }

  static std::vector<std::string> column(xb::Table& t, std::string_view field) {
    std::vector<std::string> values;
    const int order = t.indexOrder();
    t.setIndexOrder(0);
    for (t.first(); !t.eof(); t.next()) values.push_back(t.getString(field));
    t.setIndexOrder(order);
    return values;
  }

  xb::Table members, staff, equipment, lists, shipments;
};
