// The lists over every issued company-document line on a real data folder: titles and filters of the
// range with the company found by name, the net amounts a list prints, the renumbering (padding, no
// merged documents, no invented dates), and the period and per-company lists read back from the preview
// file with the shipped templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "base/openers.h"
#include "base/renumbering.h"
#include "base/textnumber.h"
#include "print/TxPrtOn.h"
#include "print/previewfile.h"
#include "support/DataFolderFixture.h"
#include "support/KeptBytes.h"
#include "support/PreviewLines.h"
#include "support/SourceTree.h"
#include "tax/CompanyDocLists.h"
#include "tax/TaxTables.h"
#include "tax/uQMPrt44.h"
#include "tax/uQMPrt48.h"
#include "xbase/Table.h"

using namespace tax;
namespace fs = std::filesystem;

namespace {

class QuietProgress : public RenumberProgress {
public:
  void start(const std::string&, int, int) override {}
  void advance() override {}
  bool stopRequested() override { return false; }
  void hide() override {}
  void letEventsThrough() override {}
};

class CompanyLists : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenCompanyRegTable(dir.path(), companies, true);
    OpenCompanyDocLineTable(dir.path(), lines, true);
    fs::create_directories(dir.path() / "sys");
    for (const char* t : {"QMPRT#44.txt", "QMPRT#48.txt"})
      fs::copy_file(SourceTree() / "data/sys" / t, dir.path() / "sys" / t);
    previous = SetPrintSetupDialog([](TxPrtOn& p, const std::string&) {
      p.Target = "SCR";
      p.RangeChoice = "처음부터";
      p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 6, 12));
    });
  }
  void TearDown() override { SetPrintSetupDialog(previous); }

  void company(const std::string& number, const std::string& name, const std::string& bizNo = "123-45-67890") {
    CompanyRecord c;
    c.number = CompanyNumberText(number);
    c.name = name;
    c.representative = "김대표";
    c.bizNo = bizNo;
    companies.append();
    c.write(companies);
    companies.post();
    companies.commit();
  }
  // A line written as stored, checks aside, so that old and odd rows can be made.
  void line(const std::string& companyNo, const std::string& document, const std::string& date,
            std::int64_t price = 1000, std::int64_t quantity = 1, bool included = false, std::int64_t supply = -1) {
    CompanyDocLine l;
    l.company = CompanyNumberText(companyNo);
    l.document = document;
    const std::size_t m = date.find('.'), d = date.rfind('.');
    l.year = date.substr(0, m);
    l.month = date.substr(m + 1, d - m - 1);
    l.day = date.substr(d + 1);
    l.item = "운송료";
    l.price = price;
    l.quantity = quantity;
    l.supply = supply >= 0 ? supply : price * quantity;
    l.vat = included ? VatOfGross(l.supply) : l.supply / 10;  // as the entry stores them
    l.vatIncluded = included;
    lines.append();
    l.write(lines);
    lines.post();
    lines.commit();
  }
  std::string printed44(const std::string& filter, const std::string& subtotals) {
    lines.setIndexOrder(fxdoclst::kTagDocument);
    lines.setFilter(filter);
    lines.first();
    TQMPrt44 list;
    list.DataFolder = dir.path();
    list.Companies = &companies;
    list.Lines = &lines;
    list.Subtotals = subtotals;
    list.Run("기간별");
    return joined();
  }
  std::string printed48(const std::string& filter, bool all) {
    lines.setIndexOrder(fxdoclst::kTagCompany);
    lines.setFilter(filter);
    lines.first();
    TQMPrt48 list;
    list.DataFolder = dir.path();
    list.Companies = &companies;
    list.Lines = &lines;
    list.AllCompanies = all;
    list.Run("업체별");
    return joined();
  }
  static std::string joined() {
    std::string all;
    for (const auto& l : PreviewLines()) all += l + "\n";
    return all;
  }
  std::vector<std::string> documents() {
    xb::Table t;
    OpenCompanyDocLineTable(dir.path(), t, false);
    t.setIndexOrder(0);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next())
      out.push_back(t.getString(fxdoclst::document) + "|" + t.getString(fxdoclst::year) + "." +
                    t.getString(fxdoclst::month) + "." + t.getString(fxdoclst::day));
    return out;
  }

  xb::Table companies, lines;
  PrintSetupDialog previous;
};

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The position of the n-th (from 0) line holding `part`, or npos.
std::size_t nth(const std::string& text, const std::string& part, int n) {
  std::size_t at = text.find(part);
  while (at != std::string::npos && n-- > 0) at = text.find(part, at + 1);
  return at;
}

}  // namespace

