// The dialog " 고유번호 자동변경(관리번호,고객번호,접수번호)변경": asks for the first new number of a
// renumbering run from the current record on.
#pragma once

#include <string>
#include "base/ui/FormFrame.h"
#include <QLabel>
#include <QPushButton>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormChangeNoAuto : public DialogFrame {
  Q_OBJECT
public:
  explicit TFormChangeNoAuto(std::string oldNo, QWidget* owner = nullptr);

  // After OK: the first new number, right-aligned to 10.
  const std::string& newNo() const { return newNo_; }

  QLineEdit* xEditBNo() const { return editBNo_; }
  QLineEdit* xEditANo() const { return editANo_; }
  QLabel* LabelResult() const { return labelResult_; }
  QPushButton* buttonOK() const { return buttonOK_; }
  QPushButton* buttonCancel() const { return buttonCancel_; }

  void confirm();

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  std::string oldNo_;
  std::string newNo_;
  QLineEdit* editBNo_;
  QLineEdit* editANo_;
  QLabel* labelResult_;
  QPushButton* buttonOK_;
  QPushButton* buttonCancel_;
};
