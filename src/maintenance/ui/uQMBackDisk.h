// The backup dialog " 자료보관(백업)": the two switches, the progress bar with its stop, and the log of past
// backups (QMBACK.DBF) with its pop-up menu. The work itself is backup::RunBackup.
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <memory>

#include "xbase/Table.h"

class FormLayout;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class TableModel;

class TFormQMBackDisk : public QDialog {
public:
  explicit TFormQMBackDisk(QWidget* parent = nullptr);
  ~TFormQMBackDisk() override;

  // The save dialog; tests answer in its place. Given the suggested full path; empty means cancelled.
  using PathChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
  void setPathChooser(PathChooser chooser) { choosePath_ = std::move(chooser); }

  // "작업진행[F12]": runs the backup; closes with OK when it is done, else shows why in the message line.
  void RunBackup();
  // "&1. 자료삭제": deletes the current log row after asking.
  void DeleteCurrentRow();

  QLabel* messageLine() const { return message_; }
  QTableView* grid() const { return grid_; }
  bool busy() const { return busy_; }

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

private:
  void openLog();
  void closeLog();
  bool progress(double fraction);

  FormLayout* layout_;
  QLabel* message_;
  QCheckBox* lastLocation_;
  QCheckBox* web_;
  QProgressBar* bar_;
  QPushButton* buttonRun_;
  QPushButton* buttonClose_;
  QTableView* grid_;
  QMenu* popup_;
  xb::Table log_;
  std::unique_ptr<TableModel> model_;
  PathChooser choosePath_;
  bool busy_ = false;
  bool stopRequested_ = false;
};
