// The consultation register as the operator meets it: shown on its last consultation with the counter and
// the running clock, a new one with the last consultant and a caller's number saved from F12, Esc
// discarding a new one, the same-customer list refused on a record without a customer number, the clock
// that stops the re-read, the width and list kept on close, and the quick search choosing its one hit.
#include "consult/ui/uQMFront.h"
#include "consult/ui/uQMFrontTools.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <iterator>

#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "codec/codec.h"
#include "print/printtemplates.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "consult/ConsultRules.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/SheetImportSteps.h"
#include "base/handover.h"
#include "sheets/sheetentry.h"
#include "sheets/sheetexport.h"
#include "sheets/sheettable.h"
#include "sheets/ui/SheetWindows.h"
#include "sheets/ui/TFormExcel2DBF.h"
#include "sheets/ui/TFormExcel2Stat.h"
#include "support/PdfPrint.h"
#include "support/SourceTree.h"
#include "support/TwoDesks.h"
#include "support/TypeText.h"

namespace {

using R = consult::ConsultRecord;

class QMFrontWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    consult::registerTables();
    DataFolderFixture::SetUp();
  }
  void add(const std::string& date, const std::string& consultant, const std::string& customer,
           const std::string& customerNo = "") {
    xb::Table t;
    OpenConsultationTable(dir.path(), t, false);
    consult::ConsultRecord r;
    r.date = date;
    r.time = "10:00";
    r.consultant = consultant;
    r.customer = customer;
    r.customerNo = customerNo;
    consult::SaveConsultation(t, r, true);
  }
  std::string text(TFormQMFront& w, const char* field) { return w.edit(field)->text().toStdString(); }
};

TEST_F(QMFrontWindow, ShowsTheLastConsultationWithCounterAndClock) {
  add("2024.05.14", "김", "가나상사");
  add("2024.05.15", "이", "다라상사");
  TFormQMFront w;
  w.show();
  EXPECT_EQ(text(w, R::kConsultant), "이");
  EXPECT_EQ(text(w, R::kCustomer), "다라상사");
  EXPECT_EQ(w.counter()->text(), QStringLiteral("2 / 2"));
  EXPECT_EQ(w.clockButton()->text().toStdString(), "【 2024.05.15/수 】 09:41:07");
  EXPECT_TRUE(w.listButton(consult::ListKind::All)->isChecked());
  EXPECT_EQ(w.width(), 1022);
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  w.close();
}

TEST_F(QMFrontWindow, NewConsultationFromACallerIsSavedWithF12) {
  TFormQMFront w;
  w.SetCaller("       123", "가나상사", "01012345678");
  w.show();
  QTest::keyClick(&w, Qt::Key_F2);
  ASSERT_EQ(w.cardState().state(), CardState::State::NewEntry);
  EXPECT_EQ(text(w, R::kConsultant), "");
  EXPECT_EQ(text(w, R::kDate), "2024.05.15");
  w.edit(R::kConsultant)->setText(QStringLiteral("홍길동"));
  w.edit(R::kSubject)->setText(QStringLiteral("배차 문의"));
  w.doneBox()->setChecked(true);
  QTest::keyClick(&w, Qt::Key_F12);
  ASSERT_TRUE(w.cardState().browsing());
  EXPECT_EQ(w.consults().recordCount(), 1u);
  EXPECT_EQ(w.consults().getString(R::kMobile), FormatPhoneNo("01012345678"));
  EXPECT_EQ(w.consults().getString(R::kCustomerNo), "       123");
  EXPECT_EQ(w.consults().getString(R::kState), "완료");
  EXPECT_EQ(w.consults().getString(R::kSearchKey), "가나상사배차문의,01012345678");
  w.close();
  EXPECT_EQ(consult::LoadRegisterState().lastConsultant, "홍길동");
}

TEST_F(QMFrontWindow, EscDiscardsANewConsultation) {
  add("2024.05.14", "김", "가나상사");
  TFormQMFront w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F2);
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.cardState().browsing());
  EXPECT_EQ(w.consults().recordCount(), 1u);
  EXPECT_EQ(text(w, R::kConsultant), "김");
  w.close();
}

