// A row of the run history: see RunRecord.h.
#include "dispatch/RunRecord.h"

#include "dispatch/DispatchTables.h"
#include "dispatch/RecordFields.h"
#include "xbase/Table.h"

namespace dispatch {
using record::readNumber;
using record::writeMoment;
using record::writeNumber;

// Moves one run between the KWH table's current record and a RunRecord value. Reading fills the
// members from their fields, and writing puts the same members back and adds two fields that
// reading leaves out, KWH19 and KWH77. Those two are worked out anew from the arrival time and the
// departure date, so a stored value that disagrees does not survive a write. Neither direction
// moves the table or commits.
std::string RunRecord::completionMark() const { return IsArrived(arrivalTime) ? kRunCompleted : ""; }

// Blank amounts come back as empty optionals, not as 0, so a caller can tell an unassigned run
// from one with a zero payment.
RunRecord RunRecord::read(const xb::Table& t) {
  RunRecord r;
  r.orderNo = t.getString(kwh::orderNo);
  r.customerNo = t.getString(kwh::customerNo);
  r.name = t.getString(kwh::name);
  r.info = t.getString(kwh::info);
  r.departDate = t.getString(kwh::departDate);
  r.departTime = t.getString(kwh::departTime);
  r.origin = t.getString(kwh::origin);
  r.arrivalTime = t.getString(kwh::arrivalTime);
  r.destination = t.getString(kwh::destination);
  r.elapsed = t.getString(kwh::elapsed);
  r.driver = t.getString(kwh::driver);
  r.fare = readNumber(t, kwh::fare);
  r.mobile = t.getString(kwh::mobile);
  r.cargo = t.getString(kwh::cargo);
  r.due = readNumber(t, kwh::due);
  r.receivedTime = t.getString(kwh::receivedTime);
  r.receivedDate = t.getString(kwh::receivedDate);
  r.paid = readNumber(t, kwh::paid);
  r.arrivalDate = t.getString(kwh::arrivalDate);
  r.vehicleType = t.getString(kwh::vehicleType);
  r.tonnage = t.getString(kwh::tonnage);
  r.callSerial = t.getString(kwh::callSerial);
  return r;
}

// Replaces the whole row, so a record meant to change one field must first be filled by read; a
// member left at its default overwrites what was stored.
void RunRecord::write(xb::Table& t) const {
  t.setString(kwh::orderNo, orderNo);
  t.setString(kwh::customerNo, customerNo);
  t.setString(kwh::name, name);
  t.setString(kwh::info, info);
  writeMoment(t, kwh::departDate, departDate);
  writeMoment(t, kwh::departTime, departTime);
  t.setString(kwh::origin, origin);
  writeMoment(t, kwh::arrivalTime, arrivalTime);
  t.setString(kwh::destination, destination);
  t.setString(kwh::elapsed, elapsed);
  t.setString(kwh::driver, driver);
  writeNumber(t, kwh::fare, fare);
  t.setString(kwh::mobile, mobile);
  t.setString(kwh::cargo, cargo);
  writeNumber(t, kwh::due, due);
  writeMoment(t, kwh::receivedTime, receivedTime);
  writeMoment(t, kwh::receivedDate, receivedDate);
  writeNumber(t, kwh::paid, paid);
  // Clearing arrivalTime and writing again also takes the mark away.
  t.setString(kwh::completed, completionMark());
  writeMoment(t, kwh::arrivalDate, arrivalDate);
  t.setString(kwh::vehicleType, vehicleType);
  t.setString(kwh::tonnage, tonnage);
  t.setString(kwh::periodDate, periodDate());
  t.setString(kwh::callSerial, callSerial);
}

}  // namespace dispatch
