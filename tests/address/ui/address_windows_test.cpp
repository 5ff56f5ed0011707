// The address windows as the operator meets them: the search dialog's tabs, search and choice, the
// lookups of TxZipCode with and without the dialog, the road-name sort dialog, and a row saved in the
// postal-code register.
#include "base/handover.h"
#include "address/ui/TxZipCode.h"
#include "address/ui/uPostMain.h"
#include "address/ui/uZipSeek.h"
#include "address/ui/uZipMain.h"
#include "address/ui/uZipSort.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QTableView>
#include <fstream>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "codec/codec.h"
#include "base/layout.h"
#include "base/ui/RegisterGrid.h"
#include "address/zipimport.h"
#include "base/openers.h"
#include "base/schema.h"
#include "sheets/sheetentry.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/TxEdit.h"
#include "address/zipcode.h"
#include "support/AddressRows.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/TypeText.h"

namespace fs = std::filesystem;

namespace {

class AddressWindows : public DataFolderFixture {
protected:
  void addPostCode(const char* zip, const char* sido, const char* gugun, const char* dong) {
    AddPostCodeRow(dir.path(), zip, sido, gugun, dong);
  }
  // Installs the road-name table in the program folder (the postal-code table then lies beside it).
  void installRoadTable() {
    fs::create_directories(dir.path() / "ZIPCODE");
    xb::Table::create((dir.path() / "ZIPCODE" / "ZIPCODE.DBF").string(), schema::zipCodeLayout().fields);
    xb::Table::create((dir.path() / "ZIPCODE" / "POSTCODE.DBF").string(), schema::find("POSTCODE.DBF")->fields);
    xb::Table t;
    OpenZipCodeTable(dir.path(), t, false);
    const char* rows[][4] = {{"135-984", "테헤란로", "역삼동", ""}, {"06236", "테헤란로", "역삼동", "한국빌딩"}};
    for (const auto& r : rows) {
      t.append();
      t.setString("ZIPCODE", r[0]);
      t.setString("SIDO", "서울특별시");
      t.setString("GUGUN", "강남구");
      t.setString("DNAME", r[1]);
      t.setString("BNAME", r[2]);
      t.setString("DR", r[3]);
      t.setString("DDD", "02 ");
      t.setString("ETC", zipcode::ZipImportEtc("강남구", "", r[1], r[2], r[3]));
      t.post();
    }
  }
};

TEST_F(AddressWindows, RoadSearchListsAndChoosesARow) {
  installRoadTable();
  TFormZipSeek dialog(true, QStringLiteral("테헤란"), "5층", nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), " 주소찾기");
  EXPECT_TRUE(dialog.roadTab());
  EXPECT_EQ(dialog.tabs()->tabText(0), " 도로명 ");
  EXPECT_EQ(dialog.tabs()->tabText(1), " 지번주소 ");
  QTableWidget* grid = dialog.grid(true);
  ASSERT_EQ(grid->columnCount(), 11);
  EXPECT_EQ(dialog.grid(false)->columnCount(), 8);
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 0)->text(), "   1");
  EXPECT_EQ(grid->item(0, 2)->text(), "강남구 테헤란로 (역삼동)");
  EXPECT_TRUE(grid->hasFocus() || !QApplication::focusWidget());
  grid->selectRow(1);
  QTest::keyClick(grid, Qt::Key_F12);
  ASSERT_EQ(dialog.QDialog::result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.chosen().roadName);
  EXPECT_EQ(dialog.chosen().zipCode, "06236");
  EXPECT_EQ(dialog.chosen().address, "서울특별시 강남구 테헤란로 ");
  EXPECT_EQ(dialog.chosen().detail, "  (역삼동,한국빌딩)");
  EXPECT_EQ(dialog.chosen().recno, 2u);
}

