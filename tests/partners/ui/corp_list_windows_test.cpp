// The partner search, filter and register list windows as the operator meets them: the quick search's
// messages, its pick at once and its focus on several hits; the filter window's built condition and
// stored keys; the register list's computed columns, marking by hand and by conditions, the e-mail form
// handed the marked partners, the card reached from the list and from the card's own search key, and the
// label hand-over of the marked partners.
#include "partners/ui/uCorpRep.h"
#include "partners/ui/uCorpScope.h"
#include "partners/ui/uCorpSeek.h"
#include "partners/ui/uCorpMain.h"
#include "partners/ui/uQMMemoScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "base/handover.h"
#include "base/ini.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "messaging/MailLabels.h"
#include "partners/PartnerCard.h"
#include "partners/PartnerRegister.h"
#include "sheets/sheetentry.h"
#include "sheets/sheetexport.h"
#include "sheets/ui/SheetWindows.h"
#include "sheets/ui/SheetRowsModel.h"
#include "sheets/ui/TFormExcel2DBF.h"
#include "sheets/ui/TFormExcel2Stat.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/SheetImportSteps.h"
#include "support/ProcessState.h"
#include "support/TypeText.h"

namespace {

namespace fs = std::filesystem;
namespace qmc = partners::qmc;

class CorpListWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
    xb::Table t;
    OpenPartnerTable(dir.path(), t, true);
    const std::pair<const char*, const char*> rows[] = {
        {"12", "가나물류"}, {"13", "가나상사"}, {"14", "가나운수"}, {"20", "다라통운"}};
    for (const auto& [number, name] : rows) {
      partners::PartnerCard c = partners::NewPartnerCard(1);
      c[qmc::number] = partners::AlignPartnerNumber(number);
      c[qmc::name] = name;
      c[qmc::siteAddress] = "서울시 강남구";
      if (std::string(number) == "20") c.sms = false;
      t.append();
      partners::WritePartnerCard(t, c, true);
      t.post();
      t.commit();
    }
  }
  static QString cell(QTableView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
  }
};

TEST_F(CorpListWindows, QuickSearchCountsPicksAndRemembers) {
  {
    TFormCorpSeek seek(0, "");
    seek.show();
    type(seek.searchBox(), QStringLiteral("가나"));
    QTest::keyClick(seek.searchBox(), Qt::Key_Return);
    EXPECT_EQ(seek.message()->text(), "해당자료가 3개 존재합니다.");
    EXPECT_EQ(seek.focusWidget(), seek.grid()->view());
    EXPECT_TRUE(seek.isVisible());
    seek.searchBox()->setText(QStringLiteral("/99"));
    QTest::keyClick(seek.searchBox(), Qt::Key_Return);
    EXPECT_EQ(seek.message()->text(), "관리번호가 없습니다. 찾을 자료를 다시 입력하세요");
    EXPECT_TRUE(seek.isVisible());
    seek.searchBox()->setText(QStringLiteral("/12"));
    QTest::keyClick(seek.searchBox(), Qt::Key_Return);
    EXPECT_EQ(seek.result(), QDialog::Accepted);
    EXPECT_EQ(seek.pick().number, "        12");
    EXPECT_EQ(seek.pick().name, "가나물류");
  }
  {
    TFormCorpSeek seek(0, "");
    seek.show();
    seek.searchBox()->setText(QStringLiteral("다라"));
    QTest::keyClick(seek.searchBox(), Qt::Key_Return);
    EXPECT_EQ(seek.result(), QDialog::Accepted);
    EXPECT_EQ(seek.pick().number, "        20");
  }
  // The text of the last search comes back, as typed.
  TFormCorpSeek again(0, "");
  EXPECT_EQ(again.searchBox()->text(), "다라");
}

