// The duplicate-policy window " 엑셀자료저장" of the spreadsheet import: skip, overwrite or start afresh,
// or "stop" when it is cancelled or closed.
#pragma once

#include <string>
#include <vector>
#include "base/ui/FormFrame.h"
#include <QPushButton>
#include <QRadioButton>

class QPushButton;
class QRadioButton;

class TFormExcel2Stat : public DialogFrame {
  Q_OBJECT
public:
  explicit TFormExcel2Stat(QWidget* owner = nullptr);

  // "skip", "over" or "init" once "선택[F12]" confirmed the choice; "stop" otherwise.
  std::string policy() const { return policy_; }
  QRadioButton* choice(int index) const { return choices_[static_cast<std::size_t>(index)]; }
  QPushButton* buttonChoose() const { return buttonChoose_; }
  QPushButton* buttonCancel() const { return buttonCancel_; }

protected:
  void keyPressEvent(QKeyEvent* e) override;

private:
  std::vector<QRadioButton*> choices_;
  QPushButton* buttonChoose_;
  QPushButton* buttonCancel_;
  std::string policy_ = "stop";
};
