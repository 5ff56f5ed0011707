// A data folder with tax documents for the print tests: headers and lines written through their records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "base/openers.h"
#include "support/DataFolderFixture.h"
#include "support/SourceTree.h"
#include "tax/TaxSettings.h"
#include "tax/TaxTables.h"
#include "xbase/Table.h"

namespace tax_print_test {

using namespace tax;

// Builds tax documents in a data folder for the print tests. SetUp opens the header and line
// tables and fills the settings; addDocument then turns a list of Line values into one header row
// and one row per line, tied together by the document number. A test can change bizNo before
// adding a document, and seekDocument looks one up in the header table by its number.
struct Line {
  Line(std::string i, std::int64_t q, std::int64_t p, std::int64_t a, std::int64_t v)
      : item(std::move(i)), quantity(q), price(p), amount(a), vat(v) {}
  std::string item;
  std::int64_t quantity, price, amount, vat;
  bool vatIncluded = false;
  std::string standard;
};

class TaxPrintFixture : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenTaxInvoiceTable(dir.path(), headers, true);
    OpenTaxInvoiceItemTable(dir.path(), lines, true);
    settings.SGS_SFORM = "1";
    settings.SGS_DETOK = "Y";
    settings.SGS_BUGAOK = "Y";
    settings.SGS_FRNO = "987-65-43210";
    settings.SGS_FRCOMP = "한국화물";
  }

  // The three issue lists' shipped templates, in the data folder's sys as the setup leaves them.
  void installListTemplates() {
    std::filesystem::create_directories(dir.path() / "sys");
    for (const char* t : {"QMPRT#51.txt", "QMPRT#52.txt", "QMPRT#53.txt"})
      std::filesystem::copy_file(SourceTree() / "data/sys" / t, dir.path() / "sys" / t);
  }

  // A document of `items` lines; supply and VAT as the lines add up unless given.
  void addDocument(const std::string& number, const std::vector<Line>& items, std::int64_t supply = -1,
                   std::int64_t vat = -1) {
    TaxRecord h;
    h.number = number;
    h.issueDate = "2024.05.07";
    h.bizNo = bizNo;
    h.firm = "한빛상사";
    h.representative = "김대표";
    h.issueKind = kIssueClaim;
    std::int64_t s = 0, v = 0;
    for (const Line& l : items) s += l.amount, v += l.vat;
    // A negative argument means not given, so an explicit 0 is stored as 0. Lines of 10,000 and
    // 5,000 with VAT of 1,000 and 500 give a supply of 15,000, a VAT of 1,500 and a total of
    // 16,500.
    h.supply = supply >= 0 ? supply : s;
    h.vat = vat >= 0 ? vat : v;
    h.total = h.supply + h.vat;
    headers.append();
    h.write(headers);
    headers.post();
    for (std::size_t i = 0; i < items.size(); ++i) {
      TaxLineRecord r;
      r.number = number;
      r.code = std::string(1, LineCode(static_cast<int>(i) + 1));
      // The day runs from 01 to 09 and starts over, so the tenth line is dated 2024.05.01 again.
      r.date = "2024.05.0" + std::to_string(i % 9 + 1);
      r.item = items[i].item;
      r.standard = items[i].standard;
      r.quantity = items[i].quantity;
      r.price = items[i].price;
      r.amount = items[i].amount;
      r.vat = items[i].vat;
      r.vatIncluded = items[i].vatIncluded;
      r.unit = "EA";
      lines.append();
      r.write(lines);
      lines.post();
    }
  }

  void seekDocument(const std::string& number) {
    // The seek goes by the active index order, so the order is chosen first.
    headers.setIndexOrder(1);
    headers.seek(number);
  }

  std::vector<Line> itemsOf(int n, std::int64_t amount = 10000) {
    std::vector<Line> out;
    // VAT is a tenth of the amount, cut to a whole number: 10,005 gives 1,000.
    for (int i = 1; i <= n; ++i) out.push_back({"품목" + std::to_string(i), 1, amount, amount, amount / 10});
    return out;
  }

  xb::Table headers, lines;
  TSGSet settings;
  std::string bizNo = "123-45-67890";
};

}  // namespace tax_print_test
