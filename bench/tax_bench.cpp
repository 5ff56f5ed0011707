// The tax-document register with 100,000 documents over three years and 300,000 lines: opening it (both
// tables, the stored order, the last row with its record label, the 28-column grid model), a quick text
// search with its count, a month scope with its count, saving a 20-line document with the numbering lock at
// the normal commit level, renumbering every document to 10 digits, the three issue lists of one year to
// the preview file, 500 marked invoices on the two-copy paper form to the preview file and to the PDF
// printer, and 100 of them drawn whole on A4 to the PDF printer; and the electronic issue: a 20-line registration's request built and its answer read, the send
// queue of 200 marked documents among them, and 100 documents sent to the tests' fake service. Prints
// "BENCH <figure> ours_ns=<ns> ours_cpu_ns=<ns>"; --quick runs on a tenth of the rows.
#include <unistd.h>

#include <QApplication>
#include <QPrinter>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchClock.h"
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

// One issue list of the year 2023 to the preview file.
template <class List>
Timed timeList(const fs::path& dir, const std::string& title) {
  IssueListRange range;
  range.dateMode = 3;
  range.first = "2023.01.01";
  range.second = "2023.12.31";
  List list;
  list.DataFolder = dir;
  list.Filter = IssueListFilter(range);
  Stopwatch t;
  list.Run(title);
  return t.elapsed();
}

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

struct ETaxFigures {
  Timed envelope, parse, queue, sent;
  int queued = 0, done = 0;
};

