// Every shipped report printed at its default set-up on the demo folder, through the set-up dialog's F5 to the
// PDF test printer, and read back with poppler: the pages it takes (no page without text, and the count where
// the report is one document), no word past the printable edge of its page, and no template text left unfilled
// (a marker, a cell name or a column of '#').
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "app/setup/DataFolderSetup.h"
#include "app/setup/DemoData.h"
#include "base/clock.h"
#include "base/openers.h"
#include "base/textwidth.h"
#include "books/AnnualEvents.h"
#include "books/CashBook.h"
#include "books/LedgerPrints.h"
#include "books/uQMPrt31.h"
#include "books/uQMPrt91.h"
#include "books/uQMPrt92.h"
#include "books/uQMPrt97.h"
#include "callerid/CallHistory.h"
#include "callerid/uQMPrt04.h"
#include "callerid/uQMPrt32.h"
#include "codec/codec.h"
#include "consult/ConsultPrints.h"
#include "customers/GuestRunHistory.h"
#include "customers/PeriodReports.h"
#include "customers/uHBPrt52.h"
#include "customers/uHBPrt53.h"
#include "customers/uHBPrtA0.h"
#include "customers/uKWPrt04.h"
#include "customers/ui/PeriodReportDialog.h"
#include "dispatch/RunHistory.h"
#include "dispatch/uHBPrt01.h"
#include "dispatch/uHBPrt3B.h"
#include "dispatch/uKWPrt06.h"
#include "partners/PartnerListPrint.h"
#include "partners/TransactionPrint.h"
#include "partners/Transactions.h"
#include "partners/uQMPrt3A.h"
#include "tax/CompanyDocTables.h"
#include "tax/TaxIssueLists.h"
#include "tax/uQMPrt44.h"
#include "tax/uQMPrt48.h"
#include "platform/ReceiptPrinter.h"
#include "support/PdfPrint.h"
#include "support/ProcessState.h"
#include "support/SourceTree.h"
#include "support/TempDir.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

// One report as an operator starts it: the print run on the demo folder, and how many pages it must take
// (0: as many as its rows need).
struct ReportCase {
  // Names the template the case prints, in capitals: the completeness test compares it with the
  // file stems in data/sys. The PDF's file name and the test's name are derived from it too, so it
  // must stay unique after both conversions.
  std::string key;
  std::function<void(const fs::path& demo)> print;
  int pages = 0;
};

// A word that pdftotext finds, with its page and right edge in points.
struct PlacedWord {
  // Counted from 1, so the page's width is at index page - 1.
  int page;
  double xMax;
  QString text;
};

// Walks the page and word tags of pdftotext's bounding-box output in document order. A page tag
// appends its width, and a word belongs to the page opened last, so its number is the count of
// widths so far: after two page tags a word gets page 2. pageWidths must come in empty, or the
// page numbers start too high.
std::vector<PlacedWord> placedWords(const QString& pdf, std::vector<double>& pageWidths) {
  std::vector<PlacedWord> words;
  static const QRegularExpression tag(QStringLiteral(
      R"re(<page width="([\d.]+)"|<word xMin="-?[\d.]+" yMin="-?[\d.]+" xMax="(-?[\d.]+)" yMax="-?[\d.]+">([^<]*)</word>)re"));
  const QString html = RunForOutput("pdftotext", {"-bbox", pdf, "-"});
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    // Group 1 is filled only by the page alternative of the pattern; when it is empty, the match
    // is a word with groups 2 and 3.
    if (!m.captured(1).isEmpty()) {
      pageWidths.push_back(m.captured(1).toDouble());
      continue;
    }
    words.push_back({static_cast<int>(pageWidths.size()), m.captured(2).toDouble(), m.captured(3)});
  }
  return words;
}

// The demo folder is built once per test suite and shared by its tests, so files and settings one
// test leaves are there for the next. The parameterised suite derived from this class runs the
// same set-up again for itself; clearing dir_ at tear-down leaves no stale pointer between the
// two.
class ShippedReports : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    CreateDemoDataFolder(dir_->path() / "demo");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path demo() { return dir_->path() / "demo"; }

  static TempDir* dir_;
  // Initialised for each test object, which googletest constructs after SetUpTestSuite, so dir_ is
  // already set when demo() reads it.
  ProgramFolder programFolder{demo()};
  MessageBoxRecorder boxes;
};
TempDir* ShippedReports::dir_ = nullptr;

