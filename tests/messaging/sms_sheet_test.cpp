// Numbers from a spreadsheet: the cells as slots (A trimmed, B as it is, 255 bytes), a damaged file, more
// rows than the slots hold, and the earlier of two equal numbers marked "*".
#include "messaging/SmsSheet.h"

#include <gtest/gtest.h>

#include <fstream>

#include "sheets/sheetexport.h"
#include "support/TempDir.h"

using namespace messaging;

TEST(SmsSheet, ColumnAIsTrimmedColumnBKeptAndLongCellsCut) {
  TempDir dir;
  const auto file = dir / "n.xlsx";
  sheet::writeXlsx(file, {{" 010-1111-2222 ", "  김철수"}, {"01033334444"}, {}, {std::string(300, '1'), "x"}});
  const SheetNumbers n = ReadSheetNumbers(file);
  ASSERT_TRUE(n.Loaded);
  ASSERT_EQ(n.Slots.size(), 4u);
  EXPECT_EQ(n.Slots[0].Phone, "010-1111-2222");
  EXPECT_EQ(n.Slots[0].Name, "  김철수");
  EXPECT_EQ(n.Slots[1].Name, "");
  EXPECT_EQ(n.Slots[2].Phone, "");
  EXPECT_EQ(n.Slots[3].Phone.size(), 255u);
  EXPECT_FALSE(n.Truncated);
}

TEST(SmsSheet, ADamagedFileGivesTheFailureText) {
  TempDir dir;
  const auto file = dir / "bad.xls";
  std::ofstream(file) << "not a workbook";
  const SheetNumbers n = ReadSheetNumbers(file);
  EXPECT_FALSE(n.Loaded);
  EXPECT_EQ(n.failure, "엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다.");
}

TEST(SmsSheet, MoreRowsThanTheSlotsHoldAreCutAt69999) {
  TempDir dir;
  const auto file = dir / "many.xlsx";
  std::vector<sheet::Row> rows(70001, sheet::Row{"01012345678"});
  sheet::writeXlsx(file, rows);
  const SheetNumbers n = ReadSheetNumbers(file);
  EXPECT_TRUE(n.Truncated);
  EXPECT_EQ(n.Slots.size(), 69999u);
}

TEST(SmsSheet, TheEarlierOfTwoEqualNumbersIsMarked) {
  std::vector<TSmsExcelSlot> slots(10);
  for (int i = 0; i < 10; ++i) slots[static_cast<std::size_t>(i)].Phone = "0101111000" + std::to_string(i);
  slots[7].Phone = slots[2].Phone;  // rows 3 and 8
  slots[5].Phone.clear();
  TSmsRecipientBlock block;
  block.Items.push_back({"k", "old", "", ' '});
  std::vector<std::string> lines;
  FillFromSlots(block, lines, slots);
  ASSERT_EQ(block.Count(), 9);
  EXPECT_EQ(block.Items[2].Mark, '*');
  EXPECT_EQ(block.Items[6].Mark, ' ');  // row 8, after the empty row 6
  EXPECT_EQ(block.DupeCount, 1);
  EXPECT_EQ(lines[2], ListLine('*', 3, slots[2].Phone, ""));
}