TEST_F(AddressWindows, BlankSearchAndChoosingNothing) {
  addPostCode("135-080", "서울", "강남구", "역삼동");
  TFormZipSeek dialog(false, {}, "", nullptr);
  dialog.show();
  EXPECT_FALSE(dialog.roadTab());
  dialog.searchField()->setText(QStringLiteral("  "));
  dialog.findChild<QPushButton*>(QStringLiteral("ButtonSearch"))->click();
  EXPECT_EQ(dialog.hintLine()->text(), "공백으로는 검색이 안됩니다");
  EXPECT_EQ(dialog.grid(false)->rowCount(), 0);
  dialog.choose();  // nothing listed: the dialog stays
  EXPECT_TRUE(dialog.isVisible());
  // Enter in the field searches even a blank text: a code search from the first code.
  QTest::keyClick(dialog.searchField(), Qt::Key_Return);
  EXPECT_EQ(dialog.hintLine()->text(), QString::fromUtf8(TFormZipSeek::kHint));
  EXPECT_EQ(dialog.grid(false)->rowCount(), 1);
  // The road-name tab without the road-name table says what to install and lists nothing.
  dialog.tabs()->setCurrentIndex(0);
  dialog.searchField()->setText(QStringLiteral("역삼"));
  QTest::keyClick(dialog.searchField(), Qt::Key_F5);
  EXPECT_EQ(dialog.hintLine()->text(), QString::fromUtf8(zipcode::kNoRoadTable));
  EXPECT_EQ(dialog.grid(true)->rowCount(), 0);
}

TEST_F(AddressWindows, SeekZipCodeDirectOrThroughTheDialog) {
  addPostCode("135-080", "서울", "강남구", "역삼동");
  TxZipCode zip;
  // Seven characters the table holds: no dialog, the caller's detail back.
  ASSERT_TRUE(zip.SeekZipCode("135-080", "", "12번지", false));
  EXPECT_EQ(zip.Address, "서울 강남구 역삼동 ");
  EXPECT_EQ(zip.Detail, "12번지");
  EXPECT_EQ(zip.AreaCode, "02 ");
  EXPECT_FALSE(zip.SeekZipCode("135-999", "", "", false));
  // "-" opens the dialog with an empty field; cancelling leaves the object as it was.
  QString shown = QStringLiteral("not opened");
  onNextModal([&](QWidget* w) { shown = static_cast<TFormZipSeek*>(w)->searchField()->text(); });
  EXPECT_FALSE(zip.SeekZipCode("-", "", "", false));
  EXPECT_EQ(shown, "");
  EXPECT_EQ(zip.ZipCode, "135-080");
  // Road-name mode without the road-name table: the message, and no dialog.
  EXPECT_FALSE(zip.SeekAddress("역삼", "", true));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], zipcode::kNoRoadTable);
}

TEST_F(AddressWindows, SortDialogTakesTheTypedChoice) {
  installRoadTable();
  xb::Table t;
  OpenZipCodeTable(dir.path(), t, false);
  TFormZipSort dialog(t);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), " 정렬순서");
  QTest::keyClicks(&dialog, QStringLiteral("2"));
  EXPECT_EQ(t.indexOrderName(), "ETC");
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AddressWindows, PostalRegisterSavesANewRowWithItsAddressText) {
  addPostCode("339-010", "세종", "", "조치원읍");
  TFormPostMain form;
  form.show();
  EXPECT_EQ(form.windowTitle(), " 전국우편번호");
  EXPECT_EQ(form.card()->title(), "자료조회");
  form.autoFill()->setChecked(true);
  form.keys()->press(Qt::Key_F2);
  EXPECT_EQ(form.card()->title(), "신규입력");
  EXPECT_EQ(form.edit("ZIPCODE")->text(), "339-   ");
  EXPECT_EQ(form.edit("ZIPCODE")->selectedText(), "   ");
  form.edit("ZIPCODE")->setText(QStringLiteral("339-011"));
  form.edit("DONG")->setText(QStringLiteral("연기면"));
  form.keys()->press(Qt::Key_F12);
  EXPECT_EQ(form.card()->title(), "자료조회");
  xb::Table t;
  OpenPostCodeTable(dir.path(), t, false);
  ASSERT_TRUE(t.seek("339-011"));
  EXPECT_EQ(TrimBlanks(t.getString("ETC")), "세종시 연기면");
  form.close();
  EXPECT_EQ(ReadFoundIni("POSTAUTO"), 1);
}

