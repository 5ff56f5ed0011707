// The spreadsheet import window: see TFormExcel2DBF.h. Reading the file and walking the rows are
// base/sheetimport's work, emptying the table for "init" base/sheettable's.
#include "sheets/ui/TFormExcel2DBF.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "sheets/sheettable.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/DialogControls.h"
#include "base/ui/HelpPage.h"
#include "sheets/ui/SheetRowsModel.h"
#include "sheets/ui/TFormExcel2Stat.h"

// Takes an import from choosing a file to reporting the result. openFile gets a path, loadFile
// reads and checks the sheet and puts its rows in the model behind the grid, and saveRows walks
// those same rows through RowHandler. The enabled state of buttonSave_ links the two halves: it
// starts off and turns on after a successful load. When the window ends, done gives the focus back
// to the place the constructor noted.
QString ChooseSheetFile(QWidget* owner) {
  return ChooseOpenFile(owner, QStringLiteral("XLS열기"),
                        QStringLiteral("Excel Files (*.xls *.XLS *.xlsx *.XLSX *.Xls *.Xlsx)"));
}

TFormExcel2DBF::TFormExcel2DBF(QWidget* owner)
    : DialogFrame(owner, {.name = "FormExcel2DBF",
                          .caption = QStringLiteral(" XLS 관리"),
                          .key = "Excel2DBF",
                          .top = 60,
                          .left = 60,
                          .border = FrameBorder::Sizeable}) {
  chooseFile_ = [this] { return ChooseSheetFile(this); };
  // Noted before the dialog is shown, because showing it moves the focus into it. A focused widget
  // that belongs to another window than the start window is dropped, so done raises the window
  // without moving the focus inside it.
  startWindow_ = owner ? owner->window() : QApplication::activeWindow();
  startFocus_ = QApplication::focusWidget();
  if (startFocus_ && startFocus_->window() != startWindow_) startFocus_ = nullptr;

  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("LabelTitle"));
  rows_ = new SheetRowsModel(this);
  grid_ = new QTableView;
  grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
  grid_->setModel(rows_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setWordWrap(true);
  // The row numbers at the left are the grid's one fixed column.
  grid_->verticalHeader()->setDefaultSectionSize(16);
  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->hide();

  buttonOpen_ = NoFocusButton("ButtonOpen", "XLS열기[F2]");
  buttonSave_ = NoFocusButton("ButtonSave", "자료저장[F12]");
  buttonClose_ = NoFocusButton("ButtonClose", "닫기[Esc]");
  buttonHelp_ = NoFocusButton("ButtonHelp", "도움말[F1]");
  buttonSave_->setEnabled(false);
  connect(buttonOpen_, &QPushButton::clicked, this, &TFormExcel2DBF::openFile);
  connect(buttonSave_, &QPushButton::clicked, this, [this] { saveRows(); });
  connect(buttonClose_, &QPushButton::clicked, this, &QDialog::reject);
  connect(buttonHelp_, &QPushButton::clicked, this, [] { OpenHelpPage("u_diz135", "u"); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(buttonHelp_);
  buttons->addStretch();
  buttons->addWidget(buttonOpen_);
  buttons->addWidget(buttonSave_);
  buttons->addWidget(buttonClose_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(title_);
  main->addWidget(grid_, 1);
  main->addWidget(bar_);
  main->addLayout(buttons);
  resize(820, 560);
}

void TFormExcel2DBF::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  title_->setText(QString::fromStdString(ImportTitle));
  // A window can be shown more than once; the flag keeps a later show from asking for a file
  // again.
  if (!opened_) {
    opened_ = true;
    // The file is asked for as soon as the window is up, as the users expect.
    QTimer::singleShot(0, this, &TFormExcel2DBF::openFile);
  }
}

void TFormExcel2DBF::openFile() {
  const QString file = chooseFile_ ? chooseFile_() : QString();
  if (!file.isEmpty()) loadFile(file);
}

// The rows stay in a local vector until both the read and the title check succeed. After a failed
// second load the earlier rows are therefore still in the grid and can still be saved.
bool TFormExcel2DBF::loadFile(const QString& file) {
  std::vector<sheet::Row> rows;
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rows = sheet::readSheet(file.toStdString());
    // Override cursors stack, so each way out of the read removes the one set above, and does it
    // before a message box can appear under the wait cursor.
    QApplication::restoreOverrideCursor();
  } catch (const sheet::OpenError& e) {
    QApplication::restoreOverrideCursor();
    ShowMessageBox(e.what());
    return false;
  } catch (const std::exception&) {
    QApplication::restoreOverrideCursor();
    ShowMessageBox(std::string(sheet::kCannotOpen));
    return false;
  }
  if (const auto refusal = sheet::foreignSheet(QDir::toNativeSeparators(file).toStdString(), rows, ExpectedTitles)) {
    ShowMessageBox(*refusal);
    return false;
  }
  rows_->setRows(std::move(rows));
  grid_->resizeColumnsToContents();
  buttonSave_->setEnabled(true);
  return true;
}

bool TFormExcel2DBF::saveRows() {
  if (!buttonSave_->isEnabled() || !RowHandler) return false;
  std::string policy;
  {
    // The block destroys the policy window before the next question or message opens; only the
    // policy text outlives it.
    TFormExcel2Stat ask(this);
    ask.exec();
    policy = ask.policy();
  }
  if (policy == sheet::kStopPolicy) return false;
  if (policy == "init") {
    if (!AskYesNo(std::string(sheet::kInitQuestion))) return false;
    // A null TargetTable takes the same path as a failed emptying: the message is shown and no row
    // is handed over.
    if (!TargetTable || !sheet::emptyTarget(*TargetTable, LinkedDataSet)) {
      ShowMessageBox(std::string(sheet::kInitFailed));
      return false;
    }
    ShowMessageBox(std::string(sheet::kInitDone));
  }

  // This is a reference into the model, so the model's rows must not be replaced until the walk
  // has returned.
  const auto& rows = rows_->rows();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bar_->setRange(0, static_cast<int>(rows.size()));
  bar_->show();
  sheet::ImportCounts counts;
  try {
    counts = sheet::importRows(rows, policy, RowHandler, [this](std::size_t row) {
      // Only multiples of 64 move the bar and let the window repaint: 128 does, 130 does not. User
      // input is held back meanwhile, since a click handled here could load another sheet or close
      // the window in the middle of the walk.
      if (row % 64 == 0) {
        bar_->setValue(static_cast<int>(row));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      }
    });
  } catch (...) {
    bar_->hide();
    QApplication::restoreOverrideCursor();
    throw;
  }
  bar_->hide();
  QApplication::restoreOverrideCursor();
  // Reached only when the walk finished; after an exception the member keeps its former value.
  counts_ = counts;
  ShowMessageBox(sheet::closingMessage(counts));
  accept();
  return true;
}

// The base class ends the dialog first, so that the start window is raised after this one has
// gone.
void TFormExcel2DBF::done(int result) {
  DialogFrame::done(result);
  QWidget* start = startWindow_;
  if (!start || !start->isVisible()) return;
  const QPointer<QWidget> focus = startFocus_;
  // The lambda also runs later from the timer, so it holds guarded pointers instead of this: the
  // start window or its box may be destroyed in between, and each is tested again on every run.
  auto giveBack = [start = QPointer<QWidget>(start), focus] {
    if (!start || !start->isVisible()) return;
    start->raise();
    start->activateWindow();
    if (focus && focus->isVisible() && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
  };
  giveBack();
  // A window manager hands the focus on once the import's windows are unmapped, after this: the start
  // window asks for it again then.
  QTimer::singleShot(0, start, giveBack);
}

void TFormExcel2DBF::keyPressEvent(QKeyEvent* e) {
  if (IsPlainKey(e)) {
    QPushButton* target = e->key() == Qt::Key_F2       ? buttonOpen_
                          : e->key() == Qt::Key_F12    ? buttonSave_
                          : e->key() == Qt::Key_F1     ? buttonHelp_
                          : e->key() == Qt::Key_Escape ? buttonClose_
                                                       : nullptr;
    // A key that belongs to a button is used up even while the button is disabled, so F12 before a
    // load does nothing and is not passed on.
    if (target) {
      if (target->isEnabled()) target->click();
      return;
    }
  }
  QDialog::keyPressEvent(e);
}
