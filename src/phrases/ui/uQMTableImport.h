// The phrase-list import " 엑셀(EXCEL)에서 불러오기": a sheet's first two columns shown in a grid and written
// into a phrase list of QMWITH.DBF, row by row from the list's first record.
#pragma once

#include <QString>
#include <QProgressBar>
#include <QPushButton>

#include "phrases/phrases.h"
#include "base/ui/FormFrame.h"

namespace xb {
class Table;
}
class QProgressBar;
class QPushButton;
class QTableView;
class SheetRowsModel;

class TFormQMTableImport : public DialogFrame {
  Q_OBJECT
public:
  TFormQMTableImport(const QString& file, xb::Table& table, PhraseList list, QWidget* owner = nullptr);

  // False when the file could not be read: the message is shown and the window closes.
  bool loadFile(const QString& file);
  // F12: writes the rows into the list and closes; the number of rows written.
  std::size_t saveRows();

  QTableView* grid() const { return grid_; }
  SheetRowsModel* sheetRows() const { return rows_; }
  QPushButton* buttonSave() const { return buttonSave_; }

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  xb::Table& table_;
  PhraseList list_;
  QString file_;
  bool loaded_ = false;
  QTableView* grid_;
  SheetRowsModel* rows_;
  QProgressBar* bar_;
  QPushButton* buttonOpen_;
  QPushButton* buttonSave_;
  QPushButton* buttonClose_;
};
