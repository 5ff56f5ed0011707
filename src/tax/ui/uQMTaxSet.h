// The settings dialog " 세금계산서/거래명세서 환경설정" (TFormQMTaxSet): the [SGS] keys of LOG/QMTYPE.INI on
// four pages, shown with the dialog's defaults and written whole by "저장[F12]".
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <map>
#include <string>

#include "base/ui/FormFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class TxEdit;

class TFormQMTaxSet : public DialogFrame {
public:
  explicit TFormQMTaxSet(QWidget* parent = nullptr);
  void save();  // F12: writes every key and closes with OK
  QTabWidget* pages() const { return pages_; }
  QCheckBox* check(const char* key) const { return checks_.at(key); }
  TxEdit* edit(const char* key) const { return edits_.at(key); }
  QLabel* bizError() const { return bizError_; }

private:
  QTabWidget* pages_;
  std::map<std::string, QCheckBox*> checks_;
  std::map<std::string, TxEdit*> edits_;
  QComboBox *sform_, *gform_;
  QRadioButton *detailed_, *summed_;
  QRadioButton* owed_[3];
  QLabel *bizError_, *subError_;
};
