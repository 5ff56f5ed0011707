// The memo pad " 메 모 장": the modal editor of one record's memo file (a customer's HBM-<number>.TXT or a
// partner's QMC-<number>.TXT), opened from the customer and partner cards.
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

class FormLayout;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TFormQMMemo : public QDialog {
  Q_OBJECT
public:
  explicit TFormQMMemo(QWidget* owner = nullptr);

  // Set by the opener before showing: the memo file's full path, the opener's own memo box width in pixels
  // and font size in pixels (0 keeps the pad's), and whether writing starts at the top or at the end.
  std::filesystem::path MemoFileName;
  int MemoWidth = 0;
  int MemoFontSize = 0;
  bool CaretAtTop = false;

  QPlainTextEdit* memo() const { return memo_; }
  QCheckBox* checkSync() const { return sync_; }
  QPushButton* buttonSave() const { return buttonSave_; }
  QPushButton* buttonCancel() const { return buttonCancel_; }

  // The layout of the check box "앱페이지에서 보여지는 상태": ticked, the memo unwrapped in a 723-pixel
  // window; clear, wrapped at the opener's width and font size.
  void ApplySyncLayout();
  // F12: writes the memo to the file (a memo emptied removes it) and closes with OK; a memo that cannot be
  // written stays open, and a pad whose file was never read writes nothing. The file is compared with the
  // memo as the pad read it under the memo lock: another workstation's change meanwhile is asked about.
  void saveAndClose();

  void done(int result) override;

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  FormLayout* layout_;
  QPlainTextEdit* memo_;
  QCheckBox* sync_;
  QPushButton* buttonSave_;
  QPushButton* buttonCancel_;
  int designFontSize_ = 0;
  bool loaded_ = false;  // the pad holds the file's text (read when shown)
  std::vector<std::string> memoAsRead_;  // the file's lines as the pad read them
};