TEST_F(QMFrontWindow, SameCustomerWithoutNumberStaysOnTheRecord) {
  add("2024.05.13", "김", "가", "       123");
  add("2024.05.14", "이", "나");
  add("2024.05.15", "박", "다", "       123");
  TFormQMFront w;
  w.show();
  w.grid()->goToRow(1);
  const std::uint32_t here = w.consults().recNo();
  w.sameCustomerButton()->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], consult::kNoCustomerNoMessage);
  EXPECT_EQ(w.consults().recNo(), here);
  EXPECT_TRUE(w.listButton(consult::ListKind::All)->isChecked());
  w.grid()->goToRow(2);
  w.sameCustomerButton()->click();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(w.consults().count(), 2u);
  w.close();
}

TEST_F(QMFrontWindow, StoppedClockStopsTheReread) {
  add("2024.05.14", "김", "가");
  TFormQMFront w;
  w.show();
  w.clockButton()->click();
  EXPECT_FALSE(w.clockRunning());
  add("2024.05.15", "이", "나");
  w.TimerFrontTimer();
  EXPECT_EQ(text(w, R::kConsultant), "김");
  w.clockButton()->click();
  w.TimerFrontTimer();
  EXPECT_EQ(text(w, R::kConsultant), "이");
  EXPECT_EQ(w.counter()->text(), QStringLiteral("2 / 2"));
  w.close();
}

TEST_F(QMFrontWindow, CloseKeepsTheListAndTheWidth) {
  consult::SaveWidth(1300);
  {
    TFormQMFront w;
    w.show();
    EXPECT_EQ(w.width(), 1154);
    w.listButton(consult::ListKind::Done)->click();
    w.close();
  }
  EXPECT_EQ(consult::LoadRegisterState().list, consult::ListKind::Done);
  EXPECT_EQ(consult::LoadRegisterSettings().width, 1154);
}

TEST_F(QMFrontWindow, QuickSearchWithOneHitChoosesIt) {
  add("2024.05.13", "김", "가나 상사");
  add("2024.05.14", "이", "다라 상사");
  add("2024.05.15", "박", "마바 상사");
  TFormQMFront w;
  w.show();
  onNextModal([](QWidget* window) {
    auto* seek = dynamic_cast<TFormQMFrontSeek*>(window);
    ASSERT_NE(seek, nullptr);
    seek->selectScope(0);
    seek->search(QStringLiteral("다라-상 사"));
  });
  QTest::keyClick(&w, Qt::Key_F5);
  EXPECT_EQ(text(w, R::kConsultant), "이");
  w.close();
}

// A workstation that never saved a consultant: the new consultation's box starts empty, the name typed into
// it is stored as typed, and both prints, at their shipped templates, carry the whole date: the receipt on
// its device, the list on the PDF the set-up's F5 writes.
TEST_F(QMFrontWindow, AFreshWorkstationsConsultationStoresTheTypedConsultantAndPrintsItsDateWhole) {
  ASSERT_FALSE(PopplerMissing()) << "poppler-utils are not installed";
  InstallPrintTemplates(SourceTree() / "data" / "sys", dir.path());
  const std::filesystem::path receipt = dir.path() / "receipt.prn";
  ini::writeString(paths::logFile("QMFRONT.INI"), "RECEIPT", "LPT1", receipt.string());
  TFormQMFront w;
  w.show();
  QApplication::setActiveWindow(&w);
  QTest::keyClick(&w, Qt::Key_F2);
  ASSERT_EQ(w.cardState().state(), CardState::State::NewEntry);
  TxEdit* consultant = w.edit(R::kConsultant);
  EXPECT_EQ(consultant->text(), QString());
  consultant->setFocus();
  type(consultant, QStringLiteral("김상담"));
  type(w.edit(R::kSubject), QStringLiteral("배차 문의"));
  QTest::keyClick(&w, Qt::Key_F12);
  ASSERT_TRUE(w.cardState().browsing());
  EXPECT_EQ(TrimBlanks(w.consults().getString(R::kConsultant)), "김상담");
  const std::string date = w.consults().getString(R::kDate);
  const std::string time = w.consults().getString(R::kTime);
  ASSERT_EQ(date, "2024.05.15");

  w.findChild<QAction*>(QStringLiteral("PopUpReceipt"))->trigger();
  std::ifstream in(receipt, std::ios::binary);
  const std::string slip = codec::toUtf8(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  EXPECT_NE(slip.find("상담일시: " + date + " " + time), std::string::npos) << slip;
  EXPECT_NE(slip.find("상 담 자: 김상담"), std::string::npos) << slip;
  EXPECT_EQ(slip.find('#'), std::string::npos) << slip;

  for (const char* layout : {"1", "2"}) {
    SCOPED_TRACE(layout);
    ini::writeString(paths::logFile("QMFRONT.INI"), "QMFRONT", "RFORM", layout);
    TFormQMFront list;
    list.show();
    QApplication::setActiveWindow(&list);
    const QString pdf = QString::fromStdString((dir.path() / (std::string("list") + layout + ".pdf")).string());
    // The PDF's text has its blanks where pdftotext guesses them: compared without them.
    const QString printed = PrintToPdf(pdf, [&] { QTest::keyClick(&list, Qt::Key_F9); })
                                .remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_TRUE(printed.contains(QString::fromStdString(date))) << printed.toStdString();
    if (std::string(layout) == "1") {
      EXPECT_TRUE(printed.contains(QStringLiteral("김상담"))) << printed.toStdString();  // the second has no consultant
    }
    EXPECT_FALSE(printed.contains(QLatin1Char('#'))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("_김상담"))) << printed.toStdString();
    list.close();
  }
  w.close();
}