TEST_F(CorpListWindows, FilterWindowBuildsItsConditionAndKeepsEveryKey) {
  TFormCorpScope scope;
  scope.show();
  scope.check("QMM05")->setChecked(true);
  scope.edit("xEditFQMM05")->setText(QStringLiteral("5"));
  scope.edit("xEditTQMM05")->setText(QStringLiteral("20"));
  scope.done(QDialog::Accepted);
  EXPECT_EQ(scope.ScopeFilter(), " ( QMM05 >= \"         5\" ) .and. ( QMM05 <= \"        20\")");
  const auto file = paths::logFile("QMSCOPE.INI");
  EXPECT_EQ(ini::readString(file, "CORPSCOPE", "CQMM05", ""), "Y");
  EXPECT_EQ(ini::readString(file, "CORPSCOPE", "CQMM01", ""), "N");
  EXPECT_EQ(ini::readString(file, "CORPSCOPE", "TQMM05", ""), "20");  // the settings file keeps no leading blanks
  TFormCorpScope cancelled;
  cancelled.check("QMM05")->setChecked(false);
  cancelled.done(QDialog::Rejected);
  EXPECT_EQ(cancelled.ScopeFilter(), ".T.");
  EXPECT_EQ(ini::readString(file, "CORPSCOPE", "CQMM05", ""), "N");
}

TEST_F(CorpListWindows, RegisterListMarksByHandAndByConditions) {
  TFormCorpRep list;
  list.show();
  QTableView* view = list.grid()->view();
  ASSERT_EQ(view->model()->rowCount(), 4);
  EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "선택");
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "우편");
  EXPECT_EQ(view->model()->headerData(2, Qt::Horizontal).toString(), "문자");
  EXPECT_EQ(cell(view, 0, 1), "사업");
  // Partner number order? The list opens in name order (tag 1): 가나물류, 가나상사, 가나운수, 다라통운.
  EXPECT_EQ(cell(view, 3, 2), "제외");
  list.grid()->goToRow(0);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Space);
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_EQ(list.MarkCount(), 2);
  EXPECT_EQ(cell(view, 0, 0), "선택");
  EXPECT_EQ(cell(view, 1, 0), "선택");
  EXPECT_EQ(cell(view, 2, 0), "");

  list.markByConditions(" ( \"가나\" $ QMM01 )");
  EXPECT_EQ(list.ScopeCount(), 3);
  EXPECT_EQ(list.MarkCount(), 3);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "전체 4개중에\r\r3개의 자료가 선택되었습니다.\r");
  EXPECT_EQ(view->model()->rowCount(), 3);
  EXPECT_EQ(list.grid()->counter()->text(), "3");
  list.liftFilter();
  EXPECT_EQ(view->model()->rowCount(), 4);
  EXPECT_EQ(list.MarkCount(), 0);
  EXPECT_EQ(cell(view, 0, 0), "");
  list.close();
}

// The e-mail form reads its recipients from the list's data set during the call: the marked partners when
// any are marked, else all the list shows; the list's own view comes back after it.
TEST_F(CorpListWindows, EMailGoesToTheMarkedPartnersOrToAllTheListShows) {
  handover::MailRequest asked;
  std::vector<std::string> seen;
  Installed<handover::MailForm> form(handover::install<handover::MailForm>, [&](const handover::MailRequest& r) {
    asked = r;
    seen.clear();
    for (r.dataSet->first(); !r.dataSet->eof(); r.dataSet->next())
      seen.push_back(TrimBlanks(r.dataSet->getString(r.nameField)));
  });
  TFormCorpRep list;
  list.show();
  QTableView* view = list.grid()->view();
  QPushButton* mail = list.keys()->button("BitBtnMail");
  ASSERT_TRUE(mail->isEnabled());

  mail->click();
  EXPECT_EQ(asked.mode, "A");
  EXPECT_EQ(asked.dataSet, &list.partners());
  EXPECT_EQ(asked.nameField, qmc::name);
  EXPECT_EQ(asked.addressField, qmc::email);
  EXPECT_EQ(seen, (std::vector<std::string>{"가나물류", "가나상사", "가나운수", "다라통운"}));

  list.grid()->goToRow(1);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Space);
  list.grid()->goToRow(3);
  QTest::keyClick(view, Qt::Key_Space);
  ASSERT_EQ(list.MarkCount(), 2);
  list.grid()->goToRow(2);
  mail->click();
  EXPECT_EQ(seen, (std::vector<std::string>{"가나상사", "다라통운"}));
  EXPECT_EQ(view->model()->rowCount(), 4);
  EXPECT_EQ(view->currentIndex().row(), 2);
  list.close();
}

