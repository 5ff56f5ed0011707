// The company documents with 20,000 companies and 500,000 lines: opening the company register (the
// stored order, the last row, the 9-column grid model), a find through every company without a match,
// opening the document window of a company with 2,000 lines (last document number, the company's filter in
// document order, the 11-column grid model with its count), and saving a line with its checks and the
// numbering lock at the normal commit level, and a 100-line transaction statement to the PDF printer.
// --quick runs on a tenth of the rows.
#include <unistd.h>

#include <QApplication>
#include <QPrinter>

#include <cstdio>
#include <memory>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "BenchPreview.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "print/previewfile.h"
#include "print/printtemplates.h"
#include "base/textnumber.h"
#include "base/renumbering.h"
#include "base/ui/TableModel.h"
#include "print/TxDBReport.h"
#include "tax/CompanyDocLists.h"
#include "print/TxPrtOn.h"
#include "print/ui/PrinterTarget.h"
#include "tax/CompanyDocPrint.h"
#include "tax/uQMPrt46.h"
#include "tax/CompanyDocTables.h"
#include "tax/TaxTables.h"
#include "tax/uQMPrt44.h"
#include "tax/uQMPrt48.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using namespace tax;

namespace {

const char* const kNames[] = {"한성물류", "대명상사", "동진산업", "삼화유통", "우진운수",
                              "세광기계", "금호식품", "태평건설", "신성통상", "미래물류"};

std::vector<TableModel::Column> columnsOf(std::initializer_list<const char*> fields) {
  std::vector<TableModel::Column> out;
  for (const char* f : fields) out.emplace_back(f, QString::fromLatin1(f));
  return out;
}

// The issued-document list's open: both tables, the stored order, the last line, the 14-column model with
// the company's name looked up for the rows on the screen.
void ListOpen(Figures& figures, const fs::path& dir) {
  int shown = 0;
  figures.time("issued_list_open", 100, 10, [&](int) {
    xb::Table c, l;
    OpenCompanyRegTable(dir, c, true);
    OpenCompanyDocLineTable(dir, l, true);
    c.setIndexOrder(fxdoc::kTagNumber);
    l.setIndexOrder(fxdoclst::kTagCompany);
    l.last();
    auto cols = columnsOf({"LST01", "LST01", "LST02", "LST10", "LST11", "LST12", "LST13", "LST14", "LST15", "LST16",
                           "LST17", "LST18", "LST19", "LST20"});
    cols[1].text = [&c](const xb::Table& t, int) { return CompanyOfLine(c, t.getString(fxdoclst::company)).name; };
    TableModel model(l, std::move(cols));
    const int last = model.currentRow();
    shown = 0;
    for (int row = std::max(0, last - 30); row <= last; ++row) shown += !model.data(model.index(row, 1)).toString().isEmpty();
  });
  figures.atLeast("issued_list_open", shown, 30, "rows shown with their company's name");
}

// One of the issue lists over the first third of the year's lines, to the preview file.
template <class Print>
void ListPrint(Figures& figures, const char* name, const fs::path& dir, int order, Print& print) {
  InstallPrintTemplates(ORV_TEMPLATES_DIR, dir);
  SetPrintSetupDialog([](TxPrtOn& p, const std::string&) {
    p.Target = "SCR";
    p.RangeChoice = "처음부터";
    p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 6, 12));
  });
  xb::Table c, l;
  OpenCompanyRegTable(dir, c, false);
  OpenCompanyDocLineTable(dir, l, false);
  CompanyListRange range;
  range.kind = 3;
  range.first = "2024.01.01";
  range.second = "2024.04.31";
  l.setIndexOrder(order);
  l.setFilter(CompanyListFilter(c, range));
  print.DataFolder = dir;
  print.Companies = &c;
  print.Lines = &l;
  figures.time(name, 2000, 3, [&](int) {
    fs::remove(preview::OutputFilePath());
    l.first();
    print.Run("기간별");
  });
  int listed = 0;
  for (l.first(); !l.eof(); l.next()) ++listed;
  figures.atLeast(name, listed, 1, "lines in the period");
  figures.atLeast(name, previewRecords(), listed / 4, "lines printed");
  figures.note(name, std::to_string(listed) + " lines in the period");
  SetPrintSetupDialog({});
}

class SilentProgress : public RenumberProgress {
public:
  void start(const std::string&, int, int) override {}
  void advance() override {}
  bool stopRequested() override { return false; }
  void hide() override {}
  void letEventsThrough() override {}
};

