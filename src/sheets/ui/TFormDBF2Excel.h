// The table-to-spreadsheet export " 엑셀(Excel)로 저장하기": the user picks which source column goes to each of
// the spreadsheet columns A to AN, sees the rows in a preview grid and saves them as an .xlsx file. The
// source is a table ("DBF"), any item model on screen ("ADV") or a report's spreadsheet buffer ("SDF").
#pragma once

#include <QString>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sheets/sheetexport.h"
#include "sheets/sheettable.h"
#include "base/ui/FormFrame.h"

namespace xb {
class Table;
}
class QAbstractItemModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class SheetRowsModel;

class TFormDBF2Excel : public DialogFrame {
  Q_OBJECT
public:
  explicit TFormDBF2Excel(QWidget* owner = nullptr);

  // Set before the window is shown.
  std::string SourceMode = "DBF";
  std::string SettingsKey;
  std::string BufferFileName;  // "SDF": the report buffer
  std::string OutputFileName;  // when set, no file dialog: the file goes there (its folder is made)
  xb::Table* SourceTable = nullptr;
  QAbstractItemModel* SourceGrid = nullptr;  // "ADV": its horizontal header gives the titles
  std::vector<sheet::TableColumn> ColumnList;
  sheet::UserCell OnUserCell;

  // The most data rows a file takes; lowered only to see the warning without a million rows.
  void setRowCap(std::size_t cap) { rowCap_ = cap; }
  // How the finished file is opened when the user asks to (the desktop's program by default).
  void setFileOpener(std::function<void(const QString&)> opener) { openFile_ = std::move(opener); }

  QComboBox* pick(int column) const { return picks_[static_cast<std::size_t>(column)]; }
  QLabel* messageLine() const { return message_; }
  QLabel* savedLocation() const { return location_; }
  QTableView* previewGrid() const { return grid_; }
  SheetRowsModel* preview() const { return preview_; }
  QPushButton* buttonSave() const { return buttonSave_; }

  // F6: builds the preview and writes the file; true when a file was written.
  bool save();

protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  void loadSources();
  bool buildPreview(const std::vector<int>& chosen);
  QString chooseFile();
  bool writeFile(const QString& file);

  std::vector<QComboBox*> picks_;
  QLabel* message_;
  QLabel* location_;
  QTableView* grid_;
  SheetRowsModel* preview_;
  QPushButton* buttonHelp_;
  QPushButton* buttonSave_;
  QPushButton* buttonDone_;
  std::vector<std::string> captions_;
  std::vector<sheet::TableColumn> columns_;
  std::vector<sheet::Row> buffer_;  // "SDF": the buffer's rows, captions first
  std::vector<bool> numeric_;       // the preview's columns written as number cells
  std::size_t rowCap_ = sheet::kMaxDataRows;
  std::function<void(const QString&)> openFile_;
  bool loaded_ = false;
};
