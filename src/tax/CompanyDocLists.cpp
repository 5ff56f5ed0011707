// The lists over every issued company-document line (see CompanyDocLists.h).
#include "tax/CompanyDocLists.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/clock.h"
#include "base/dates.h"
#include "base/numberinglock.h"
#include "base/renumbering.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "print/TemplateListPrint.h"
#include "xbase/CursorGuard.h"
#include "xbase/Expr.h"
#include "xbase/Index.h"
#include "xbase/RecordListOrder.h"
#include "xbase/Table.h"

namespace tax {

namespace {

// The line's date as the lists compare it.
const std::string kLineDay = std::string(fxdoclst::year) + "+\".\"+" + fxdoclst::month + "+\".\"+" + fxdoclst::day;
const std::string kLineMonth = std::string(fxdoclst::year) + "+\".\"+" + fxdoclst::month;

// n / d rounded to the nearest whole number, a half to the even neighbour; d > 0.
std::int64_t divideHalfEven(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d, r = n % d;
  if (r < 0) r += d, --q;
  if (2 * r > d || (2 * r == d && (q % 2 != 0))) ++q;
  return q;
}

std::string padded(const std::string& text, std::size_t width) {
  const std::string t = TrimBlanks(text);
  return t.size() >= width ? t : std::string(width - t.size(), '0') + t;
}

}  // namespace

std::string CompanyListTitle(const CompanyListRange& r, bool perCompany) {
  const char* const plain[] = {"일별 발행내역 ( ", "월별 발행내역 ( ", "기간별 발행내역 ( "};
  const char* const company[] = {"업체별 세금계산서 발행내역 ( 일별: ", "업체별 세금계산서 발행내역 ( 월별: ",
                                 "업체별 세금계산서 발행내역 ( 기간별: "};
  if (r.kind < 1 || r.kind > 3) return {};
  const std::string dates = r.kind == 3 ? r.first + " ~ " + r.second : r.first;
  return (perCompany ? company : plain)[r.kind - 1] + dates + " )";
}

std::string CompanyListDateFilter(const CompanyListRange& r) {
  switch (r.kind) {
    case 1: return "(" + kLineDay + " = " + xb::quote(r.first) + ")";
    case 2: return "(" + kLineMonth + " = " + xb::quote(r.first) + ")";
    case 3: return "(" + kLineDay + " >= " + xb::quote(r.first) + ") .and. (" + kLineDay + " <= " + xb::quote(r.second) + ")";
    default: return {};
  }
}

std::string CompanyListFilter(xb::Table& companies, const CompanyListRange& r) {
  std::string filter = CompanyListDateFilter(r);
  const std::string name = TrimBlanks(r.company);
  if (name.empty()) return filter;
  xb::CursorGuard keep(companies, xb::CursorGuard::Order | xb::CursorGuard::Row);
  companies.setIndexOrder(fxdoc::kTagName);
  if (companies.seek(name) && !companies.eof() && !companies.isDeleted())
    filter += std::string(" .and. (") + fxdoclst::company + " = " + xb::quote(companies.getString(fxdoc::number)) + ")";
  return filter;
}

CompanyRecord CompanyOfLine(xb::Table& companies, const std::string& number) {
  const std::string key = CompanyNumberText(number);
  if (key.empty()) return {};
  xb::CursorGuard keep(companies, xb::CursorGuard::Order | xb::CursorGuard::Row);
  if (companies.indexOrder() != fxdoc::kTagNumber) companies.setIndexOrder(fxdoc::kTagNumber);
  if (!companies.seek(key) || companies.eof() || companies.isDeleted() ||
      TrimBlanks(companies.getString(fxdoc::number)) != TrimBlanks(key))
    return {};
  return CompanyRecord::read(companies);
}

ListAmounts ListLineAmounts(const CompanyDocLine& l) {
  ListAmounts a{l.price, l.quantity, l.supply, l.vat};
  if (!l.vatIncluded) return a;
  // The stored amounts, never worked out again: a line's VAT recomputed from a rounded unit price can be
  // a won off what the document holds, and the list's sums must equal the documents'.
  a.supply = l.supply - l.vat;
  if (l.rate + 100 > 0) a.price = divideHalfEven(l.price * 100, l.rate + 100);
  return a;
}

std::string PaddedDocumentNumber(const std::string& stored, int width) {
  return padded(stored, static_cast<std::size_t>(std::max(width, 0)));
}

DocRenumberResult RenumberCompanyDocuments(xb::Table& lines, int width, RenumberProgress& progress,
                                           std::chrono::milliseconds lockWait) {
  DocRenumberResult result;
  if (width > 10) {
    result.outcome = DocRenumberResult::Outcome::TooWide;
    result.message = kDocRenumberTooWide;
    return result;
  }
  numbering::NumberingLock lock(lines.path(), lockWait, kDocumentNumberingBusy);
  lines.refresh();
  xb::CursorGuard keep(lines, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);
  if (!lines.filter().empty()) lines.clearFilter();
  lines.setIndexOrder(0);

  // Every new number first: a run that would give two documents one number must change nothing.
  std::vector<std::uint32_t> changes;
  std::unordered_map<std::string, std::string> holders;  // new number -> the number it came from
  for (lines.first(); !lines.eof(); lines.next()) {
    const std::string trimmed = TrimBlanks(lines.getString(fxdoclst::document));
    const std::string number = PaddedDocumentNumber(trimmed, width);
    if (number != trimmed) changes.push_back(lines.recNo());
    auto [it, fresh] = holders.try_emplace(number, trimmed);
    if (!fresh && it->second != trimmed) {
      result.outcome = DocRenumberResult::Outcome::Collision;
      result.message = "문서번호 \"" + it->second + "\"와(과) \"" + trimmed + "\"가 모두 \"" + number +
                       "\"이(가) 되므로 문서번호를 정리할 수 없습니다.\r한 문서의 번호를 먼저 바꾼 후 다시 진행하세요.";
      return result;
    }
  }

  const xb::CommitLevel level = lines.commitLevel();
  lines.setCommitLevel(xb::CommitLevel::Normal);
  progress.start(kDocRenumberTitle, 1, static_cast<int>(changes.size()));
  try {
    for (std::uint32_t recno : changes) {
      progress.advance();
      progress.letEventsThrough();
      if (progress.stopRequested()) {
        result.outcome = DocRenumberResult::Outcome::Stopped;
        break;
      }
      if (!lines.go(recno)) continue;
      lines.edit();
      lines.setString(fxdoclst::document, PaddedDocumentNumber(lines.getString(fxdoclst::document), width));
      // The lists compare "YYYY.MM"; a blank month or day is left blank, as is a blank year.
      for (const char* part : {fxdoclst::month, fxdoclst::day}) {
        const std::string v = TrimBlanks(lines.getString(part));
        if (!v.empty()) lines.setString(part, padded(v, 2));
      }
      lines.post();
      lines.commit();
      ++result.changed;
    }
  } catch (...) {
    lines.setCommitLevel(level);
    progress.hide();
    throw;
  }
  // One sync for the whole run, at the level the table was opened with.
  lines.setCommitLevel(level);
  lines.commit();
  progress.hide();
  result.message = kDocRenumberDone;
  return result;
}

}  // namespace tax