// A new entry's code box is typed over: the code of the row it started on is selected, and the box takes no
// more than the seven places the table stores, so what is stored is what the box shows.
TEST_F(AddressWindows, PostalRegistersNewEntryTypesItsOwnCode) {
  addPostCode("135-080", "서울", "강남구", "역삼동");
  TFormPostMain form;
  form.show();
  form.autoFill()->setChecked(false);
  form.keys()->press(Qt::Key_F2);
  TxEdit* code = form.edit("ZIPCODE");
  EXPECT_EQ(code->text(), "135-080");
  EXPECT_EQ(code->selectedText(), "135-080");
  QTest::keyClicks(code, "999-999");
  EXPECT_EQ(code->text(), "999-999");
  QTest::keyClick(code, Qt::Key_End);
  QTest::keyClicks(code, "12");
  EXPECT_EQ(code->text(), "999-999") << "no eighth place";
  form.keys()->press(Qt::Key_F12);
  xb::Table t;
  OpenPostCodeTable(dir.path(), t, false);
  EXPECT_TRUE(t.seek("999-999"));
  EXPECT_TRUE(t.seek("135-080")) << "the row it started on is left as it was";
  EXPECT_EQ(t.count(), 2u);
}

// With the road-name table installed as the program asks (ZIPCODE.DBF alone beside the program), the
// parcel-number register and the search's parcel-number tab still read the data folder's POSTCODE.DBF.
TEST_F(AddressWindows, ParcelNumberTableStaysInTheDataFolderBesideARoadNameInstall) {
  addPostCode("413-800", "경기", "파주시", "문산읍");
  fs::create_directories(dir.path() / "ZIPCODE");
  xb::Table::create((dir.path() / "ZIPCODE" / "ZIPCODE.DBF").string(), schema::zipCodeLayout().fields);
  {
    TFormPostMain form;
    form.show();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(form.grid()->view()->model()->rowCount(), 1);
    form.close();
  }
  TFormZipSeek dialog(false, {}, "", nullptr);
  dialog.show();
  dialog.searchField()->setText(QStringLiteral("문산"));
  QTest::keyClick(dialog.searchField(), Qt::Key_Return);
  ASSERT_EQ(dialog.grid(false)->rowCount(), 1);
  EXPECT_EQ(dialog.grid(false)->item(0, 1)->text(), "413-800");
}

// The export hands the register's open table to the export window with the codes' seven columns.
TEST_F(AddressWindows, PostalRegisterExportsItsCodesUnderItsOwnKey) {
  addPostCode("339-010", "세종", "", "조치원읍");
  std::string key, firstField;
  std::size_t columns = 0;
  std::uint32_t rows = 0;
  auto previous = handover::install<sheet::TableExporter>([&](const sheet::TableExport& r) {
    key = r.settingsKey;
    columns = r.columns.size();
    firstField = r.columns.front().field;
    rows = r.table->count();
  });
  TFormPostMain form;
  form.show();
  form.exportCodes();
  handover::install<sheet::TableExporter>(previous);
  EXPECT_EQ(key, "postcode");
  EXPECT_EQ(columns, 7u);
  EXPECT_EQ(firstField, "ZIPCODE");
  EXPECT_EQ(rows, 1u);
}

TEST_F(AddressWindows, RoadRegisterImportsThePostalFilesAndShowsThem) {
  installRoadTable();
  TempDir source;
  for (const char* name : zipcode::kPostalFiles) {
    fs::create_directories(source.path() / "우편번호");
    std::ofstream out(source.path() / "우편번호" / name, std::ios::binary);
    if (std::string(name).find("서울") != std::string::npos)
      out << codec::toCp949("04524|1|서울특별시|중구||111403100001|세종대로||||||태평로1가") << "\r\n";
  }
  TFormZipMain form;
  form.chooseSource = [&] { return source.path(); };
  form.show();
  EXPECT_EQ(form.windowTitle(), " 전국도로명주소");
  EXPECT_EQ(form.grid()->view()->model()->rowCount(), 2);
  answerYes = false;
  form.importPostal();  // declined: nothing happens
  EXPECT_EQ(form.grid()->view()->model()->rowCount(), 2);
  answerYes = true;
  form.importPostal();
  EXPECT_EQ(messages.size(), 2u);  // the two questions, no failure
  EXPECT_EQ(form.progressLine()->text(), "13/ 13 20120119_광주광역시.txt");
  EXPECT_EQ(form.grid()->view()->model()->rowCount(), 1);
  EXPECT_EQ(form.edit("ZIPCODE")->text(), "04524");
  EXPECT_EQ(form.table().indexOrderName(), "ZIPCODE");
}

}  // namespace
