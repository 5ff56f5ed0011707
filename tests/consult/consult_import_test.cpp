// The import of consultation rows from a sheet: the cells' treatment, the blank row, and the duplicate test
// on the whole converted key under each policy.
#include "ConsultFixture.h"

#include "base/textphone.h"
#include "base/textwidth.h"
#include "consult/ConsultRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "support/ChildProcess.h"

using namespace consult;
using R = ConsultRecord;

namespace {

class ConsultImport : public ConsultFixture {
protected:
  void SetUp() override {
    ConsultFixture::SetUp();
    table.setIndexOrder(R::kDate);
  }
  static sheet::RowCells row(const std::string& date, const std::string& time, const std::string& consultant,
                             const std::string& content = "") {
    sheet::RowCells cells{};
    cells[0] = date;
    cells[1] = time;
    cells[2] = consultant;
    cells[3] = " 123 ";
    cells[4] = " 가나 상사 ";
    cells[5] = "0212345678";
    cells[6] = "01012345678";
    cells[7] = "배차 문의";
    cells[14] = "\"11:30:00";
    cells[16] = "완료";
    cells[17] = content;
    return cells;
  }
};

TEST_F(ConsultImport, ARowIsStoredConvertedWithItsSearchKey) {
  EXPECT_EQ(ImportConsultRow(table, "skip", row("2009-01-01", "\"10:00:00", "김", "첫 줄\n둘째 줄")), "N");
  table.first();
  const ConsultRecord r = ConsultRecord::read(table);
  EXPECT_EQ(r.date, "2009.01.01");
  EXPECT_EQ(r.time, "10:00");
  EXPECT_EQ(r.doneTime, "11:30");
  EXPECT_EQ(table.getString(R::kCustomerNo), "       123");
  EXPECT_EQ(r.customer, "가나 상사");
  EXPECT_EQ(r.phone, FormatPhoneNo("0212345678"));
  EXPECT_EQ(r.mobile, "010-1234-5678");
  EXPECT_TRUE(r.done);
  EXPECT_EQ(r.content, "첫 줄\r\n둘째 줄");
  EXPECT_EQ(table.getString(R::kSearchKey), r.searchKey());
  EXPECT_EQ(table.getString(R::kSaved), "good");
}

TEST_F(ConsultImport, ContentWithCrLfIsKeptAsItIs) {
  ImportConsultRow(table, "skip", row("2009.01.01", "10:00", "김", "a\r\nb\nc"));
  table.first();
  EXPECT_EQ(table.getMemo(R::kContent), "a\r\nb\nc");
}

TEST_F(ConsultImport, BlankDateAndTimeLeaveTheRowOut) {
  EXPECT_EQ(ImportConsultRow(table, "skip", row("", " ", "김")), "E");
  EXPECT_EQ(table.recordCount(), 0u);
}

TEST_F(ConsultImport, DuplicatesAreTheWholeKeyUnderEachPolicy) {
  ImportConsultRow(table, "skip", row("2009.01.01", "10:00", "김철수"));
  struct Case {
    const char* policy;
    const char *date, *time, *consultant;
    const char* answer;
    std::uint32_t rows;
  } cases[] = {
      {"skip", "2009.01.01", "10:00", "김철수", "D", 1},
      {"init", "2009.01.01", "10:00", "김철수", "D", 1},
      {"skip", "2009-01-01", "10:00", "김철수", "D", 1},  // the dashed date is the stored one
      {"over", "2009-01-01", "10:00", "김철수", "N", 1},
      {"skip", "2009.01.01", "10:00", "김", "N", 2},      // a shorter consultant is another key
      {"skip", "2009.01.01", "10:0", "김철수", "N", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImportConsultRow(table, c.policy, row(c.date, c.time, c.consultant, c.policy)), c.answer)
        << c.policy << " " << c.date << " " << c.consultant;
    EXPECT_EQ(table.recordCount(), c.rows) << c.policy << " " << c.date << " " << c.consultant;
  }
  table.setIndexOrder(R::kDate);
  ASSERT_TRUE(table.seek("2009.01.0110:00김철수"));
  EXPECT_EQ(table.getMemo(R::kContent), "over");  // overwritten in place
}

// Date, time and consultant are shared by different customers' calls: a row is the stored consultation of its
// own customer only. Another customer's consultation under the same key is never overwritten, and a row
// stored as it is already changes nothing under any policy.
TEST_F(ConsultImport, OnlyTheSameCustomersConsultationUnderTheKeyIsTheRowsOwn) {
  const auto customerRow = [](const std::string& no, const std::string& customer, const std::string& content) {
    sheet::RowCells c = row("2009.01.01", "00:00", "이민호", content);
    c[3] = no;
    c[4] = customer;
    c[6] = "";
    return c;
  };
  ASSERT_EQ(ImportConsultRow(table, "skip", customerRow("21", "김도윤", "첫 상담")), "N");
  struct Case {
    const char* what;
    const char* policy;
    sheet::RowCells cells;
    const char* answer;  // "E\t" for a row left out with a reason
    std::uint32_t rows;
  } cases[] = {
      {"the stored consultation as it is, skip", "skip", customerRow("21", "김도윤", "첫 상담"), "D", 1},
      {"the stored consultation as it is, over", "over", customerRow("21", "김도윤", "첫 상담"), "D", 1},
      {"another customer under the same key, over", "over", customerRow("22", "한빛물류", "다른 상담"), "N", 2},
      {"another customer under the same key, skip", "skip", customerRow("23", "가나상사", "또 다른 상담"), "N", 3},
      {"the first customer changed, skip", "skip", customerRow("21", "김도윤", "고친 상담"), "D", 3},
      {"the first customer changed, over", "over", customerRow("21", "김도윤", "고친 상담"), "N", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ImportConsultRow(table, c.policy, c.cells), c.answer);
    EXPECT_EQ(table.recordCount(), c.rows);
  }
  std::map<std::string, std::string> contents;
  for (table.first(); !table.eof(); table.next())
    contents[TrimBlanks(table.getString(R::kCustomer))] = table.getMemo(R::kContent);
  EXPECT_EQ(contents, (std::map<std::string, std::string>{
                          {"김도윤", "고친 상담"}, {"한빛물류", "다른 상담"}, {"가나상사", "또 다른 상담"}}));

  // Two stored consultations of one customer under one key, neither as the row has it: "over" cannot tell which
  // to overwrite, and leaves the row out, naming why.
  R copy;
  for (table.first(); !table.eof(); table.next())
    if (TrimBlanks(table.getString(R::kCustomer)) == "김도윤") copy = R::read(table);
  copy.content = "두 번째 상담";
  SaveConsultation(table, copy, true);
  const std::string answer = ImportConsultRow(table, "over", customerRow("21", "김도윤", "세 번째 상담"));
  EXPECT_EQ(answer.substr(0, 2), "E\t");
  EXPECT_NE(answer.find("2009.01.01 00:00 이민호"), std::string::npos) << answer;
  EXPECT_EQ(table.recordCount(), 4u);
}

TEST_F(ConsultImport, ExportColumnsAreTheImportsOrder) {
  const auto& columns = ExportColumns();
  ASSERT_EQ(columns.size(), 18u);
  EXPECT_EQ(columns[3].field, "QMFRONT10");
  EXPECT_EQ(columns[6].caption, "휴 대 폰");
  EXPECT_EQ(columns[17].field, "QMFRONT88");
}

}  // namespace

namespace {

// Two workstations importing one sheet at once under "skip": each consultation is stored once.
TEST_F(ConsultImport, TwoImportsOfOneSheetAtOnceStoreEachRowOnce) {
  constexpr int kRows = 300;
  std::vector<sheet::Row> rows{{"title"}};
  for (int i = 0; i < kRows; ++i) {
    const sheet::RowCells c = row("2009.01." + std::to_string(10 + i % 20), std::to_string(10 + i / 60) + ":" +
                                  std::to_string(10 + i % 40), "김" + std::to_string(i % 7));
    rows.emplace_back(c.begin(), c.begin() + 18);
  }
  table.close();
  const std::filesystem::path folder = dir.path();
  std::vector<pid_t> children;
  for (int w = 0; w < 2; ++w)
    children.push_back(spawn([&] {
      xb::Table t;
      OpenConsultationTable(folder, t, false);
      t.setIndexOrder(R::kDate);
      return sheet::importRows(rows, "skip", ConsultRowHandler(t)).blank == 0;
    }));
  for (pid_t p : children) EXPECT_EQ(exitCode(p), 0);
  OpenConsultationTable(folder, table, false);
  EXPECT_EQ(table.recordCount(), static_cast<std::uint32_t>(kRows));
}

}  // namespace
