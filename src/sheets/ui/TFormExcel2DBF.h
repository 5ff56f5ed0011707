// The spreadsheet import " XLS 관리" through which a register fills its table from an .xls or .xlsx file:
// the sheet is loaded into a grid to look at, the duplicate policy is asked, and every row after the title
// row goes to the register's row handler; the window counts the answers and reports them.
#pragma once

#include <QPointer>
#include <QString>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sheets/sheetimport.h"
#include "base/ui/FormFrame.h"

namespace xb {
class Table;
}
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class SheetRowsModel;

class TFormExcel2DBF : public DialogFrame {
  Q_OBJECT
public:
  explicit TFormExcel2DBF(QWidget* owner = nullptr);

  // Set by the register's import before the window is shown.
  std::string ImportTitle;
  sheet::RowHandler RowHandler;
  xb::Table* TargetTable = nullptr;
  xb::Table* LinkedDataSet = nullptr;
  // The captions of the register's own export: a sheet with another title row is refused (none: any sheet).
  std::vector<std::string> ExpectedTitles;

  // How "XLS열기[F2]" asks for the file (an open dialog by default); an empty answer loads nothing.
  void setFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }

  // Loads the sheet into the grid; false, with the message shown and the grid unchanged, when it cannot or
  // when the sheet is not the register's own.
  bool loadFile(const QString& file);
  void openFile();
  // F12: asks the policy and hands the rows over; false when nothing was handed over.
  bool saveRows();

  // The counts of the last walk, once there was one.
  const std::optional<sheet::ImportCounts>& counts() const { return counts_; }
  QTableView* grid() const { return grid_; }
  SheetRowsModel* sheetRows() const { return rows_; }
  QLabel* titleLine() const { return title_; }
  QPushButton* buttonOpen() const { return buttonOpen_; }
  QPushButton* buttonSave() const { return buttonSave_; }

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void done(int result) override;

private:
  QLabel* title_;
  QTableView* grid_;
  SheetRowsModel* rows_;
  QProgressBar* bar_;
  QPushButton* buttonOpen_;
  QPushButton* buttonSave_;
  QPushButton* buttonClose_;
  QPushButton* buttonHelp_;
  std::function<QString()> chooseFile_;
  std::optional<sheet::ImportCounts> counts_;
  bool opened_ = false;
  // The window the import was started from and its box with the keys: they get the keys back at the end,
  // not whichever window the system picks once the import's own windows are gone.
  QPointer<QWidget> startWindow_;
  QPointer<QWidget> startFocus_;
};

// The open dialog of the spreadsheet imports: .xls and .xlsx files, in either case.
QString ChooseSheetFile(QWidget* owner);
