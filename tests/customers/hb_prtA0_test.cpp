// The customer card "HBPRT#A0": the page's line plan (card, memo block, runs oldest first, closing lines),
// the memo cut at 76 bytes without half a character, and the print of one or several cards.
#include "base/memofiles.h"
#include "print/printtemplates.h"
#include "base/textwidth.h"
#include "customers/uHBPrtA0.h"
#include "ReportFixture.h"

namespace {

class HBPrtA0 : public CustomerReportFixture {
protected:
  THBPrtA0 cardPrint() {
    THBPrtA0 print;
    print.Customers = &customers;
    print.Runs = &runs;
    print.DataFolder = dir.path();
    return print;
  }
  // The template with every line naming its own number, so that a page shows which line went where.
  void numberedTemplate(THBPrtA0& print) {
    print.Lines.clear();
    for (int i = 1; i <= 41; ++i) print.Lines.push_back("L" + std::to_string(i));
    print.Lines[22] = "L23 .MEMO";
    print.Lines[26] = "L27 .SEQ .H04       .H05  .H06";
  }
  void seek(const std::string& number) { ASSERT_TRUE(dispatch::SeekExact(customers, "QMM05", "QMM05", dispatch::RightAlignNumber(number))); }
};

std::vector<std::string> numbered(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back("L" + std::to_string(i));
  return out;
}

}  // namespace

TEST_F(HBPrtA0, CustomerWithoutMemoOrRunsPrintsTheCardAndTheClosingLinesOnly) {
  addCustomer("7", "홍길동");
  addRun("8", "2024.01.01", "09:00", "남의 운행");
  seek("7");
  THBPrtA0 print = cardPrint();
  numberedTemplate(print);
  auto expected = numbered(1, 22);
  expected.push_back("L28");
  expected.push_back("L29");
  EXPECT_EQ(print.CardPage(), expected);
}

TEST_F(HBPrtA0, MemoAndRunsFollowTheCardWithTheRunsOldestFirst) {
  addCustomer("7", "홍길동");
  addRun("7", "2024.03.01", "08:00", "셋째");
  addRun("7", "2024.01.05", "14:00", "둘째");
  addRun("7", "2024.01.05", "09:30", "첫째");
  addRun("70", "2023.01.01", "00:00", "다른고객");
  std::string longLine = "a";
  for (int i = 0; i < 40; ++i) longLine += "가";
  SaveMemoToFile({"첫 줄", longLine}, MemoFilePath(dir.path(), kCustomerMemoPrefix, "7"));
  seek("7");
  THBPrtA0 print = cardPrint();
  numberedTemplate(print);
  const auto page = print.CardPage();
  ASSERT_EQ(page.size(), 22u + 3u + 3u + 3u + 2u);
  EXPECT_EQ(page[22], "L22");  // the memo heading: line 22 once more, unfilled
  EXPECT_EQ(page[23], "L23 첫 줄");
  // 1 + 40 two-byte characters are 81 bytes: the cut at 76 falls inside the 38th, which becomes a blank.
  std::string cut = "L23 a";
  for (int i = 0; i < 37; ++i) cut += "가";
  EXPECT_EQ(page[24], cut + " ");
  EXPECT_EQ(TextWidth(page[24].substr(4)), THBPrtA0::kMemoWidth);
  EXPECT_EQ(std::vector<std::string>(page.begin() + 25, page.begin() + 28), numbered(24, 26));
  EXPECT_EQ(page[28], "L27    1 2024.01.05 09:30 첫째");
  EXPECT_EQ(page[29], "L27    2 2024.01.05 14:00 둘째");
  EXPECT_EQ(page[30], "L27    3 2024.03.01 08:00 셋째");
  EXPECT_EQ(page[32], "L29");
}

TEST_F(HBPrtA0, CardMarkersFillTheShippedTemplate) {
  installTemplate("HBPRT#A0.TXT");
  addCustomer("7", "홍길동");
  customers.edit();
  customers.setString("QMM12", "010-1234-5678");
  customers.setInt("KWS07", 1234);
  customers.setInt("KWS08", 12345678);
  customers.post();
  customers.commit();
  addRun("7", "2024.02.01", "10:00", "서울 강남구");
  seek("7");
  THBPrtA0 print = cardPrint();
  print.Run("고객카드 인쇄");
  EXPECT_EQ(dialogShown, 1);
  const auto lines = previewLines();
  EXPECT_TRUE(contains(lines, "고객번호 : 7 ")) << "the number is printed trimmed";
  EXPECT_TRUE(contains(lines, "고객성명 : 홍길동"));
  EXPECT_TRUE(contains(lines, "010-1234-5678"));
  EXPECT_TRUE(contains(lines, "거래횟수 : 1,234 "));
  EXPECT_TRUE(contains(lines, "누적금액 : 12,345,678"));
  EXPECT_TRUE(contains(lines, "   1 2024.02.01 10:00 서울 강남구")) << ::testing::PrintToString(lines);
  for (const auto& l : lines) {
    EXPECT_EQ(l.find(".QMM"), std::string::npos) << l;
    EXPECT_EQ(l.find("XXXXX_"), std::string::npos) << l;
  }
}

TEST_F(HBPrtA0, FreeRangePrintsOneCardPerPage) {
  installTemplate("HBPRT#A0.TXT");
  addCustomer("1", "첫고객");
  addCustomer("2", "둘째고객");
  addRun("2", "2024.02.01", "10:00", "부산");
  customers.first();
  rangeChoice = "처음부터";
  PrintCustomerCards(customers, runs, true);
  int pages = 0;
  const auto lines = previewLines(&pages);
  EXPECT_EQ(pages, 2);
  EXPECT_TRUE(contains(lines, "첫고객"));
  EXPECT_TRUE(contains(lines, "둘째고객"));
  // The run data set is left ranged to the last customer printed.
  runs.first();
  ASSERT_FALSE(runs.eof());
  EXPECT_EQ(runs.getString("KWH01"), dispatch::RightAlignNumber("2"));
}

TEST_F(HBPrtA0, MissingTemplateIsReportedAndNothingIsPrinted) {
  addCustomer("7", "홍길동");
  seek("7");
  PrintCustomerCards(customers, runs, false);
  EXPECT_EQ(dialogShown, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], MissingPrintFormText(PrintFormPath(dir.path(), "HBPRT#A0")));
}
