// The document files of a record: the owner's prefix, where an attached file goes and that no name leads
// out of the document folder, the copy with its outcome and the question before another file is replaced,
// the slots packed on save, and the one default folder.
#include "partners/DocumentFiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/ini.h"
#include "base/openers.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "xbase/Table.h"

using namespace partners;
namespace fs = std::filesystem;

namespace {

// An output stream does not make folders and its failure is not checked here, so the parent
// folders come first. Binary mode keeps the text's bytes as given.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class DocumentTest : public DataFolderFixture {
protected:
  // The base SetUp has to run first, because both the table and the folder are resolved from dir.
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenDocumentTable(dir.path(), rows, false);
    folder = DocumentFolder(dir.path());
  }
  xb::Table rows;
  fs::path folder;
};

TEST_F(DocumentTest, AttachingPutsThePrefixedCopyInTheDefaultFolder) {
  EXPECT_EQ(folder, dir.path() / "DOCRUN");
  EXPECT_EQ(DocumentFolderSetting(dir.path()), (dir.path() / "DOCRUN").string());
  const fs::path chosen = dir.path() / "in" / "계약서.hwp";
  writeFile(chosen, "hwp");
  // The blank and the slash drop out of the owner's name, which is then joined to the file name
  // with an underscore.
  auto plan = PlanAttach(folder, "가나 상사/본점", chosen);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->fileName, "가나상사본점_계약서.hwp");
  EXPECT_FALSE(plan->replaces);
  std::string error;
  // The test does not make DOCRUN itself, so the copy also depends on the tested code for the
  // folder.
  ASSERT_TRUE(CopyAttachment(*plan, chosen, error)) << error;
  EXPECT_EQ(readFile(folder / "가나상사본점_계약서.hwp"), "hwp");
  EXPECT_EQ(ProposedDescription("계약서.hwp"), "계약서");
  // A name without an extension proposes no description, not the whole name.
  EXPECT_EQ(ProposedDescription("README"), "");
  EXPECT_TRUE(DocumentExists(folder, "가나상사본점_계약서.hwp"));
  EXPECT_FALSE(DocumentExists(folder, "가나상사본점_없음.hwp"));

  // The same file chosen again from the folder is not copied onto itself.
  auto again = PlanAttach(folder, "가나 상사/본점", folder / "가나상사본점_계약서.hwp");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->fileName, "가나상사본점_계약서.hwp");
  // sameFile lets CopyAttachment succeed without copying, and replaces stays false so that no
  // question is asked about the file itself.
  EXPECT_TRUE(again->sameFile);
  EXPECT_FALSE(again->replaces);
  EXPECT_TRUE(CopyAttachment(*again, folder / "가나상사본점_계약서.hwp", error));
}

TEST_F(DocumentTest, ThePrefixComesOffOnlyAtTheStart) {
  // data_2024.xls contains "a_" in its middle, so a search through the whole name would cut it
  // wrongly. The prefix is compared without regard to case and written in the owner's spelling:
  // ab_x.txt becomes AB_x.txt. Characters that Windows forbids in file names are dropped from the
  // owner.
  const struct {
    const char* owner;
    const char* chosen;
    const char* stored;
  } cases[] = {
      {"a", "data_2024.xls", "a_data_2024.xls"},
      {"a", "a_data.xls", "a_data.xls"},
      {"A B", "ab_x.txt", "AB_x.txt"},
      {"ka:*?\"<>|", "q.txt", "ka_q.txt"},
  };
  for (const auto& c : cases) {
    // None of these chosen files exists; a plan is made from the names alone.
    auto plan = PlanAttach(folder, c.owner, dir.path() / c.chosen);
    ASSERT_TRUE(plan) << c.chosen;
    EXPECT_EQ(plan->fileName, c.stored) << c.owner << " " << c.chosen;
  }
}

TEST_F(DocumentTest, AnotherOwnersFileOfTheSameNameAsksBeforeItIsReplaced) {
  writeFile(folder / "가나_계약서.hwp", "old");
  const fs::path chosen = dir.path() / "계약서.hwp";
  writeFile(chosen, "new");
  auto plan = PlanAttach(folder, "가나", chosen);
  ASSERT_TRUE(plan);
  // Planning leaves the old file as it is and just raises the flag; asking is up to the caller,
  // before CopyAttachment.
  EXPECT_TRUE(plan->replaces);
}