// Renumbering every line to width 10 (each number is shorter), normal commits, one sync.
void Renumber(Figures& figures, const fs::path& dir, int lines) {
  xb::Table l;
  OpenCompanyDocLineTable(dir, l, false);
  SilentProgress progress;
  int changed = 0;
  figures.time("document_renumber_width10", 30000, 1,
               [&](int) { changed = RenumberCompanyDocuments(l, 10, progress).changed; });
  figures.atLeast("document_renumber_width10", changed, lines, "lines renumbered");
}

// The issued-document list's figures, printed after the table of the others.
void IssuedListFigures(Figures& figures, const fs::path& dir, int lines) {
  ListOpen(figures, dir);
  TQMPrt44 p44;
  p44.Subtotals = "1";
  ListPrint(figures, "issue_list_44_preview", dir, fxdoclst::kTagDocument, p44);
  TQMPrt48 p48;
  ListPrint(figures, "issue_list_48_preview", dir, fxdoclst::kTagCompany, p48);
  Renumber(figures, dir, lines);
}

// A 100-line statement of its own company and document to the PDF printer, whole runs (set-up, every page,
// the job's end).
void statementToPdf(Figures& figures, const fs::path& dir) {
  static int argc = 1;
  static char name[] = "company_docs_bench";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
  xb::Table c, l;
  OpenCompanyRegTable(dir, c, true);
  OpenCompanyDocLineTable(dir, l, true);
  CompanyRecord company;
  company.number = CompanyNumberText("P100");
  company.name = "명세물류";
  company.bizNo = "123-45-67890";
  c.append();
  company.write(c);
  c.post();
  for (int i = 1; i <= 100; ++i) {
    CompanyDocLine line;
    line.company = company.number;
    line.document = "P100";
    line.year = "2024";
    line.month = "05";
    line.day = IntToStrPad(1 + i % 28, 2, '0');
    line.item = "운송료 " + std::to_string(i);
    line.price = 110000;
    line.quantity = 1;
    line.supply = 110000;
    line.vat = 10000;
    line.vatIncluded = true;
    l.append();
    line.write(l);
    l.post();
  }
  c.commit();
  l.commit();
  const fs::path pdf = dir / "statement.pdf";
  printers::installPdfPrinter("PDF", QString::fromStdString(pdf.string()));
  int shown = 0;
  const auto previous = SetPrintSetupDialog([&shown](TxPrtOn& p, const std::string&) {
    if (shown++ % 2 == 1) {
      p.Target = "EXIT";
      return;
    }
    p.Target = "PRT";
    // As the set-up window presets it for a print of the current company: not every company in turn.
    p.RangeChoice = "현재위치";
    auto printer = printers::create(-1);
    p.ApplyGeometry(printers::geometry(*printer, 8, 12));
    auto surface = std::make_shared<QtPrintSurface>(printer);
    surface->setFont({"굴림체", 9});
    p.Surface = surface;
  });
  c.setIndexOrder(fxdoc::kTagNumber);
  c.seek(company.number);
  figures.time("company_statement_pdf", 1000, 5, [&](int) {
    fs::remove(pdf);
    l.setIndexOrder(fxdoclst::kTagDocument);
    l.setFilter(DocumentLinesFilter("P100"));
    l.first();
    TQMPrt46 statement;
    statement.CompanyTable = &c;
    statement.LineTable = &l;
    statement.DocumentNo = "P100";
    statement.WrittenDate = "2024.05.31";
    statement.ReceiptKind = "청구";
    statement.Run("거래명세서 인쇄");
  });
  figures.atLeast("company_statement_pdf", fileBytes(pdf), 1000, "bytes in the PDF");
  SetPrintSetupDialog(previous);
  printers::installPdfPrinter({}, {});
}

}  // namespace