namespace tax {

bool CompanyListPrint::setUp(TxDBReport& report, const std::string& title, std::function<void()> headed) {
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, key_, lines_, lastLine_ - 1)) return false;
  title_ = title;
  report.Title = title;
  report.ReportKey = key_;
  report.ReservedLines = 8;
  report.Landscape = true;
  report.Table = Lines;
  TemplateList list;
  list.lines = &lines_;
  list.layout.headLast = headLines_ - 1;
  list.pageNo = &pageNo_;
  list.header = [this] {
    const std::string fourth = lines_.size() > 3 ? lines_[3] : std::string();
    return std::vector<TemplateEntry>{{".TITLE", CenterText(title_, TextWidth(fourth) - titleNarrowing_), ""},
                                      {".DATE", DateToText(clock_::now()), ""},
                                      {".PG", PadLeft(std::to_string(pageNo_), 3), ""}};
  };
  InstallTemplateList(report, std::move(list));
  report.OnHeader = [header = report.OnHeader, headed = std::move(headed)] {
    header();
    headed();
  };
  return true;
}

void CompanyListPrint::run(TxDBReport& report) {
  xb::Table& lines = *Lines;
  const int tag = lines.indexOrder();
  // A list takes a few months out of years of lines: walking the tag with the filter would jump to every
  // line of the table, while the filter tested front to back reads the file once; the lines it keeps are
  // then put in the tag's order here.
  if (tag == 0 || lines.filter().empty() || !lines.tag(tag).condition.empty() || lines.tag(tag).descending) {
    report.Run();
    return;
  }
  const xb::TagSpec& tagDef = lines.tag(tag);
  const xb::Expr key = xb::Expr::compile(tagDef.expression, lines.fields());
  struct Row {
    std::string key;
    std::uint32_t recno;
  };
  std::vector<Row> rows;
  auto restore = [&] { lines.setIndexOrder(tag); };
  try {
    lines.setIndexOrder(0);
    for (lines.first(); !lines.eof(); lines.next()) {
      rows.push_back({{}, lines.recNo()});
      key.key(lines.record(), rows.back().key);
    }
    // Equal keys stand in record order in a tag.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });
    std::vector<std::uint32_t> recnos;
    recnos.reserve(rows.size());
    for (const Row& r : rows) recnos.push_back(r.recno);
    rows = {};
    lines.setOrder(std::make_unique<xb::RecordListOrder>(std::move(recnos)));
    lines.first();
    report.Run();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void CompanyListPrint::print(TxPrtOn& p, int line, const std::vector<TemplateEntry>& entries) const {
  const std::size_t at = static_cast<std::size_t>(line - 1);
  p.PrintText(p.GetLine() + 1, 1, FillTemplate(at < lines_.size() ? lines_[at] : std::string(), entries));
}

const CompanyRecord& CompanyListPrint::company(const std::string& number) const {
  // A list in document order meets each company again and again, and a seek costs a lock and a look at
  // the file: each company is looked up once a print.
  if (const auto it = looked_.find(number); it != looked_.end()) return it->second;
  return looked_.emplace(number, Companies ? CompanyOfLine(*Companies, number) : CompanyRecord{}).first->second;
}

std::string CompanyListPrint::amount(std::int64_t v, const char* mask) { return FormatByMask(std::to_string(v), mask); }

}  // namespace tax