// The period reports of the report menu, each through its dialog at the period it proposes.
void printPeriodReport(int number) {
  // The print routine is looked up by number in PeriodReportRows and handed to the dialog, which
  // calls for both lookups to know the number: the result of FindPeriodReport is dereferenced
  // unchecked.
  PeriodPrint print;
  for (const auto& row : PeriodReportRows())
    if (row.number == number) print = row.print;
  PeriodReportDialog dialog(*customers::FindPeriodReport(number), print);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  dialog.print();
}

// Print is a report class with Customers, RangeSelectable and Run. It receives a pointer to the
// local table, so the whole print has to be finished within this call.
template <typename Print>
void printCustomerFigures(const fs::path& demo) {
  xb::Table customers;
  OpenHBCustomerTable(demo, customers, false);
  customers.first();
  Print print;
  print.Customers = &customers;
  print.RangeSelectable = true;
  print.Run("고객 현황");
}

// Prints the runs of one driver, the one named in the first run of the table. The layout is
// written to the settings on each call, so a case does not depend on the layout an earlier one
// left.
void printRunsOfDriver(const fs::path& demo, const char* form) {
  dispatch::WritePrintForm(form);
  xb::Table runs;
  OpenHBRunHistoryTable(demo, runs, false);
  runs.first();
  THBPrt3B print;
  print.Runs = &runs;
  // The name has to be read before the filter is set, because it is what the filter is made from.
  // The second first() then puts the table on the first row that passes.
  print.DriverName = TrimBlanks(runs.getString("KWH10"));
  runs.setFilter(dispatch::DriverRunsFilter(print.DriverName));
  runs.first();
  print.Run("기사님별 운행내역");
}

// Takes the report by rvalue reference to the common base, so that a case can pass a temporary of
// its own list class without slicing it down to the base.
void printPartnerList(const fs::path& demo, partners::TQMPrtList&& print) {
  xb::Table partners;
  OpenPartnerTable(demo, partners, false);
  partners.first();
  print.Partners = &partners;
  print.Run("업체명부");
}

void printConsultations(const fs::path& demo, const char* layout) {
  xb::Table consults;
  OpenConsultationTable(demo, consults, false);
  consults.first();
  consult::TQMPrt3F print;
  print.Consults = &consults;
  print.ReportLayout = layout;
  print.Execute(consult::TQMPrt3F::kTitle);
}

template <typename Print>
void printAnniversaries(const fs::path& demo) {
  xb::Table events;
  OpenAnnualEventTable(demo, events, false);
  events.first();
  Print print;
  print.DataSet = &events;
  print.Execute("기념일 명단");
}

// Runs from the first day of this month a year ago up to today: on 15 March 2024 it gives
// "2023.03.01" to "2024.03.15". Month and day are padded with zeros to keep the dates at a fixed
// width.
tax::IssueListRange lastYearsIssues() {
  const clock_::Civil today = clock_::toCivil(clock_::now());
  char first[40], last[40];
  std::snprintf(first, sizeof first, "%04d.%02d.%02d", today.year - 1, today.month, 1);
  std::snprintf(last, sizeof last, "%04d.%02d.%02d", today.year, today.month, today.day);
  tax::IssueListRange range;
  range.dateMode = 3;
  range.first = first;
  range.second = last;
  return range;
}

// The index order decides how the document lines are sorted, by document for one report and by
// company for the other. The caller's print object is left pointing at tables that end with this
// function, so it must not be run again afterwards.
template <typename Print>
void printCompanyList(const fs::path& demo, Print& print, int order) {
  xb::Table companies, lines;
  OpenCompanyRegTable(demo, companies, false);
  OpenCompanyDocLineTable(demo, lines, false);
  lines.setIndexOrder(order);
  lines.first();
  print.Companies = &companies;
  print.Lines = &lines;
  print.Run("문서 목록");
}

// Opens the cash table of the current month and passes the data folder along with it, as these
// reports take both.
template <typename Print>
void printCashMonth(const fs::path& demo) {
  const clock_::Civil today = clock_::toCivil(clock_::now());
  xb::Table month;
  books::OpenCashMonth(demo, month, books::CashMonth{today.year, today.month});
  month.first();
  Print print;
  print.Table = &month;
  print.DataFolder = demo;
  print.Run("해당년월: " + std::to_string(today.year) + "년 " + std::to_string(today.month) + "월");
}

