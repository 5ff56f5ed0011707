// The period reports' one dialog frame as the operator meets it: each report's caption, period controls and
// options; F12 under the print right; the summary reports' completed runs; reports 31 and 34 through the
// dialog to the preview; report 37 to the PDF test printer; report 33's "전체 접수일자" for every customer.
#include "customers/ui/PeriodReportDialog.h"

#include "base/ini.h"
#include "base/paths.h"
#include "base/ui/TxEdit.h"
#include "customers/PeriodRuns.h"
#include "customers/ReportFixture.h"
#include "support/PdfPrint.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using customers::PeriodMode;

namespace {

// Drives the period report dialogs through their widgets and checks what the preview, the message
// list or the PDF then holds. Each test gets its dialog from open(), which joins the catalogue's
// entry for a number with the print of the same number in PeriodReportRows(). Tests that print
// first put templates into the data folder and rows into the runs table, then fill the period and
// press F12 or call print(). The tables, messages and dialogShown are shared by all dialogs of one
// test, so a loop over several dialogs sees what the earlier ones left.
class PeriodDialogs : public CustomerReportFixture {
protected:
  // The report's dialog with its print from the rows, shown and active.
  std::unique_ptr<PeriodReportDialog> open(int number) {
    PeriodPrint print;
    // A number without a row leaves the print default-constructed; nothing is reported here.
    for (const auto& row : PeriodReportRows())
      if (row.number == number) print = row.print;
    // The number must be in the catalogue, since the found entry is dereferenced at once.
    auto dialog = std::make_unique<PeriodReportDialog>(*customers::FindPeriodReport(number), print);
    dialog->show();
    // Qt gives keyboard focus only inside the active window, and the tests check hasFocus() and
    // focusWidget().
    QApplication::setActiveWindow(dialog.get());
    return dialog;
  }
  // Puts in the whole value at once, dots included, where QTest::keyClicks sends the digits key by
  // key.
  static void type(TxEdit* edit, const char* text) { edit->setText(QString::fromUtf8(text)); }
  // Writes "N" into both INI files; call it before open(), as the button is expected to be
  // disabled as soon as the dialog is up.
  void refusePrint() {
    ini::writeString(dir.path() / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
    ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "PRT", "N");
  }
};

// Walks the whole catalogue, so a report added there is checked too. What is expected of it
// follows from its number alone, and a new report needs the conditions below to fit it.
TEST_F(PeriodDialogs, EachReportHasItsCaptionPeriodAndOptions) {
  for (const auto& kind : customers::kPeriodReports) {
    SCOPED_TRACE(kind.number);
    auto d = open(kind.number);
    EXPECT_EQ(d->windowTitle().toStdString(), kind.caption);
    // The object name is the form class without its first character, so "TAbc" would give "Abc".
    EXPECT_EQ(d->objectName().toStdString(), std::string(kind.formClass).substr(1));
    EXPECT_EQ(d->findChild<QGroupBox*>(QStringLiteral("GroupPeriod"))->title().toStdString(), kind.groupCaption);
    EXPECT_EQ(d->printButton()->text(), QStringLiteral("보고서 인쇄[F12]"));
    EXPECT_EQ(d->closeButton()->text(), kind.number == 33 ? QStringLiteral("완료[Esc]") : QStringLiteral("작업완료[Esc]"));
    EXPECT_TRUE(d->printButton()->isEnabled());
    EXPECT_EQ(d->pos(), QPoint(260, 290));
    // Reports 31, 35 and 36 have only a from-to range: modeButton() gives null for them and the
    // focus starts in the from edit.
    const bool radios = kind.number != 31 && kind.number != 35 && kind.number != 36;
    EXPECT_EQ(d->modeButton(PeriodMode::Day) != nullptr, radios);
    EXPECT_EQ(d->modeButton(PeriodMode::All) != nullptr, kind.number == 33);
    EXPECT_EQ(d->driverEdit() != nullptr, kind.number == 37);
    EXPECT_EQ(d->customerNoEdit() != nullptr, kind.number == 33);
    EXPECT_EQ(d->orderButton(1) != nullptr, kind.number >= 40);
    if (kind.number >= 40) {
      EXPECT_TRUE(d->orderButton(1)->isChecked());
    }
    if (kind.number == 33) {
      EXPECT_TRUE(d->modeButton(PeriodMode::All)->isChecked());
    }
    if (radios && kind.number != 33) {
      EXPECT_TRUE(d->modeButton(PeriodMode::Day)->isChecked());
      // The literal dates here and below hold only while the dialog takes 15 May 2024 as today.
      EXPECT_EQ(d->dayEdit()->text(), QStringLiteral("2024.05.15"));
      EXPECT_FALSE(d->fromEdit()->isVisible());
    }
    if (kind.number != 33) {
      // Activation can come later than show(), and focusWidget() is null until then. Report 33 is
      // left out because it opens on PeriodMode::All.
      ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
      EXPECT_EQ(QApplication::focusWidget(), radios ? d->dayEdit() : d->fromEdit()) << "typing goes elsewhere";
    }
    if (kind.number == 31) {
      EXPECT_EQ(d->toEdit()->text(), QStringLiteral("2024.05.15"));
      // The end time 24:00 takes in the whole last day, 23:59 included.
      EXPECT_EQ(d->toTimeEdit()->text(), QStringLiteral("24:00"));
    }
    if (kind.number == 35 || kind.number == 36) {
      EXPECT_EQ(d->fromEdit()->text(), QStringLiteral("2024.05.01"));
    }
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
  }
}

// Every dialog is wide enough for its whole title beside the title bar's buttons.
TEST_F(PeriodDialogs, EachDialogIsWideEnoughForItsTitle) {
  for (const auto& row : PeriodReportRows()) {
    auto d = open(row.number);
    // The title is measured in pixels in the dialog's font, with 140 more for the rest of the bar:
    // a title of 300 needs a width of at least 440.
    EXPECT_GE(d->width(), d->fontMetrics().horizontalAdvance(d->windowTitle()) + 140) << row.number;
  }
}

TEST_F(PeriodDialogs, PeriodKindShowsItsEditsAndEnterMovesToPrint) {
  auto d = open(37);
  // Choosing a kind swaps the visible edits and puts the focus in the first of them; Enter then
  // goes from, to, print button.
  d->modeButton(PeriodMode::Period)->click();
  EXPECT_TRUE(d->fromEdit()->isVisible());
  EXPECT_FALSE(d->dayEdit()->isVisible());
  EXPECT_TRUE(d->fromEdit()->hasFocus());
  QTest::keyClick(d->fromEdit(), Qt::Key_Return);
  EXPECT_TRUE(d->toEdit()->hasFocus());
  QTest::keyClick(d->toEdit(), Qt::Key_Return);
  EXPECT_TRUE(d->printButton()->hasFocus());
  // Switching while the print button has the focus shows that the new kind takes it back. A month
  // has one edit, so a single Enter reaches the button again.
  d->modeButton(PeriodMode::Month)->click();
  EXPECT_TRUE(d->monthEdit()->hasFocus());
  QTest::keyClick(d->monthEdit(), Qt::Key_Return);
  EXPECT_TRUE(d->printButton()->hasFocus());
}

// F12 checks the period as leaving its boxes would: a day or month no calendar has, typed and printed
// without leaving the box, and a period that ends before it starts are refused in words; nothing prints.
TEST_F(PeriodDialogs, F12RefusesAnImpossibleOrReversedPeriod) {
  // With the templates in place, a print that does not come cannot be put down to a missing
  // template.
  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  const std::string impossibleDay = "입력한 날짜가 올바르지 않습니다 (2026.02.30).\r\r날짜를 고쳐 입력하거나 Esc 키로 입력전 값으로 되돌리세요.";
  const std::string impossibleMonth = "입력한 날짜가 올바르지 않습니다 (2026.13).\r\r날짜를 고쳐 입력하거나 Esc 키로 입력전 값으로 되돌리세요.";
  struct Case {
    const char* name;
    int report;
    PeriodMode mode;  // Period also for the from-to dialogs
    const char* first;
    const char* last;
    bool leave;  // Tab out of the box before F12
    // Compared with the whole message list, so number and order count as well as wording.
    std::vector<std::string> said;
  } cases[] = {
      {"day typed, F12 in the box", 32, PeriodMode::Day, "20260230", "", false, {impossibleDay}},
      {"month left with Tab", 32, PeriodMode::Month, "202613", "", true, {impossibleMonth, impossibleMonth}},
      {"month, F12 in the box", 34, PeriodMode::Month, "202613", "", false, {impossibleMonth}},
      {"reversed range", 36, PeriodMode::Period, "20240331", "20240301", false,
       {"시작일자가 종료일자보다 늦습니다 (2024.03.31 ~ 2024.03.01).\r\r기간을 고친후 다시 실행하세요."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the messages start afresh for each case; dialogShown is not reset, so it must stay 0
    // through all of them.
    messages.clear();
    auto d = open(c.report);
    // Report 36 has no radio buttons, so there is nothing to click and its from-to edits are
    // already shown.
    if (d->modeButton(c.mode)) d->modeButton(c.mode)->click();
    TxEdit* first = c.mode == PeriodMode::Day ? d->dayEdit() : c.mode == PeriodMode::Month ? d->monthEdit() : d->fromEdit();
    first->setFocus(Qt::OtherFocusReason);
    // The edit may already hold a date; selecting it makes the typed digits replace it.
    first->selectAll();
    QTest::keyClicks(first, c.first);
    TxEdit* typedLast = first;
    // An empty last means one box is enough. Otherwise Enter moves on to the to edit, and the
    // second date is typed there.
    if (*c.last) {
      QTest::keyClick(first, Qt::Key_Return);
      d->toEdit()->selectAll();
      QTest::keyClicks(d->toEdit(), c.last);
      typedLast = d->toEdit();
    }
    // Leaving the box with Tab brings the message once and F12 brings it again, which is why that
    // case expects it twice. Pending events are run in between, so that the first message is there
    // before F12.
    if (c.leave) {
      QTest::keyClick(typedLast, Qt::Key_Tab);
      QApplication::processEvents();
    }
    // The key goes where a real keyboard would send it, to the focused widget, and to the last box
    // typed in if none has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : typedLast, Qt::Key_F12);
    EXPECT_EQ(messages, c.said);
    EXPECT_EQ(dialogShown, 0) << "nothing printed";
    // For the reversed range this is the from edit, although the to edit was typed last.
    EXPECT_TRUE(first->hasFocus()) << "the box to mend has the focus";
    d->reject();
  }
}

TEST_F(PeriodDialogs, WithoutThePrintRightF12DoesNothingEvenWithACustomerChosen) {
  refusePrint();
  installTemplate("KWPRT#31.TXT");
  for (int number : {33, 34}) {
    auto d = open(number);
    EXPECT_FALSE(d->printButton()->isEnabled());
    // Report 33 alone has this edit; filling it rules out a missing customer as the reason for not
    // printing.
    if (d->customerNoEdit()) d->customerNoEdit()->setText(QStringLiteral("         1"));
    QTest::keyClick(d.get(), Qt::Key_F12);
    // Called directly as well, so print() itself must refuse and not rely on the disabled button.
    d->print();
  }
  EXPECT_EQ(dialogShown, 0);
  EXPECT_TRUE(messages.empty());
}

// The summary reports print only the completed runs of the period, in the order the dialog offers.
TEST_F(PeriodDialogs, SummaryReportsCountTheCompletedRunsOfThePeriodInTheChosenOrder) {
  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  // March has three completed runs, one from 인천 and two from 수원. The fourth run fails only by not
  // being completed and the fifth only by its date, so each rule is tested alone.
  AddPeriodRuns(runs, {{"1", "2024.03.01", "09:00", "김철수", 1000, true, "인천"},
                       {"1", "2024.03.02", "09:00", "김철수", 2000, true, "수원"},
                       {"1", "2024.03.03", "09:00", "이영희", 4000, true, "수원"},
                       {"1", "2024.03.04", "09:00", "박민수", 8000, false, "평택"},
                       {"1", "2024.04.01", "09:00", "최지우", 9000, true, "안산"}});
  // Each call opens its own dialog, which lives until the preview's lines have been read.
  const auto printMonth = [&](int number) {
    auto d = open(number);
    d->modeButton(PeriodMode::Month)->click();
    type(d->monthEdit(), "2024.03");
    QTest::keyClick(d.get(), Qt::Key_F12);
    return previewLines();
  };
  const auto before = [](const std::vector<std::string>& lines, const char* first, const char* second) {
    std::size_t a = std::string::npos, b = std::string::npos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (a == std::string::npos && lines[i].find(first) != std::string::npos) a = i * 1000 + lines[i].find(first);
      if (b == std::string::npos && lines[i].find(second) != std::string::npos) b = i * 1000 + lines[i].find(second);
    }
    return a != std::string::npos && b != std::string::npos && a < b;
  };
  const auto drivers = printMonth(38);
  EXPECT_TRUE(contains(drivers, "김철수"));
  EXPECT_TRUE(contains(drivers, "이영희"));
  EXPECT_FALSE(contains(drivers, "박민수"));  // not completed
  EXPECT_FALSE(contains(drivers, "최지우"));  // April
  // Report 40 opens on "운행횟수순": 수원's two runs come before 인천's one.
  const auto origins = printMonth(40);
  EXPECT_TRUE(before(origins, "수원", "인천"));
  EXPECT_FALSE(contains(origins, "평택"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(PeriodDialogs, RunListFromTheFirstRunThroughTheLastMinute) {
  installTemplate("KWPRT#31.TXT");
  // The second and third runs are one minute apart on either side of the period's end,
  // 2024.03.31/24:00.
  AddPeriodRuns(runs, {{"1", "2024.03.01", "08:00", "김철수", 1000, true, "서울", "부산", "첫손님"},
                       {"1", "2024.03.31", "23:59", "김철수", 2000, true, "서울", "부산", "늦은손님"},
                       {"1", "2024.04.01", "00:00", "김철수", 4000, true, "서울", "부산", "다음달손님"}});
  auto d = open(31);
  // Only the end is typed; the start stays blank, which leaves the range open at its beginning.
  type(d->toEdit(), "2024.03.31");
  QTest::keyClick(d.get(), Qt::Key_F12);
  const auto lines = previewLines();
  EXPECT_TRUE(contains(lines, "기간별 운행현황 (   ~ 2024.03.31/24:00 )"));
  // The blank start must appear as spaces, not as the empty date mask with its dots.
  for (const auto& line : lines) EXPECT_EQ(line.find("    .  ."), std::string::npos) << line;
  EXPECT_TRUE(contains(lines, "첫손님"));
  EXPECT_TRUE(contains(lines, "늦은손님"));
  EXPECT_FALSE(contains(lines, "다음달손님"));
  // The range is taken off after the print.
  int all = 0;
  // Counts through the dialog's own table: 3 includes the April run that the print left out.
  for (d->runs().first(); !d->runs().eof(); d->runs().next()) ++all;
  EXPECT_EQ(all, 3);
}

TEST_F(PeriodDialogs, ReceptionListOfAMonthWithAnUnknownCustomer) {
  installTemplate("KWPRT#31.TXT");
  addCustomer("1", "홍길동");
  // Edits the row the cursor stands on, that of the one customer just added.
  customers.edit();
  customers.setString("QMM27", "02-123-4567");
  customers.post();
  customers.commit();
  // Customer 9 has no row in the customer table, but its February run must still be listed.
  AddPeriodRuns(runs, {{"1", "2024.02.01", "09:00", "김철수", 1000, true, "서울", "부산", "아는손님"},
                       {"9", "2024.02.02", "09:00", "김철수", 2000, true, "서울", "부산", "모르는손님"},
                       {"1", "2024.03.01", "09:00", "김철수", 4000, true, "서울", "부산", "삼월손님"}});
  auto d = open(34);
  d->modeButton(PeriodMode::Month)->click();
  type(d->monthEdit(), "2024.02");
  QTest::keyClick(d.get(), Qt::Key_F12);
  const auto lines = previewLines();
  EXPECT_TRUE(contains(lines, "기간별 접수현황 ( 월별: 2024.02 )"));
  // Gives the first preview line holding the name, or an empty string if there is none.
  const auto line = [&](const std::string& name) {
    for (const auto& l : lines)
      if (l.find(name) != std::string::npos) return l;
    return std::string();
  };
  EXPECT_NE(line("아는손님").find("02-123-4567"), std::string::npos);
  // Needed before the next check, which an empty line would pass. The line's own date, 2024.02.02,
  // has dots and so cannot match "02-".
  ASSERT_FALSE(line("모르는손님").empty());
  EXPECT_EQ(line("모르는손님").find("02-"), std::string::npos);
  EXPECT_FALSE(contains(lines, "삼월손님"));
}

TEST_F(PeriodDialogs, CustomerRunsOfEveryCustomerWhenNoneIsChosen) {
  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  AddPeriodRuns(runs, {{"1", "2024.02.01", "09:00", "김철수", 1000, true, "인천"},
                       {"2", "2024.02.02", "09:00", "김철수", 2000, true, "수원"}});
  // Opens on PeriodMode::All with no customer number given, so F12 alone must bring the runs of
  // both customers.
  auto d = open(33);
  QTest::keyClick(d.get(), Qt::Key_F12);
  const auto lines = previewLines();
  EXPECT_TRUE(contains(lines, "인천"));
  EXPECT_TRUE(contains(lines, "수원"));
  EXPECT_TRUE(contains(lines, "고객별 접수현황"));
}

TEST_F(PeriodDialogs, DriverRunsOnThePdfPrinter) {
  ASSERT_FALSE(PopplerMissing()) << "pdftotext and pdftoppm (poppler-utils) are not installed";
  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  // The first driver's two runs make 3,000,000,000, more than a signed 32-bit number holds though
  // each fare fits; the other's 70,000 + 30,000 make 100,000, and the total is 3,000,100,000. The
  // rows alternate between drivers, so the report has to group them. The 555,555 run is not
  // completed and the last one is in April.
  AddPeriodRuns(runs, {{"1", "2024.03.02", "09:00", "박민수", 70'000},
                       {"1", "2024.03.01", "09:00", "김철수", 1'500'000'000},
                       {"2", "2024.03.03", "09:00", "김철수", 1'500'000'000},
                       {"2", "2024.03.04", "09:00", "김철수", 555'555, false},
                       {"3", "2024.03.05", "09:00", "박민수", 30'000},
                       {"3", "2024.04.05", "09:00", "이영희", 50'000}});
  auto d = open(37);
  d->modeButton(PeriodMode::Month)->click();
  type(d->monthEdit(), "2024.03");
  const QString pdf = QString::fromStdString((dir / "drivers.pdf").string());
  // The PDF's text has its blanks as control characters or none at all: compare without them.
  const QString text = PrintToPdf(pdf, [&] { d->print(); }).remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
  const auto at = [&](const char* s) { return text.indexOf(QString::fromUtf8(s)); };
  EXPECT_GE(at("기사님별운행현황(월별:2024.03)"), 0) << text.toStdString();
  const qsizetype kim = at("김철수"), kimSum = at("3,000,000,000"), park = at("박민수"), parkSum = at("100,000"),
                  total = at("3,000,100,000");
  // With this found, the chain below also catches missing texts, as indexOf gives -1 for them.
  // "100,000" also occurs inside "3,000,100,000", but six characters in, so without the driver's
  // own sum parkSum would lie after total and the last comparison would fail.
  ASSERT_GE(kim, 0) << text.toStdString();
  EXPECT_LT(kim, kimSum);
  EXPECT_LT(kimSum, park);
  EXPECT_LT(park, parkSum);
  EXPECT_LT(parkSum, total);
  EXPECT_EQ(at("555,555"), -1);
  EXPECT_EQ(at("이영희"), -1);
  const QImage page = PdfFirstPage(pdf, QString::fromStdString((dir / "page").string()));
  ASSERT_FALSE(page.isNull());
}

}  // namespace
