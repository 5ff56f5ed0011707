// The ledgers' period lists (see LedgerPrints.h).
#include "books/LedgerPrints.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "books/CashReports.h"
#include "xbase/Table.h"

#include <cstdio>

using books::LedgerKind;
using books::LedgerReport;

namespace {

// Holds what sets one ledger list apart from another, so the shared print code can read the
// differences instead of branching on the report. The key names both the template and the report,
// kind picks the ledger to open, and the number of amountCaptions decides how many amounts a row
// prints.
struct ListDesign {
  const char* key;
  LedgerKind kind;
  int lastLine;
  int footLines;
  TemplateListLayout layout;
  // The row's amount markers with their captions, QMB11 first.
  std::vector<const char*> amountCaptions;
  const char* textCaption;
  const char* nameCaption;
  bool remarks;
};

constexpr const char* kAmountMask = "999,999,999";

// A report other than Loan95 and Card96 gets the bank design. The designs are built once and live
// until the program ends, so callers may keep the reference.
const ListDesign& designOf(LedgerReport r) {
  static const ListDesign bank{"QMPRT#93", LedgerKind::Bank, 10, 8,
                               {.separator = 6, .rowFirst = 7, .rowLast = 7, .foot = {8, 9}},
                               {"입 금 액", "출 금 액", "잔    액"}, "적요", "거래은행", false};
  static const ListDesign loan{"QMPRT#95", LedgerKind::Loan, 10, 6,
                               {.separator = 6, .rowFirst = 7, .rowLast = 7, .foot = {8, 9}},
                               {"상환액", "미상황액"}, "적요", "거래은행", false};
  static const ListDesign card{"QMPRT#96", LedgerKind::Card, 12, 6,
                               {.separator = 6, .rowFirst = 7, .rowLast = 7, .closing = {8, 9}, .foot = {10, 11}},
                               {"일시불", "할부금", "서비스", "납입총액"}, "해당년월", "거래카드", true};
  return r == LedgerReport::Loan95 ? loan : r == LedgerReport::Card96 ? card : bank;
}

std::string amount(std::int64_t v) { return FormatByMask(std::to_string(v), kAmountMask); }

}  // namespace

TLedgerListPrint::TLedgerListPrint(LedgerReport report) : report_(report) {}

const char* TLedgerListPrint::ReportKey() const { return designOf(report_).key; }