// Builds the list afresh on each call. Tests are picked by index, so the order and number of cases
// must come out the same every time. The list is already needed when the tests are registered,
// before the demo folder exists; that is why the cases hold functions and no table is opened while
// the list is built.
std::vector<ReportCase> reportCases() {
  std::vector<ReportCase> cases;
  // The report menu: 31 the run list, 32 the registrations, 33 a customer's runs, 35 to 38 and 40 to 42 the
  // period figures.
  for (const auto& row : PeriodReportRows()) {
    const int number = row.number;
    // Most numbers go straight into the key, 37 giving "KWPRT#37". The exceptions print under
    // another template's name, and the suffix "(34)" keeps that case apart from the key of number
    // 31.
    const std::string key = number == 32   ? "HBPRT#02"
                            : number == 33 ? "HBPRT#C1"
                            : number == 34 ? "KWPRT#31 (34)"
                                           : "KWPRT#" + std::to_string(number);
    cases.push_back({key, [number](const fs::path&) { printPeriodReport(number); }});
  }
  // A customer's runs in the other two layouts of the register's setting.
  for (const char* form : {"2", "3"})
    cases.push_back({std::string("HBPRT#C") + form, [form](const fs::path&) {
                       dispatch::WritePrintForm(form, customers::kGuestFormKey);
                       printPeriodReport(33);
                       // Puts layout 1 back, since the case HBPRT#C1 prints number 33 without
                       // setting a layout itself.
                       dispatch::WritePrintForm("1", customers::kGuestFormKey);
                     }});
  cases.push_back({"HBPRT#01", [](const fs::path& demo) {
                     xb::Table drivers;
                     OpenHBDriverTable(demo, drivers, false);
                     drivers.first();
                     THBPrt01 print;
                     print.Drivers = &drivers;
                     print.Run(THBPrt01::kTitle);
                   }});
  cases.push_back({"HBPRT#52", printCustomerFigures<THBPrt52>});
  cases.push_back({"HBPRT#53", printCustomerFigures<THBPrt53>});
  cases.push_back({"HBPRT#A0",
                   [](const fs::path& demo) {
                     xb::Table customers, runs;
                     OpenHBCustomerTable(demo, customers, false);
                     OpenHBRunHistoryTable(demo, runs, false);
                     customers.first();
                     THBPrtA0 print;
                     print.Customers = &customers;
                     print.Runs = &runs;
                     print.Run("고객카드");
                   },
                   1});
  for (const char* form : {"1", "2", "3"})
    cases.push_back({std::string("HBPRT#B") + form, [form](const fs::path& demo) { printRunsOfDriver(demo, form); }});
  cases.push_back({"KWPRT#04", [](const fs::path& demo) {
                     xb::Table customers, postCodes;
                     OpenHBCustomerTable(demo, customers, false);
                     OpenPostCodeTable(demo, postCodes, false);
                     customers.setIndexOrder("QMM21");
                     customers.first();
                     TKWPrt04 print;
                     print.Customers = &customers;
                     print.PostCodes = &postCodes;
                     print.Run("지역별 고객등록현황");
                   }});
  cases.push_back({"KWPRT#06", [](const fs::path& demo) {
                     xb::Table fares;
                     OpenHBRouteFareTable(demo, fares, false, false, "KWA.DBF");
                     fares.first();
                     TKWPrt06 print;
                     print.Fares = &fares;
                     print.Run("구간요금표");
                   }});
  cases.push_back({"QMPRT#C0", [](const fs::path& demo) { printPartnerList(demo, partners::TQMPrtC0{}); }});
  cases.push_back({"QMPRT#C1", [](const fs::path& demo) { printPartnerList(demo, partners::TQMPrtC1{}); }});
  cases.push_back({"QMPRT#C2", [](const fs::path& demo) { printPartnerList(demo, partners::TQMPrtC2{}); }});
  cases.push_back({"QMPRT#21",
                   [](const fs::path& demo) {
                     xb::Table partners;
                     OpenPartnerTable(demo, partners, false);
                     partners.first();
                     partners::TQMPrt21 print;
                     print.Partners = &partners;
                     print.Run("업체카드");
                   },
                   1});
  cases.push_back({"QMPRT#31", [](const fs::path& demo) {
                     xb::Table events;
                     books::OpenActiveEvents(demo, events);
                     events.first();
                     TQMPrt31 print;
                     print.Events = &events;
                     print.Run();
                   }});
  cases.push_back({"QMPRT#32",
                   [](const fs::path& demo) {
                     const int year = clock_::toCivil(clock_::now()).year;
                     // The tables are needed only while the calls are read; the report gets
                     // finished counts, so both can close before it prints.
                     std::vector<callerid::DatedNumber> rows;
                     {
                       xb::Table archive, recent;
                       OpenCallArchiveTable(demo, archive, false);
                       OpenCallLogTable(demo, recent, false);
                       rows = callerid::ReadYearCalls(archive, recent, year, [](std::size_t) { return true; });
                     }
                     TQMPrt32 print;
                     print.Counts = callerid::CountYearCalls(year, rows);
                     print.Run(callerid::YearReportTitle(year));
                   },
                   1});
  cases.push_back({"QMPRT#04", printAnniversaries<TQMPrt04>});
  cases.push_back({"QMPRT#05", printAnniversaries<TQMPrt05>});
  // The tax issue lists over the last year, the company lists over every document.
  cases.push_back({"QMPRT#51", [](const fs::path&) {
                     tax::TQMPrt51 list;
                     list.Filter = tax::IssueListFilter(lastYearsIssues());
                     list.Run("세금계산서 발행목록");
                   }});
  cases.push_back({"QMPRT#52", [](const fs::path&) {
                     tax::TQMPrt52 list;
                     list.Filter = tax::IssueListFilter(lastYearsIssues());
                     list.Run("거래처별 발행목록");
                   }});
  cases.push_back({"QMPRT#53", [](const fs::path&) {
                     tax::TQMPrt53 list;
                     list.Filter = tax::IssueListFilter(lastYearsIssues());
                     list.Run("품목별 발행목록");
                   }});
  cases.push_back({"QMPRT#44", [](const fs::path& demo) {
                     TQMPrt44 print;
                     printCompanyList(demo, print, tax::fxdoclst::kTagDocument);
                   }});
  cases.push_back({"QMPRT#48", [](const fs::path& demo) {
                     TQMPrt48 print;
                     printCompanyList(demo, print, tax::fxdoclst::kTagCompany);
                   }});
  // The books: this month's cash book, and each ledger's list.
  cases.push_back({"QMPRT#91", [](const fs::path& demo) {
                     const clock_::Civil today = clock_::toCivil(clock_::now());
                     const books::CashMonth month{today.year, today.month};
                     // The month's key holds the year in its first four characters and the month
                     // in the next two: "202403" becomes "2024.03.", and the scope runs from
                     // "2024.03.01" to "2024.03.31". The day count has two digits in any month and
                     // needs no padding.
                     const std::string first = month.key().substr(0, 4) + "." + month.key().substr(4, 2) + ".";
                     TQMPrt91 report;
                     report.Scope.start = first + "01";
                     report.Scope.end = first + std::to_string(month.days());
                     report.Scope.vatMode = "3";
                     report.DataFolder = demo;
                     report.Run();
                   }});
  cases.push_back({"QMPRT#92", [](const fs::path& demo) { printCashMonth<TQMPrt92>(demo); }});
  cases.push_back({"QMPRT#97", [](const fs::path& demo) { printCashMonth<TQMPrt97>(demo); }});
  for (const auto& [key, report] : {std::pair{"QMPRT#93", books::LedgerReport::Bank93},
                                    {"QMPRT#95", books::LedgerReport::Loan95}, {"QMPRT#96", books::LedgerReport::Card96}}) {
    // A copy for the closure to keep, because it runs long after the loop and its list are gone.
    const books::LedgerReport which = report;
    cases.push_back({key, [which](const fs::path& demo) {
                       TLedgerListPrint print(which);
                       print.DataFolder = demo;
                       print.Run("원장 목록");
                     }});
  }
  cases.push_back({"QMPRT#94", [](const fs::path& demo) {
                     TQMPrt94 print;
                     print.DataFolder = demo;
                     print.Run("적요별 예금 목록");
                   }});
  // A partner's transaction statement in each of its five layouts: the first partner with transactions.
  for (int form = 0; form <= 4; ++form)
    cases.push_back({partners::StatementReportKey(form), [form](const fs::path& demo) {
                       // Each case writes its own layout number first, so the five can run in any
                       // order or alone.
                       partners::WriteStatementSettings({form, "_", false});
                       xb::Table rows;
                       OpenTransactionTable(demo, rows, false);
                       rows.first();
                       partners::StatementScope all;
                       all.mode = partners::StatementScope::All;
                       // The filter takes its partner from the row the table stands on, hence the
                       // first() before it; the one after it moves to that partner's first row
                       // under the filter.
                       rows.setFilter(partners::StatementFilter(rows.getString("QMLST01"), all));
                       rows.first();
                       TQMPrtR0 print;
                       print.Rows = &rows;
                       print.Execute("거래명세서");
                     }});
  cases.push_back({"QMPRT#A0", [](const fs::path& demo) {
                     xb::Table shipments;
                     OpenSerialShipmentTable(demo, shipments, false);
                     shipments.first();
                     TQMPrt3A print;
                     print.DataSet = &shipments;
                     print.Print("제품 출고내역");
                   }});
  cases.push_back({"QMPRT#F1", [](const fs::path& demo) { printConsultations(demo, "1"); }});
  cases.push_back({"QMPRT#F2", [](const fs::path& demo) { printConsultations(demo, "2"); }});
  return cases;
}