TEST(CompanyListRange, TitlesOfBothLists) {
  const struct {
    int kind;
    const char *first, *second;
    bool perCompany;
    const char* title;
  } cases[] = {
      {1, "2024.05.01", "", false, "일별 발행내역 ( 2024.05.01 )"},
      {2, "2024.05", "", false, "월별 발행내역 ( 2024.05 )"},
      {3, "2024.05.01", "2024.06.30", false, "기간별 발행내역 ( 2024.05.01 ~ 2024.06.30 )"},
      {1, "2024.05.01", "", true, "업체별 세금계산서 발행내역 ( 일별: 2024.05.01 )"},
      {2, "2024.05", "", true, "업체별 세금계산서 발행내역 ( 월별: 2024.05 )"},
      {3, "2024.05.01", "2024.06.30", true, "업체별 세금계산서 발행내역 ( 기간별: 2024.05.01 ~ 2024.06.30 )"},
      {0, "2024.05.01", "", true, ""},
  };
  for (const auto& c : cases) {
    CompanyListRange r;
    r.kind = c.kind;
    r.first = c.first;
    r.second = c.second;
    EXPECT_EQ(CompanyListTitle(r, c.perCompany), c.title);
  }
}

TEST(CompanyListAmounts, VatIncludedLinesListTheStoredSupplyAndVat) {
  const struct {
    std::int64_t price, quantity, supply, vat, rate;
    bool included;
    ListAmounts listed;
  } cases[] = {
      {11000, 3, 33000, 3000, 10, true, {10000, 3, 30000, 3000}},
      {1000, 2, 2000, 200, 10, false, {1000, 2, 2000, 200}},
      // 2 × 250,000 with VAT: 227,273 × 2 is 454,546 and its VAT 45,455, a won above the stored document
      {250000, 2, 500000, 45454, 10, true, {227273, 2, 454546, 45454}},
      // 290,000 with VAT holds 26,363: recomputed from the rounded net it would be 26,364
      {290000, 1, 290000, 26363, 10, true, {263636, 1, 263637, 26363}},
      // entered by its supply alone
      {0, 0, 11000, 1000, 10, true, {0, 0, 10000, 1000}},
      // a product beyond the field was stored as 1
      {2100000000, 9999999, 1, 0, 0, true, {2100000000, 9999999, 1, 0}},
  };
  for (const auto& c : cases) {
    CompanyDocLine l;
    l.price = c.price;
    l.quantity = c.quantity;
    l.supply = c.supply;
    l.rate = c.rate;
    l.vat = c.vat;
    l.vatIncluded = c.included;
    const ListAmounts a = ListLineAmounts(l);
    EXPECT_EQ(a.price, c.listed.price) << c.price;
    EXPECT_EQ(a.supply, c.listed.supply) << c.price;
    EXPECT_EQ(a.vat, c.listed.vat) << c.price;
    EXPECT_EQ(a.supply + a.vat, c.included ? c.supply : c.supply + c.vat) << c.price;
  }
}

TEST_F(CompanyLists, FiltersFindTheDayMonthPeriodAndTheCompanyByName) {
  company("1", "가나상사");
  company("2", "다라물류");
  line("1", "0001", "2024.05.01");
  line("1", "0002", "2024.05.31");
  line("2", "0003", "2024.06.01");
  line("2", "0004", "2024.5.02");  // an old month without its zero
  auto count = [&](const std::string& f) {
    lines.setFilter(f);
    int n = 0;
    for (lines.first(); !lines.eof(); lines.next()) ++n;
    return n;
  };
  CompanyListRange r;
  r.kind = 1;
  r.first = "2024.05.01";
  EXPECT_EQ(count(CompanyListFilter(companies, r)), 1);
  r.kind = 2;
  r.first = "2024.05";
  EXPECT_EQ(count(CompanyListFilter(companies, r)), 2);
  r.kind = 3;
  r.first = "2024.05.01";
  r.second = "2024.06.30";
  EXPECT_EQ(count(CompanyListFilter(companies, r)), 3);
  r.company = "다라";  // a prefix of the name
  EXPECT_EQ(count(CompanyListFilter(companies, r)), 1);
  r.company = "없는\"업체";  // finds nothing: every company, and the quote goes in safely
  EXPECT_EQ(CompanyListFilter(companies, r), CompanyListDateFilter(r));
  companies.setIndexOrder(fxdoc::kTagNumber);
  companies.first();
  const std::uint32_t at = companies.recNo();
  r.company = "다라";
  CompanyListFilter(companies, r);
  EXPECT_EQ(companies.indexOrder(), fxdoc::kTagNumber);
  EXPECT_EQ(companies.recNo(), at);
}

