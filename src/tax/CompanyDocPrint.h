// What the company-document prints share: one document (the lines of FXDOCLST.DBF that carry its number)
// for the company current in FXDOC.DBF, gathered into the positional model with each line's net amounts,
// the check that its totals fit the form's cells, the form report they run on, and the choice of print by
// the module's SGS_SFORM and SGS_GFORM.
#pragma once

#include "tax/TaxPaperForm.h"

#include <cstdint>
#include <string>
#include <vector>

class TxPrtOn;

namespace tax {

struct CompanyDocLine;

// A line as the prints state it. A VAT-included line loses the VAT of its unit price, or, without a price,
// the VAT of its supply; other lines print as stored.
FormSlot CompanyDocSlot(const CompanyDocLine& line);

// The buyer from the current row of `companies`, the number, date and receipt kind from the dialog, and
// every line of `lines` (already filtered to the document) from its first: the totals state every line,
// the first `rows` lines fill the slots (rows 0: as many slots as lines). Without `net` the lines keep
// their stored amounts.
FormDocument GatherCompanyDocument(const xb::Table& companies, xb::Table& lines, const std::string& documentNo,
                                   const std::string& writtenDate, const std::string& receiptKind, int rows,
                                   bool net = true);

// The refusal of a document whose supply total has more digits than `supplyCells` or whose VAT total more
// than `vatCells`; empty when both fit.
std::string CompanyDocCellsProblem(const FormDocument& doc, int supplyCells, int vatCells);

// Which print a setting value chooses: 41 to 47, 0 for a value outside the setting's list.
int CompanyInvoicePrintOf(const std::string& sform);
int CompanyStatementPrintOf(const std::string& gform);
// The message for a hand-edited value outside the list, naming the key.
std::string UnknownCompanyFormMessage(const char* key, const std::string& value);

inline constexpr const char* kBlankDocumentNumber = "문서번호가 공백이면 안됩니다.";
inline constexpr const char* kUnknownDocumentNumber = "해당하는 문서번호가 없습니다.";

// The answers of the document-number dialog.
struct DocumentNumberAnswer {
  std::string number, date, receiptKind;
};

struct CompanyDocPrintOutcome {
  std::string message;  // the refusal shown; empty when a print ran
  int print = 0;        // the print that ran
};

// The document window's invoice (or statement) print of one document of the company `companyNumber`:
// refuses a blank number and one the company's lines do not carry; otherwise narrows `lines` to the
// document's lines of every company, runs the print the setting chooses for the current row of
// `companies`, and gives `lines` back its company with the line that was current (invoice) or the
// company's first line (statement).
CompanyDocPrintOutcome PrintCompanyDocument(xb::Table& companies, xb::Table& lines, const std::string& companyNumber,
                                            const TSGSet& settings, bool invoice,
                                            const DocumentNumberAnswer& answer);

// The caller's inputs and the run of one print over the form report; each print names its form and places
// a document.
class CompanyDocPrint {
public:
  virtual ~CompanyDocPrint() = default;
  xb::Table* CompanyTable = nullptr;
  xb::Table* LineTable = nullptr;
  int RangeOption = 0;
  std::string DocumentNo, WrittenDate, ReceiptKind;
  TSGSet TaxSettings;
  FormDocument Document;

  void Run(const std::string& title);
  void StartDocument();
  // Gathers the current document; false (with a message naming it) when its totals overflow the cells.
  bool ReadDocument();
  virtual void PrintDocument(TxPrtOn& printer);
  // The document's placements, resolved from line 0.
  virtual std::vector<PlacedText> Placed() const = 0;

protected:
  struct FormShape {
    const char* key;
    const char* cpi;
    int lpi;
    int fontSize;
    int rows;  // slots read; 0: every line
    int supplyCells, vatCells;
    bool net = true;  // false: the lines' amounts as stored
  };
  virtual FormShape Shape() const = 0;
};

}  // namespace tax
