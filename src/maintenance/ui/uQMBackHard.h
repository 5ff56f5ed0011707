// The restore dialog " 자료복구": choosing a backup archive, listing its entries and restoring it into the
// data folder through restore::RestoreArchive, with a progress bar that "작업완료[Esc]" stops.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

class FormLayout;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class TFormQMBackHard : public QDialog {
public:
  explicit TFormQMBackHard(QWidget* parent = nullptr);

  // The open dialog; tests answer in its place. Given the starting folder; empty means cancelled.
  using ArchiveChooser = std::function<QString(QWidget* parent, const QString& folder)>;
  void setArchiveChooser(ArchiveChooser chooser) { chooseArchive_ = std::move(chooser); }

  // "백업파일 열기[F5]": asks for an archive and lists its entries.
  void ChooseArchive();
  // "복구하기[F12]": restores; closes with OK only when the archive was restored. A refusal is shown and the
  // dialog stays open.
  void RestoreArchive();

  QLabel* statusLine() const { return status_; }
  QListWidget* entryList() const { return list_; }
  QPushButton* restoreButton() const { return buttonRestore_; }

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

private:
  FormLayout* layout_;
  QLabel* status_;
  QListWidget* list_;
  QProgressBar* bar_;
  QPushButton* buttonOpen_;
  QPushButton* buttonRestore_;
  QPushButton* buttonClose_;
  ArchiveChooser chooseArchive_;
  QString archive_;
  bool busy_ = false;
  bool stopRequested_ = false;
};
