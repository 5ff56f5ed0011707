// The cash-book window as the operator meets it: a missing month created and shown empty in browse mode,
// the month buttons across the year's end keeping the chosen order, a new entry typed and saved with its
// balance, the VAT worked out on leaving an amount, and a day the month lacks refused with the focus on it;
// then its dialogs driven from the keys: the search, the order, the copy from last month, and the import.
#include "books/ui/uCoinMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <QFileDialog>

#include "base/handover.h"
#include "phrases/phrases.h"
#include "base/ui/FindNextDialog.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TableModel.h"
#include "base/textwidth.h"
#include "base/ui/TxEdit.h"
#include "books/AnnualEventRecord.h"
#include "books/CashBook.h"
#include "books/ui/uCoinBefore.h"
#include "sheets/sheetentry.h"
#include "support/Modal.h"
#include "support/ProcessState.h"
#include "support/DataFolderFixture.h"
#include "support/SourceTree.h"
#include "print/TxPrtOn.h"
#include "print/ui/PrintWindows.h"
#include "print/ui/TFormPrtPageSetUp.h"

#include <filesystem>
#include <tuple>

namespace {

using R = books::CashEntryRecord;

class CoinWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  void TearDown() override { w.close(); }
  void type(TxEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  // Entries written straight to a month: (day, description, remark, income, expense).
  void addEntries(books::CashMonth month,
                  std::initializer_list<std::tuple<const char*, const char*, const char*, int, int>> entries) {
    xb::Table t;
    books::OpenCashMonth(dir.path(), t, month);
    for (auto [day, description, remark, income, expense] : entries) {
      R e;
      e.day = day;
      e.description = description;
      e.remark = remark;
      e.income = income;
      e.expense = expense;
      ASSERT_TRUE(books::CashBookWriter(t).save(e, true, 0, month).written);
    }
  }
  std::string currentDescription() { return TrimBlanks(w.table().getString(R::kDescription)); }
  TFormCoinMain w;
};

TEST_F(CoinWindow, OpensTodaysMonthEmptyAndMovesAcrossTheYearKeepingTheOrder) {
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "COIN" / "DB202405.DBF"));
  EXPECT_EQ(w.panel()->title(), QStringLiteral("자료조회"));
  EXPECT_EQ(w.grid()->model()->rowCount(), 0);
  EXPECT_EQ(w.positionLabel()->text(), QStringLiteral("0 / 0"));

  {
    xb::Table january;
    books::OpenCashMonth(dir.path(), january, {2025, 1});
    R e;
    e.day = "02";
    e.description = "식대";
    e.expense = 9'000;
    books::CashBookWriter(january).save(e, true, 0, {2025, 1});
  }
  w.table().setIndexOrder(R::kDescriptionTag);
  w.MarkSortColumn();
  w.changeMonth({2024, 12});
  w.findChild<QPushButton*>(QStringLiteral("BitBtnNext"))->click();
  EXPECT_EQ(w.shownMonth(), (books::CashMonth{2025, 1}));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "COIN" / "DB202501.DBF"));
  EXPECT_EQ(w.table().indexOrder(), R::kDescriptionTag);
  const auto* model = w.grid()->model();
  EXPECT_EQ(model->data(model->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(model->data(model->index(0, 5), Qt::BackgroundRole).value<QColor>(), QColor(218, 237, 250));
  EXPECT_EQ(w.positionLabel()->text(), QStringLiteral("1 / 1"));
  w.findChild<QPushButton*>(QStringLiteral("BitBtnPrior"))->click();
  EXPECT_EQ(w.shownMonth(), (books::CashMonth{2024, 12}));
}

TEST_F(CoinWindow, ANewEntryIsSavedWithItsBalanceAndVat) {
  w.keys()->press(Qt::Key_F2);
  EXPECT_EQ(w.panel()->title(), QStringLiteral("신규입력"));
  EXPECT_EQ(w.editDay()->text(), QStringLiteral("15"));
  type(w.editDay(), QStringLiteral("7"));
  w.editDescription()->setText(QStringLiteral("운송수입"));
  w.checkVat()->setChecked(true);
  type(w.editIncome(), QStringLiteral("10000"));
  w.editRemark()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(w.editDay()->text(), QStringLiteral("07"));
  EXPECT_EQ(w.editVat()->text().remove(QLatin1Char(',')).trimmed(), QStringLiteral("909"));
  w.keys()->press(Qt::Key_F12);
  EXPECT_EQ(w.panel()->title(), QStringLiteral("자료조회"));
  ASSERT_EQ(w.grid()->model()->rowCount(), 1);
  const R e = R::read(w.table());
  EXPECT_EQ(e.day, "07");
  EXPECT_EQ(e.balance, 10'000);
  EXPECT_EQ(e.vat, 909);
  EXPECT_TRUE(e.vatIncluded);
  EXPECT_EQ(w.positionLabel()->text(), QStringLiteral("1 / 1"));
}

// Enter in the blank description opens the description picker: the description first, each column titled
// with what it holds; Enter takes the phrase, its kind moves the focus to the income, and F12 stores it.
TEST_F(CoinWindow, TheDescriptionPickerShowsTheDescriptionFirstAndItsChoiceIsStored) {
  {
    xb::Table phrases;
    OpenPhraseTable(dir.path(), phrases);
    for (const auto& [description, kind] : {std::pair{"운송수입", "수입"}, {"유류비", "지출"}}) {
      phrases.append();
      phrases.setString("QMB0211", description);
      phrases.setString("QMB0212", kind);
      phrases.post();
    }
  }
  QApplication::setActiveWindow(&w);
  w.keys()->press(Qt::Key_F2);
  std::vector<QString> headings;
  QString firstCell;
  onNextModal([&](QWidget* picker) {
    auto* grid = picker->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_TRUE(grid);
    const QHeaderView* header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
      headings.push_back(grid->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString());
    firstCell = grid->model()->index(0, header->logicalIndex(0)).data().toString().trimmed();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
  });
  w.editDescription()->setFocus();
  QTest::keyClick(w.editDescription(), Qt::Key_Return);
  EXPECT_EQ(headings, (std::vector<QString>{QStringLiteral("금전적요"), QStringLiteral("계정코드"), QStringLiteral("순번")}));
  EXPECT_EQ(firstCell, QStringLiteral("운송수입"));
  EXPECT_EQ(w.editDescription()->text().trimmed(), QStringLiteral("운송수입"));
  EXPECT_EQ(w.kindLabel()->text(), QStringLiteral("수입"));
  EXPECT_EQ(w.focusWidget(), w.editIncome());  // the window's focus, which it has again when active
  QTest::keyClicks(w.editIncome(), QStringLiteral("50000"));
  w.keys()->press(Qt::Key_F12);
  ASSERT_EQ(w.grid()->model()->rowCount(), 1);
  EXPECT_EQ(currentDescription(), "운송수입");
  EXPECT_EQ(R::read(w.table()).income, 50'000);
}

TEST_F(CoinWindow, ADayTheMonthLacksIsRefusedWithTheFocusOnTheDay) {
  w.changeMonth({2024, 4});
  w.keys()->press(Qt::Key_F2);
  type(w.editDay(), QStringLiteral("31"));
  w.keys()->press(Qt::Key_F12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], books::kCashDayNotInMonth);
  EXPECT_EQ(w.panel()->title(), QStringLiteral("신규입력"));
  EXPECT_EQ(QApplication::focusWidget(), w.editDay());
  EXPECT_EQ(w.table().recordCount(), 0u);
}

TEST_F(CoinWindow, AChangedEntryIsTheGridsCurrentOneAndTheBalancesFollow) {
  {
    xb::Table may;
    books::OpenCashMonth(dir.path(), may, {2024, 5});
    for (auto [day, income, expense] : {std::tuple{"01", 100'000, 0}, {"03", 0, 20'000}, {"05", 0, 30'000}}) {
      R e;
      e.day = day;
      e.description = "항목";
      e.income = income;
      e.expense = expense;
      ASSERT_TRUE(books::CashBookWriter(may).save(e, true, 0, {2024, 5}).written);
    }
  }
  w.changeMonth({2024, 5});
  w.grid()->goToRow(1);
  w.grid()->model()->rowCount();  // the grid reads its rows, moving the table
  w.keys()->press(Qt::Key_F3);
  EXPECT_EQ(w.panel()->title(), QStringLiteral("자료수정"));
  EXPECT_EQ(w.editDay()->text(), QStringLiteral("03"));
  type(w.editDay(), QStringLiteral("07"));
  w.keys()->press(Qt::Key_F12);
  std::vector<std::pair<std::string, std::int64_t>> balances;
  w.table().setIndexOrder(R::kDayTag);
  for (w.table().first(); !w.table().eof(); w.table().next())
    balances.emplace_back(w.table().getString(R::kDay), w.table().getInt(R::kBalance));
  EXPECT_EQ(balances, (std::vector<std::pair<std::string, std::int64_t>>{{"01", 100'000}, {"05", 70'000}, {"07", 50'000}}));
}

// The window shows an entry of 220,000 while desk B saves its VAT box the other way; A types the income 440,000
// and saves with F12. The VAT stored is that of the box as B left it and the income A typed; nothing is asked.
TEST_F(CoinWindow, AnIncomeTypedOverAnotherDesksVatBoxStoresTheVatOfTheMergedEntry) {
  for (const bool ticked : {true, false}) {
    SCOPED_TRACE(ticked);
    messages.clear();
    std::uint32_t recno = 0;
    {
      xb::Table may;
      books::OpenCashMonth(dir.path(), may, {2024, 5});
      R e;
      e.day = ticked ? "09" : "10";
      e.description = "매출";
      e.income = 220'000;
      e.vatIncluded = ticked;
      e.vat = e.vatByRule();
      const auto r = books::CashBookWriter(may).save(e, true, 0, {2024, 5});
      ASSERT_TRUE(r.written);
      recno = r.recno;
    }
    w.changeMonth({2024, 5});
    w.grid()->goToRow(ticked ? 0 : 1);  // in day order: the 9th, then the 10th
    w.grid()->model()->rowCount();
    w.keys()->press(Qt::Key_F3);
    ASSERT_EQ(w.panel()->title(), QStringLiteral("자료수정"));
    ASSERT_EQ(w.editDay()->text(), QString::fromStdString(ticked ? "09" : "10"));
    {
      xb::Table deskB;
      books::OpenCashMonth(dir.path(), deskB, {2024, 5});
      ASSERT_TRUE(deskB.go(recno));
      const RowAsRead read = RowAsRead::of(deskB);
      R b = R::read(deskB);
      b.vatIncluded = !ticked;
      b.vat = b.vatByRule();
      ASSERT_TRUE(books::CashBookWriter(deskB).save(b, false, recno, {2024, 5}, &read).written);
    }
    type(w.editIncome(), QStringLiteral("440000"));
    w.editRemark()->setFocus();
    QApplication::processEvents();
    w.keys()->press(Qt::Key_F12);
    EXPECT_TRUE(messages.empty()) << messages[0];

    xb::Table t;
    books::OpenCashMonth(dir.path(), t, {2024, 5});
    ASSERT_TRUE(t.go(recno));
    const R stored = R::read(t);
    EXPECT_EQ(stored.income, 440'000);
    EXPECT_EQ(stored.vatIncluded, !ticked);
    EXPECT_EQ(stored.vat, ticked ? 0 : 40'000);
  }
}

TEST_F(CoinWindow, SearchFindsTheDescriptionThenTheRemarkAndSaysWhenNothingMoreMatches) {
  addEntries({2024, 5}, {{"01", "식대", "", 0, 9000}, {"02", "운송", "야간식대", 50000, 0}, {"03", "주유", "", 0, 70000}});
  w.changeMonth({2024, 5});
  struct Case {
    bool anywhere;
    std::vector<QString> found;  // the descriptions of the result lines, in turn, before "not found"
  } cases[] = {{false, {QStringLiteral("식대")}}, {true, {QStringLiteral("식대"), QStringLiteral("운송")}}};
  for (const Case& c : cases) {
    messages.clear();
    std::vector<QString> lines, current, shown;
    onNextModal([&](QWidget* window) {
      auto* dialog = dynamic_cast<FindNextDialog*>(window);
      ASSERT_TRUE(dialog);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" 자료찾기"));
      dialog->anywhere()->setChecked(c.anywhere);
      dialog->editText()->setText(QStringLiteral("식대"));
      for (std::size_t i = 0; i <= c.found.size(); ++i) {
        QTest::keyClick(dialog->editText(), Qt::Key_Return);
        if (!messages.empty()) break;
        lines.push_back(dialog->result()->text());
        current.push_back(QString::fromStdString(currentDescription()));
        shown.push_back(w.findChild<QLineEdit*>(QStringLiteral("xEditQMB02"))->text().trimmed());
      }
    });
    w.keys()->press(Qt::Key_F5);
    // Each Enter goes on to the next match and the cash book stands on it; then nothing more matches.
    EXPECT_EQ(current, c.found) << c.anywhere;
    EXPECT_EQ(shown, c.found) << "the card follows each match: " << c.anywhere;
    ASSERT_EQ(lines.size(), c.found.size()) << c.anywhere;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].contains(c.found[i])) << lines[i].toStdString();
    // Past the last match the operator is asked whether to start from the top; no says nothing more matches.
    EXPECT_EQ(messages, (std::vector<std::string>{kFindPastLastMatch, books::kCashEntryNotFound}));
  }
}

TEST_F(CoinWindow, OrderDialogTakesItsKeyKeepsTheEntryAndMarksTheColumn) {
  addEntries({2024, 5}, {{"01", "하역", "", 0, 1000}, {"02", "가스", "", 0, 2000}, {"03", "나무", "", 0, 3000}});
  w.changeMonth({2024, 5});
  ASSERT_EQ(currentDescription(), "나무");
  struct Case {
    Qt::Key key;
    int order;       // the table's tag afterwards
    bool closes;
  } cases[] = {{Qt::Key_2, R::kDescriptionTag, true}, {Qt::Key_5, R::kDescriptionTag, false}, {Qt::Key_1, R::kDayTag, true}};
  for (const Case& c : cases) {
    bool stillOpen = false;
    onNextModal([&](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" 정렬순서"));
      QTest::keyClick(dialog, c.key);
      stillOpen = dialog->isVisible();
    });
    w.keys()->press(Qt::Key_F6);
    EXPECT_EQ(stillOpen, !c.closes) << c.key;
    EXPECT_EQ(w.table().indexOrder(), c.order) << c.key;
    EXPECT_EQ(currentDescription(), "나무") << c.key;
    const auto* model = w.grid()->model();
    const int yellow = c.order == R::kDescriptionTag ? 1 : 0;
    EXPECT_EQ(model->data(model->index(0, yellow), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow)) << c.key;
  }
  ASSERT_EQ(w.grid()->model()->rowCount(), 3);
}

TEST_F(CoinWindow, LastMonthsEntryFillsTheFieldsAndNothingIsWrittenBeforeTheSave) {
  addEntries({2024, 4}, {{"10", "사무실임대", "4월분", 0, 500000}, {"15", "운송수입", "", 300000, 0}});
  w.changeMonth({2024, 5});
  w.keys()->press(Qt::Key_F2);
  type(w.editDay(), QStringLiteral("15"));
  // Cancelled: the fields stay as typed.
  onNextModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  w.keys()->press(Qt::Key_F11);
  EXPECT_TRUE(w.editDescription()->text().trimmed().isEmpty()) << w.editDescription()->text().toStdString();
  EXPECT_EQ(w.editDay()->text(), QStringLiteral("15"));

  QString shownDescription;
  onNextModal([&](QWidget* window) {
    auto* dialog = dynamic_cast<TFormCoinBefore*>(window);
    ASSERT_TRUE(dialog);
    // It opens on the first entry of the typed day in April.
    shownDescription = QString::fromStdString(TrimBlanks(dialog->table().getString(R::kDescription)));
    QTest::keyClick(dialog, Qt::Key_F12);
  });
  w.keys()->press(Qt::Key_F11);
  EXPECT_EQ(shownDescription, QStringLiteral("운송수입"));
  EXPECT_EQ(w.editDescription()->text(), QStringLiteral("운송수입"));
  EXPECT_EQ(w.kindLabel()->text(), QStringLiteral("수입"));
  EXPECT_EQ(w.editIncome()->text().remove(QLatin1Char(',')).trimmed(), QStringLiteral("300000"));
  EXPECT_EQ(w.table().recordCount(), 0u);
  w.keys()->press(Qt::Key_F12);
  ASSERT_EQ(w.table().recordCount(), 1u);
  EXPECT_EQ(R::read(w.table()).income, 300000);
}

TEST_F(CoinWindow, ImportWritesTheGoodRowsRefusesTheBadAndWalksTheBalances) {
  addEntries({2024, 5}, {{"01", "잔고", "", 100000, 0}});
  w.changeMonth({2024, 5});
  w.table().setIndexOrder(R::kRemarkTag);
  // day, description, remark, expense, income, balance (ignored), VAT, other, notes
  const std::vector<sheet::Row> rows = {
      {"일자", "적요", "비고", "지출", "수입", "잔액", "부가세", "기타사항", "메 모 장"},
      {"5", "식대", "", "20000", "0", "999", "0", "", ""},
      {"32", "주유", "", "1000", "0", "0", "0", "", ""},               // a day May lacks
      {"07", "운송", "", "0", "12345678901", "0", "0", "", ""},        // too many digits
      {"09", "운송수입", "", "0", "50000", "1", "0", "", ""}};
  std::string title;
  std::vector<std::string> answers;
  Installed<sheet::SheetImporter> importer(handover::install<sheet::SheetImporter>, [&](const sheet::SheetImport& r) {
    title = r.title;
    // The import's window takes the keys while it is open, as the real one does.
    QWidget importWindow;
    importWindow.show();
    importWindow.activateWindow();
    QApplication::processEvents();
    for (std::size_t i = 1; i < rows.size(); ++i) {
      sheet::RowCells cells{};
      std::copy(rows[i].begin(), rows[i].end(), cells.begin());
      answers.push_back(r.handler("skip", cells));
    }
    return true;
  });
  w.ImportMonth();
  EXPECT_EQ(title, " 엑셀포맷을 지원합니다.");
  EXPECT_EQ(answers, (std::vector<std::string>{"N", "E\t일자가 해당월에 없습니다 (32)",
                                                "E\t수입 칸의 숫자가 너무 큽니다 (12345678901)", "N"}));
  // The keys go back to the cash book once the import's window is gone.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&w, 500));
  EXPECT_EQ(w.focusWidget(), w.grid()->view());
  EXPECT_EQ(w.table().indexOrder(), R::kRemarkTag);
  EXPECT_EQ(w.grid()->model()->rowCount(), 3);
  EXPECT_EQ(w.positionLabel()->text().section(QStringLiteral(" / "), 1), QStringLiteral("3"));
  std::vector<std::tuple<std::string, std::int64_t>> balances;
  xb::Table check;
  books::OpenCashMonth(dir.path(), check, {2024, 5});
  check.setIndexOrder(R::kDayTag);
  for (check.first(); !check.eof(); check.next()) balances.emplace_back(check.getString(R::kDay), check.getInt(R::kBalance));
  EXPECT_EQ(balances, (std::vector<std::tuple<std::string, std::int64_t>>{{"01", 100000}, {"05", 80000}, {"09", 130000}}));
}

// The month reports saved to "PDF 파일로 저장" from their keys: the file dialog proposes the report's own
// name and the month, and the report is written there under it and named in the closing message.
TEST_F(CoinWindow, MonthReportsSavedToPdfAreNamedAfterTheReportAndTheMonth) {
  for (const char* shipped : {"qmprt#92.txt", "QMPRT#97.txt"})
    std::filesystem::copy_file(SourceTree() / "data" / "sys" / shipped, dir.path() / "sys" / shipped);
  addEntries({2024, 5}, {{"03", "식대", "점심", 0, 9'000}, {"04", "운송수입", "", 50'000, 0}});
  w.changeMonth({2024, 5});
  struct Case {
    Qt::Key key;
    QString file;
  };
  const Case cases[] = {{Qt::Key_F9, QStringLiteral("적요별 집계현황표 ( 2024년 5월 ).pdf")},
                        {Qt::Key_F10, QStringLiteral("적요별 세부내역서 ( 2024년 5월 ).pdf")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    messages.clear();
    QString proposed;
    const auto previous = SetPrintSetupDialog([&](TxPrtOn& p, const std::string& reportKey) {
      TFormPrtPageSetUp dialog(reportKey, p);
      QTimer::singleShot(0, &dialog, [&] {
        dialog.comboPrinter()->setCurrentIndex(dialog.comboPrinter()->findText(QStringLiteral("PDF 파일로 저장")));
        QTimer::singleShot(0, [&] {
          auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          ASSERT_TRUE(files);
          proposed = files->selectedFiles().value(0);
          static_cast<QDialog*>(files)->accept();
        });
        QTest::keyClick(&dialog, Qt::Key_F5);
      });
      dialog.exec();
      TakePrintSetup(dialog, p);
    });
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, c.key);
    SetPrintSetupDialog(previous);
    EXPECT_EQ(proposed.section('/', -1), c.file);
    EXPECT_TRUE(std::filesystem::exists(proposed.toStdString())) << proposed.toStdString();
    EXPECT_EQ(messages, std::vector<std::string>{"보고서가 PDF 파일로 저장되었습니다.\r\r" + proposed.toStdString()});
  }
}

}  // namespace