// The electronic issue's figures on the bench's documents.
ETaxFigures electronicFigures(const fs::path& dir, xb::Table& h, xb::Table& l, bool quick) {
  ETaxFigures f;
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
  const int reps = quick ? 100 : 1000;
  std::size_t bytes = 0;
  Stopwatch t0;
  for (int i = 0; i < reps; ++i)
    bytes += BuildETaxEnvelope("http://ws.test/", "RegistTaxInvoice", "1234567890",
                               {BuildInvoice(doc, member, settings, "vr240515094107123", false)})
                 .size();
  f.envelope = t0.elapsed() / reps;
  const std::string answer =
      "<?xml version='1.0' encoding='utf-8'?><soap:Envelope xmlns:soap='http://schemas.xmlsoap.org/soap/envelope/'>"
      "<soap:Body><m:RegistTaxInvoiceResponse xmlns:m='n'><m:RegistTaxInvoiceResult>1</m:RegistTaxInvoiceResult>"
      "</m:RegistTaxInvoiceResponse></soap:Body></soap:Envelope>";
  t0 = Stopwatch();
  for (int i = 0; i < reps; ++i) bytes += ParseETaxAnswer("RegistTaxInvoice", answer, ETaxAnswer::Number).text.size();
  f.parse = t0.elapsed() / reps;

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
  // The best of five showings of the queue: one showing alone is at the mercy of the shared machine.
  for (int rep = 0; rep < 5; ++rep) {
    h.clearFilter();
    h.setIndexOrder(0);
    t0 = Stopwatch();
    h.setIndexOrder(qmtax::number);
    h.setFilter(SendQueueFilter("Q001", marks, "", 0));
    f.queued = static_cast<int>(h.count());
    h.first();
    const Timed took = t0.elapsed();
    if (rep == 0 || took.wall < f.queue.wall) f.queue = took;
  }

  FakeETaxService fake(dir / "fake");
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "OK", "0"}});
  const fs::path ini = ETaxSettingsFile(dir);
  ini::writeString(ini, kETaxSection, "URL", fake.url());
  ini::writeString(ini, kETaxSection, "NS", "http://ws.test/");
  std::vector<std::uint32_t> hundred(marked.begin(), marked.begin() + std::min<std::size_t>(marked.size(), quick ? 10 : 100));
  ETaxIssuer issuer(dir, settings, dir / "DOC", {});
  t0 = Stopwatch();
  f.done = SendQueuedDocuments(h, l, hundred, issuer).done;
  f.sent = t0.elapsed();
  h.clearFilter();
  (void)bytes;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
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
  const int opens = 10;
  Timed opened;
  std::string label;
  for (int i = 0; i < opens; ++i) {
    Stopwatch t;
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
    opened += t.elapsed();
  }
  opened /= opens;

  xb::Table h, l;
  OpenTaxInvoiceTable(dir, h, false);
  OpenTaxInvoiceItemTable(dir, l, false);

  // A text search with its count.
  const int searches = 20;
  Timed searched;
  std::uint32_t hits = 0;
  for (int i = 0; i < searches; ++i) {
    const std::string typed = "1" + std::to_string(10 + (i * 7) % 89) + "-8";
    Stopwatch t;
    h.setFilter(TaxSearchFilter(typed, false));
    hits += h.count();
    h.first();
    searched += t.elapsed();
  }
  searched /= searches;
  h.clearFilter();

  // A month scope with its count.
  const int scopes = 12;
  Timed scoped;
  std::uint32_t inMonth = 0;
  for (int i = 0; i < scopes; ++i) {
    TaxScope s;
    s.mode = ScopeMode::Month;
    char m[16];
    std::snprintf(m, sizeof m, "2023.%02d", 1 + i);
    s.month = m;
    Stopwatch t;
    h.setFilter(TaxScopeFilter(s));
    inMonth += h.count();
    h.last();
    scoped += t.elapsed();
  }
  scoped /= scopes;
  h.clearFilter();

  // Saving a 20-line document, the numbering lock included.
  const int saves = 100;
  Timed saved;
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
    Stopwatch t;
    if (SaveTaxDocument(h, l, doc, request).outcome != TaxSaveResult::Outcome::Saved) {
      std::fprintf(stderr, "a save was refused\n");
      return 1;
    }
    saved += t.elapsed();
  }
  saved /= saves;

  // Renumbering every document to 10 digits.
  Quiet quiet;
  Stopwatch t;
  const TaxRenumberResult r = RenumberTaxDocuments(h, l, 10, quiet);
  const Timed renumbered = t.elapsed();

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
  const Timed list51 = timeList<TQMPrt51>(dir, "기간별 발행내역서");
  const long long bytes51 = previewBytes();
  const Timed list52 = timeList<TQMPrt52>(dir, "업체별 발행내역서");
  const long long bytes52 = previewBytes();
  const Timed list53 = timeList<TQMPrt53>(dir, "기간별 발행내역서");
  const long long bytes53 = previewBytes();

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
  t = Stopwatch();
  invoices.Run("세금계산서 인쇄");
  const Timed s2 = t.elapsed();
  const long long bytesS2 = previewBytes();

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
  t = Stopwatch();
  invoices.Run("세금계산서 인쇄");
  const Timed s2pdf = t.elapsed();
  std::error_code pdfError;
  const auto pdfBytes = fs::file_size(pdf, pdfError);

  // 100 marked invoices drawn whole on A4, one page each, to the PDF printer.
  // A second install would add a printer behind the first, which stays the default: the invoices' printer
  // goes first, or the drawn pages would overwrite the invoices' file and leave this one unwritten.
  const fs::path drawnPdf = dir / "drawn.pdf";
  printers::installPdfPrinter({}, {});
  printers::installPdfPrinter("PDF", QString::fromStdString(drawnPdf.string()));
  const int drawnCount = quick ? 10 : 100;
  int drawnPages = 0;
  t = Stopwatch();
  {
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
  }
  const Timed drawnNs = t.elapsed();
  std::error_code drawnError;
  const auto drawnBytes = fs::file_size(drawnPdf, drawnError);
  printers::installPdfPrinter({}, {});
  RestoreFilter(h, "", false, recNo);
  SetPrintSetupDialog({});

  std::printf("%d documents, %d lines (label %s, %u search hits, %u in a month, %d renumbered)\n", count, 3 * count,
              label.c_str(), hits / searches, inMonth / scopes, r.changed);
  printAimHeader(32);
  printAimRow(32, "open the register", opened, "100");
  printAimRow(32, "text search with count", searched, "100");
  printAimRow(32, "month scope with count", scoped, "200");
  printAimRow(32, "save a 20-line document", saved, "20");
  printAimRow(32, "renumber to 10 digits", renumbered, "30000");
  std::printf("%u documents in the listed year\n", inYear);
  aimCells(32, "TQMPrt51 one year to preview", list51, "2000");
  std::printf("  (%lld bytes)\n", bytes51);
  aimCells(32, "TQMPrt52 one year to preview", list52, "2000");
  std::printf("  (%lld bytes)\n", bytes52);
  aimCells(32, "TQMPrt53 one year to preview", list53, "2000");
  std::printf("  (%lld bytes)\n", bytes53);
  aimCells(32, "S2 invoices to preview", s2, "1000");
  std::printf("  (%d marked, %lld bytes)\n", markCount, bytesS2);
  aimCells(32, "S2 invoices to the PDF printer", s2pdf, "10000");
  std::printf("  (%lld bytes)\n", pdfError ? 0LL : static_cast<long long>(pdfBytes));
  aimCells(32, "drawn invoices to the PDF printer", drawnNs, quick ? "500" : "5000");
  std::printf("  (%d pages, %lld bytes)\n", drawnPages, drawnError ? 0LL : static_cast<long long>(drawnBytes));
  const ETaxFigures e = electronicFigures(dir, h, l, quick);
  printAimRow(32, "20-line registration request", e.envelope, "1");
  printAimRow(32, "registration answer read", e.parse, "1");
  aimCells(32, "send queue", e.queue, "100");
  std::printf("  (%d queued)\n", e.queued);
  aimCells(32, "documents sent to the fake", e.sent, "5000");
  std::printf("  (%d done)\n", e.done);
  printBench("tax_register_open", opened);
  printBench("tax_text_search", searched);
  printBench("tax_month_scope", scoped);
  printBench("tax_save_20_lines", saved);
  printBench("tax_renumber_10", renumbered);
  printBench("tax_list51_year_preview", list51);
  printBench("tax_list52_year_preview", list52);
  printBench("tax_list53_year_preview", list53);
  printBench("tax_s2_marked_preview", s2);
  printBench("tax_s2_marked_pdf", s2pdf);
  printBench("tax_drawn_pages_pdf", drawnNs);
  printBench("etax_regist_envelope_20", e.envelope);
  printBench("etax_answer_parse", e.parse);
  printBench("etax_send_queue", e.queue);
  printBench("etax_send_100", e.sent);

  h.close();
  l.close();
  fs::remove_all(dir);
  return 0;
}
