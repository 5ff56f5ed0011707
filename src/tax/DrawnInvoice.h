// The tax invoice drawn whole on blank A4: one page holds the buyer's copy and, 522 units lower, the
// supplier's, each a set of rounded cells with their captions and the named labels the document fills.
// Positions are in 1/96 inch from the top-left corner of the printable area (10 mm margins).
#pragma once

#include "tax/TaxPaperForm.h"

#include <string>
#include <string_view>
#include <vector>

namespace tax {

inline constexpr int kDrawnCopyDistance = 522;
inline constexpr double kDrawnMarginMm = 10.0;

struct DrawnCell {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::string> lines;  // captions, one over the other, centred
  int fontSize = 11;
  bool bold = false;
  std::string font = "나눔고딕";
  bool frame = true;  // false: a caption without a cell
};

struct DrawnLabel {
  std::string name;  // "QRLabelFrNo", "QRLabel_FrNo", ...
  int left = 0, top = 0, width = 0;
  std::string text;
  int fontSize = 12;
  std::string font = "Arial Narrow";
};

struct DrawnCopy {
  bool buyer = true;  // navy; the supplier's copy is red
  std::vector<DrawnCell> cells;
  std::vector<DrawnLabel> labels;
};

struct DrawnPage {
  DrawnCopy copies[2];
  // The label of that name on either copy; nullptr when there is none.
  const DrawnLabel* label(std::string_view name) const;
};

// The page of one gathered document (four rows, detail or one-line form).
DrawnPage BuildDrawnInvoicePage(const FormDocument& doc, const TSGSet& settings);

}  // namespace tax
