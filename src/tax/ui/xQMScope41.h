// The document-number dialog " 문서번호" of the company-document prints: the number to print, the date
// written on the form and whether it is a receipt or a claim.
#pragma once

#include <QComboBox>

#include "base/ui/FormFrame.h"
#include "base/ui/TxEdit.h"
#include "tax/CompanyDocPrint.h"

class TFormQMScope41 : public DialogFrame {
public:
  // `number`: the document number preset, normally the current line's.
  explicit TFormQMScope41(const std::string& number, QWidget* parent = nullptr);
  // The answers as they stand (what "진행[F12]" hands back).
  tax::DocumentNumberAnswer answer() const;
  TxEdit* editNumber() const { return number_; }
  TxEdit* editDate() const { return date_; }
  QComboBox* comboKind() const { return kind_; }

private:
  TxEdit *number_, *date_;
  QComboBox* kind_;
};
