// The ledgers' period lists (see LedgerPrints.h).
#include "books/LedgerPrints.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

#include <cstdio>

using books::LedgerKind;
using books::LedgerReport;

namespace {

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
  xb::Table rows;
  books::OpenLedger(d.kind, folder, rows, false);
  rows.setFilter(PrintFilter);
  rows.setIndexOrder(PrintOrder >= 1 && PrintOrder <= rows.tagCount() ? PrintOrder : 1);
  TxDBReport report;
  report.Title = Title;
  report.ReportKey = d.key;
  report.ReservedLines = d.footLines;
  report.RangeSelectable = report_ != LedgerReport::Bank93;
  report.Table = &rows;
  TemplateList list{&Lines, d.layout, &PageNo, &Sequence, [this] { return HeaderEntries(); },
                    [this, &rows] { return RowEntries(rows); }};
  if (report_ == LedgerReport::Card96) {
    list.begin = [this] { Sums = {}; };
    list.afterRow = [this, &rows](TxPrtOn&) {
      const books::LedgerRecord r = books::LedgerRecord::read(rows);
      for (std::size_t i = 0; i < Sums.size(); ++i) Sums[i] += r.amounts[i];
    };
    list.footer = [this] { return SumEntries(); };
  }
  InstallTemplateList(report, std::move(list));
  report.Run();
}
