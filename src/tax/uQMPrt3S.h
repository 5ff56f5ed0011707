// The tax invoice on pre-printed paper forms: each value of a document placed at a fixed line and column of
// the chosen form (two copies of the system's own A4 form, its continuous form, or one of two other makers'
// sheets), one document per page through the form report runner.
#pragma once

#include "tax/TaxPaperForm.h"

#include <string>
#include <utility>
#include <vector>

class TxPrtOn;

namespace tax {

enum class InvoiceForm { None, S2, S3, S4, S5 };

// The form of SGS_SFORM and its key; "5" (the drawn form) has a key but no layout.
struct InvoiceFormChoice {
  bool known = false;  // false: the value is outside the settings' list
  InvoiceForm form = InvoiceForm::None;
  std::string key;
};
InvoiceFormChoice InvoiceFormOf(const std::string& sform);

// The copies of a form: each its base and its placements.
std::vector<std::pair<CopyBase, CopyLayout>> InvoiceCopies(InvoiceForm form, const FormDocument& doc,
                                                           const TSGSet& settings);

// The gathering rule of the invoice forms: four rows, detail by SGS_DETOK, marker by SGS_SSPCOK.
GatherRule InvoiceGatherRule(const TSGSet& settings);

// Why a document cannot be printed on the form (its amount has more digits than the cells); empty when it can.
std::string InvoiceCellsProblem(InvoiceForm form, const FormDocument& doc, const TSGSet& settings);

// Pieces of the forms that the company-document invoices share: S2's numbers, names and addresses; S5's
// numbers, names, addresses and business kinds; S4's blank count and amount cells in printer pixels.
void PlaceS2Parties(CopyLayout& l, const TaxRecord& h, const TSGSet& s);
void PlaceS5Parties(CopyLayout& l, const TaxRecord& h, const TSGSet& s);
void PlaceS4AmountCells(CopyLayout& l, const FormDocument& doc, bool vatShown);

class TQMPrt3S : public PaperFormPrint {
public:
  FormDocument Document;

  void Run(const std::string& title);
  // The layout Run takes from SGS_SFORM, for a caller that drives the document steps itself.
  void Select(InvoiceForm form) { form_ = form; }
  void StartDocument();
  // Gathers the current document; false (with a message naming it) when its amounts do not fit the cells.
  bool ReadDocument();
  void PrintDocument(TxPrtOn& printer);
  // Every copy of the current document, resolved to lines from line 0.
  std::vector<PlacedText> Placed() const;

private:
  InvoiceForm form_ = InvoiceForm::None;
};

}  // namespace tax
