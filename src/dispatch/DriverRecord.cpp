// The driver table's row as a record: see DriverRecord.h.
#include "dispatch/DriverRecord.h"

#include "dispatch/DispatchTables.h"
#include "dispatch/RecordFields.h"
#include "xbase/Table.h"

namespace dispatch {

using record::readNumber;
using record::writeNumber;

// With Memo::Skip the record's memo stays unset, which write() takes as an order to leave the
// stored memo alone. The search key is not loaded, since write() builds it anew.
DriverRecord DriverRecord::read(const xb::Table& t, Memo memo) {
  DriverRecord r;
  r.number = t.getString(kNumber);
  r.registered = t.getString(kRegistered);
  r.name = t.getString(kName);
  r.garage = t.getString(kGarage);
  r.vehicle = t.getString(kVehicle);
  r.mobile = t.getString(kMobile);
  r.plate = t.getString(kPlate);
  r.tonnage = t.getString(kTonnage);
  r.residentNo = t.getString(kResidentNo);
  r.status = t.getString(kStatus);
  r.todayRuns = readNumber(t, kTodayRuns);
  r.todayPaid = readNumber(t, kTodayPaid);
  r.spare = t.getString(kSpare);
  r.lastDate = t.getString(kLastDate);
  r.lastTime = t.getString(kLastTime);
  r.lastArrival = t.getString(kLastArrival);
  r.postalCode = t.getString(kPostalCode);
  r.address1 = t.getString(kAddress1);
  r.address2 = t.getString(kAddress2);
  r.phone = t.getString(kPhone);
  if (memo == Memo::Read) r.memo = t.getMemo(kMemo);
  return r;
}

// The five fields that make up the search key must be set before it, because the key is built from
// what the table returns for them; moved up, it would describe the row's former values. Number
// "7", name "ab", phone "1-2", no mobile and plate "x 9" give "7AB,12,,X9".
void DriverRecord::write(xb::Table& t) const {
  t.setString(kNumber, number);
  t.setString(kRegistered, registered);
  t.setString(kName, name);
  t.setString(kGarage, garage);
  t.setString(kVehicle, vehicle);
  t.setString(kMobile, mobile);
  t.setString(kPlate, plate);
  t.setString(kTonnage, tonnage);
  t.setString(kResidentNo, residentNo);
  t.setString(kStatus, status);
  writeNumber(t, kTodayRuns, todayRuns);
  writeNumber(t, kTodayPaid, todayPaid);
  t.setString(kSpare, spare);
  t.setString(kLastDate, lastDate);
  t.setString(kLastTime, lastTime);
  t.setString(kLastArrival, lastArrival);
  t.setString(kPostalCode, postalCode);
  t.setString(kAddress1, address1);
  t.setString(kAddress2, address2);
  t.setString(kPhone, phone);
  // Built from the fields as stored, so a value cut to its field is cut in the key too.
  t.setString(kSearchKey, BuildKWN65({t.getString(kNumber), t.getString(kName), t.getString(kPhone),
                                      t.getString(kMobile), t.getString(kPlate)}));
  // An unset memo leaves the field untouched, while a memo that is set but empty is still written
  // and so replaces the old text.
  if (memo) t.setMemo(kMemo, *memo);
}

// The rule's function rebuilds the search key by reading the row and writing it back. It skips the
// memo on reading, so that write back never touches the memo field. The rule is a static built on
// the first call, and callers share the one object.
const RowSaveRule& DriverRecord::saveRule() {
  static const RowSaveRule rule{
      "기사님",
      {{kNumber, "기사번호"},  {kRegistered, "등록일자"}, {kName, "기사성명"},   {kGarage, "차 고 지"},
       {kVehicle, "차    종"}, {kMobile, "휴 대 폰"},    {kPlate, "차량번호"},  {kTonnage, "톤    수"},
       {kResidentNo, "주민번호"}, {kStatus, "휴가"},     {kPostalCode, "우편번호"}, {kAddress1, "주소"},
       {kAddress2, "상세주소"}, {kPhone, "전화번호"},     {kMemo, "메모"}},
      {kTodayRuns, kTodayPaid, kLastDate, kLastTime, kLastArrival},
      {},
      {kSearchKey},
      [](xb::Table& t) { DriverRecord::read(t, Memo::Skip).write(t); },
      {kMobile, kPhone}};
  return rule;
}

}  // namespace dispatch