std::vector<TemplateEntry> TLedgerListPrint::HeaderEntries() const {
  return {{".HEAD", Title, ""}, {".DATE", DateToText(clock_::now()), ""}, {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

// Builds the marker, value and caption of each column from the table's current record. Markers
// count from 1 and amounts from 0, so amounts[0] fills .QMB11 and amounts[3] fills .QMB14; a
// design can therefore have four amount captions at most.
std::vector<TemplateEntry> TLedgerListPrint::RowEntries(const xb::Table& t) const {
  const ListDesign& d = designOf(report_);
  const books::LedgerRecord r = books::LedgerRecord::read(t);
  char seq[16];
  std::snprintf(seq, sizeof seq, "%3d", Sequence);
  // Text fields print at their full width, as stored.
  auto full = [&t](const char* field, const std::string& v) { return PadRight(v, t.field(field).width); };
  std::vector<TemplateEntry> e = {{".SEQ", seq, "순번"},
                                  {".QMB01", full("QMB01", r.date), "적요일"},
                                  {".QMB02", full("QMB02", r.text), d.textCaption},
                                  {".QMB03", full("QMB03", r.name), d.nameCaption}};
  // The loan table has neither QMB04 nor QMB05, and full asks the table for the field's width, so
  // these entries must stay behind the flag.
  if (d.remarks) {
    e.push_back({".QMB04", full("QMB04", r.remark), "비고"});
    e.push_back({".QMB05", full("QMB05", r.other), "기타사항"});
  }
  for (std::size_t i = 0; i < d.amountCaptions.size(); ++i)
    e.push_back({".QMB1" + std::to_string(i + 1), amount(r.amounts[i]), d.amountCaptions[i]});
  return e;
}

std::vector<TemplateEntry> TLedgerListPrint::SumEntries() const {
  std::vector<TemplateEntry> e;
  for (std::size_t i = 0; i < Sums.size(); ++i) e.push_back({".SUM1" + std::to_string(i + 1), amount(Sums[i]), ""});
  return e;
}

void TLedgerListPrint::Run(const std::string& title) {
  const ListDesign& d = designOf(report_);
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, d.key, Lines, d.lastLine)) return;
  // Declared ahead of report because the report and the callbacks below refer to it and it has to
  // outlive them.
  xb::Table rows;
  books::OpenLedger(d.kind, folder, rows, false);
  rows.setFilter(PrintFilter);
  // An order number outside the table's tags falls back to 1: with three tags, both 0 and 4 give
  // order 1.
  rows.setIndexOrder(PrintOrder >= 1 && PrintOrder <= rows.tagCount() ? PrintOrder : 1);
  TxDBReport report;
  report.Title = Title;
  report.ReportKey = d.key;
  report.ReservedLines = d.footLines;
  report.RangeSelectable = report_ != LedgerReport::Bank93;
  report.Table = &rows;
  // The list receives the addresses of PageNo and Sequence, so the entry callbacks read whatever
  // values these hold at the moment of the call.
  TemplateList list{&Lines, d.layout, &PageNo, &Sequence, [this] { return HeaderEntries(); },
                    [this, &rows] { return RowEntries(rows); }};
  if (report_ == LedgerReport::Card96) {
    // Sums is a member and outlives a run, so totals of an earlier run must be cleared or they
    // would be added to.
    list.begin = [this] { Sums = {}; };
    // Rows with 100 and 250 in QMB11 leave Sums[0] at 350, which SumEntries hands out as .SUM11.
    list.afterRow = [this, &rows](TxPrtOn&) {
      const books::LedgerRecord r = books::LedgerRecord::read(rows);
      for (std::size_t i = 0; i < Sums.size(); ++i) Sums[i] += r.amounts[i];
    };
    list.footer = [this] { return SumEntries(); };
  }
  InstallTemplateList(report, std::move(list));
  report.Run();
}

std::vector<TemplateEntry> TQMPrt94::HeaderEntries() const {
  return {{".DATE", DateToText(clock_::now()), ""}, {".HEAD", Title, ""}, {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> TQMPrt94::GroupEntries() const {
  char seq[16];
  std::snprintf(seq, sizeof seq, "%3d", Sequence);
  return {{".SEQ", seq, "순번"},
          {".CNT", books::CashReportAmount(Current.count, "99,999"), "건수"},
          {".T01", Current.key, "적요"},
          {".T11", books::CashReportAmount(Current.deposits, "9,999,999,999"), "입금"},
          {".T12", books::CashReportAmount(Current.withdrawals, "9,999,999,999"), "출금"}};
}

std::vector<TemplateEntry> TQMPrt94::PageSumEntries() const {
  return {{".SCNT", books::CashReportAmount(PageSums.count, "99,999"), ""},
          {".S11", books::CashReportAmount(PageSums.deposits, "9,999,999,999"), ""},
          {".S12", books::CashReportAmount(PageSums.withdrawals, "9,999,999,999"), ""}};
}

// Prints Current as one line and adds it to the page's sums. Sequence goes up first because
// GroupEntries prints it; clearing Current afterwards is left to the caller.
void TQMPrt94::printGroup(TxPrtOn& p) {
  ++Sequence;
  PageSums.count += Current.count;
  PageSums.deposits += Current.deposits;
  PageSums.withdrawals += Current.withdrawals;
  const auto entries = GroupEntries();
  // The separator goes before a row rather than after it, so none stands between the page header
  // and the first group.
  if (!FirstLine) p.PrintText(p.GetLine() + 1, 1, Lines[6]);
  p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[7], entries));
  p.WriteExcelRow(entries);
  FirstLine = false;
}

void TQMPrt94::Run(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, kReportKey, Lines, kLastLine)) return;
  xb::Table rows;
  books::OpenLedger(LedgerKind::Bank, folder, rows, false);
  rows.setFilter(PrintFilter);
  // Groups are found by comparing neighbouring rows, so equal descriptions must follow each other;
  // in another order one description would break into several lines.
  rows.setIndexOrder(books::LedgerRecord::kText);
  TxDBReport report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  // The footer prints up to six lines: a separator and a row for the pending group, then Lines[8]
  // to Lines[11].
  report.ReservedLines = 6;
  report.Table = &rows;
  report.OnBegin = [this] {
    PageNo = 1;
    Sequence = 0;
  };
  report.OnHeader = [this, &report] {
    Current = {};
    PageSums = {};
    // Filled in before PageNo is raised, so the first page shows 1 and the next one finds 2.
    const auto entries = HeaderEntries();
    for (int i = 0; i <= 5; ++i) report.Printer->PrintText(i + 1, 1, FillTemplate(Lines[i], entries));
    ++PageNo;
    FirstLine = true;
  };
  // A row is only added up here; its group prints when the description changes or the page ends.
  // With deposits A 100, A 200, B 50, the third row prints A with count 2 and 300, then starts B.
  report.OnDetail = [this, &rows, &report] {
    const books::LedgerRecord r = books::LedgerRecord::read(rows);
    // Padding makes a blank description a key of blanks, which stays distinct from the empty key
    // that means no group yet.
    const std::string key = PadRight(r.text, rows.field(books::LedgerRecord::kText).width);
    if (!Current.key.empty() && key != Current.key) {
      printGroup(*report.Printer);
      Current = {};
    }
    Current.key = key;
    ++Current.count;
    Current.deposits += r.amounts[0];
    Current.withdrawals += r.amounts[1];
  };
  report.OnFooter = [this, &report] {
    TxPrtOn& p = *report.Printer;
    // The last group of a page has no following row to push it out, so it is printed here, before
    // the sums are read. A page without rows has count 0 and prints no group line.
    if (Current.count > 0) printGroup(p);
    Current = {};
    const auto sums = PageSumEntries();
    for (int i = 8; i <= 11; ++i) p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[i], sums));
  };
  report.Run();
}
