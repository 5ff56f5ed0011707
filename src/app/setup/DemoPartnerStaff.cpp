// The demo partners' side registers: staff (some registered as members), equipment, the equipment value
// lists and serial-number shipments, for the first demo partners, written through the registers' rules.
#include "app/setup/DemoData.h"

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "partners/PartnerCard.h"
#include "partners/EquipmentRecord.h"
#include "partners/ShipmentRecord.h"
#include "partners/StaffRecord.h"
#include "xbase/Table.h"

// Gives the first twelve partners, in number order, their staff, one equipment record and several
// shipments. The equipment value lists are filled first, from the same table the partners'
// equipment is drawn from, so each drawn value is also in its list. One generator seeded with
// `seed` makes all the choices in turn, while shipment dates count back from the clock. The
// partner table must already be filled: with no partners, only the value lists are written.
void WriteDemoPartnerSideRegisters(const std::filesystem::path& dir, std::uint32_t seed) {
  static const char* const kDepartments[] = {"영업부", "관리부", "물류팀", "구매팀", "총무부"};
  static const char* const kPositions[] = {"대리", "과장", "차장", "부장", "주임", "사원"};
  static const char* const kNames[] = {"김민수", "이지은", "박성호", "최유리", "정대현", "한소영", "오준혁", "윤서연"};
  static const char* const kModels[] = {"LED TV 43UK", "냉장고 R-870", "세탁기 W-15", "에어컨 AC-18", "공기청정기 P3"};
  static const char* const kOptions[] = {"43인치 UHD", "870리터", "15kg 드럼", "18평 스탠드", "소형"};
  static const char* const kImporters[] = {"한국전자", "대한수입", "미래무역"};
  static const char* const kEquipment[][4] = {{"펜티엄 G6400", "i5-12400", "라이젠 5600", "i7-13700"},
                                              {"ASUS H510", "MSI B660", "기가바이트 B550", "ASRock Z790"},
                                              {"SSD 256GB", "SSD 512GB", "HDD 1TB", "SSD 1TB"}};

  std::mt19937 dice(seed);
  // Gives 0 to n - 1. Each call moves the shared generator on, so a draw added or moved changes
  // everything drawn after it.
  auto pick = [&](int n) { return static_cast<int>(dice() % static_cast<unsigned>(n)); };
  xb::Table partners, members, staff, equipment, lists, shipments;
  OpenPartnerTable(dir, partners, false);
  OpenMemberTable(dir, members, false);
  OpenStaffTable(dir, staff, false);
  OpenEquipmentTable(dir, equipment, false);
  OpenTableShared(dir, lists, false, "QMCOMT.DBF");
  OpenSerialShipmentTable(dir, shipments, false);

  // Categories count from 1, the rows of kEquipment from 0.
  for (int category = 1; category <= 3; ++category)
    for (const char* value : kEquipment[category - 1])
      partners::SaveValueCell(lists, partners::EquipmentListField(category), 0, value);

  const std::string today = DateToText(clock_::now());
  int partnerCount = 0, serial = 1000;
  partners.setIndexOrder(partners::qmc::number);
  for (partners.first(); !partners.eof() && partnerCount < 12; partners.next(), ++partnerCount) {
    const std::string number = partners.getString(partners::qmc::number);
    const std::string name = partners.getString(partners::qmc::name);
    const partners::StaffAddress address = partners::StaffAddressOf(partners);
    const int people = 2 + pick(3);
    for (int i = 0; i < people; ++i) {
      partners::StaffSaveRequest r;
      // Braces evaluate their values from left to right, so department, position and name are
      // drawn in a fixed order.
      r.staff = {"", kDepartments[pick(5)], kPositions[pick(6)], kNames[pick(8)], partners::kStaffNotRegistered, number};
      if (pick(2) == 0) {
        r.staff.registration = partners::kStaffRegistered;
        // Asked afresh for each person, since the SaveStaff before it was handed the same members
        // table and an earlier proposal may be taken by now.
        r.staff.number = partners::ProposeStaffNumber(members).proposal;
      }
      r.partnerName = name;
      r.address = address;
      partners::SaveStaff(members, staff, r);
    }
    partners::EquipmentValues values;
    for (int category = 1; category <= 3; ++category) values[category - 1] = kEquipment[category - 1][pick(4)];
    values[9] = "레이저 프린터";
    partners::SaveEquipment(equipment, partners::EquipmentOwnerKey(number), values);

    const int shipped = 3 + pick(6);
    for (int i = 0; i < shipped; ++i) {
      const int model = pick(5);
      const int count = 10 * (1 + pick(5));
      partners::ShipmentRecord s;
      // Both ends belong to the range: from 1000 with a count of 30 it runs SN1000 to SN1029, and
      // the next shipment starts at 1030. The counter runs on across partners, so no two ranges
      // overlap.
      s.serialFrom = "SN" + std::to_string(serial);
      s.serialTo = "SN" + std::to_string(serial + count - 1);
      serial += count;
      // Between 3 and 82 days ago.
      s.shipDate = DateToText(clock_::now() - std::chrono::hours(24 * (3 + pick(80))));
      s.model = kModels[model];
      // Same index as the model, so kOptions must stay in step with kModels.
      s.options = kOptions[model];
      s.importer = kImporters[pick(3)];
      s.dealerCode = number;
      s.dealerName = name;
      // The counter has already moved on here: the range SN1000 to SN1029 gets MAP-11030.
      s.mapSerial = "MAP-" + std::to_string(10000 + serial);
      partners::SaveShipment(shipments, 0, s);
    }
  }
}