TEST_F(CorpListWindows, ListHandsThePartnerToTheCardUnlessTheCardIsBusy) {
  TFormCorpMain card;
  TFormCorpRep list;
  list.setCard([&card] { return &card; });
  list.show();
  list.grid()->goToRow(3);
  list.openCard();
  EXPECT_TRUE(card.isVisible());
  EXPECT_EQ(card.edit(qmc::name)->text(), "다라통운");
  EXPECT_TRUE(messages.empty());
  card.close();
  card.show();  // opened for ordinary work
  list.grid()->goToRow(0);
  list.openCard();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with("{ 업체관리-업체자료 고객관리 }"));
  card.close();
  list.close();
}

// A result of the list's memo search opens its partner in the card, as the list's own rows do.
TEST_F(CorpListWindows, MemoSearchResultOpensItsPartnerInTheCard) {
  SaveMemoToFile({"내일 배차 문의"}, MemoFilePath(dir.path(), kPartnerMemoPrefix, "14"));
  TFormCorpMain card;
  TFormQMMemoScan memo;
  TFormCorpRep list;
  list.setCard([&card] { return &card; });
  list.setMemoSearch(&memo);
  list.show();
  list.showMemoSearch();
  memo.searchText()->setText(QStringLiteral("배차"));
  memo.RunMemoSearch();
  ASSERT_EQ(memo.grid()->rowCount(), 1);
  memo.grid()->setCurrentCell(0, 2);
  memo.openCurrent();
  EXPECT_EQ(memo.LastRow, 1);
  EXPECT_TRUE(card.isVisible());
  EXPECT_EQ(card.edit(qmc::name)->text(), "가나운수");
  EXPECT_TRUE(messages.empty());
  card.close();
  memo.hide();
  list.close();
}

TEST_F(CorpListWindows, CardSearchKeyGoesToThePickedPartner) {
  TFormCorpMain card;
  card.show();
  onNextModal([](QWidget* w) {
    auto* seek = dynamic_cast<TFormCorpSeek*>(w);
    ASSERT_NE(seek, nullptr);
    seek->searchBox()->setText(QStringLiteral("/13"));
    QTest::keyClick(seek->searchBox(), Qt::Key_Return);
  });
  QTest::keyClick(&card, Qt::Key_F5);
  EXPECT_EQ(card.edit(qmc::name)->text(), "가나상사");
  card.close();
}

// F4 in the list asks naming the partner, deletes it with its change-log row as the card's delete does, and
// leaves the partner after it current: deleting the second of four leaves the third.
TEST_F(CorpListWindows, DeletingLogsTheRowAndLeavesTheNextPartnerCurrent) {
  TFormCorpRep list;
  list.show();
  list.grid()->goToRow(2);
  const std::string following = TrimBlanks(list.partners().getString(qmc::name));
  list.grid()->goToRow(1);
  const std::string number = list.partners().getString(qmc::number);
  const std::string name = TrimBlanks(list.partners().getString(qmc::name));
  answerYes = true;
  list.deleteCurrent();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), name + " (" + TrimBlanks(number) + ")\r\r" + partners::kDeletePartnerQuestion);
  EXPECT_EQ(list.grid()->view()->model()->rowCount(), 3);
  EXPECT_EQ(list.grid()->view()->currentIndex().row(), 1);
  EXPECT_EQ(TrimBlanks(list.partners().getString(qmc::name)), following);
  xb::Table events;
  OpenEventLogTable(dir.path(), events, false);
  ASSERT_EQ(events.count(), 1u);
  events.first();
  EXPECT_EQ(events.getString("QMEVENT03") + "/" + events.getString("QMEVENT04") + "/" + events.getString("QMEVENT05"),
            "QMC/삭제/" + number);
  list.close();
}