int main(int argc, char** argv) {
  // The statement's PDF run makes a QApplication: the offscreen platform lets the bench run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int companyCount = quick ? 2000 : 20000;
  const int lineCount = quick ? 50000 : 500000;
  const int bigCompanyLines = quick ? 200 : 2000;

  const fs::path dir = fs::temp_directory_path() / ("company-docs-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  registerTables();
  CreateDataFolder(dir);
  message_box::install({});

  {
    xb::Table c, l;
    OpenCompanyRegTable(dir, c, false);
    OpenCompanyDocLineTable(dir, l, false);
    for (int i = 1; i <= companyCount; ++i) {
      CompanyRecord r;
      r.number = CompanyNumberText(std::to_string(i));
      r.name = kNames[i % 10];
      r.representative = "김정호";
      r.address1 = "서울특별시 강서구 공항대로 " + std::to_string(i % 300);
      r.bizNo = "123-45-" + IntToStrPad(i % 100000, 5, '0');
      c.append();
      r.write(c);
      c.post();
    }
    // Company 1 has the big share; the rest go round the others, four lines to a document.
    for (int i = 0; i < lineCount; ++i) {
      CompanyDocLine line;
      const int company = i < bigCompanyLines ? 1 : 2 + i % (companyCount - 1);
      line.company = CompanyNumberText(std::to_string(company));
      line.document = IntToStrPad(i / 4 + 1, 8, '0');
      line.year = "2024";
      line.month = IntToStrPad(1 + i % 12, 2, '0');
      line.day = IntToStrPad(1 + i % 28, 2, '0');
      line.item = "운송료";
      line.price = 100000;
      line.quantity = 1;
      line.supply = 100000;
      line.vat = 10000;
      l.append();
      line.write(l);
      l.post();
    }
    c.commit();
    l.commit();
  }

  // Opening the register.
  int registerRows = 0;
  figures.time("company_register_open", 100, 10, [&](int) {
    xb::Table c;
    OpenCompanyRegTable(dir, c, true);
    c.setIndexOrder(fxdoc::kTagNumber);
    c.last();
    TableModel model(c, columnsOf({"FXDOC01", "FXDOC12", "FXDOC04", "FXDOC03", "FXDOC05", "FXDOC06", "FXDOC07",
                                   "FXDOC09", "FXDOC35"}));
    registerRows = model.rowCount();
    (void)model.data(model.index(model.currentRow(), 3));
  });
  figures.expect("company_register_open", registerRows, companyCount, "companies in the grid");

  xb::Table c, l;
  OpenCompanyRegTable(dir, c, false);
  OpenCompanyDocLineTable(dir, l, false);

  // A find through every company without a match.
  int matched = 0;
  figures.time("company_find_no_match", 100, 10, [&](int i) {
    c.first();
    matched += FindCompany(c, "없는업체" + std::to_string(i), {}) ? 1 : 0;
  });
  figures.expect("company_find_no_match", matched, 0, "finds matched");
  // The same find of a name that is there finds it: the walk reads the names it compares.
  c.first();
  figures.check("company_find_no_match", FindCompany(c, kNames[companyCount % 10], {}), "a name that is there found");

  // Opening the document window of the big company.
  int rows = 0;
  std::string last;
  figures.time("company_documents_open", 50, 10, [&](int) {
    xb::Table lines;
    OpenCompanyDocLineTable(dir, lines, true);
    last = LastDocumentNumber(lines);
    SelectCompanyLines(lines, CompanyNumberText("1"));
    lines.last();
    TableModel model(lines, columnsOf({"LST02", "LST10", "LST11", "LST12", "LST13", "LST14", "LST15", "LST16",
                                       "LST17", "LST19", "LST18"}));
    rows = model.rowCount();
    (void)model.data(model.index(model.currentRow(), 4));
  });
  figures.expect("company_documents_open", rows, bigCompanyLines, "lines of the company");

  // Saving a line, checks and lock included.
  const int saves = 100;
  for (int i = 0; i < saves; ++i) {
    CompanyDocLine line;
    line.company = CompanyNumberText("1");
    line.document = "S" + IntToStrPad(i, 6, '0');
    line.year = "2024";
    line.month = "12";
    line.day = "1";
    line.item = "하차비";
    line.price = 50000;
    line.quantity = 1;
    line.supply = 50000;
    line.vat = 5000;
    LineSaveRequest request;
    const Stopwatch t;
    const bool stored = SaveCompanyDocLine(l, line, request).saved;
    figures.add("company_line_save", 10, t.elapsed());
    if (!figures.check("company_line_save", stored, "save " + std::to_string(i) + " refused")) break;
  }
  figures.expect("company_line_save", l.recordCount(), lineCount + saves, "lines in the table");

  std::printf("%d companies, %d lines (%d lines of the big company, last document %s, %d finds matched)\n",
              companyCount, lineCount, rows, last.c_str(), matched);
  c.close();
  l.close();
  IssuedListFigures(figures, dir, lineCount + saves);
  statementToPdf(figures, dir);

  fs::remove_all(dir);
  return figures.finish();
}
