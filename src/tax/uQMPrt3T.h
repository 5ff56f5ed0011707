// The transaction statement on paper: two positional forms (the system's A4 form, two copies a page, and its
// continuous form) and two forms filled from a text template, one document's lines spread over as many
// pages as they need.
#pragma once

#include "tax/TaxPaperForm.h"

#include <string>
#include <vector>

class TxPrtOn;
struct TemplateEntry;

namespace tax {

enum class StatementForm { None, T2, T3, T4, T5 };

struct StatementFormChoice {
  bool known = false;
  StatementForm form = StatementForm::None;
  std::string key;
};
StatementFormChoice StatementFormOf(const std::string& gform);

inline constexpr int kStatementTemplateLines = 80;   // lines read from a template
inline constexpr int kStatementPrintedLines = 60;    // lines a template page prints

// One printed page: resolved placements (a template page: plain lines at column 1).
using StatementPage = std::vector<PlacedText>;

// The markers of a template page p of n whose first row is slot `first` (0-based).
std::vector<TemplateEntry> StatementEntries(const FormDocument& doc, const TSGSet& settings, int page, int pages,
                                            std::size_t first);

class TQMPrt3T : public PaperFormPrint {
public:
  std::vector<std::string> Template;  // T4, T5: index 1..80
  FormDocument Document;

  void Run(const std::string& title);
  void Select(StatementForm form) { form_ = form; }
  void StartDocument();
  void ReadDocument();
  void PrintDocument(TxPrtOn& printer);
  // The current document's pages; none for a document without lines on T2, T4 and T5.
  std::vector<StatementPage> Pages() const;

  CopyLayout PlacePageT2(int page, int pages) const;
  CopyLayout PlaceFormT3() const;
  StatementPage FillPageT4(int page, int pages, std::size_t first) const;

private:
  StatementForm form_ = StatementForm::None;
};

}  // namespace tax
