// Runs for the period report tests: a row of the fields the reports read, appended to an open KWH; the
// business date KWH77 follows the departure date as the order save writes it.
#pragma once

#include "dispatch/DispatchTables.h"
#include "xbase/Table.h"

#include <cstdint>
#include <initializer_list>
#include <string>

struct PeriodRun {
  std::string customerNo, date, time, driver;
  std::int64_t fare = 0;
  bool completed = true;
  std::string origin = "서울", destination = "부산", name = "고객";
};

inline void AddPeriodRuns(xb::Table& runs, std::initializer_list<PeriodRun> rows) {
  for (const PeriodRun& r : rows) {
    runs.append();
    runs.setString("KWH01", dispatch::RightAlignNumber(r.customerNo));
    runs.setString("KWH02", r.name);
    runs.setString("KWH04", r.date);
    runs.setString("KWH05", r.time);
    runs.setString("KWH06", r.origin);
    runs.setString("KWH08", r.destination);
    runs.setString("KWH10", r.driver);
    runs.setInt("KWH11", r.fare);
    runs.setString("KWH19", r.completed ? "완료" : "");
    runs.setString("KWH77", r.date);
    runs.post();
  }
  runs.commit();
}
