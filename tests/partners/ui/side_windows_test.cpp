// The partner's side windows as the operator meets them: a related person entered with today's date and
// the mobile preset, saved under the partner's key; a document slot whose file is gone drawn in red with
// its view off, a stored name leading out of the folder refused, an attached file named and described;
// the business registration's new and change states with the warning that does not block the save; and
// the memo search's rows, heights and red words.
#include "partners/ui/uQMDoc.h"
#include "partners/ui/uQMMemoScan.h"
#include "partners/ui/uQMRelMain.h"
#include "partners/ui/uQMSaup.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "base/ui/DesktopFiles.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/text.h"
#include "base/ui/TxEdit.h"
#include "partners/BusinessRegistration.h"
#include "partners/DocumentFiles.h"
#include "partners/RelationRecord.h"
#include "support/DataFolderFixture.h"
#include "support/TypeText.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using R = partners::RelationRecord;

namespace {

class PartnerSideWindows : public DataFolderFixture {};

TEST_F(PartnerSideWindows, ANewRelatedPersonIsSavedUnderThePartner) {
  TFormQMRelMain w;
  w.OwnerKey = partners::RelationOwnerKey("         7");
  w.show();
  EXPECT_EQ(w.table().count(), 0u);
  QTest::keyClick(&w, Qt::Key_F2);
  EXPECT_EQ(w.box(R::kDate)->text(), QStringLiteral("2024.05.15"));
  EXPECT_TRUE(w.box(R::kMobile)->text().startsWith(QStringLiteral("01")));
  w.box(R::kName)->setText(QStringLiteral("홍길동"));
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_TRUE(w.cardState().browsing());
  ASSERT_EQ(w.table().count(), 1u);
  EXPECT_EQ(R::read(w.table()).owner, "         7C");
  EXPECT_EQ(R::read(w.table()).name, "홍길동");
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

// A related person's mobile typed over its "01" is stored as the number typed; a telephone box left empty
// stores blanks, not its dash, and a row that holds only the dash reads back as an empty box.
TEST_F(PartnerSideWindows, ARelatedPersonsTelephonesAreStoredAsTyped) {
  TFormQMRelMain w;
  w.OwnerKey = partners::RelationOwnerKey("         7");
  w.show();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_F2);
  w.box(R::kName)->setFocus(Qt::TabFocusReason);
  type(w.box(R::kName), QStringLiteral("홍길동"));
  w.box(R::kResident)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(w.box(R::kResident), Qt::Key_Return);
  ASSERT_EQ(w.focusWidget(), w.box(R::kMobile));
  type(w.box(R::kMobile), QStringLiteral("01055556666"));
  QTest::keyClick(w.box(R::kMobile), Qt::Key_Return);
  QTest::keyClick(&w, Qt::Key_F12);
  ASSERT_TRUE(w.cardState().browsing());
  ASSERT_EQ(w.table().count(), 1u);
  const R stored = R::read(w.table());
  EXPECT_EQ(stored.name, "홍길동");
  EXPECT_EQ(TrimBlanks(stored.mobile), "010-5555-6666");
  for (const std::string R::*phone : {&R::homePhone1, &R::homePhone2, &R::workPhone1, &R::workPhone2, &R::resident})
    EXPECT_EQ(TrimBlanks(stored.*phone), "") << (&(stored.*phone) - &stored.owner);
  // An older row holding only the mask's dash shows an empty box and is saved back blank.
  w.close();
  {
    xb::Table rows;
    OpenRelationTable(dir.path(), rows, false);
    ASSERT_TRUE(rows.go(1));
    rows.edit();
    rows.setString(R::kHomePhone1, "    -");
    rows.post();
    rows.commit();
  }
  TFormQMRelMain again;
  again.OwnerKey = partners::RelationOwnerKey("         7");
  again.show();
  QApplication::setActiveWindow(&again);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
  EXPECT_EQ(again.box(R::kName)->text(), QStringLiteral("홍길동")) << again.table().count() << " " << again.table().recNo() << again.table().eof();  // the person is current at once
  EXPECT_EQ(again.box(R::kHomePhone1)->text(), QString());
  QTest::keyClick(&again, Qt::Key_F3);
  ASSERT_FALSE(again.cardState().browsing());
  QTest::keyClick(&again, Qt::Key_F12);
  ASSERT_TRUE(again.cardState().browsing());
  EXPECT_EQ(TrimBlanks(again.table().getString(R::kHomePhone1)), "");
}

TEST_F(PartnerSideWindows, AMissingDocumentIsRedAndANameOutOfTheFolderIsRefused) {
  {
    xb::Table documents;
    OpenDocumentTable(dir.path(), documents, false);
    partners::DocumentSlots stored;
    stored[0] = {"계약서", "가나_계약서.hwp"};
    stored[1] = {"견적서", "가나_견적서.xls"};
    partners::SaveDocumentSlots(documents, "C         7", stored);
  }
  fs::create_directories(dir.path() / "DOCRUN");
  std::ofstream(dir.path() / "DOCRUN" / "가나_계약서.hwp") << "x";
  TFormQMDoc w;
  w.OwnerKey = "C         7";
  w.OwnerName = "가나";
  w.show();
  EXPECT_FALSE(w.isRed(0));
  EXPECT_TRUE(w.viewButton(0)->isEnabled());
  EXPECT_TRUE(w.isRed(1));
  EXPECT_FALSE(w.viewButton(1)->isEnabled());

  const fs::path chosen = dir.path() / "메모.txt";
  std::ofstream(chosen) << "memo";
  w.chooseFile = [&](QWidget*, const QString&) { return chosen; };
  w.attach(2);
  EXPECT_EQ(w.file(2)->text(), QStringLiteral("가나_메모.txt"));
  EXPECT_EQ(w.description(2)->text(), QStringLiteral("메모"));
  EXPECT_TRUE(fs::exists(dir.path() / "DOCRUN" / "가나_메모.txt"));

  w.file(3)->setText(QStringLiteral("../x.txt"));
  w.save();
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("문서파일 이름"), std::string::npos);
  w.clearSlot(3);
  w.save();
  xb::Table documents;
  OpenDocumentTable(dir.path(), documents, false);
  EXPECT_EQ(partners::LoadDocumentSlots(documents, "C         7")[2].file, "가나_메모.txt");
}

