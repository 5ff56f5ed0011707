// The SMS template picker " 문자메시지 - 이모티콘": every template of QMSMS.DBF in a grid (group in yellow,
// summary), the current one and the next five as previews, new, change and delete by the user's rights,
// and the chosen template's whole text handed back on OK. Opened modally by the gateway send forms.
#pragma once

#include <array>

#include "base/ui/FormFrame.h"
#include "xbase/Table.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class RegisterGrid;

class TFormQMSMSMessage : public DialogFrame {
  Q_OBJECT
public:
  explicit TFormQMSMSMessage(QWidget* owner);
  ~TFormQMSMSMessage() override;

  // The text of the template current when the picker closed.
  QString MessageText;

  RegisterGrid* grid() const { return grid_; }
  QLabel* staticTextRec() const { return StaticTextRec_; }
  QPlainTextEdit* preview(int k) const { return previews_[static_cast<std::size_t>(k)]; }
  QPushButton* buttonAdd() const { return SpeedButtonAdd_; }
  QPushButton* buttonRep() const { return SpeedButtonRep_; }
  QPushButton* buttonDel() const { return SpeedButtonDel_; }

  // The commands (also under F2, F3, F4 while their buttons are enabled).
  void AddTemplate();
  void ChangeTemplate();
  void DeleteTemplate();
  void RefreshDisplay();

  void done(int result) override;

private:
  xb::Table grid_table_;
  xb::Table preview_table_;
  RegisterGrid* grid_;
  QLabel* StaticTextRec_;
  std::array<QPlainTextEdit*, 6> previews_{};
  QPushButton* SpeedButtonAdd_;
  QPushButton* SpeedButtonRep_;
  QPushButton* SpeedButtonDel_;
  bool closed_ = false;
};

// The template command of a send form: the picker shown modally; the chosen text, or false on Cancel.
bool PickSmsTemplate(QWidget* owner, QString& text);
