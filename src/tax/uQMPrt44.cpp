// The period issue list (see uQMPrt44.h).
#include "tax/uQMPrt44.h"

#include <cstdio>

#include "print/TxDBReport.h"
#include "xbase/Table.h"

using namespace tax;

namespace {

// Prints a list of document lines through a report whose callbacks share the running sums, the
// line count and the last document number. OnBegin clears that state, OnDetail prints a line and
// adds it to the sums, and OnFooter prints the totals once the table is at its end. A subtotal
// appears when the document number changes, so the lines have to arrive grouped by document.
struct Sums {
  std::int64_t supply = 0, vat = 0;
  void add(const ListAmounts& a) { supply += a.supply, vat += a.vat; }
};

}  // namespace

void TQMPrt44::Run(const std::string& title) {
  if (!Lines) return;
  TxDBReport report;
  bool headed = false, subtotalled = false;
  int sequence = 0;
  std::string lastDocument;
  Sums document, all;
  if (!setUp(report, title, [&] { headed = true; })) return;
  const bool withSubtotals = Subtotals == "1";
  auto sumEntries = [&] {
    return std::vector<TemplateEntry>{{".SUM17", amount(document.supply), ""},
                                      {".SUM19", amount(document.vat), ""},
                                      {".SUMALL", amount(document.supply + document.vat), ""},
                                      {".Tot17", amount(all.supply), ""},
                                      {".Tot19", amount(all.vat), ""},
                                      {".TotAll", amount(all.supply + all.vat), ""}};
  };
  // The capture keeps the handler that was in place before this one replaces it, so setUp must run
  // first. Clearing the state here lets the report begin again without counting lines twice.
  report.OnBegin = [&, begin = report.OnBegin] {
    begin();
    headed = subtotalled = false;
    sequence = 0;
    lastDocument.clear();
    document = all = {};
  };
  TxDBReport* r = &report;
  report.OnDetail = [&, r] {
    TxPrtOn& p = *r->Printer;
    const CompanyDocLine line = CompanyDocLine::read(*Lines);
    const ListAmounts a = ListLineAmounts(line);
    ++sequence;
    const bool firstLine = sequence == 1;
    // For documents A, A, B the third line prints A's subtotal. The sums must be printed and
    // cleared before this line's amounts are added, or B would count into A.
    if (withSubtotals && !firstLine && line.document != lastDocument) {
      const auto e = sumEntries();
      print(p, 9, e);
      print(p, 10, e);
      document = {};
      subtotalled = true;
    }
    document.add(a);
    lastDocument = line.document;
    const CompanyRecord& c = company(line.company);
    char seq[16];
    std::snprintf(seq, sizeof seq, "%4d", sequence);
    const std::vector<TemplateEntry> e = {
        {".SEQ", seq, "순번"},
        {".LST02", line.document, "문서번호"},
        {".LST10", line.year + "." + line.month + "." + line.day, "년월일"},
        {".LST13", line.item, "품목"},
        {".LST14", line.standard, "규격"},
        {".LST15", amount(a.price), "단가"},
        {".LST16", amount(a.quantity, "99,999,999"), "수량"},
        {".LST17", amount(a.supply), "공급가액"},
        {".LST19", amount(a.vat), "부가세액"},
        {".LSTALL", amount(a.supply + a.vat), "합계금액"},
        {".DOC03", c.name, "상호"},
        {".DOC04", c.representative, "성명"}};
    // A subtotal is closed by its own separator, also at the top of a page.
    if (subtotalled) print(p, 11, e);
    else if (!headed) print(p, 7, e);
    subtotalled = headed = false;
    print(p, 8, e);
    p.WriteExcelRow(e);
    all.add(a);
  };
  report.OnFooter = [&, r] {
    TxPrtOn& p = *r->Printer;
    const auto e = sumEntries();
    if (Lines->eof()) {
      // The last document has no successor to trigger its subtotal, so 9 and 10 are printed here,
      // ahead of the grand total.
      for (int i : withSubtotals ? std::vector<int>{9, 10, 11, 12} : std::vector<int>{11, 12}) print(p, i, e);
    }
    print(p, 13, e);
    print(p, 14, e);
  };
  run(report);
}