// "보기" on an empty slot says there is no file in it; on a file the desktop has no program for, it says so
// naming the file's kind; a file that opens says nothing.
TEST_F(PartnerSideWindows, ViewSaysWhyAFileDoesNotOpen) {
  {
    xb::Table documents;
    OpenDocumentTable(dir.path(), documents, false);
    partners::DocumentSlots stored;
    stored[0] = {"계약서", "가나_계약서.hwp"};
    stored[1] = {"사진", "가나_사진.png"};
    partners::SaveDocumentSlots(documents, "C         7", stored);
  }
  fs::create_directories(dir.path() / "DOCRUN");
  std::ofstream(dir.path() / "DOCRUN" / "가나_계약서.hwp") << "x";
  std::ofstream(dir.path() / "DOCRUN" / "가나_사진.png") << "x";
  TFormQMDoc w;
  w.OwnerKey = "C         7";
  w.OwnerName = "가나";
  std::vector<fs::path> opened;
  const DesktopFileOpener desktop = SetDesktopFileOpener([&](const fs::path& file) {
    opened.push_back(file);
    return file.extension() == ".png";
  });
  w.show();
  w.view(5);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("문서파일이 없습니다"), std::string::npos) << messages[0];
  EXPECT_TRUE(opened.empty());
  w.view(0);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], NoViewerMessage("가나_계약서.hwp"));
  EXPECT_NE(messages[1].find("HWP 파일을 열 수 있는 프로그램이 없습니다"), std::string::npos);
  w.view(1);
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_EQ(opened.size(), 2u);
  SetDesktopFileOpener(desktop);
}

