// The document-number dialog of the company-document prints (see xQMScope41.h).
#include "tax/ui/xQMScope41.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "base/clock.h"
#include "base/dates.h"
#include "base/ui/qtext.h"
#include "tax/TaxTables.h"
#include "tax/ui/TaxDialogKeys.h"

using qtext::qs;
using qtext::str;

// Asks for the number, date and receipt or claim kind of a document to print. The constructor
// presets the given number, today's date and the receipt kind, then puts the cursor on the number,
// so confirming at once is enough in the usual case. answer() reads the controls directly and does
// not know how the dialog was closed, so the caller must check the dialog's result first.
TFormQMScope41::TFormQMScope41(const std::string& number, QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMScope41",
                           .caption = QStringLiteral(" 문서번호"),
                           .key = "QMScope41",
                           .top = 330,
                           .left = 360,
                           .border = FrameBorder::Dialog,
                           .formFont = true}) {
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  root->addLayout(form);
  number_ = Control<TxEdit>("EditNumber");
  number_->setCharCase(TxEdit::CharCase::Upper);
  number_->setMaxLength(10);
  number_->setText(qs(number));
  date_ = Control<TxEdit>("EditDate");
  date_->setTextFormat(QStringLiteral("9999.99.99"));
  date_->setText(qs(DateToText(clock_::now())));
  kind_ = Control<QComboBox>("ComboKind");
  // The item texts are the issue constants themselves, because answer() returns the selected text
  // and not its index.
  kind_->addItems({qs(tax::kIssueReceipt), qs(tax::kIssueClaim)});
  kind_->setCurrentIndex(0);
  form->addRow(QStringLiteral("문서번호"), number_);
  form->addRow(QStringLiteral("작성일자"), date_);
  form->addRow(QStringLiteral("영수구분"), kind_);
  AddConfirmKeys(this, root, "진행[F12]");
  number_->setFocus();
}

// Returns the texts unchecked, so an empty number or an incomplete date is passed on.
tax::DocumentNumberAnswer TFormQMScope41::answer() const {
  return {str(number_->text()), str(date_->text()), str(kind_->currentText())};
}
