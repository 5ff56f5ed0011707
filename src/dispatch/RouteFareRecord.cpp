// The route-fare table's row as a record: see RouteFareRecord.h.
#include "dispatch/RouteFareRecord.h"

#include "dispatch/DispatchTables.h"
#include "dispatch/RecordFields.h"
#include "xbase/Table.h"

namespace dispatch {

using record::readNumber;
using record::writeNumber;

std::string RouteFareRecord::key() const { return RouteFareKey(origin, destination); }

// A blank number box becomes an empty optional through readNumber, so a route without a fare stays
// distinct from one whose fare is 0.
RouteFareRecord RouteFareRecord::read(const xb::Table& t) {
  RouteFareRecord r;
  r.origin = t.getString(kOrigin);
  r.destination = t.getString(kDestination);
  r.distance = readNumber(t, kDistance);
  r.minutes = readNumber(t, kMinutes);
  r.fare = readNumber(t, kFare);
  r.kind = t.getString(kKind);
  r.note = t.getString(kNote);
  return r;
}

// Stores all seven fields, so code changing one of them reads the row into a record first, as
// WriteRouteFare does; a freshly made record would blank the others.
void RouteFareRecord::write(xb::Table& t) const {
  t.setString(kOrigin, origin);
  t.setString(kDestination, destination);
  writeNumber(t, kDistance, distance);
  writeNumber(t, kMinutes, minutes);
  writeNumber(t, kFare, fare);
  t.setString(kKind, kind);
  t.setString(kNote, note);
}

}  // namespace dispatch
