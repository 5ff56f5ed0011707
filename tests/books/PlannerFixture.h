// A data folder with the annual-event table, the clock at 2024-05-15, and helpers that write events and
// read planner days back, for the day planner's and the annual events' tests.
#pragma once

#include "base/openers.h"
#include "books/AnnualEventRecord.h"
#include "books/AnnualEvents.h"
#include "books/DayPlanner.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

#include <map>
#include <string>

class PlannerFixture : public DataFolderFixture {
protected:
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
  }

  void openYear(int year) {
    planner.close();
    books::OpenPlannerDays(dir.path(), planner, year);
  }

  void addEvent(const std::string& monthDay, const std::string& calendar, const std::string& text,
                const std::string& name = "", const std::string& note = "", const std::string& active = "Y") {
    xb::Table events;
    OpenAnnualEventTable(dir.path(), events, true);
    books::AnnualEventRecord e{monthDay, calendar, text, active, name, note};
    events.append();
    e.write(events);
    events.post();
    events.commit();
  }

  // Every day of the open year: date -> record.
  std::map<std::string, books::PlannerDayRecord> days() {
    std::map<std::string, books::PlannerDayRecord> all;
    for (planner.first(); !planner.eof(); planner.next()) {
      const auto d = books::PlannerDayRecord::read(planner);
      EXPECT_EQ(all.count(d.date), 0u) << "two records of " << d.date;
      all[d.date] = d;
    }
    return all;
  }

  xb::Table planner;
};
