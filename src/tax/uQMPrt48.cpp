// The per-company issue list (see uQMPrt48.h).
#include "tax/uQMPrt48.h"

#include "base/textwidth.h"
#include "print/TxDBReport.h"
#include "xbase/Table.h"

using namespace tax;

namespace {

// One set of running totals. Run keeps two of these, one for the current company and one for the
// whole list, and clears either by assigning an empty value.
struct Sums {
  std::int64_t supply = 0, vat = 0;
  int documents = 0;
  void add(const ListAmounts& a) { supply += a.supply, vat += a.vat; }
};

constexpr const char* kWideMask = "999,999,999,999";

}  // namespace

// The report calls the handlers set here: OnBegin resets the state, OnDetail handles one line,
// OnFooter closes. They share the flags and totals by reference, so these locals must live until
// run returns.
void TQMPrt48::Run(const std::string& title) {
  if (!Lines) return;
  TxDBReport report;
  bool blockStart = false, started = false;
  std::string lastCompany, lastDocument;
  Sums firm, all;
  if (!setUp(report, title, [&] { blockStart = true; })) return;
  // Reads the totals at the moment of the call, so a subtotal must be taken before firm is
  // cleared.
  auto sumEntries = [&] {
    return std::vector<TemplateEntry>{{".Sum17", amount(firm.supply), ""},
                                      {".Sum19", amount(firm.vat), ""},
                                      {".SumAll", amount(firm.supply + firm.vat, kWideMask), ""},
                                      {".SumSeq", PadLeft(std::to_string(firm.documents), 4), ""},
                                      {".Tot17", amount(all.supply), ""},
                                      {".Tot19", amount(all.vat), ""},
                                      {".TotAll", amount(all.supply + all.vat, kWideMask), ""},
                                      {".TotSeq", PadLeft(std::to_string(all.documents), 4), ""}};
  };
  // The handler already in place is copied into begin first and still runs. Clearing everything
  // here lets a repeated pass count from zero.
  report.OnBegin = [&, begin = report.OnBegin] {
    begin();
    blockStart = started = false;
    lastCompany.clear();
    lastDocument.clear();
    firm = all = {};
  };
  TxDBReport* r = &report;
  report.OnDetail = [&, r] {
    TxPrtOn& p = *r->Printer;
    const CompanyDocLine line = CompanyDocLine::read(*Lines);
    // started tells the first line apart from a line whose company equals the empty lastCompany.
    const bool newCompany = !started || line.company != lastCompany;
    CompanyRecord c;
    if (newCompany) {
      c = company(line.company);
      if (started) {
        const auto e = sumEntries();
        if (blockStart) print(p, 6, e);
        print(p, 9, e);
        print(p, 10, e);
        firm = {};
        // Makes the next line open with block 6 instead of the document separator, block 7.
        blockStart = true;
      }
    }
    // A document belongs to one company: the same number under the next company is a document of its own.
    const bool newDocument = newCompany || line.document != lastDocument;
    // Lines A/1, A/1, A/2, B/2 give firm counts 1, 1, 2, 1 and overall counts 1, 1, 2, 3.
    if (newDocument) ++firm.documents, ++all.documents;
    const ListAmounts a = ListLineAmounts(line);
    const std::vector<TemplateEntry> e = {
        {".SEQ", newDocument ? PadLeft(std::to_string(firm.documents), 4) : "", "순번"},
        {".LST02", newDocument ? line.document : "", "적요일자"},
        {".LST01", newCompany ? line.company : "", "고객번호"},
        {".LST10", line.year + "." + line.month + "." + line.day, "년월일"},
        {".LST13", line.item, "품목"},
        {".LST14", line.standard, "규격"},
        {".LST15", amount(a.price), "단가"},
        {".LST16", amount(a.quantity, "99,999,999"), "수량"},
        {".LST17", amount(a.supply), "공급가액"},
        {".LST19", amount(a.vat), "부가세액"},
        {".LSTALL", amount(a.supply + a.vat, kWideMask), "합계금액"},
        {".FXDOC03", c.name, "상호"},
        {".FXDOC12", c.bizNo, "등록번호"}};
    if (blockStart) print(p, 6, e);
    else if (newDocument) print(p, 7, e);
    print(p, 8, e);
    p.WriteExcelRow(e);
    // Added after the company check, so a subtotal printed on a change of company leaves out the
    // new company's line.
    firm.add(a);
    all.add(a);
    lastCompany = line.company;
    lastDocument = line.document;
    started = true;
    blockStart = false;
  };
  report.OnFooter = [&, r] {
    TxPrtOn& p = *r->Printer;
    const auto e = sumEntries();
    // Totals print only once the lines have run out; a footer before that gets blocks 13 and 14
    // alone.
    if (Lines->eof()) {
      if (AllCompanies) {
        print(p, 9, e);
        print(p, 10, e);
      }
      print(p, 11, e);
      print(p, 12, e);
    }
    print(p, 13, e);
    print(p, 14, e);
  };
  run(report);
}
