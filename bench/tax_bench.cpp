// The tax-document register with 100,000 documents over three years and 300,000 lines: opening it (both
// tables, the stored order, the last row with its record label, the 28-column grid model), a quick text
// search with its count, a month scope with its count, saving a 20-line document with the numbering lock at
// the normal commit level, renumbering every document to 10 digits, the three issue lists of one year to
// the preview file, 500 marked invoices on the two-copy paper form to the preview file and to the PDF
// printer, and 100 of them drawn whole on A4 to the PDF printer; and the electronic issue: a 20-line registration's request built and its answer read, the send
// queue of 200 marked documents among them, and 100 documents sent to the tests' fake service (each one's key
// checked and its invoice registered there: the run counts the service's requests). --quick runs on a tenth
// of the rows.
#include <unistd.h>

#include <QApplication>
#include <QPrinter>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/recordmarking.h"
#include "base/renumbering.h"
#include "base/ui/TableModel.h"
#include "print/TxPrtOn.h"
#include "print/previewfile.h"
#include "print/printtemplates.h"
#include "print/ui/PrinterTarget.h"
#include "tax/ETaxIssue.h"
#include "tax/ETaxService.h"
#include "tax/FakeETaxService.h"
#include "tax/TaxEntry.h"
#include "base/ini.h"
#include "tax/TaxIssueLists.h"
#include "tax/TaxRegister.h"
#include "tax/TaxRenumber.h"
#include "tax/TaxTables.h"
#include "tax/uQMPrt3S.h"
#include "tax/ui/uQMPrt3SQuick.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using namespace tax;