// Consultations that share date, time and consultant are different customers' calls. The register's own export
// imported again under "2. 중복된 자료가 있으면 덮어씁니다" changes none of them and says so; a row of a
// consultation the register no longer holds goes back in beside the other customer's consultation under the
// same date, time and consultant, never over it.
TEST_F(QMFrontWindow, ImportingTheOwnExportOverwritesNoOtherCustomersConsultation) {
  struct SheetWindowsInstalled {
    SheetWindowsInstalled() : importer(handover::install<sheet::SheetImporter>(nullptr)) { InstallSheetWindows(); }
    ~SheetWindowsInstalled() { handover::install<sheet::SheetImporter>(importer); }
    sheet::SheetImporter importer;
  } installed;
  add("2024.05.15", "이민호", "김도윤", "        21");  // numbers as the customer register keeps them
  add("2024.05.15", "이민호", "한빛물류", "        22");
  add("2024.05.14", "김수진", "가나상사");
  const std::filesystem::path own = dir.path() / "VELDOR-QMFRONT-24-05-15.xlsx";
  {
    xb::Table t;
    OpenConsultationTable(dir.path(), t, false);
    {
      t.first();
      t.edit();
      t.setString(R::kSubject, "화물 분실 문의");
      t.setMemo(R::kContent, "첫 줄\r\n둘째 줄");
      t.post();
      t.commit();
    }
    const auto& columns = consult::ExportColumns();
    std::vector<int> all(columns.size());
    std::iota(all.begin(), all.end(), 0);
    std::vector<sheet::Row> rows;
    sheet::tableRows(t, columns, all, {}, sheet::kMaxDataRows, [&](const sheet::Row& r) {
      rows.push_back(r);
      return true;
    });
    sheet::writeXlsx(own, rows);
  }
  const auto stored = [this] {
    xb::Table t;
    OpenConsultationTable(dir.path(), t, false);
    std::vector<R> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(R::read(t));
    std::sort(out.begin(), out.end(), [](const R& a, const R& b) { return a.customer < b.customer; });
    return out;
  };
  const auto before = stored();
  ASSERT_EQ(before.size(), 3u);

  TFormQMFront w;
  w.show();
  w.activateWindow();
  const auto importOver = [&] {
    messages.clear();
    whenModal<QFileDialog>([&](QFileDialog* files) {
      whenModal<TFormExcel2DBF>([](TFormExcel2DBF* import) {
        whenModal<TFormExcel2Stat>([](TFormExcel2Stat* policy) { choosePolicy(policy, 1); });
        QTest::keyClick(import, Qt::Key_F12);
      });
      pickFile(files, own);
    });
    w.importSheet();
  };
  importOver();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "전체 자료갯수 3중에 \r자료가 공백이라서 제외된 자료가 0개 이고\r"
                             "기존에 존재하는 자료라서 제외된 자료가 3개 입니다.\r\r정상적으로 0개의 자료가 처리되었습니다.");
  EXPECT_EQ(stored(), before);

  {
    xb::Table t;
    OpenConsultationTable(dir.path(), t, false);
    t.first();
    while (!t.eof() && TrimBlanks(t.getString(R::kCustomer)) != "김도윤") t.next();
    ASSERT_FALSE(t.eof());
    t.remove();
    t.commit();
  }
  importOver();
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("정상적으로 1개의 자료가 처리되었습니다"), std::string::npos) << messages.back();
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(w.counter()->text(), QStringLiteral("3 / 3"));
  w.close();
}

}  // namespace

