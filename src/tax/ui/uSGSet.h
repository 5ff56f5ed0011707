// The company-document module's settings dialog " 세금계산서": the [SGS] keys of LOG/SGMAIN.INI on four
// pages (forms, supplier, basics, bottom margin), shown with the dialog's defaults and written whole by
// "저장[F12]".
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <map>
#include <string>

#include "base/ui/FormFrame.h"

class QCheckBox;
class QComboBox;
class QTabWidget;
class TxEdit;

class TFormSGSet : public DialogFrame {
public:
  explicit TFormSGSet(QWidget* parent = nullptr);
  void save();  // F12: writes every key and closes with OK
  QTabWidget* pages() const { return pages_; }
  QCheckBox* check(const char* key) const { return checks_.at(key); }
  TxEdit* edit(const char* key) const { return edits_.at(key); }
  QComboBox* invoiceForms() const { return sform_; }
  QComboBox* statementForms() const { return gform_; }

private:
  QTabWidget* pages_;
  std::map<std::string, QCheckBox*> checks_;
  std::map<std::string, TxEdit*> edits_;
  QComboBox *sform_, *gform_;
};
