// The print template editor of the set-up dialog's "양식변경[F8]": the layout file shown as text and saved
// back in CP949 with CR LF lines, so that the report reads what the user wrote. A desktop editor would save
// UTF-8 and spoil the report; a character without a CP949 form is refused instead of saved.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

class QPlainTextEdit;
class QPushButton;

class TFormTemplateEdit : public QDialog {
  Q_OBJECT
public:
  TFormTemplateEdit(std::filesystem::path file, QWidget* parent = nullptr);

  QPlainTextEdit* editor() const { return editor_; }
  QPushButton* buttonSave() const { return buttonSave_; }

  // Writes the text; false (the user told which character) when it has no CP949 form or cannot be written.
  bool save();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  std::filesystem::path file_;
  QPlainTextEdit* editor_;
  QPushButton* buttonSave_;
};