TEST_F(DocumentTest, AFailedCopyIsReported) {
  auto plan = PlanAttach(folder, "가나", dir.path() / "missing.hwp");
  ASSERT_TRUE(plan);
  std::string error;
  EXPECT_FALSE(CopyAttachment(*plan, dir.path() / "missing.hwp", error));
  EXPECT_NE(error, "");
  // A failed copy must not leave an empty or partial target that would later pass for the
  // document.
  EXPECT_FALSE(fs::exists(plan->target));
}

TEST_F(DocumentTest, NamesThatLeaveTheFolderAreRefused) {
  // This file lies where ../x.txt points from the document folder, giving the refused name
  // something real to reach.
  writeFile(dir.path() / "x.txt", "outside");
  const struct {
    const char* name;
    bool safe;
  } cases[] = {{"../x.txt", false}, {"..", false}, {"a/b.txt", false}, {"a\\b.txt", false},
               {"", false},         {"  ", false}, {"가나_x.txt", true}, {"a.b.txt", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsSafeDocumentName(c.name), c.safe) << c.name;
    // DocumentPath must agree with the name test: a refused name gives no path at all. The
    // backslash is refused too, even where the system does not treat it as a separator.
    EXPECT_EQ(DocumentPath(folder, c.name).has_value(), c.safe) << c.name;
  }
  EXPECT_FALSE(DocumentExists(folder, "../x.txt"));
  EXPECT_FALSE(PlanAttach(folder, "..", dir.path() / "x.txt"));  // the prefix ".._" would lead out
}

TEST_F(DocumentTest, SlotsArePackedOnSave) {
  EXPECT_EQ(LoadDocumentSlots(rows, "C         7"), DocumentSlots{});
  DocumentSlots slots;
  slots[1] = {"계약서", "가나_계약서.hwp"};
  slots[3] = {"설명만", ""};
  slots[4] = {"", "가나_견적.xls"};
  // Slots 1 and 4 move to 0 and 1. Slot 3 has a description but no file, so it is dropped and the
  // result is 2.
  EXPECT_EQ(SaveDocumentSlots(rows, "C         7", slots), 2);
  DocumentSlots packed;
  packed[0] = {"계약서", "가나_계약서.hwp"};
  packed[1] = {"", "가나_견적.xls"};
  EXPECT_EQ(LoadDocumentSlots(rows, "C         7"), packed);
  EXPECT_EQ(rows.getInt(kDocumentCount), 2);

  // Saving again rewrites the one row and empties the slots no longer used.
  packed[0] = {};
  // With slot 0 cleared, the remaining file moves from slot 1 to slot 0, and the old slot 1 must
  // be blanked in the row.
  EXPECT_EQ(SaveDocumentSlots(rows, "C         7", packed), 1);
  EXPECT_EQ(rows.count(), 1u);
  EXPECT_EQ(LoadDocumentSlots(rows, "C         7")[0].file, "가나_견적.xls");
  EXPECT_EQ(LoadDocumentSlots(rows, "C         7")[1].file, "");
  // Another owner whose key begins the same is a row of its own.
  EXPECT_EQ(SaveDocumentSlots(rows, "C         ", DocumentSlots{}), 0);
  EXPECT_EQ(rows.count(), 2u);
  // An owner without documents still gets a row, with a count of 0.
  EXPECT_EQ(rows.getInt(kDocumentCount), 0);
}

TEST_F(DocumentTest, TheFolderSettingIsReadFromTheProgramFolder) {
  WriteDocumentFolder((dir.path() / "docs").string());
  // The folder is looked up again at this call, so a changed setting takes effect without
  // reopening anything.
  EXPECT_EQ(DocumentFolder(dir.path()), dir.path() / "docs");
  EXPECT_EQ(ini::readString(dir.path() / "LOG" / "QMDOC.INI", "QMDOC", "PATH", ""), (dir.path() / "docs").string());
}

}  // namespace
