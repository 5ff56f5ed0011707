// The three issue lists byte for byte: each printed to the preview and to the spreadsheet buffer over a small
// register of mixed documents must match the files kept in tests/fixtures/print/bytes, so that work on the
// lists' speed can never change what they print.
#include <gtest/gtest.h>

#include "print/TxPrtOn.h"
#include "print/previewfile.h"
#include "support/KeptBytes.h"
#include "support/SourceTree.h"
#include "tax/TaxIssueLists.h"
#include "tax/TaxPrintFixture.h"

using namespace tax;
namespace fs = std::filesystem;

namespace {

class IssueListBytes : public tax_print_test::TaxPrintFixture {
protected:
  void SetUp() override {
    TaxPrintFixture::SetUp();
    installListTemplates();
    // Short pages, so that the lists cross several page breaks, one inside a document's lines.
    previous = SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
      p.Target = target;
      p.RangeChoice = "처음부터";
      p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 3, 12));
    });
    static const char* const firms[] = {"한빛상사", "Kim & Co", "", "아주아주긴이름의고객상사주식회사본점영업부"};
    for (int i = 0; i < 24; ++i) {
      TaxRecord h;
      h.number = "1000-" + std::to_string(10001 + i * 5 % 24).substr(1);
      h.issueDate = "2024.05." + std::string(i < 9 ? "0" : "") + std::to_string(1 + i % 31);
      h.partnerNo = std::to_string(100 + i % 4);
      h.bizNo = i % 5 == 4 ? "" : std::to_string(111 * (1 + i % 4)) + "-11-11111";
      h.firm = firms[i % 4];
      h.representative = i % 2 ? "김대표" : "";
      h.address1 = "서울 강남구 테헤란로 " + std::to_string(i);
      h.address2 = i % 3 ? "" : "3층";
      h.businessType = "운수";
      h.businessItem = "화물";
      h.contact = "이담당";
      h.mobile = "010-1234-56" + std::to_string(10 + i);
      h.email = "tax" + std::to_string(i) + "@example.kr";
      h.remark1 = i % 4 ? "" : "비고";
      h.issueKind = i % 6 == 5 ? kIssueNone : kIssueClaim;
      const int lineCount = i == 6 ? kMaxLines : i % 4;  // one document of every line, one runs over a page
      std::int64_t supply = 0, vat = 0;
      for (int n = 1; n <= lineCount; ++n) {
        TaxLineRecord l;
        l.number = h.number;
        l.code = std::string(1, LineCode(n));
        l.date = h.issueDate;
        l.item = n % 3 ? "운송료" : "아주긴품목이름이들어가는운송료항목";
        l.standard = n % 2 ? "5톤" : "";
        l.quantity = n % 5;
        l.price = 12'345 * n;
        l.amount = l.price * (l.quantity ? l.quantity : 1);
        l.vat = l.amount / 10;
        l.vatIncluded = n % 4 == 3;
        l.unit = "EA";
        supply += l.amount;
        vat += l.vat;
        lines.append();
        l.write(lines);
        lines.post();
      }
      if (i == 7)  // a code stored twice and codes past the last line's: no list takes them
        for (char code : {'2', 'L', 'P'}) {
          TaxLineRecord l;
          l.number = h.number;
          l.code = std::string(1, code);
          l.item = "중복";
          l.amount = 777;
          lines.append();
          l.write(lines);
          lines.post();
        }
      h.supply = i == 9 ? 98'765'432'109 : supply;  // one amount as wide as its mask
      h.vat = i == 3 ? -vat : vat;
      h.total = h.supply + h.vat;
      h.owedBefore = 1000 * i;
      h.received = 500 * i;
      h.balance = h.owedBefore - h.received + h.total;
      headers.append();
      h.write(headers);
      headers.post();
    }
    headers.commit();
    lines.commit();
  }
  void TearDown() override { SetPrintSetupDialog(previous); }

  // Runs `list` to the preview and to the spreadsheet buffer, comparing each with its fixture.
  template <class List>
  void expectList(List& list, const std::string& title, const std::string& name) {
    list.DataFolder = dir.path();
    for (const char* t : {"SCR", "EXC"}) {
      target = t;
      list.Run(title);
      ExpectKeptBytes(preview::OutputFilePath(), name + (target == "SCR" ? ".preview" : ".sheet"));
    }
  }

  std::string target = "SCR";
  PrintSetupDialog previous;
};

}  // namespace

TEST_F(IssueListBytes, OneLinePerDocument) {
  TQMPrt51 list;
  list.Filter = "QMTAX02 >= \"2024.05.02\"";
  expectList(list, "기간별 발행내역서 ( 기간: 2024.05.02 ~ 2024.05.31 )", "qmprt51");
}

TEST_F(IssueListBytes, ByBuyerWithSubtotals) {
  TQMPrt52 list;
  list.Filter = "";
  expectList(list, "업체별 세금계산서 발행내역 ( 월별: 2024.05 )", "qmprt52");
}

TEST_F(IssueListBytes, EachDocumentWithItsLines) {
  TQMPrt53 list;
  list.Filter = "QMTAX21 <> \"제외\"";
  expectList(list, "기간별 발행내역서 ( 월별: 2024.05 )", "qmprt53");
}