namespace {

const char* const kFirms[] = {"한빛상사", "대성물산", "동해산업", "삼진정밀", "우성유통",
                              "세진식품", "금강기계", "태양물류", "신흥상사", "제일산업"};

struct Quiet : RenumberProgress {
  void start(const std::string&, int, int) override {}
  void advance() override {}
  bool stopRequested() override { return false; }
  void hide() override {}
  void letEventsThrough() override {}
};

long long previewBytes() {
  std::error_code ec;
  const auto size = fs::file_size(preview::OutputFilePath(), ec);
  return ec ? 0 : static_cast<long long>(size);
}

std::string dateOf(int i, int count) {
  // Spread over 2022-2024, oldest first.
  const int day = i * (3 * 360) / count;
  char b[32];
  std::snprintf(b, sizeof b, "%04d.%02d.%02d", 2022 + day / 360, 1 + (day % 360) / 30, 1 + day % 30 % 28);
  return b;
}

// One issue list of the year 2023 to the preview file, three times; the file must have grown.
template <class List>
void timeList(Figures& figures, const char* name, const fs::path& dir, const std::string& title) {
  IssueListRange range;
  range.dateMode = 3;
  range.first = "2023.01.01";
  range.second = "2023.12.31";
  figures.time(name, 2000, 3, [&](int) {
    fs::remove(preview::OutputFilePath());
    List list;
    list.DataFolder = dir;
    list.Filter = IssueListFilter(range);
    list.Run(title);
  });
  figures.atLeast(name, previewBytes(), 10000, "bytes in the preview file");
}

// The electronic issue's figures on the bench's documents.
void electronicFigures(Figures& figures, const fs::path& dir, xb::Table& h, xb::Table& l, bool quick) {
  TTaxBaro doc;
  doc.DocNo = "1000-00001";
  doc.IssueDate = "2024.05.15";
  doc.FirmName = "한빛상사";
  doc.LineCount = 20;
  for (std::size_t i = 1; i <= 20; ++i) {
    doc.LineItem[i] = "운송료 " + std::to_string(i);
    doc.LineDate[i] = "20240515";
    doc.LineQty[i] = 1;
    doc.LinePrice[i] = doc.LineSupply[i] = 10000;
    doc.LineVat[i] = 1000;
  }
  ETaxSettings member;
  TSGSet settings;
  settings.SGS_DETOK = "Y";
  // The register's own supplier: without one the sending run refuses and sends nothing.
  settings.SGS_FRNO = "987-65-43210";
  settings.SGS_FRCOMP = "한국화물";
  const int reps = quick ? 100 : 1000;
  std::size_t bytes = 0;
  figures.timeBatches("etax_regist_envelope_20", 1, 10, reps / 10, [&](int) {
    bytes += BuildETaxEnvelope("http://ws.test/", "RegistTaxInvoice", "1234567890",
                               {BuildInvoice(doc, member, settings, "vr240515094107123", false)})
                 .size();
  });
  figures.atLeast("etax_regist_envelope_20", static_cast<long long>(bytes), 1000LL * reps, "bytes built");
  const std::string answer =
      "<?xml version='1.0' encoding='utf-8'?><soap:Envelope xmlns:soap='http://schemas.xmlsoap.org/soap/envelope/'>"
      "<soap:Body><m:RegistTaxInvoiceResponse xmlns:m='n'><m:RegistTaxInvoiceResult>1</m:RegistTaxInvoiceResult>"
      "</m:RegistTaxInvoiceResponse></soap:Body></soap:Envelope>";
  int ones = 0;
  figures.timeBatches("etax_answer_parse", 1, 10, reps / 10, [&](int) {
    ones += ParseETaxAnswer("RegistTaxInvoice", answer, ETaxAnswer::Number).text == "1";
  });
  figures.expect("etax_answer_parse", ones, reps, "answers read as 1");

  // 200 planned documents marked (a tenth with --quick).
  const int marks = quick ? 20 : 200;
  std::vector<std::uint32_t> marked;
  h.setIndexOrder(0);
  for (h.first(); !h.eof() && static_cast<int>(marked.size()) < marks; h.next()) {
    const TaxRecord r = TaxRecord::read(h);
    if (r.state != kStatePlanned || r.issueKind == kIssueNone) continue;
    h.edit();
    h.setString(qmtax::mark, "Q001");
    h.post();
    marked.push_back(h.recNo());
  }
  h.commit();
  int queued = 0;
  for (int rep = 0; rep < 5; ++rep) {
    h.clearFilter();
    h.setIndexOrder(0);
    const Stopwatch t;
    h.setIndexOrder(qmtax::number);
    h.setFilter(SendQueueFilter("Q001", marks, "", 0));
    queued = static_cast<int>(h.count());
    h.first();
    figures.add("etax_send_queue", 100, t.elapsed());
  }
  figures.expect("etax_send_queue", queued, marks, "documents in the queue");

  FakeETaxService fake(dir / "fake");
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "OK", "0"}});
  const fs::path ini = ETaxSettingsFile(dir);
  ini::writeString(ini, kETaxSection, "URL", fake.url());
  ini::writeString(ini, kETaxSection, "NS", "http://ws.test/");
  // The member the service registers the invoices for.
  for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
           {"NO", "123-45-67890"}, {"COMP", "오르반타물류"}, {"NAME", "김대표"}, {"ID", "orvanta"}, {"PW", "pw"}})
    ini::writeString(ini, kETaxSection, key, value);
  const int sends = quick ? 10 : 100;
  std::vector<std::uint32_t> hundred(marked.begin(), marked.begin() + std::min<std::size_t>(marked.size(), sends));
  ETaxIssuer issuer(dir, settings, dir / "DOC", {});
  figures.check("etax_send_100", !fake.url().empty(), "the fake service started");
  SendRunResult sent;
  figures.time("etax_send_100", quick ? 500 : 5000, 1, [&](int) { sent = SendQueuedDocuments(h, l, hundred, issuer); });
  figures.check("etax_send_100", sent.message.empty(), "the run's message: " + sent.message);
  figures.expect("etax_send_100", sent.done, sends, "documents done");
  figures.expect("etax_send_100", static_cast<long long>(fake.requests("RegistTaxInvoice").size()), sends,
                 "invoices the service registered");
  h.clearFilter();
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int count = quick ? 10000 : 100000;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  const fs::path dir = fs::temp_directory_path() / ("tax-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});

  {
    xb::Table h, l;
    OpenTaxInvoiceTable(dir, h, false);
    OpenTaxInvoiceItemTable(dir, l, false);
    for (int i = 0; i < count; ++i) {
      TaxRecord r;
      r.number = TaxNumberText(std::to_string(i + 1));
      r.issueDate = dateOf(i, count);
      r.partnerNo = TaxPartnerText(std::to_string(1 + i % 5000));
      r.bizNo = "1" + std::to_string(10 + i % 89) + "-8" + std::to_string(i % 10) + "-" + std::to_string(10000 + i % 90000);
      r.firm = kFirms[i % 10];
      r.issueKind = i % 7 == 0 ? kIssueNone : kIssueClaim;
      r.state = i % 3 == 0 ? kStateIssued : kStatePlanned;
      r.supply = 100000;
      r.vat = 10000;
      r.total = 110000;
      r.searchText = TaxSearchText(r.number, r.bizNo, r.firm);
      h.append();
      r.write(h);
      h.post();
      for (int n = 1; n <= 3; ++n) {
        TaxLineRecord line;
        line.number = r.number;
        line.code = std::string(1, LineCode(n));
        line.date = r.issueDate;
        line.item = "운송료";
        line.price = 33000;
        line.quantity = 1;
        line.amount = 33000;
        line.vat = 3300;
        l.append();
        line.write(l);
        l.post();
      }
    }
    h.commit();
    l.commit();
  }

  // Opening the register.
  std::string label;
  figures.time("tax_register_open", 100, 10, [&](int) {
    xb::Table h, l;
    OpenTaxInvoiceTable(dir, h, true);
    h.setIndexOrder(1);
    h.last();
    OpenTaxInvoiceItemTable(dir, l, true);
    l.setIndexOrder(qmtaxb::number);
    std::vector<TableModel::Column> columns;
    for (const char* f : {"QMTAX99", "QMTAX01", "QMTAX02", "QMTAX29", "QMTAX27", "QMTAX21", "QMTAX03", "QMTAX04",
                          "QMTAX05", "QMTAX13", "QMTAX14", "QMTAX15", "QMTAX23", "QMTAX16", "QMTAX17", "QMTAX18",
                          "QMTAX09", "QMTAX10", "QMTAX08", "QMTAX07", "QMTAX19", "QMTAX20", "QMTAX06", "QMTAX24",
                          "QMTAX25", "QMTAX26", "QMTAX28", "QMTAX34"})
      columns.emplace_back(f, QString::fromLatin1(f));
    TableModel model(h, columns);
    (void)model.rowCount();
    (void)model.data(model.index(model.currentRow(), 1));
    label = TaxRecordLabel(h.recNo(), h.recordCount(), 0);
  });
  figures.check("tax_register_open", !label.empty(), "a record label");

  xb::Table h, l;
  OpenTaxInvoiceTable(dir, h, false);
  OpenTaxInvoiceItemTable(dir, l, false);

  // A text search with its count.
  const int searches = 20;
  std::uint32_t hits = 0;
  figures.time("tax_text_search", 100, searches, [&](int i) {
    const std::string typed = "1" + std::to_string(10 + (i * 7) % 89) + "-8";
    h.setFilter(TaxSearchFilter(typed, false));
    hits += h.count();
    h.first();
  });
  figures.atLeast("tax_text_search", hits, searches, "documents found");
  h.clearFilter();

  // A month scope with its count.
  const int scopes = 12;
  std::uint32_t inMonth = 0;
  figures.time("tax_month_scope", 200, scopes, [&](int i) {
    TaxScope s;
    s.mode = ScopeMode::Month;
    char m[24];
    std::snprintf(m, sizeof m, "2023.%02d", 1 + i);
    s.month = m;
    h.setFilter(TaxScopeFilter(s));
    inMonth += h.count();
    h.last();
  });
  figures.atLeast("tax_month_scope", inMonth, count / 4, "documents in the months of 2023");
  h.clearFilter();

  // Saving a 20-line document, the numbering lock included.
  const int saves = 100;
  const std::uint32_t before = h.recordCount();
  for (int i = 0; i < saves; ++i) {
    TaxDocument doc;
    doc.header.number = "S-" + std::to_string(10000 + i);
    doc.header.issueDate = "2024.12.01";
    doc.header.firm = "한빛상사";
    doc.header.issueKind = kIssueClaim;
    doc.header.state = kStatePlanned;
    for (auto& r : doc.rows) {
      r.item = "운송료";
      r.price = 50000;
      r.amount = 50000;
      r.vat = 5000;
    }
    TaxSaveRequest request;
    const Stopwatch t;
    const bool stored = SaveTaxDocument(h, l, doc, request).outcome == TaxSaveResult::Outcome::Saved;
    figures.add("tax_save_20_lines", 20, t.elapsed());
    if (!figures.check("tax_save_20_lines", stored, "save " + std::to_string(i) + " refused")) break;
  }
  figures.expect("tax_save_20_lines", h.recordCount() - before, saves, "documents added");

  // Renumbering every document to 10 digits.
  Quiet quiet;
  TaxRenumberResult r;
  figures.time("tax_renumber_10", 30000, 1, [&](int) { r = RenumberTaxDocuments(h, l, 10, quiet); });
  figures.atLeast("tax_renumber_10", r.changed, count, "documents renumbered");

  // The three issue lists of one year to the preview file.
  InstallPrintTemplates(ORV_TEMPLATES_DIR, dir);
  SetPrintSetupDialog([](TxPrtOn& p, const std::string&) {
    p.Target = "SCR";
    p.RangeChoice = "처음부터";
    p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 6, 12));
  });
  IssueListRange year;
  year.dateMode = 3;
  year.first = "2023.01.01";
  year.second = "2023.12.31";
  h.setFilter(IssueListFilter(year));
  const std::uint32_t inYear = h.count();
  h.clearFilter();
  timeList<TQMPrt51>(figures, "tax_list51_year_preview", dir, "기간별 발행내역서");
  timeList<TQMPrt52>(figures, "tax_list52_year_preview", dir, "업체별 발행내역서");
  timeList<TQMPrt53>(figures, "tax_list53_year_preview", dir, "기간별 발행내역서");

  // Marked invoices on the two-copy paper form, as the register narrows its rows to the marks.
  const int marked = quick ? 50 : 500;
  std::string markCode;
  int markCount = 0;
  bool filterActive = false;
  StartMarking(h, qmtax::mark, markCode, markCount, filterActive);
  h.setIndexOrder(1);
  h.first();
  for (int i = 0; i < marked && !h.eof(); ++i) ToggleMark(h, qmtax::mark, markCode, markCount);
  std::uint32_t recNo = 0;
  FilterByValue(h, qmtax::mark, markCode, markCount, "", false, recNo);
  h.first();
  l.setIndexOrder(qmtaxb::number);
  TQMPrt3S invoices;
  invoices.TaxTable = &h;
  invoices.TaxItemTable = &l;
  invoices.RangeOption = 1;
  invoices.AllRecords = true;
  invoices.TaxSettings.SGS_SFORM = "1";
  invoices.TaxSettings.SGS_DETOK = "Y";
  invoices.TaxSettings.SGS_BUGAOK = "Y";
  invoices.TaxSettings.SGS_FRNO = "987-65-43210";
  invoices.TaxSettings.SGS_FRCOMP = "한국화물";
  figures.time("tax_s2_marked_preview", 1000, 3, [&](int) {
    fs::remove(preview::OutputFilePath());
    h.first();
    invoices.Run("세금계산서 인쇄");
  });
  figures.expect("tax_s2_marked_preview", markCount, marked, "invoices marked");
  figures.atLeast("tax_s2_marked_preview", previewBytes(), 100LL * marked, "bytes in the preview file");

  // The same invoices to the PDF printer.
  const fs::path pdf = dir / "invoices.pdf";
  printers::installPdfPrinter("PDF", QString::fromStdString(pdf.string()));
  SetPrintSetupDialog([](TxPrtOn& p, const std::string&) {
    p.Target = "PRT";
    p.RangeChoice = "처음부터";
    auto printer = printers::create(-1);
    p.ApplyGeometry(printers::geometry(*printer, 6, 12));
    auto surface = std::make_shared<QtPrintSurface>(printer);
    surface->setFont({"굴림체", 10});
    p.Surface = surface;
  });
  h.first();
  figures.time("tax_s2_marked_pdf", 10000, 1, [&](int) { invoices.Run("세금계산서 인쇄"); });
  std::error_code pdfError;
  const auto pdfBytes = fs::file_size(pdf, pdfError);
  figures.atLeast("tax_s2_marked_pdf", pdfError ? 0LL : static_cast<long long>(pdfBytes), 1000,
                  "bytes in the PDF");

  // 100 marked invoices drawn whole on A4, one page each, to the PDF printer.
  // A second install would add a printer behind the first, which stays the default: the invoices' printer
  // goes first, or the drawn pages would overwrite the invoices' file and leave this one unwritten.
  const fs::path drawnPdf = dir / "drawn.pdf";
  printers::installPdfPrinter({}, {});
  printers::installPdfPrinter("PDF", QString::fromStdString(drawnPdf.string()));
  const int drawnCount = quick ? 10 : 100;
  int drawnPages = 0;
  figures.time("tax_drawn_pages_pdf", quick ? 500 : 5000, 1, [&](int) {
    TFormQMPrt3SQuick drawn;
    drawn.TaxTable = &h;
    drawn.TaxItemTable = &l;
    drawn.WalkRows = true;
    drawn.PageCount = drawnCount;
    drawn.TaxSettings = invoices.TaxSettings;
    drawn.TaxSettings.SGS_SFORM = "5";
    const auto pages = drawn.BuildPages();
    drawnPages = static_cast<int>(pages.size());
    auto printer = printers::create(-1);
    if (printer) drawn.PrintTo(*printer, pages);
  });
  std::error_code drawnError;
  const auto drawnBytes = fs::file_size(drawnPdf, drawnError);
  figures.expect("tax_drawn_pages_pdf", drawnPages, drawnCount, "pages drawn");
  figures.atLeast("tax_drawn_pages_pdf", drawnError ? 0LL : static_cast<long long>(drawnBytes), 1000,
                  "bytes in the PDF");
  printers::installPdfPrinter({}, {});
  RestoreFilter(h, "", false, recNo);
  SetPrintSetupDialog({});

  std::printf("%d documents, %d lines (label %s, %u search hits, %u in a month, %d renumbered, %u in the listed "
              "year)\n",
              count, 3 * count, label.c_str(), hits / searches, inMonth / scopes, r.changed, inYear);
  electronicFigures(figures, dir, h, l, quick);
  h.close();
  l.close();
  fs::remove_all(dir);
  return figures.finish();
}