// The shipped templates this table does not print, each with where it is printed instead.
const std::set<std::string>& printedElsewhere() {
  static const std::set<std::string> keys = {
      "QMPRT#L1",  // the consultation receipt goes to its receipt device: TheConsultationReceiptFillsEveryLine
      "QMPRT#T4", "QMPRT#T5",  // the statement's paper forms: tax_paper_form_pdf_test
  };
  return keys;
}

// Template text that a print left unfilled: a marker (".KWH04", ".F01", ".TOT"), a cell of the year's table
// ("CELL1A") or a column of '#' standing for a figure too wide for it.
const QRegularExpression& placeholder() {
  // The look-behind skips a dot that follows a letter, digit, underscore, dot, '@' or '/', so
  // "A.KWH04" is no hit while " .KWH04" is. A marker is a capital followed by one to nine
  // capitals, digits or underscores. A run of '#' counts from three on, which lets a single '#' in
  // ordinary text pass.
  static const QRegularExpression re(
      QStringLiteral(R"re((?<![\w.@/])\.[A-Z][A-Z0-9_]{1,9}\b|\bCELL[0-9A-Z]{2}\b|#{3,})re"));
  return re;
}

// One case a report, so that the reports print side by side when the program runs in parts.
class ShippedReportPrint : public ShippedReports, public ::testing::WithParamInterface<std::size_t> {};

