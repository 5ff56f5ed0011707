// A data folder with the consultation table open as the register opens it, and a builder of its rows.
#pragma once

#include <string>

#include "base/openers.h"
#include "consult/ConsultRecord.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

class ConsultFixture : public DataFolderFixture {
protected:
  void SetUp() override {
    consult::registerTables();
    DataFolderFixture::SetUp();
    OpenConsultationTable(dir.path(), table, false);
  }
  void TearDown() override { table.close(); }

  // Appends a consultation with these fields and the rest blank.
  void add(const std::string& date, const std::string& time, const std::string& consultant,
           const std::string& customerNo = "", const std::string& phone = "", const std::string& mobile = "",
           bool done = false) {
    consult::ConsultRecord r;
    r.date = date;
    r.time = time;
    r.consultant = consultant;
    r.customerNo = customerNo;
    r.phone = phone;
    r.mobile = mobile;
    r.done = done;
    table.append();
    r.write(table);
    table.post();
  }
  // The number of rows the filter lets through.
  std::uint32_t countOf(const std::string& filter) {
    table.setFilter(filter);
    const std::uint32_t n = table.count();
    table.clearFilter();
    return n;
  }

  xb::Table table;
};
