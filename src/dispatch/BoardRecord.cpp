// The order board's row as a record: see BoardRecord.h.
#include "dispatch/BoardRecord.h"

#include "dispatch/RunRecord.h"

#include "base/textwidth.h"
#include "dispatch/RecordFields.h"
#include "xbase/Table.h"

namespace dispatch {

using record::readNumber;
using record::writeMoment;
using record::writeNumber;

// Copies the fields one by one into a detached record, so later changes to it reach the table only
// through write(). The two lists must name the same fields: CloseBoardRange reads a row, changes
// customerNo and writes everything back, so a field missing here would be written back empty over
// its stored value.
BoardRecord BoardRecord::read(const xb::Table& t) {
  BoardRecord r;
  r.orderNo = t.getString(kOrderNo);
  r.customerNo = t.getString(kCustomerNo);
  r.name = t.getString(kName);
  r.info = t.getString(kInfo);
  r.departDate = t.getString(kDepartDate);
  r.departTime = t.getString(kDepartTime);
  r.origin = t.getString(kOrigin);
  r.arrivalTime = t.getString(kArrivalTime);
  r.destination = t.getString(kDestination);
  r.elapsed = t.getString(kElapsed);
  r.driver = t.getString(kDriver);
  r.fare = readNumber(t, kFare);
  r.mobile = t.getString(kMobile);
  r.cargo = t.getString(kCargo);
  r.planned = readNumber(t, kPlanned);
  r.receivedTime = t.getString(kReceivedTime);
  r.receivedDate = t.getString(kReceivedDate);
  r.paid = readNumber(t, kPaid);
  r.driverMobile = t.getString(kDriverMobile);
  // The one member named differently from its field constant; reserved() tests this text.
  r.remark = t.getString(kReservation);
  r.baseFare = readNumber(t, kBaseFare);
  r.extraFare = readNumber(t, kExtraFare);
  r.arrivalDue = t.getString(kArrivalDue);
  r.vehicleType = t.getString(kVehicleType);
  r.tonnage = t.getString(kTonnage);
  r.callSerial = t.getString(kCallSerial);
  return r;
}

// Leaves driverMobile, remark, baseFare and extraFare unset, so the result is never reserved(),
// and writing it over an existing row would replace those four as well.
BoardRecord BoardRecord::ofRun(const RunRecord& run) {
  BoardRecord r;
  r.orderNo = run.orderNo;
  r.customerNo = run.customerNo;
  r.name = run.name;
  r.info = run.info;
  r.departDate = run.departDate;
  r.departTime = run.departTime;
  r.origin = run.origin;
  r.arrivalTime = run.arrivalTime;
  r.destination = run.destination;
  r.elapsed = run.elapsed;
  r.driver = run.driver;
  r.fare = run.fare;
  r.mobile = run.mobile;
  r.cargo = run.cargo;
  // The run calls this amount due; on the board it is planned, KWD14.
  r.planned = run.due;
  r.receivedTime = run.receivedTime;
  r.receivedDate = run.receivedDate;
  r.paid = run.paid;
  // The run's arrivalDate goes to KWD41, while its arrivalTime goes to KWD07, the field that tells
  // whether the order has arrived.
  r.arrivalDue = run.arrivalDate;
  r.vehicleType = run.vehicleType;
  r.tonnage = run.tonnage;
  r.callSerial = run.callSerial;
  return r;
}

// The mark must be the whole remark once trimmed: "예약 10시" does not count, nor does an empty
// remark.
bool BoardRecord::reserved() const { return TrimBlanks(remark) == kReservedMark; }

// Writes unchanged fields too, so a record read earlier overwrites whatever the row has gained
// since; CloseBoardRange reads after edit() and writes straight away.
void BoardRecord::write(xb::Table& t) const {
  t.setString(kOrderNo, orderNo);
  t.setString(kCustomerNo, customerNo);
  t.setString(kName, name);
  t.setString(kInfo, info);
  writeMoment(t, kDepartDate, departDate);
  writeMoment(t, kDepartTime, departTime);
  t.setString(kOrigin, origin);
  writeMoment(t, kArrivalTime, arrivalTime);
  t.setString(kDestination, destination);
  // Elapsed is written as plain text, unlike the six date and time fields, which go through
  // writeMoment.
  t.setString(kElapsed, elapsed);
  t.setString(kDriver, driver);
  writeNumber(t, kFare, fare);
  t.setString(kMobile, mobile);
  t.setString(kCargo, cargo);
  writeNumber(t, kPlanned, planned);
  writeMoment(t, kReceivedTime, receivedTime);
  writeMoment(t, kReceivedDate, receivedDate);
  writeNumber(t, kPaid, paid);
  t.setString(kDriverMobile, driverMobile);
  t.setString(kReservation, remark);
  writeNumber(t, kBaseFare, baseFare);
  writeNumber(t, kExtraFare, extraFare);
  writeMoment(t, kArrivalDue, arrivalDue);
  t.setString(kVehicleType, vehicleType);
  t.setString(kTonnage, tonnage);
  t.setString(kCallSerial, callSerial);
}

}  // namespace dispatch