TEST_F(CorpListWindows, NewCardNameAlreadyHeldOpensTheDuplicateList) {
  TFormCorpMain card;
  card.show();
  card.newPartner();
  TxEdit* name = card.edit(qmc::name);
  name->setFocus();
  name->setText(QStringLiteral("다라 통운"));
  bool listed = false;
  onNextModal([&listed](QWidget* w) {
    auto* dupe = dynamic_cast<TFormCorpDupe*>(w);
    ASSERT_NE(dupe, nullptr);
    listed = true;
    EXPECT_EQ(dupe->grid()->view()->model()->rowCount(), 1);
  });
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_TRUE(listed);
  EXPECT_EQ(card.mode(), "입력");
  card.close();
}

// The partner list's import takes partner sheets only. The cash book's export picked by mistake is refused as it
// is loaded, naming the file, and adds or overwrites nothing even under "over"; the list's own export goes in.
// Each time the keys come back to the list, not to the card open behind it.
TEST_F(CorpListWindows, ImportRefusesAnotherRegistersSheetAndGivesTheKeysBackToTheList) {
  struct SheetWindowsInstalled {
    SheetWindowsInstalled()
        : exporter(handover::install<sheet::TableExporter>(nullptr)),
          importer(handover::install<sheet::SheetImporter>(nullptr)) {
      InstallSheetWindows();
    }
    ~SheetWindowsInstalled() {
      handover::install<sheet::TableExporter>(exporter);
      handover::install<sheet::SheetImporter>(importer);
    }
    sheet::TableExporter exporter;
    sheet::SheetImporter importer;
  } installed;

  const fs::path cashBook = dir.path() / "DOC" / "VELDOR-QMB202612-26-12-15.xlsx";
  fs::create_directories(cashBook.parent_path());
  sheet::writeXlsx(cashBook, {{"일자", "적요", "비고", "지출", "수입", "잔액", "부가세", "기타사항", "메 모 장"},
                              {"01", "운송수입", "", "", "58300", "58300"},
                              {"12", "운송수입", "", "", "412000", "470300"},
                              {"13", "운송수입", "", "", "98000", "568300"}});
  const fs::path own = dir.path() / "DOC" / "VELDOR-QMC-26-12-15.xlsx";
  {
    xb::Table t;
    OpenPartnerTable(dir.path(), t, false);
    const auto columns = partners::PartnerExportColumns();
    std::vector<int> all(columns.size());
    std::iota(all.begin(), all.end(), 0);
    std::vector<sheet::Row> rows;
    sheet::tableRows(t, columns, all, {}, sheet::kMaxDataRows, [&](const sheet::Row& r) {
      rows.push_back(r);
      return true;
    });
    sheet::writeXlsx(own, rows);
  }
  const auto names = [this] {
    xb::Table t;
    OpenPartnerTable(dir.path(), t, false);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(TrimBlanks(t.getString(qmc::number)) + " " + TrimBlanks(t.getString(qmc::name)));
    return out;
  };
  const auto before = names();

  TFormCorpMain card;
  card.show();
  TFormCorpRep list;
  list.show();
  list.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
  list.grid()->view()->setFocus();

  for (const fs::path& sheetFile : {cashBook, own}) {
    SCOPED_TRACE(sheetFile.filename().string());
    const bool refused = sheetFile == cashBook;
    messages.clear();
    whenModal<QFileDialog>([&](QFileDialog* files) {
      whenModal<TFormExcel2DBF>([&](TFormExcel2DBF* import) {
        if (refused) {
          EXPECT_FALSE(import->buttonSave()->isEnabled());
          EXPECT_EQ(import->sheetRows()->rowCount(), 0);
          QTest::keyClick(import, Qt::Key_Escape);
          return;
        }
        whenModal<TFormExcel2Stat>([](TFormExcel2Stat* policy) { choosePolicy(policy, 1); });  // 덮어씁니다
        QTest::keyClick(import, Qt::Key_F12);
      });
      pickFile(files, sheetFile);
    });
    list.importSheet();
    ASSERT_FALSE(messages.empty());
    if (refused) {
      EXPECT_NE(messages[0].find(sheetFile.string()), std::string::npos) << messages[0];
      EXPECT_NE(messages[0].find("A열의 제목이 \"일자\""), std::string::npos) << messages[0];
    } else {
      EXPECT_NE(messages.back().find("정상적으로 4개의 자료가 처리되었습니다"), std::string::npos) << messages.back();
    }
    EXPECT_EQ(names(), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &list; }, 2000))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    EXPECT_EQ(QApplication::focusWidget(), list.grid()->view());
  }
  list.close();
  card.close();
}

