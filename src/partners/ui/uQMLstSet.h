// The statement's settings dialog " 환경설정": which of the five layouts prints, the way to edit its
// template, and the closing line under the last page.
#pragma once

#include "base/ui/FormFrame.h"
#include <QCheckBox>
#include <QListWidget>

class QCheckBox;
class QListWidget;
class QLineEdit;

class TFormQMLstSet : public DialogFrame {
public:
  explicit TFormQMLstSet(QWidget* parent = nullptr);

  void save();
  void editTemplate();

  QListWidget* layouts() const { return layouts_; }
  QCheckBox* lineOn() const { return lineOn_; }
  QLineEdit* line() const { return line_; }

private:
  QListWidget* layouts_ = nullptr;
  QCheckBox* lineOn_ = nullptr;
  QLineEdit* line_ = nullptr;
};