// Two desks on one folder, on the consultation the register shows when it opens and on one chosen first in
// the grid: A's F3, then desk B saves, then A types 상담제목 and F12. B's 기타사항2 survives A's save, and so
// do the telephone A never touched (stored as the caller gave it, shown laid out) and 참고사항, which A's save
// neither rewrites nor adds to the memo file; a 상담제목 both changed is asked, naming it (yes stores A's, no
// B's); a consultation B removed is refused, naming it.
TEST_F(QMFrontWindow, TwoDesksOnTheConsultationShownOnOpeningOrChosenFirst) {
  const auto memoFile = [&] {
    xb::Table t;
    OpenConsultationTable(dir.path(), t, false);
    return std::filesystem::path(t.path()).replace_extension(".ZOZ");
  };
  int round = 0;
  for (const TwoDeskCase& k : TwoDeskCases()) {
    SCOPED_TRACE(Describe(k));
    ++round;
    const std::string month = (round < 10 ? "0" : "") + std::to_string(round);
    for (int i = 1; i <= 3; ++i) {
      xb::Table t;
      OpenConsultationTable(dir.path(), t, false);
      consult::ConsultRecord r;
      r.date = "2024." + month + ".1" + std::to_string(i);
      r.time = "10:00";
      r.consultant = "김";
      r.customer = "상담" + std::to_string(i);
      r.phone = "0312345678";
      r.content = "처음 글";
      consult::SaveConsultation(t, r, true);
    }
    messages.clear();
    answerYes = k.b == DeskB::SameFieldMine;
    const std::string date = "2024." + month + ".1" + (k.chosenFirst ? "2" : "3");
    const std::string name = date + " 10:00 상담" + (k.chosenFirst ? "2" : "3");
    TFormQMFront w;
    w.show();
    if (k.chosenFirst) {
      w.grid()->view()->setFocus();
      QTest::keyClick(w.grid()->view(), Qt::Key_Up);
    }
    ASSERT_EQ(text(w, R::kDate), date);
    EXPECT_EQ(TrimBlanks(text(w, R::kPhone)), "031 -234-5678");
    QTest::keyClick(&w, Qt::Key_F3);
    const auto memoBytes = std::filesystem::file_size(memoFile());
    {
      xb::Table t;
      OpenConsultationTable(dir.path(), t, false);
      for (t.first(); !t.eof() && TrimBlanks(t.getString(R::kDate)) != date; t.next()) {
      }
      ASSERT_FALSE(t.eof());
      if (k.b == DeskB::Removed) {
        t.remove();
      } else {
        t.edit();
        t.setString(k.b == DeskB::OtherField ? R::kNote2 : R::kSubject, k.b == DeskB::OtherField ? "B-비고" : "B제목");
        t.post();
      }
      t.commit();
    }
    TxEdit* subject = w.edit(R::kSubject);
    if (k.chosenFirst) {
      QTest::mouseClick(subject, Qt::LeftButton);
    } else {
      subject->setFocus();
    }
    subject->selectAll();
    type(subject, QStringLiteral("A제목"));
    QTest::keyClick(subject, Qt::Key_F12);

    xb::Table t;
    OpenConsultationTable(dir.path(), t, false);
    for (t.first(); !t.eof() && TrimBlanks(t.getString(R::kDate)) != date; t.next()) {
    }
    if (k.b == DeskB::Removed) {
      EXPECT_TRUE(t.eof()) << "the removed consultation came back";
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 상담자료(" + name + ")을(를) 삭제하여"), std::string::npos)
          << messages[0];
      continue;
    }
    ASSERT_FALSE(t.eof());
    const R stored = R::read(t);
    EXPECT_EQ(TrimBlanks(stored.phone), "0312345678");
    EXPECT_EQ(stored.content, "처음 글");
    EXPECT_EQ(std::filesystem::file_size(memoFile()), memoBytes) << "the memo file grew";
    if (k.b == DeskB::OtherField) {
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_EQ(TrimBlanks(stored.note2), "B-비고");
      EXPECT_EQ(TrimBlanks(stored.subject), "A제목");
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("상담제목 : B제목 → A제목"), std::string::npos) << messages[0];
      EXPECT_EQ(messages[0].find("전화번호"), std::string::npos) << messages[0];
      EXPECT_EQ(TrimBlanks(stored.subject), k.b == DeskB::SameFieldMine ? "A제목" : "B제목");
    }
    w.close();
  }
}
