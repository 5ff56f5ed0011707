// A partner's related persons and business registration on a real data folder: the new person's first
// values, the save under the owner's key and the filter that keeps owners apart, the delete question, the
// area code a found address puts on a telephone; the registration's search key, its one row per partner
// through repeated saves, the fields it never writes, and a deleted row that no longer counts.
#include "partners/BusinessRegistration.h"
#include "partners/RelationRecord.h"

#include <gtest/gtest.h>

#include "base/openers.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace partners;

namespace {

class RelationTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenRelationTable(dir.path(), rows, false);
    rows.setIndexOrder(RelationRecord::kOwnerTag);
  }
  void add(const std::string& owner, const std::string& name) {
    RelationRecord r = NewRelation();
    r.name = name;
    SaveRelation(rows, r, owner, true);
  }
  std::vector<std::string> namesOf(const std::string& owner) {
    rows.setFilter(RelationFilter(owner));
    std::vector<std::string> names;
    for (rows.first(); !rows.eof(); rows.next()) names.push_back(RelationRecord::read(rows).name);
    rows.clearFilter();
    return names;
  }
  xb::Table rows;
};

TEST_F(RelationTest, ANewPersonStartsTodayWithTheMobilePreset) {
  const RelationRecord r = NewRelation();
  EXPECT_EQ(r.date, "2024.05.15");
  EXPECT_EQ(r.mobile, "01");
  EXPECT_EQ(r.name, "");
}

TEST_F(RelationTest, SavesUnderTheOwnerKeyAndEachOwnerSeesOnlyHisOwn) {
  const std::string seven = RelationOwnerKey("         7");
  EXPECT_EQ(seven, "         7C");
  add(seven, "김철수");
  add(RelationOwnerKey("        77"), "이영희");
  add(seven, "박민수");
  EXPECT_EQ(namesOf(seven), (std::vector<std::string>{"김철수", "박민수"}));
  EXPECT_EQ(namesOf(RelationOwnerKey("        77")), (std::vector<std::string>{"이영희"}));
  EXPECT_TRUE(namesOf(RelationOwnerKey("         8")).empty());

  // A change rewrites the current row in place and keeps the owner.
  rows.setFilter(RelationFilter(seven));
  rows.first();
  RelationRecord r = RelationRecord::read(rows);
  r.info = "보증인";
  r.owner = "wrong";
  SaveRelation(rows, r, seven, false);
  EXPECT_EQ(RelationRecord::read(rows).info, "보증인");
  EXPECT_EQ(RelationRecord::read(rows).owner, seven);
  EXPECT_EQ(rows.count(), 2u);
}

TEST_F(RelationTest, AnOwnerKeyWithQuotesStillFiltersExactly) {
  add("a\"b'cC", "따옴표");
  EXPECT_EQ(namesOf("a\"b'cC"), (std::vector<std::string>{"따옴표"}));
}

TEST(RelationRules, DeleteQuestionNamesThePerson) {
  RelationRecord r;
  r.name = "홍길동";
  r.info = "보증인";
  EXPECT_EQ(RelationDeleteQuestion(r), "홍길동 보증인\r\r 확실히 삭제하겠습니까 ?");
}

TEST(RelationRules, AFoundAreaCodeReplacesTheOldOne) {
  const struct {
    const char* phone;
    const char* area;
    const char* expected;
  } cases[] = {
      {"02  -123-4567", "031", "031-123-4567"},
      {"031 -9876-5432", "02", "02-9876-5432"},
      {"", "031", "031-"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithAreaCode(c.phone, c.area), c.expected) << c.phone;
}

class RegistrationTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenCompanyRegTable(dir.path(), rows, false);
  }
  static BusinessRegistration sample() {
    BusinessRegistration r = ProposedRegistration("         7", "C", {"가나상사", "홍 길동", "", "", "", "", ""});
    r.number = "123-45-67890";
    r.receiptId = "010-1234-5678";
    return r;
  }
  xb::Table rows;
};

TEST_F(RegistrationTest, SearchKeyDropsBlanksAndDashes) {
  EXPECT_EQ(BusinessSearchKey(sample()), "1234567890,홍길동,가나상사,01012345678");
}

TEST_F(RegistrationTest, ANewPartnerIsProposedTheCardsDataAndPersonalReceipts) {
  EXPECT_FALSE(FindBusinessRegistration(rows, "         7", "C"));
  const BusinessRegistration r =
      ProposedRegistration("         7", "C", {" 가나상사 ", "홍길동", "서울 중구", "1-2", "김담당", "010-1", "a@b.kr"});
  EXPECT_EQ(r.trade, "가나상사");
  EXPECT_EQ(r.address1, "서울 중구");
  EXPECT_EQ(r.receiptKind, "개인");
  EXPECT_EQ(r.number, "");
}

TEST_F(RegistrationTest, TwoSavesKeepOneRowAndTheFieldsItDoesNotWrite) {
  SaveBusinessRegistration(rows, sample());
  rows.edit();
  rows.setString("FXDOC02", "2024.01.02");
  rows.setMemo("FXDOC88", "메모");
  rows.post();
  BusinessRegistration second = sample();
  second.businessType = "도소매";
  SaveBusinessRegistration(rows, second);

  EXPECT_EQ(rows.count(), 1u);
  auto found = FindBusinessRegistration(rows, "         7", "C");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->businessType, "도소매");
  EXPECT_EQ(rows.getString("FXDOC65"), "1234567890,홍길동,가나상사,01012345678");
  EXPECT_EQ(rows.getString("FXDOC02"), "2024.01.02");
  EXPECT_EQ(rows.getMemo("FXDOC88"), "메모");
}

TEST_F(RegistrationTest, KindsAndNumbersAreKeptApartAndADeletedRowDoesNotCount) {
  // A company of the register (blank kind) with the same number sorts first under the same seek.
  rows.append();
  rows.setString("FXDOC01", "         7");
  rows.setString("FXDOC03", "등록업체");
  rows.post();
  EXPECT_FALSE(FindBusinessRegistration(rows, "         7", "C"));
  SaveBusinessRegistration(rows, sample());
  EXPECT_EQ(FindBusinessRegistration(rows, "         7", "C")->trade, "가나상사");
  EXPECT_FALSE(FindBusinessRegistration(rows, "        70", "C"));

  FindBusinessRegistration(rows, "         7", "C");
  rows.edit();
  rows.remove();
  rows.commit();
  EXPECT_FALSE(FindBusinessRegistration(rows, "         7", "C"));
  SaveBusinessRegistration(rows, sample());
  EXPECT_TRUE(FindBusinessRegistration(rows, "         7", "C"));
  EXPECT_EQ(rows.count(), 2u);  // the register's company and the new row
}

}  // namespace
