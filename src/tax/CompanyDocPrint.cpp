// What the company-document prints share (see CompanyDocPrint.h).
#include "tax/CompanyDocPrint.h"

#include "base/MessageBox.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "print/TxDBReport.h"
#include "tax/CompanyDocTables.h"
#include "tax/uQMPrt41.h"
#include "tax/uQMPrt42.h"
#include "tax/uQMPrt43.h"
#include "tax/uQMPrt45.h"
#include "tax/uQMPrt46.h"
#include "xbase/Table.h"

namespace tax {

// Gathers the lines of one document number into a form document and runs the print the settings
// choose. PrintCompanyDocument looks the number up among the company's lines, narrows the line
// table to the document and starts Run through runPrint. The report's callbacks do the rest:
// OnRecord gathers the lines through GatherCompanyDocument and CompanyDocSlot, OnAccept tells
// whether the totals fit the cells, and OnPrint places the result. The line table belongs to the
// caller, so its order, range, filter and row are changed for the print and the company's view is
// set up again afterwards.
FormSlot CompanyDocSlot(const CompanyDocLine& line) {
  FormSlot slot;
  slot.used = true;
  slot.month = line.month;
  slot.day = line.day;
  slot.item = line.item;
  slot.standard = line.standard;
  slot.quantity = line.quantity;
  slot.price = line.price;
  slot.supply = line.supply;
  slot.vat = line.vat;
  if (line.vatIncluded) {
    // Without a unit price the VAT can only come out of the supply, and the net supply is the
    // remainder, so the two still add up to the stored gross.
    if (line.price == 0) {
      slot.vat = VatOfGross(line.supply);
      slot.supply = line.supply - slot.vat;
    } else {
      // The VAT is taken per unit and then multiplied, so that price × quantity equals the supply
      // on paper. If VatOfGross(1100) gives 100 and the quantity is 3, the slot holds price 1000,
      // supply 3000 and VAT 300.
      const std::int64_t unitVat = VatOfGross(line.price);
      slot.price = line.price - unitVat;
      slot.supply = slot.price * line.quantity;
      slot.vat = unitVat * line.quantity;
    }
  }
  return slot;
}

FormDocument GatherCompanyDocument(const xb::Table& companies, xb::Table& lines, const std::string& documentNo,
                                   const std::string& writtenDate, const std::string& receiptKind, int rows,
                                   bool net) {
  FormDocument doc;
  const CompanyRecord buyer = CompanyRecord::read(companies);
  TaxRecord& h = doc.header;
  h.number = documentNo;
  h.issueDate = writtenDate;
  h.issueKind = receiptKind;
  h.bizNo = buyer.bizNo;
  h.firm = buyer.name;
  h.representative = buyer.representative;
  h.address1 = buyer.address1;
  h.address2 = buyer.address2;
  h.businessType = buyer.businessType;
  h.businessItem = buyer.businessItem;
  // With rows 0 this leaves an empty vector that the loop grows; otherwise unused slots stay
  // default-made. With rows 2 and three lines, two slots are filled while the totals and lineCount
  // cover all three.
  doc.rowSlots.assign(static_cast<std::size_t>(rows), FormSlot{});
  int n = 0;
  for (lines.first(); !lines.eof(); lines.next(), ++n) {
    CompanyDocLine line = CompanyDocLine::read(lines);
    // Clearing the flag on this copy makes CompanyDocSlot pass the stored amounts through; the
    // table row is not touched.
    if (!net) line.vatIncluded = false;
    const FormSlot slot = CompanyDocSlot(line);
    doc.supplyTotal += slot.supply;
    doc.vatTotal += slot.vat;
    if (rows == 0)
      doc.rowSlots.push_back(slot);
    else if (n < rows)
      doc.rowSlots[static_cast<std::size_t>(n)] = slot;
  }
  doc.lineCount = n;
  doc.grandTotal = doc.supplyTotal + doc.vatTotal;
  return doc;
}

// The grand total is not measured here, only the supply and the VAT total.
std::string CompanyDocCellsProblem(const FormDocument& doc, int supplyCells, int vatCells) {
  if (FitsCells(doc.supplyTotal, supplyCells) && FitsCells(doc.vatTotal, vatCells)) return {};
  return "문서번호 " + doc.header.number + " : 공급가액 또는 세액이 용지의 칸보다 길어 인쇄하지 않습니다";
}

int CompanyInvoicePrintOf(const std::string& sform) {
  if (sform == "0") return 45;
  if (sform == "1") return 41;
  if (sform == "2") return 43;
  if (sform == "3") return 47;
  return 0;
}

// Both "0" and "2" lead to print 46, although StatementFormValue stores nothing but "0" or "1".
int CompanyStatementPrintOf(const std::string& gform) {
  if (gform == "0" || gform == "2") return 46;
  if (gform == "1") return 42;
  return 0;
}

std::string UnknownCompanyFormMessage(const char* key, const std::string& value) {
  return std::string("환경설정의 ") + key + " 값 \"" + value + "\" 은(는) 인쇄 양식에 없습니다";
}

void CompanyDocPrint::StartDocument() { Document = FormDocument{}; }

// Document is filled even when the answer is false; Run keeps that answer for OnAccept.
bool CompanyDocPrint::ReadDocument() {
  const FormShape shape = Shape();
  Document = GatherCompanyDocument(*CompanyTable, *LineTable, DocumentNo, WrittenDate, ReceiptKind, shape.rows,
                                   shape.net);
  const std::string problem = CompanyDocCellsProblem(Document, shape.supplyCells, shape.vatCells);
  if (problem.empty()) return true;
  ShowMessageBox(problem);
  return false;
}

void CompanyDocPrint::PrintDocument(TxPrtOn& printer) { PlaceOnPrinter(printer, Placed()); }

void CompanyDocPrint::Run(const std::string& title) {
  const FormShape shape = Shape();
  // The callbacks capture this function's locals by reference, so the report has to finish its run
  // before the function returns.
  TxDBReport2 report;
  report.Title = title;
  report.ReportKey = shape.key;
  report.DocumentName = DocumentNo;
  // The report walks the companies, not the lines; GatherCompanyDocument goes through the lines
  // itself for the current company.
  report.DataSet = CompanyTable;
  report.RangeSelectable = RangeOption == 1;
  report.CPI = shape.cpi;
  report.LPI = shape.lpi;
  // A font size of 0 in the shape keeps the report's own default.
  if (shape.fontSize > 0) report.FontSize = shape.fontSize;
  bool accepted = true;
  report.OnRecord = [&] {
    StartDocument();
    accepted = ReadDocument();
  };
  report.OnAccept = [&] { return accepted; };
  report.OnPrint = [&] { PrintDocument(*report.Printer); };
  report.Run();
}

namespace {

template <class Print>
void runPrint(xb::Table& companies, xb::Table& lines, const TSGSet& settings, const DocumentNumberAnswer& answer,
              const std::string& title) {
  Print p;
  p.CompanyTable = &companies;
  p.LineTable = &lines;
  p.RangeOption = 0;
  p.DocumentNo = answer.number;
  p.WrittenDate = answer.date;
  p.ReceiptKind = answer.receiptKind;
  p.TaxSettings = settings;
  p.Run(title);
}

}  // namespace

CompanyDocPrintOutcome PrintCompanyDocument(xb::Table& companies, xb::Table& lines, const std::string& companyNumber,
                                            const TSGSet& settings, bool invoice,
                                            const DocumentNumberAnswer& answer) {
  CompanyDocPrintOutcome out;
  const std::string number = DocumentNumberText(answer.number);
  // Taken before the lookup below moves the row; 0 means there was no current line to return to.
  const std::uint32_t remembered = lines.recNo();
  // Serves refusals and finished prints alike. ShowCompanyLines also drops the range that
  // SelectCompanyLines set, so a refusal needs no clearing of its own.
  auto restore = [&] {
    lines.clearFilter();
    ShowCompanyLines(lines, companyNumber);
    if (invoice && remembered != 0)
      lines.go(remembered);
    else
      lines.first();
  };
  auto refuse = [&](std::string message) {
    ShowMessageBox(message);
    out.message = std::move(message);
    restore();
    return out;
  };
  if (number.empty()) return refuse(kBlankDocumentNumber);
  const std::string companyKey = PadLeft(TrimBlanks(companyNumber), kCompanyNumberWidth);
  SelectCompanyLines(lines, companyNumber);
  // The company order is keyed by company number followed by document number, so one seek answers
  // whether this company has the document.
  if (!lines.seek(companyKey + PadRight(number, kCompanyNumberWidth)) || lines.eof() || lines.isDeleted())
    return refuse(kUnknownDocumentNumber);
  const int print = invoice ? CompanyInvoicePrintOf(settings.SGS_SFORM) : CompanyStatementPrintOf(settings.SGS_GFORM);
  if (print == 0)
    return refuse(invoice ? UnknownCompanyFormMessage("SGS_SFORM", settings.SGS_SFORM)
                          : UnknownCompanyFormMessage("SGS_GFORM", settings.SGS_GFORM));
  // The range belongs to the company order and has to go before the order changes.
  lines.clearRange();
  lines.setIndexOrder(fxdoclst::kTagDocument);
  const std::string key = PadRight(number, kCompanyNumberWidth);
  // The range only brings the index close to the document, its upper end being the key with a tail
  // of "~"; the filter then holds the lines to the exact number.
  lines.setRange(key, key + std::string(8, '~'));
  lines.setFilter(DocumentLinesFilter(number));
  lines.first();
  const std::string title = invoice ? "세금계산서 인쇄" : "거래명세서 인쇄";
  // An invoice can give 45, 41, 43 or 47 and a statement 46 or 42; 0 was refused above. A new
  // print needs a case here as well as a value in the choosing function.
  switch (print) {
    case 41: runPrint<TQMPrt41>(companies, lines, settings, answer, title); break;
    case 42: runPrint<TQMPrt42>(companies, lines, settings, answer, title); break;
    case 43: runPrint<TQMPrt43>(companies, lines, settings, answer, title); break;
    case 45: runPrint<TQMPrt45>(companies, lines, settings, answer, title); break;
    case 46: runPrint<TQMPrt46>(companies, lines, settings, answer, title); break;
    case 47: runPrint<TQMPrt47>(companies, lines, settings, answer, title); break;
    default: break;
  }
  out.print = print;
  lines.clearRange();
  restore();
  return out;
}

}  // namespace tax
