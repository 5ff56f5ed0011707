// The SMS template picker " 문자메시지 - 이모티콘": every template of QMSMS.DBF in a grid (group in yellow,
// summary), the current one and the next five as previews, new, change and delete by the user's rights,
// and the chosen template's whole text handed back on OK. Opened modally by the gateway send forms. The
// e-mail templates of QMMAIL.DBF are the same picker and editor configured otherwise (TemplateKind).
#pragma once

#include <array>

#include "base/ui/FormFrame.h"
#include "xbase/Table.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class RegisterGrid;

// What makes the picker and the editor the SMS or the e-mail ones.
struct TemplateKind {
  bool mail = false;  // one cursor and one preview, a subject, and Esc hands back the current template
  const char* pickerName;
  const char* pickerCaption;
  const char* pickerKey;
  int pickerTop, pickerLeft;
  const char* editorName;
  const char* editorCaption;
  const char* editorKey;
  const char* captions[5];  // add, change, delete, select, close
};
const TemplateKind& SmsTemplates();
const TemplateKind& MailTemplates();

class TFormQMSMSMessage : public DialogFrame {
  Q_OBJECT
public:
  explicit TFormQMSMSMessage(QWidget* owner, const TemplateKind& kind = SmsTemplates());
  ~TFormQMSMSMessage() override;

  // The text of the template current when the picker closed.
  QString MessageText;
  // The e-mail picker's results: the subject (trimmed) and the body.
  QString MailTitle, MailBody;

  RegisterGrid* grid() const { return grid_; }
  QLabel* staticTextRec() const { return StaticTextRec_; }
  QPlainTextEdit* preview(int k) const { return previews_[static_cast<std::size_t>(k)]; }
  QPlainTextEdit* memoMem() const { return MemoMem_; }
  QPushButton* buttonAdd() const { return SpeedButtonAdd_; }
  QPushButton* buttonRep() const { return SpeedButtonRep_; }
  QPushButton* buttonDel() const { return SpeedButtonDel_; }

  // The commands (also under F2, F3, F4 while their buttons are enabled).
  void AddTemplate();
  void ChangeTemplate();
  void DeleteTemplate();
  void RefreshDisplay();

  void done(int result) override;

protected:
  void keyPressEvent(QKeyEvent* e) override;

private:
  const TemplateKind& kind_;
  xb::Table grid_table_;
  xb::Table preview_table_;
  RegisterGrid* grid_;
  QLabel* StaticTextRec_;
  std::array<QPlainTextEdit*, 6> previews_{};
  QPlainTextEdit* MemoMem_ = nullptr;
  QPushButton* SpeedButtonAdd_;
  QPushButton* SpeedButtonRep_;
  QPushButton* SpeedButtonDel_;
  bool closed_ = false;
};

// The template command of a send form: the picker shown modally; the chosen text, or false on Cancel.
bool PickSmsTemplate(QWidget* owner, QString& text);
// The e-mail form's template command: the subject and body of the template current when the picker closed
// with OK (Esc included); false when it was closed by its frame.
bool PickMailTemplate(QWidget* owner, QString& title, QString& body);
