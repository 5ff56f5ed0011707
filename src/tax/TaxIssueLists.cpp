// The issue lists of the tax documents (see TaxIssueLists.h).
#include "tax/TaxIssueLists.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "print/TemplateListPrint.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

#include <cstdio>

namespace tax {

namespace {

// Builds filter expressions, titles and marker values for lists of tax documents, and prints the
// lists in three layouts from line templates. A print's Run first calls open, which loads the
// template and positions its own filtered table; setUp and the callbacks come after, because they
// use that table. During the report a per-record callback reads the current document, adds it to
// sums_ and supplies the marker values, and the footer turns the sums into totals. The callbacks
// hold pointers to the print object and to locals of Run, so those must live until the report has
// finished.
constexpr int kBizNoWidth = 12;
constexpr int kFirmWidth = 26;
constexpr const char* kAmountMask = "99,999,999,999";

std::string amount(std::int64_t v) { return FormatByMask(std::to_string(v), kAmountMask); }

}  // namespace

std::string IssueListTitle(const IssueListRange& r, bool byBuyer) {
  const std::string head = byBuyer ? "업체별 세금계산서 발행내역 ( " : "기간별 발행내역서 ( ";
  switch (r.dateMode) {
    case 1: return head + "일별: " + r.first + " )";
    case 2: return head + "월별: " + r.first + " )";
    case 3: return head + "기간: " + r.first + " ~ " + r.second + " )";
    default: return {};
  }
}

// Without a date mode of 1 to 3 the result is empty, and the buyer and issue conditions are left
// out too.
std::string IssueListFilter(const IssueListRange& r) {
  std::string f;
  switch (r.dateMode) {
    case 1: f = std::string(qmtax::issueDate) + " = " + xb::quote(r.first); break;
    case 2:
      // Dates compare as text, so days 00 and 32 enclose a month of any length: "2024.05" gives >
      // "2024.05.00" and < "2024.05.32".
      f = std::string(qmtax::issueDate) + " > " + xb::quote(r.first + ".00") + " .and. " + qmtax::issueDate + " < " +
          xb::quote(r.first + ".32");
      break;
    case 3:
      f = std::string(qmtax::issueDate) + " >= " + xb::quote(r.first) + " .and. " + qmtax::issueDate +
          " <= " + xb::quote(r.second);
      break;
    default: return {};
  }
  if (!IsBlank(r.buyerText) && (r.buyerMode == 2 || r.buyerMode == 3)) {
    const bool byFirm = r.buyerMode == 2;
    f += std::string(" .and. ( ") + (byFirm ? qmtax::firm : qmtax::bizNo) + " = " +
         xb::quote(PadRight(TrimBlanks(r.buyerText), byFirm ? kFirmWidth : kBizNoWidth)) + ")";
  }
  if (r.issueChoice == 2) f += std::string(" .and. ( ") + qmtax::issueKind + " = \"제외\" )";
  if (r.issueChoice == 3) f += std::string(" .and. ( ") + qmtax::issueKind + " <> \"제외\" )";
  return f;
}

void IssueSums::add(const TaxRecord& r) {
  supply += r.supply;
  vat += r.vat;
  total += r.total;
  ++count;
}

// The order matters: TQMPrt52 blanks entry 4, the business number, by its position.
std::vector<TemplateEntry> IssueDocumentEntries(const TaxRecord& r, const std::string& seq) {
  return {{".SEQ", seq, "순번"},
          {".TAX01", r.number, "문서번호"},
          {".TAX02", r.issueDate, "발행일자"},
          {".TAX03", r.partnerNo, "업체번호"},
          {".TAX04", r.bizNo, "사업자번호"},
          {".TAX05", r.firm, "업체명"},
          {".TAX06", r.representative, "대표자명"},
          {".TAX07", r.address1, "주소1"},
          {".TAX08", r.address2, "주소2"},
          {".TAX09", r.businessType, "업태"},
          {".TAX10", r.businessItem, "종목"},
          {".TAX24", r.contact, "담당자"},
          {".TAX25", r.mobile, "휴대폰"},
          {".TAX26", r.email, "이메일"},
          {".TAX13", amount(r.supply), "공급가액"},
          {".TAX14", amount(r.vat), "부가세액"},
          {".TAX15", amount(r.total), "합계금액"},
          {".TAX16", amount(r.owedBefore), "이전잔액"},
          {".TAX17", amount(r.received), "입금금액"},
          {".TAX18", amount(r.balance), "최종잔액"},
          {".TAX19", r.remark1, "기타사항1"},
          {".TAX20", r.remark2, "기타사항2"}};
}

std::vector<TemplateEntry> IssueLineEntries(const TaxLineRecord* l) {
  // Without a line the same seven markers come back with empty values, so the caller can fill the
  // same template lines either way.
  if (!l) {
    std::vector<TemplateEntry> blank;
    for (const char* m : {".B04", ".B05", ".B06", ".B07", ".B08", ".B10", ".B99"}) blank.push_back({m, "", ""});
    return blank;
  }
  // The stored amount is gross or net depending on the flag. With VAT 1,000, an inclusive 11,000
  // and an exclusive 10,000 both give supply 10,000 and total 11,000.
  const std::int64_t supply = l->vatIncluded ? l->amount - l->vat : l->amount;
  const std::int64_t total = l->vatIncluded ? l->amount : l->amount + l->vat;
  return {{".B04", l->item, "품목"},
          {".B05", l->standard, "규격"},
          {".B06", amount(l->price), "단가"},
          {".B07", FormatByMask(std::to_string(l->quantity), "9,999,999"), "수량"},
          {".B08", amount(supply), "공급가액"},
          {".B10", amount(l->vat), "부가세액"},
          {".B99", amount(total), "합계금액"}};
}

std::vector<TemplateEntry> IssueTotalEntries(const IssueSums& all, const IssueSums* group) {
  std::vector<TemplateEntry> e = {{".TotSeq", PadLeft(std::to_string(all.count), 4), ""},
                                  {".Tot13", amount(all.supply), ""},
                                  {".Tot14", amount(all.vat), ""},
                                  {".Tot15", amount(all.total), ""}};
  if (group) {
    e.push_back({".SumSeq", PadLeft(std::to_string(group->count), 4), ""});
    e.push_back({".Sum13", amount(group->supply), ""});
    e.push_back({".Sum14", amount(group->vat), ""});
    e.push_back({".Sum15", amount(group->total), ""});
  }
  return e;
}

bool IssueListPrint::open(const std::string& order, int orderNo) {
  folder_ = DataFolder.empty() ? GetDataPath() : DataFolder;
  // The template is loaded first, so a failure returns before any table is opened. After false,
  // headers_ and fields_ must not be used, and current() dereferences both.
  if (!LoadPrintForm(folder_, std::string(key_) + ".txt", lines_, lastLine_)) return false;
  own_ = std::make_unique<xb::Table>();
  OpenTaxInvoiceTable(folder_, *own_, false);
  // A given order name wins over the number; a number outside 1 to the tag count falls back to 1.
  if (order.empty())
    own_->setIndexOrder(orderNo >= 1 && orderNo <= own_->tagCount() ? orderNo : 1);
  else
    own_->setIndexOrder(order);
  // The filter is set before first(), so that the list starts on the first record that matches it.
  own_->setFilter(Filter);
  own_->first();
  headers_ = own_.get();
  fields_.emplace(*own_);
  return true;
}

std::vector<TemplateEntry> IssueListPrint::headerEntries() const {
  const std::string third = lines_.size() > 3 ? lines_[3] : std::string();
  return {{".TITLE", CenterText(title_, TextWidth(third)), ""},
          {".DATE", DateToText(clock_::now()), ""},
          {".PG", PadLeft(std::to_string(pageNo_), 3), ""}};
}

void IssueListPrint::print(TxPrtOn& p, int line, const std::vector<TemplateEntry>& entries) const {
  // A template with too few lines yields an empty text here instead of an index past the end.
  const std::string text = line < static_cast<int>(lines_.size()) ? lines_[static_cast<std::size_t>(line)] : "";
  p.PrintText(p.GetLine() + 1, 1, FillTemplate(text, entries));
}

void IssueListPrint::setUp(TxDBReport& report, const std::string& title) {
  title_ = title;
  report.Title = title;
  report.ReportKey = key_;
  report.ReservedLines = 8;
  report.Table = headers_;
}

void IssueListPrint::installHead(TxDBReport& report) {
  // The runner heads the pages; the records and the foot with their subtotals are the list's own.
  TemplateList list;
  list.lines = &lines_;
  list.pageNo = &pageNo_;
  list.header = [this] { return headerEntries(); };
  InstallTemplateList(report, std::move(list));
  // The handler that InstallTemplateList set is copied before it is replaced, so the new one can
  // still print the head. This has to come after the install.
  auto header = report.OnHeader;
  report.OnHeader = [this, header] {
    header();
    firstOnPage_ = true;
  };
}

namespace {

// Right-aligns to three characters, so 7 becomes two blanks and "7"; a longer number is widened,
// not cut.
std::string seq3(int n) {
  char s[16];
  std::snprintf(s, sizeof s, "%3d", n);
  return s;
}

}  // namespace

void TQMPrt51::Run(const std::string& title) {
  if (!open({}, OrderNo)) return;
  TxDBReport report;
  setUp(report, title);
  TemplateList list;
  list.lines = &lines_;
  // The numbers are indexes into lines_, the same numbering that print() takes.
  list.layout = {.separator = 6, .rowFirst = 7, .rowLast = 7, .closing = {8, 9}, .foot = {10, 11}};
  list.pageNo = &pageNo_;
  list.sequence = &sequence_;
  list.header = [this] { return headerEntries(); };
  list.begin = [this] { sums_ = {}; };
  list.row = [this] {
    const TaxRecord r = current();
    sums_.add(r);
    // The row only reads sequence_, which the list was given by pointer; TQMPrt53 counts its
    // documents itself.
    auto e = IssueDocumentEntries(r, seq3(sequence_));
    return e;
  };
  list.footer = [this] { return IssueTotalEntries(sums_, nullptr); };
  InstallTemplateList(report, std::move(list));
  report.Run();
}

void TQMPrt52::Run(const std::string& title) {
  // Subtotals appear where the business number changes, so the records must come in that order;
  // otherwise one buyer would be split over several groups.
  if (!open(qmtax::bizNo, 0)) return;
  TxDBReport report;
  setUp(report, title);
  installHead(report);
  report.OnBegin = [this] {
    pageNo_ = 1;
    sums_ = {};
    group_ = {};
    // This value means that no record has been printed yet. It keeps the first record from
    // printing a subtotal, and an empty list from closing with one.
    remembered_ = "xxxxxx";
  };
  TxDBReport* r = &report;
  auto subtotal = [this](TxPrtOn& p) {
    // Runs before group_ is cleared and before the new record is added, so it states the finished
    // buyer only.
    const auto e = IssueTotalEntries(sums_, &group_);
    for (int i : {8, 9, 10}) print(p, i, e);
  };
  report.OnDetail = [this, r, subtotal] {
    TxPrtOn& p = *r->Printer;
    const TaxRecord rec = current();
    const bool same = rec.bizNo == remembered_;
    // For buyers A, A, B on one page the template lines are 7, then 6 and 7, then 8, 9 and 10 as
    // A's subtotal, then 7 for B. Setting firstOnPage_ leaves out separator 6 right after a
    // subtotal.
    if (!same && remembered_ != "xxxxxx") {
      subtotal(p);
      group_ = {};
      firstOnPage_ = true;
    }
    group_.add(rec);
    sums_.add(rec);
    // The record is already in group_, so numbering starts at 1 for each buyer.
    auto e = IssueDocumentEntries(rec, PadLeft(std::to_string(group_.count), 4));
    // The business number shows only on a buyer's first record; the Excel row is written from the
    // same entries and leaves it out as well.
    if (same) e[4].value.clear();
    remembered_ = rec.bizNo;
    if (!firstOnPage_) print(p, 6, e);
    print(p, 7, e);
    p.WriteExcelRow(e);
    firstOnPage_ = false;
  };
  report.OnFooter = [this, r, subtotal] {
    TxPrtOn& p = *r->Printer;
    const auto e = IssueTotalEntries(sums_, &group_);
    if (headers_->eof()) {
      // The last buyer's subtotal closes the list whatever the buyer mode, as every other buyer's does.
      if (remembered_ != "xxxxxx") {
        print(p, 8, e);
        print(p, 9, e);
      }
      print(p, 10, e);
      print(p, 11, e);
    }
    print(p, 12, e);
    print(p, 13, e);
  };
  report.Run();
}

void TQMPrt53::Run(const std::string& title) {
  if (!open({}, OrderNo)) return;
  xb::Table items;
  OpenTaxInvoiceItemTable(folder_, items, false);
  // The seek by document number below relies on this order, and so does stopping at the first line
  // of another document.
  items.setIndexOrder(qmtaxb::number);
  const TaxLineRecord::Fields lineFields(items);
  TxDBReport report;
  setUp(report, title);
  installHead(report);
  report.OnBegin = [this] {
    pageNo_ = 1;
    sequence_ = 0;
    sums_ = {};
  };
  TxDBReport* r = &report;
  report.OnDetail = [this, r, &items, &lineFields] {
    TxPrtOn& p = *r->Printer;
    const TaxRecord rec = current();
    sums_.add(rec);
    const auto doc = IssueDocumentEntries(rec, seq3(++sequence_));
    // One seek to the document's first line, then on in key order, where the codes ascend with the lines'
    // places: of a code stored twice only the first counts, and codes past the last line are not the list's.
    std::vector<TaxLineRecord> found;
    std::size_t lastPlace = std::string_view::npos;
    for (bool more = items.seek(TaxNumberText(rec.number)); more && !items.eof(); items.next()) {
      TaxLineRecord line = TaxLineRecord::read(items, lineFields);
      if (line.number != rec.number) break;
      // A code that is not exactly one character, or not in kLineCodes, gets npos and is dropped
      // by the next test. For places 0, 1, 1, 2 the second 1 is skipped, as lastPlace moves only
      // on accepted lines.
      const std::size_t place = line.code.size() == 1 ? kLineCodes.find(line.code[0]) : std::string_view::npos;
      if (place >= static_cast<std::size_t>(kMaxLines) || (lastPlace != std::string_view::npos && place <= lastPlace))
        continue;
      lastPlace = place;
      found.push_back(std::move(line));
    }
    // Each line's entries are added to a copy of the document's, so every Excel row carries the
    // document's columns too.
    auto withLine = [&](const TaxLineRecord* line) {
      auto e = doc;
      const auto l = IssueLineEntries(line);
      e.insert(e.end(), l.begin(), l.end());
      return e;
    };
    for (std::size_t i = 0; i < found.size(); ++i) {
      const auto e = withLine(&found[i]);
      if (i == 0) {
        if (!firstOnPage_) print(p, 6, e);
        print(p, 7, e);
      } else {
        // A document's lines may outrun the page: the rest goes on under the next page's head.
        r->CheckPageEnd();
        print(p, 8, e);
      }
      p.WriteExcelRow(e);
    }
    // The closing lines take the values of the last line. A document without lines passes null,
    // since back() needs an element, and its line markers are empty.
    const auto last = withLine(found.empty() ? nullptr : &found.back());
    print(p, 9, last);
    print(p, 10, last);
    firstOnPage_ = false;
  };
  report.OnFooter = [this, r] {
    TxPrtOn& p = *r->Printer;
    const auto e = IssueTotalEntries(sums_, nullptr);
    if (headers_->eof()) {
      print(p, 11, e);
      print(p, 12, e);
    }
    print(p, 13, e);
    print(p, 14, e);
  };
  report.Run();
}

}  // namespace tax
