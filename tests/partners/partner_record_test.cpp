// The partner record: the next partner number, the search keys, the direct-mail postal code and the
// road-name / lot-number address pairs.
#include "partners/PartnerRecord.h"

#include <gtest/gtest.h>

#include "base/openers.h"
#include "base/textwidth.h"
#include "support/DataFolderFixture.h"

using namespace partners;

namespace {

class NumberingTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenPartnerTable(dir.path(), table, false);
  }
  void add(const std::string& number) {
    table.append();
    table.setString("QMM05", number);
    table.post();
    table.commit();
  }
  xb::Table table;
};

TEST_F(NumberingTest, NextNumberContinuesFromTheHighestInNumberOrder) {
  EXPECT_EQ(NextPartnerNumber(table), "         1");
  add("         9");
  EXPECT_EQ(NextPartnerNumber(table), "        10");
  add("        10");
  add("         2");
  EXPECT_EQ(NextPartnerNumber(table), "        11");
  table.setIndexOrder("QMM01");
  NextPartnerNumber(table);
  EXPECT_EQ(table.indexOrderName(), "QMM01");
}

TEST_F(NumberingTest, WidthAndPrefixAreKept) {
  for (const auto& [last, next] : {std::pair{"0000000099", "0000000100"}, std::pair{"    A-0009", "    A-0010"}}) {
    for (table.first(); table.recNo() != 0; table.first()) table.remove();
    table.commit();
    add(last);
    EXPECT_EQ(NextPartnerNumber(table), next) << last;
  }
}

TEST(PartnerKeys, SearchKeysDropBlanksAndDashes) {
  PartnerKeyFields p;
  p.date = "2024.01.02";
  p.name = "한빛 상사";
  p.representative = "김 대표";
  p.sitePhone = "02-123-4567";
  p.headFax = "031-555-6666";
  EXPECT_EQ(BuildQMM65(p), "2024.01.02한빛상사김대표,,021234567,,,,,0315556666");
  EXPECT_EQ(BuildQMM65({}), ",,,,,,,");
  p.extra1 = "a b";
  p.extra2 = "c";
  p.extra3 = "d";
  p.extra4 = "e";
  EXPECT_EQ(BuildQMM64(p), "abcde");
  p.siteAddress = "서울 중구";
  p.siteDetail = "1 2";
  EXPECT_EQ(BuildQMM66(p), "서울중구12");
  // Cut to 170 bytes: a syllable that would be split leaves a blank in its place.
  p.name = std::string(159, 'x') + "가나";
  p.representative.clear();
  const std::string cut = BuildQMM65(p);
  EXPECT_EQ(TextWidth(cut), 170);
  EXPECT_EQ(cut, "2024.01.02" + std::string(159, 'x') + " ");
}

TEST(PartnerKeys, DirectMailPostCode) {
  EXPECT_EQ(DirectMailPostCode("1", "111-111", "222-222"), "111-111");
  for (const char* choice : {"0", "2", "3", ""}) EXPECT_EQ(DirectMailPostCode(choice, "111-111", "222-222"), "222-222");
}

TEST(PartnerAddress, SwitchingTheFormKeepsTheOtherForm) {
  const PartnerAddress lot{"111-111", "서울 중구 명동", "1번지"};
  const PartnerAddress road{"04530", "서울 중구 명동길", "12"};
  // Lot number to road name: the lot-number address is kept.
  SavedAddressPair first = SaveAddressPair("N", lot, {}, road, true, 50);
  EXPECT_EQ(first.flag, "Y");
  EXPECT_EQ(first.address, road);
  EXPECT_EQ(first.kept, lot);
  // And back: the road-name address is kept, the card's address written.
  const PartnerAddress typed{"111-112", "서울 중구 충무로", "2번지"};
  SavedAddressPair second = SaveAddressPair(first.flag, first.address, first.kept, typed, false, 50);
  EXPECT_EQ(second.flag, "N");
  EXPECT_EQ(second.address, typed);
  EXPECT_EQ(second.kept, road);
  // No switch: the kept copy stays.
  EXPECT_EQ(SaveAddressPair("Y", road, lot, road, true, 50).kept, lot);
  EXPECT_EQ(SaveAddressPair("", lot, road, lot, false, 50).flag, "N");
  // The head office keeps a 40-byte detail line.
  const PartnerAddress longDetail{"04530", "서울", std::string(45, 'd')};
  EXPECT_EQ(SaveAddressPair("Y", longDetail, {}, lot, false, 40).kept.detail, std::string(40, 'd'));
}

}  // namespace
