// A data folder with the clock at 2024-05-15 and helpers that open a cash-book month, save entries through
// the writer and read the month back in day order, for the cash book's tests.
#pragma once

#include "books/AnnualEventRecord.h"
#include "books/CashBook.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

#include <cstdint>
#include <string>
#include <vector>

class CashBookFixture : public DataFolderFixture {
protected:
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
    open({2024, 5});
  }

  void open(books::CashMonth m) {
    table.close();
    shown = m;
    books::OpenCashMonth(dir.path(), table, m);
  }

  static books::CashEntryRecord entry(const std::string& day, const std::string& description, std::int64_t income,
                                      std::int64_t expense, const std::string& remark = "") {
    books::CashEntryRecord e;
    e.day = day;
    e.description = description;
    e.remark = remark;
    e.income = income;
    e.expense = expense;
    return e;
  }

  // Saves a new entry and returns its record number; fails the test when it is refused.
  std::uint32_t add(const books::CashEntryRecord& e) {
    const auto r = books::CashBookWriter(table).save(e, true, 0, shown);
    EXPECT_TRUE(r.written) << r.message;
    return r.recno;
  }

  struct Row {
    std::string day, description;
    std::int64_t balance;
    bool operator==(const Row&) const = default;
  };
  // The month in day order (the table keeps its tag).
  std::vector<Row> rows() {
    const int tag = table.indexOrder();
    table.setIndexOrder(books::CashEntryRecord::kDayTag);
    std::vector<Row> out;
    for (table.first(); !table.eof(); table.next()) {
      const auto e = books::CashEntryRecord::read(table);
      out.push_back({e.day, e.description, e.balance});
    }
    table.setIndexOrder(tag);
    return out;
  }

  // The first entry whose balance breaks the running sum, or -1.
  static int firstBrokenBalance(xb::Table& t) {
    t.setIndexOrder(books::CashEntryRecord::kDayTag);
    std::int64_t running = 0;
    int n = 0;
    for (t.first(); !t.eof(); t.next(), ++n) {
      const auto e = books::CashEntryRecord::read(t);
      running += e.income - e.expense;
      if (e.balance != running) return n;
    }
    return -1;
  }

  books::CashMonth shown;
  xb::Table table;
};
