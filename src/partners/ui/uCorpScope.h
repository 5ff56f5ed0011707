// The partner register's multi-condition filter " 다중선택 조건 ( ...이면서 ...인 )" (seven conditions kept in
// LOG/QMSCOPE.INI, written on every close) and the list layout choice " 업체자료 관리대장 양식지정".
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QRadioButton>
#include <string>

#include "partners/PartnerScope.h"

class QCheckBox;
class QRadioButton;
class TxEdit;

class TFormCorpScope : public QDialog {
public:
  explicit TFormCorpScope(QWidget* owner = nullptr);
  // The condition built when the window closed (".T." when nothing is ticked).
  const std::string& ScopeFilter() const { return scopeFilter_; }
  QCheckBox* check(const char* field) const;
  TxEdit* edit(const char* name) const;

  void done(int result) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void alignNumbers(bool rightAligned);
  partners::PartnerScope typed() const;

  std::string scopeFilter_ = ".T.";
};

class TFormCorpRepForm : public QDialog {
public:
  explicit TFormCorpRepForm(QWidget* owner = nullptr);
  QRadioButton* button(int form) const { return buttons_[form]; }
  // Writes the ticked layout ("0", "1", "2").
  void SaveForm();

private:
  QRadioButton* buttons_[3] = {};
};