TEST_F(CompanyLists, RenumberingPadsShortNumbersAndKeepsBlankDates) {
  line("1", "9", "2024.5.7");
  line("1", "9", ".05.07");
  line("1", "98765", "2024.6.1");
  line("1", "0500", "2024.05.01");
  QuietProgress progress;
  const DocRenumberResult r = RenumberCompanyDocuments(lines, 4, progress);
  EXPECT_EQ(r.outcome, DocRenumberResult::Outcome::Completed);
  EXPECT_EQ(r.message, "작업을 완료하였습니다.");
  EXPECT_EQ(r.changed, 2);
  EXPECT_EQ(documents(), (std::vector<std::string>{"0009|2024.05.07", "0009|.05.07", "98765|2024.6.1",
                                                    "0500|2024.05.01"}));
}

TEST_F(CompanyLists, RenumberingThatWouldMergeDocumentsChangesNothing) {
  line("1", "9", "2024.05.07");
  line("2", "0009", "2024.05.08");
  const auto before = documents();
  QuietProgress progress;
  DocRenumberResult r = RenumberCompanyDocuments(lines, 4, progress);
  EXPECT_EQ(r.outcome, DocRenumberResult::Outcome::Collision);
  EXPECT_NE(r.message.find("\"9\""), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("\"0009\""), std::string::npos) << r.message;
  EXPECT_EQ(documents(), before);

  r = RenumberCompanyDocuments(lines, 11, progress);
  EXPECT_EQ(r.message, "10자리보다 크게 할 수 없습니다.\r저장 가능한 자릿수가 10 이하로 다시 지정하십시오.");
  EXPECT_EQ(documents(), before);
  r = RenumberCompanyDocuments(lines, 0, progress);  // a blank width: nothing to pad
  EXPECT_EQ(r.message, "작업을 완료하였습니다.");
  EXPECT_EQ(documents(), before);
}

TEST_F(CompanyLists, PeriodListSubtotalsEveryDocumentWhenAsked) {
  company("1", "가나상사");
  line("1", "0001", "2024.05.01", 11000, 3, true);
  line("1", "0001", "2024.05.01", 2000, 1);
  line("1", "0002", "2024.05.02", 5000, 1);
  const std::string with = printed44("", "1");
  // lines 9-10 after each document and after the last, then the closing block
  EXPECT_EQ(occurrences(with, "소 계"), 2) << with;
  EXPECT_LT(with.find("0002"), nth(with, "소 계", 1));
  EXPECT_LT(nth(with, "소 계", 0), with.find("0002"));
  EXPECT_LT(nth(with, "소 계", 1), with.find("총 계"));
  // the VAT-included line lists its net figures
  EXPECT_TRUE(std::regex_search(with, std::regex(R"( 10,000 +3 +30,000 +3,000 +33,000)"))) << with;
  EXPECT_NE(with.find("가나상사"), std::string::npos);
  EXPECT_TRUE(std::regex_search(with, std::regex(R"(총 계 +37,000 +3,700 +40,700)"))) << with;

  const std::string without = printed44("", "2");
  EXPECT_EQ(occurrences(without, "소 계"), 0) << without;
  EXPECT_NE(without.find("총 계"), std::string::npos);
  EXPECT_EQ(occurrences(without, "  1 0001"), 1) << without;
  EXPECT_EQ(occurrences(without, "  3 0002"), 1) << without;
}

TEST_F(CompanyLists, PerCompanyListCountsADocumentPerCompany) {
  company("1", "가나상사", "111-11-11111");
  company("2", "다라물류", "222-22-22222");
  line("1", "0007", "2024.05.01");
  line("1", "0007", "2024.05.01");
  line("2", "0007", "2024.05.02");  // the same number under the next company
  const std::string all = printed48("", true);
  EXPECT_NE(all.find("총 계 건수:    2"), std::string::npos) << all;
  EXPECT_EQ(occurrences(all, "소 계 건수:    1"), 2) << all;
  EXPECT_EQ(occurrences(all, "111-11-11111"), 1);
  EXPECT_EQ(occurrences(all, "222-22-22222"), 1);
  EXPECT_EQ(occurrences(all, "0007"), 2) << all;

  // A company condition: the total closes the list without a last subtotal.
  const std::string one = printed48("LST01 = \"         2\"", false);
  EXPECT_EQ(occurrences(one, "소 계"), 0) << one;
  EXPECT_NE(one.find("총 계 건수:    1"), std::string::npos) << one;
}

