// The statement's range dialog " 범위설정": a day, a month, a period or everything, optionally one content
// phrase (typed or picked whole from the phrase list) and a remark fragment.
#pragma once

#include "base/ui/FormFrame.h"
#include "base/ui/PeriodChoiceBox.h"
#include "partners/Transactions.h"
#include <QPushButton>
#include <QRadioButton>

class QRadioButton;
class QPushButton;
class TxEdit;

class TFormQMScope01 : public DialogFrame {
public:
  explicit TFormQMScope01(QWidget* parent = nullptr);

  // What the dialog chose; mode Cancelled when it was cancelled.
  const partners::StatementScope& scope() const { return scope_; }

  void pickContent();
  void accept() override;
  void reject() override;

  QRadioButton* option(int mode) const { return choice_->radio(static_cast<PeriodChoiceBox::Kind>(mode)); }
  TxEdit* content() const { return content_; }
  TxEdit* remark() const { return remark_; }

private:
  PeriodChoiceBox* choice_ = nullptr;
  TxEdit *day_ = nullptr, *month_ = nullptr, *from_ = nullptr, *to_ = nullptr;
  TxEdit *content_ = nullptr, *remark_ = nullptr;
  QPushButton* ok_ = nullptr;
  // A phrase picked from the list is kept whole although typing stops at ten characters.
  QString picked_, pickedShown_;
  partners::StatementScope scope_;
};