// The label button hands the marked partners to the label window with both addresses, so that the
// direct-mail choice of each card picks the business site, the head office or both, named with the
// representative (or the contact and the contact's position when the label asks for them).
TEST_F(CorpListWindows, LabelButtonHandsMarkedPartnersWithBothAddresses) {
  {
    xb::Table t;
    OpenPartnerTable(dir.path(), t, true);
    const struct {
      const char* number;
      const char* name;
      bool site, head;
    } rows[] = {{"30", "마바물류", true, true}, {"31", "사아물류", false, true}, {"32", "자차물류", false, false}};
    for (const auto& row : rows) {
      partners::PartnerCard c = partners::NewPartnerCard(1);
      c[qmc::number] = partners::AlignPartnerNumber(row.number);
      c[qmc::name] = row.name;
      c[qmc::sitePostCode] = "123-456";
      c[qmc::siteAddress] = "서울시 강남구";
      c[qmc::siteDetail] = "1층";
      c[qmc::headPostCode] = "654-321";
      c[qmc::headAddress] = "부산시 중구";
      c[qmc::headDetail] = "본관";
      c[qmc::representative] = "김대표";
      c[qmc::contact] = "이담당";
      c[qmc::position] = "과장";
      c.siteMail = row.site;
      c.headMail = row.head;
      t.append();
      partners::WritePartnerCard(t, c, true);
      t.post();
      t.commit();
    }
  }
  {
    handover::Registration<handover::MailLabels> none{handover::MailLabels{}};
    TFormCorpRep list;
    list.show();
    EXPECT_FALSE(list.keys()->button("BitBtnPrtDM")->isEnabled());
    list.close();
  }
  // What the label window prints from the request, with the representative and with the contact.
  std::vector<std::string> labels;
  handover::Registration<handover::MailLabels> window{[&labels](const MailLabelRequest& r) {
    messaging::TPaperData withContact;
    withContact.damdangOk = "Y";
    r.dataSet->setFilter(r.filter);
    for (r.dataSet->first(); !r.dataSet->eof(); r.dataSet->next()) {
      const messaging::FieldReader read = messaging::TableReader(*r.dataSet);
      for (char address : messaging::RunAddresses(read(r.mailFlagField), messaging::TwoAddresses(r)))
        for (const messaging::TPaperData& paper : {messaging::TPaperData{}, withContact}) {
          const messaging::LabelCell cell = messaging::CellLines(messaging::BuildPostData(r, read, paper, address), paper);
          labels.push_back(cell[0] + "|" + cell[1] + "|" + cell[2] + "|" + cell[3] + "|" + cell[4]);
        }
    }
    r.dataSet->clearFilter();
  }};
  TFormCorpRep list;
  list.show();
  QTableView* view = list.grid()->view();
  ASSERT_EQ(view->model()->rowCount(), 7);
  for (int row : {4, 5, 6}) {  // the three new partners, last in name order
    list.grid()->goToRow(row);
    QTest::keyClick(view, Qt::Key_Space);
  }
  ASSERT_TRUE(list.keys()->button("BitBtnPrtDM")->isEnabled());
  list.keys()->button("BitBtnPrtDM")->click();
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "서울시 강남구|1층|마바물류 |김대표  귀하|1 2 3 - 4 5 6",
                        "서울시 강남구|1층|마바물류 |과장 이담당  귀하|1 2 3 - 4 5 6",
                        "부산시 중구|본관|마바물류 |김대표  귀하|6 5 4 - 3 2 1",
                        "부산시 중구|본관|마바물류 |과장 이담당  귀하|6 5 4 - 3 2 1",
                        "부산시 중구|본관|사아물류 |김대표  귀하|6 5 4 - 3 2 1",
                        "부산시 중구|본관|사아물류 |과장 이담당  귀하|6 5 4 - 3 2 1",
                    }));
  EXPECT_EQ(view->model()->rowCount(), 7);  // the list shows every partner again
  list.close();
}

}  // namespace