TEST_F(PartnerSideWindows, TheRegistrationWarnsButSavesAndOpensChangedTheSecondTime) {
  {
    TFormQMSaup w;
    w.OwnerNo = "         7";
    w.Proposal = {"가나상사", "홍길동", "서울 중구", "1-2", "김담당", "010-1111-2222", "a@b.kr"};
    w.show();
    EXPECT_EQ(w.group()->title(), QStringLiteral(" 사업자정보 ( 신규 ) "));
    EXPECT_EQ(w.box(partners::BusinessRegistration::kTrade)->text(), QStringLiteral("가나상사"));
    TxEdit* number = w.box(partners::BusinessRegistration::kNumber);
    QApplication::processEvents();
    const int width = w.width();
    number->setText(QStringLiteral("123-45-67890"));
    Q_EMIT number->exited();
    EXPECT_FALSE(w.numberWarning()->isHidden());
    QApplication::processEvents();
    EXPECT_EQ(w.width(), width);  // the warning had its place all along
    TxEdit* subPlace = w.box(partners::BusinessRegistration::kSubPlace);
    Q_EMIT subPlace->exited();  // an empty number is no error
    EXPECT_TRUE(w.subPlaceWarning()->isHidden());
    w.save();
    EXPECT_FALSE(w.isVisible());
  }
  {
    // The sub-place number left empty is stored blank, not as its dashes.
    xb::Table rows;
    OpenCompanyRegTable(dir.path(), rows, false);
    const auto r = partners::FindBusinessRegistration(rows, "         7", "C");
    ASSERT_TRUE(r);
    EXPECT_EQ(TrimBlanks(rows.getString(partners::BusinessRegistration::kSubPlace)), "");
  }
  TFormQMSaup again;
  again.OwnerNo = "         7";
  again.show();
  EXPECT_EQ(again.group()->title(), QStringLiteral(" 사업자정보 ( 수정 ) "));
  EXPECT_EQ(again.box(partners::BusinessRegistration::kNumber)->text(), QStringLiteral("123-45-67890"));
}

TEST_F(PartnerSideWindows, MemoSearchListsRowsWithTheirHeights) {
  {
    xb::Table partnersTable;
    OpenPartnerTable(dir.path(), partnersTable, false);
    partnersTable.append();
    partnersTable.setString("QMM05", "       123");
    partnersTable.setString("QMM01", "가나상사");
    partnersTable.post();
  }
  SaveMemoToFile({"배차 문의", "둘", "셋", "넷", "<다섯>"}, MemoFilePath(dir.path(), kPartnerMemoPrefix, "123"));
  TFormQMMemoScan w;
  w.TableOpener = [](const fs::path& folder, xb::Table& t) { OpenPartnerTable(folder, t, false); };
  w.TableCode = "QMC";
  w.KeyField = "QMM05";
  w.NameField1 = "QMM01";
  w.NameField2 = "QMC08";
  w.PhoneField1 = "QMM27";
  w.PhoneField2 = "QMM13";
  w.AddressField1 = "QMM22";
  w.AddressField2 = "QMM23";
  w.show();
  w.searchText()->setText(QStringLiteral("배차, 문의"));
  w.RunMemoSearch();
  ASSERT_EQ(w.grid()->rowCount(), 1);
  EXPECT_EQ(w.grid()->item(0, 2)->text(), QStringLiteral("123"));
  EXPECT_EQ(w.grid()->rowHeight(0), 94);
  EXPECT_TRUE(w.grid()->item(0, 1)->text().contains(QStringLiteral("<다섯>")));
  EXPECT_TRUE(w.grid()->item(0, 1)->data(Qt::UserRole + 1).toString().contains(QStringLiteral("&lt;다섯&gt;")));
  w.hide();
}

}  // namespace
