// The partner's equipment row, its shared captions and the value lists whose removal and insertion shift
// one column of QMCOMT.DBF.
#include "partners/EquipmentRecord.h"

#include "SideTablesFixture.h"
#include "base/ini.h"
#include "base/numberinglock.h"

using namespace partners;
using namespace std::chrono_literals;

namespace {

class Equipment : public SideTablesFixture {
protected:
  // Record number 0 makes SaveValueCell add a row, so in an empty table the values become rows 1,
  // 2, 3 and so on. A second column beside the first has to be written by record number instead.
  void fill(std::string_view field, const std::vector<std::string>& values) {
    for (const std::string& v : values) SaveValueCell(lists, field, 0, v);
  }
};

TEST_F(Equipment, APartnerWithoutARowShowsBlanksAndTheSecondSaveUpdatesTheFirst) {
  const std::string owner = EquipmentOwnerKey("        12");
  // The key is the ten-character number followed by C.
  EXPECT_EQ(owner, "        12C");
  const EquipmentValues none = LoadEquipment(equipment, owner);
  for (const std::string& v : none) EXPECT_EQ(v, "");

  EquipmentValues values;
  values[0] = "펜티엄 PC";
  values[19] = "가나다라마바사아자차카타";  // 24 bytes: kept to the 20 the window writes
  SaveEquipment(equipment, owner, values);
  values[0] = "노트북";
  SaveEquipment(equipment, owner, values);
  // Saving with no values still creates the owner's row, which is the second of the two counted
  // below.
  SaveEquipment(equipment, EquipmentOwnerKey("         1"), {});

  EXPECT_EQ(equipment.count(), 2u);
  const EquipmentValues loaded = LoadEquipment(equipment, owner);
  EXPECT_EQ(loaded[0], "노트북");
  // The twelve characters take two bytes each, so exactly ten fit in 20 bytes and none is cut in
  // half.
  EXPECT_EQ(loaded[19], "가나다라마바사아자차");
  EXPECT_EQ(LoadEquipment(equipment, EquipmentOwnerKey("         1"))[0], "");
}

TEST_F(Equipment, CaptionsComeFromTheDataFolderAndOnlyTwelveCategoriesPick) {
  EquipmentCaptions captions = LoadEquipmentCaptions(dir.path());
  EXPECT_EQ(captions[0], "Computer");
  EXPECT_EQ(captions[19], "ETC(10)");
  captions[0] = "본체";
  SaveEquipmentCaptions(dir.path(), captions);
  EXPECT_EQ(ini::readString(dir / "LOG" / "QMCOM.INI", "FORM", "FLD02", ""), "본체");
  EXPECT_EQ(LoadEquipmentCaptions(dir.path())[0], "본체");

  // The star marks a category that has a value list, 1 to 12; from 13 on a blank takes its place.
  EXPECT_EQ(EquipmentCaptionText(1, "본체"), "*본체");
  EXPECT_EQ(EquipmentCaptionText(13, "ETC( 3)"), " ETC( 3)");
  // Category n is stored in column n + 1, because QMCOM01 holds the owner key.
  EXPECT_EQ(EquipmentField(1), "QMCOM02");
  EXPECT_EQ(EquipmentField(20), "QMCOM21");
  EXPECT_EQ(EquipmentListField(2), "QMCOMT03");
  EXPECT_EQ(EquipmentListField(12), "QMCOMT13");
  EXPECT_EQ(EquipmentListField(13), "");
}

TEST_F(Equipment, RemovalAndInsertionShiftOnlyTheirColumn) {
  fill("QMCOMT02", {"A", "B", "C", "D"});
  // A value in the neighbouring column shows whether a shift moves whole rows by mistake.
  SaveValueCell(lists, "QMCOMT03", 1, "X");

  // C and D move up one cell and row 4 ends blank. The row itself stays, since the other columns
  // share it.
  RemoveListValue(lists, "QMCOMT02", 2);
  EXPECT_EQ(lists.recNo(), 2u);
  EXPECT_EQ(column(lists, "QMCOMT02"), (std::vector<std::string>{"A", "C", "D", ""}));

  SaveValueCell(lists, "QMCOMT02", 2, "B");
  SaveValueCell(lists, "QMCOMT02", 3, "C");
  SaveValueCell(lists, "QMCOMT02", 4, "D");
  // The blank goes after row 2, so C and D move down and a fifth row is added to hold D.
  const std::uint32_t blank = InsertListBlank(lists, "QMCOMT02", 2);
  EXPECT_EQ(blank, 3u);
  EXPECT_EQ(lists.recNo(), 3u);
  EXPECT_EQ(column(lists, "QMCOMT02"), (std::vector<std::string>{"A", "B", "", "C", "D"}));
  EXPECT_EQ(column(lists, "QMCOMT03"), (std::vector<std::string>{"X", "", "", "", ""}));
}

TEST_F(Equipment, InsertionInAnEmptyTableMakesOneBlankRow) {
  // Position 0 means there is no row to insert after.
  EXPECT_EQ(InsertListBlank(lists, "QMCOMT05", 0), 1u);
  EXPECT_EQ(column(lists, "QMCOMT05"), std::vector<std::string>{""});
}

TEST_F(Equipment, ALongColumnLosesNoValue) {
  std::vector<std::string> values;
  for (int i = 1; i <= 1200; ++i) values.push_back("V" + std::to_string(i));
  fill("QMCOMT04", values);
  RemoveListValue(lists, "QMCOMT04", 1);
  // After the removal V1200 sits in row 1199 and row 1200 is blank. The insertion puts a new blank
  // in row 1200 and pushes the old one to 1201, hence two blanks at the end.
  InsertListBlank(lists, "QMCOMT04", 1199);
  std::vector<std::string> expected(values.begin() + 1, values.end());
  expected.push_back("");
  expected.push_back("");
  EXPECT_EQ(column(lists, "QMCOMT04"), expected);
}

TEST_F(Equipment, ColumnWorkWaitsForAnotherWorkstationsCellSave) {
  fill("QMCOMT02", {"A", "B"});
  // Shifting rewrites many cells, so it needs the lock that this object holds. The 100 ms wait
  // runs out and the call throws before any cell has changed.
  numbering::NumberingLock other(lists.path(), 1s, "busy");
  EXPECT_THROW(RemoveListValue(lists, "QMCOMT02", 1, 100ms), numbering::NumberingLockError);
  EXPECT_THROW(InsertListBlank(lists, "QMCOMT02", 1, 100ms), numbering::NumberingLockError);
  EXPECT_EQ(column(lists, "QMCOMT02"), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