// Measures the right margin on a probe printer, prints the case to its own PDF, then checks that
// file in turn for messages, page count, blank pages, words past the edge and unfilled markers.
// Only missing poppler tools or a missing PDF end the test early; the other checks all report.
TEST_P(ShippedReportPrint, PrintsAtItsDefaultSetUpWithinItsPagesAndFilledWhole) {
  ASSERT_FALSE(PopplerMissing()) << "poppler-utils are not installed";
  // The test printer's printable width: what a word may not pass.
  printers::installPdfPrinter("PDF", QString::fromStdString((demo() / "probe.pdf").string()));
  const auto probe = printers::create(-1);
  // Taken in points, the unit of pdftotext's word boxes, so the two can be compared directly.
  const double rightMargin = probe->pageLayout().margins(QPageLayout::Point).right();
  printers::installPdfPrinter({}, {});

  {
    const ReportCase c = reportCases().at(GetParam());
    SCOPED_TRACE(c.key);
    std::string name = c.key;
    // "HBPRT#01" is printed to HBPRT01.pdf and "KWPRT#31 (34)" to KWPRT31(34).pdf.
    std::erase_if(name, [](char ch) { return ch == '#' || ch == ' '; });
    const QString pdf = QString::fromStdString((demo() / (name + ".pdf")).string());
    const QString text = PrintToPdf(pdf, [&] { c.print(demo()); });
    ASSERT_TRUE(QFile::exists(pdf)) << "nothing printed; said: " << (boxes.shown.empty() ? "" : boxes.shown.back());
    // The message after the check is evaluated only when the check fails, so front() is not
    // reached on an empty list.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    boxes.shown.clear();

    const int pages = PdfPageCount(pdf);
    if (c.pages > 0) {
      EXPECT_EQ(pages, c.pages);
    }
    // pdftotext ends each page with a form feed, so a two-page text splits into three parts with
    // the last one empty. Bounding the loop by the PDF's page count keeps that part from being
    // taken for a blank page.
    const QStringList pageTexts = text.split(QLatin1Char('\f'));
    for (int p = 0; p < pages && p < pageTexts.size(); ++p)
      EXPECT_FALSE(pageTexts[p].trimmed().isEmpty()) << "page " << p + 1 << " of " << pages << " is blank";

    std::vector<double> widths;
    int cut = 0;
    std::string firstCut;
    for (const PlacedWord& w : placedWords(pdf, widths)) {
      const double edge = widths[static_cast<std::size_t>(w.page - 1)] - rightMargin;
      // Half a point is allowed for rounding: with the edge at 575 pt a word ending at 575.4
      // passes and one at 575.6 is counted.
      if (w.xMax <= edge + 0.5) continue;
      // All words past the edge are counted, but only the first is described, to keep the failure
      // message short.
      if (cut++ == 0)
        firstCut = "page " + std::to_string(w.page) + ": \"" + w.text.toStdString() + "\" ends at " +
                   std::to_string(w.xMax) + " pt, the edge at " + std::to_string(edge) + " pt";
    }
    EXPECT_EQ(cut, 0) << "words cut at the page edge, the first: " << firstCut;
    const auto hit = placeholder().match(text);
    // On failure the message shows up to 400 characters around the hit, beginning 200 before it. A
    // hit at position 50 would start at -150, which is raised to 0.
    EXPECT_FALSE(hit.hasMatch()) << "unfilled: \"" << hit.captured(0).toStdString() << "\" in\n"
                                 << text.mid(std::max<qsizetype>(0, hit.capturedStart() - 200), 400).toStdString();
  }
}

