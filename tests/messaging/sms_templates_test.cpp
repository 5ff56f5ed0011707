// The SMS templates of QMSMS.DBF: what the editor stores (summary and full text), a change written under the
// row's lock and seen by another workstation's cursor, the picker's counter and its six previews.
#include "messaging/SmsTemplates.h"
#include "messaging/SendForm.h"

#include <gtest/gtest.h>

#include "base/openers.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace messaging;

namespace {

class SmsTemplatesTest : public DataFolderFixture {
protected:
  void SetUp() override {
    messaging::registerTables();  // before the data folder is made, so it holds QMSMS.DBF
    DataFolderFixture::SetUp();
    OpenSmsTemplateTable(dir.path(), grid, true);
    OpenSmsTemplateTable(dir.path(), preview, true);
  }
  void add(const char* group, const char* text) { SaveTemplate(grid, true, SmsTemplateRecord::FromText(group, text)); }
  xb::Table grid, preview;
};

TEST_F(SmsTemplatesTest, TheSummaryJoinsTheTrimmedLinesAndTheTextKeepsItsBreaks) {
  add("인사", "가\r\n\r\n 나 ");
  xb::Table other;
  OpenSmsTemplateTable(dir.path(), other, true);
  other.first();
  const SmsTemplateRecord r = SmsTemplateRecord::read(other);
  EXPECT_EQ(r.group, "인사");
  EXPECT_EQ(r.summary, "가,나");
  EXPECT_EQ(r.text, "가\r\n\r\n 나 ");
  EXPECT_EQ(SmsTemplateRecord::FromText("g", std::string(100, 'x')).summary.size(), 84u);
}

TEST_F(SmsTemplatesTest, AChangeIsWrittenUnderTheRowsLockAndReleasesIt) {
  add("a", "one");
  grid.first();
  SaveTemplate(grid, false, SmsTemplateRecord::FromText("a", "two"));
  xb::Table other;
  OpenSmsTemplateTable(dir.path(), other, true);
  other.first();
  EXPECT_EQ(other.getMemo("SMSMEM"), "two");
  other.edit();  // the lock was let go with the post
  other.cancel();
  EXPECT_EQ(grid.count(), 1u);
}

TEST_F(SmsTemplatesTest, PreviewsShowTheCurrentAndUpToFiveFollowing) {
  for (const char* t : {"1", "2", "3", "4", "5", "6", "7"}) add("g", t);
  grid.first();
  EXPECT_EQ(TemplatePosition(grid), "1 / 7");
  EXPECT_EQ(TemplatePreviews(preview, grid.recNo()), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  grid.last();
  EXPECT_EQ(TemplatePosition(grid), "7 / 7");
  EXPECT_EQ(TemplatePreviews(preview, grid.recNo()), (std::vector<std::string>{"7"}));
}

TEST_F(SmsTemplatesTest, AnEmptyTableCountsZeroAndHasNoPreviews) {
  grid.first();
  EXPECT_EQ(TemplatePosition(grid), "0 / 0");
  EXPECT_TRUE(TemplatePreviews(preview, grid.recNo()).empty());
}

}  // namespace