TEST_F(CompanyLists, ShippedTemplatesLeaveNoMarker) {
  company("1", "가나상사");
  line("1", "0001", "2024.05.01");
  line("3", "0002", "2024.05.01");  // a company since deleted: listed with a blank name
  const std::regex marker(R"(\.(SEQ|LST\d\d|LSTALL|DOC0\d|FXDOC\d\d|SUM|Sum|Tot|TITLE|DATE|PG))");
  for (const std::string& text : {printed44("", "1"), printed44("", "2"), printed48("", true), printed48("", false)}) {
    EXPECT_FALSE(std::regex_search(text, marker)) << text;
    EXPECT_NE(text.find("0002"), std::string::npos) << text;
  }
  // An empty selection still prints the head and the closing block.
  const std::string empty = printed44("LST02 = \"없음\"", "1");
  EXPECT_NE(empty.find("소 계"), std::string::npos) << empty;
  EXPECT_NE(empty.find("총 계"), std::string::npos) << empty;
}

namespace {

// Both lists over enough lines to cross several short pages, compared byte for byte with the files kept in
// tests/fixtures/print/bytes: the preview (what the preview window and the bench read), its page index, the
// text file and the spreadsheet buffer.
class CompanyListBytes : public CompanyLists {
protected:
  void SetUp() override {
    CompanyLists::SetUp();
    SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
      p.Target = target;
      p.RangeChoice = "처음부터";
      p.TextFileName = (dir.path() / "out.txt").string();
      p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 3, 12));
    });
    company("1", "가나상사");
    company("2", "아주아주긴이름의운송주선상사주식회사", "222-22-22222");
    company("3", "다라물류", "333-33-33333");
    companies.setIndexOrder(fxdoc::kTagNumber);
    ASSERT_TRUE(companies.seek(CompanyNumberText("3")));
    companies.remove();  // its lines list with a blank name
    companies.commit();
    for (int i = 0; i < 46; ++i) {
      // Pairs of lines share their company, document and day, so that lines of equal keys show their order.
      const std::string firm = std::to_string(1 + i / 2 % 4);  // company 4 was never registered
      const std::string document = IntToStrPad(1 + i / 3, 4, '0');
      const std::string day = "2024.05." + IntToStrPad(1 + i / 2 % 28, 2, '0');
      if (i % 7 == 3)
        line(firm, document, day, 0, 0, true, 11000 + i);  // entered by its supply alone
      else
        line(firm, document, day, 1100 * (i + 1), 1 + i % 5, i % 2 == 0);
    }
  }

  void expectBytes(const fs::path& file, const std::string& name) { ExpectKeptBytes(file, name); }
  void expectPreview(const std::string& name) {
    expectBytes(preview::OutputFilePath(), name + ".preview");
    expectBytes(preview::PageIndexPath(preview::OutputFilePath()), name + ".pgx");
  }

  std::string target = "SCR";
};

}  // namespace

TEST_F(CompanyListBytes, PeriodListWithAndWithoutSubtotals) {
  printed44("", "1");
  expectPreview("qmprt44_subtotals");
  printed44("", "2");
  expectPreview("qmprt44");
  target = "TXT";
  printed44("", "1");
  expectBytes(dir.path() / "out.txt", "qmprt44_subtotals.txt");
  target = "EXC";
  printed44("", "2");
  expectBytes(preview::OutputFilePath(), "qmprt44.exc");
}

TEST_F(CompanyListBytes, PerCompanyListOfEveryCompanyAndOfOne) {
  printed48("", true);
  expectPreview("qmprt48");
  printed48("LST01 = \"         2\"", false);
  expectPreview("qmprt48_one");
  target = "TXT";
  printed48("", true);
  expectBytes(dir.path() / "out.txt", "qmprt48.txt");
  target = "EXC";
  printed48("", true);
  expectBytes(preview::OutputFilePath(), "qmprt48.exc");
}