// The range is half open, so the indexes 0 to size - 1 each select one case through at().
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedReportPrint, ::testing::Range<std::size_t>(0, reportCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           // googletest accepts only letters, digits and underscores in a test
                           // name and requires each to be unique: "HBPRT#01" becomes HBPRT_01, and
                           // "KWPRT#31 (34)" becomes KWPRT_31__34_.
                           std::string name = reportCases().at(info.param).key;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Every shipped template is printed by the table above or named where it is printed instead.
TEST_F(ShippedReports, TheTableNamesEveryShippedTemplate) {
  std::set<std::string> printed;
  // The comparison goes one way, from the template files to the keys. A key without a file of its
  // own, such as "KWPRT#31 (34)", is not reported.
  for (const ReportCase& c : reportCases()) printed.insert(c.key);
  for (const auto& entry : fs::directory_iterator(SourceTree() / "data" / "sys")) {
    std::string key = entry.path().stem().string();
    // Keys are in capitals, so the stem is raised to match whatever case the file name has. The
    // cast to unsigned char is needed because toupper is undefined for negative values.
    for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(printed.contains(key) || printedElsewhere().contains(key)) << key << " is printed by no case";
  }
}

// The consultation receipt goes to its receipt device, not to a page: its lines as the device receives them.
TEST_F(ShippedReports, TheConsultationReceiptFillsEveryLine) {
  // An ordinary file stands in for the device and collects the bytes sent to it.
  const fs::path device = demo() / "receipt.prn";
  xb::Table consults;
  OpenConsultationTable(demo(), consults, false);
  // The last consultation is printed, and the expected time further down is read from the table's
  // current row, so the check relies on the print leaving the table on that row.
  consults.last();
  consult::TQMPrt3L print;
  print.Consults = &consults;
  print.DataFolder = demo();
  print.Device = device;
  print.Execute(consult::TQMPrt3L::kTitle);
  // Read in binary so that the device's bytes arrive unchanged, then converted to UTF-8 before
  // they are compared with the Korean text.
  std::ifstream in(device, std::ios::binary);
  const QString slip = QString::fromStdString(
      codec::toUtf8(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())));
  EXPECT_TRUE(slip.contains(QString::fromStdString("상담일시: " + consults.getString("QMFRONT01")))) << slip.toStdString();
  EXPECT_FALSE(placeholder().match(slip).hasMatch()) << slip.toStdString();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
}

}  // namespace
