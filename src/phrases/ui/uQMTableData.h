// The list editor " 테이블 등록": browsing a phrase list of QMWITH.DBF, inserting a blank, changing and
// deleting a phrase. The moving of the column is base/phrases' work.
#pragma once

#include <vector>

#include "phrases/phrases.h"
#include "base/ui/TableModel.h"
#include "base/ui/FormFrame.h"
#include <QGroupBox>
#include <QPushButton>

namespace xb {
class Table;
}
class QGroupBox;
class QPushButton;
class FormLayout;
class QTableView;
class TxEdit;

// The picker's and the editor's grid: the list's column(s), then the phrase's place (the record number, on
// yellow).
std::vector<TableModel::Column> PhraseGridColumns(const PhraseList& list);
// The grid layout's key of one list in one window: the window's key and the list's field.
std::string PhraseGridKey(const char* windowKey, const PhraseList& list);
// That grid over `model`, its layout kept by the window's `layout` under `gridKey`.
QTableView* PhraseGrid(TableModel* model, FormLayout* layout, const std::string& gridKey);

class TFormQMTableData : public DialogFrame {
  Q_OBJECT
public:
  enum class Mode { Browse, New, Change };

  TFormQMTableData(xb::Table& table, PhraseList list, QWidget* owner = nullptr);

  Mode mode() const { return mode_; }
  QGroupBox* GroupBox() const { return group_; }
  QTableView* Grid() const { return grid_; }
  TxEdit* EditData() const { return editData_; }
  TxEdit* EditCode() const { return editCode_; }
  QPushButton* button(const char* name) const;

  void insertBlank();
  void change();
  void removeCurrent();
  void saveEntry();
  void cancelEntry();
  // "엑셀저장하기": the list through the table export, under the settings key "TableData".
  void exportList();
  // "엑셀붙여넣기" once the file is chosen: the import window over the list, then back to browsing.
  void importList(const QString& file);

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::uint32_t currentRecno() const;
  void goToRecno(std::uint32_t recno);
  void setMode(Mode mode);
  void loadEdits();

  xb::Table& table_;
  PhraseList list_;
  PhraseAsRead asRead_;  // the phrase as the boxes show it, for the save
  Mode mode_ = Mode::Browse;
  TableModel* model_;
  QTableView* grid_;
  QGroupBox* group_;
  TxEdit* editData_;
  TxEdit* editCode_;
  QPushButton* buttonNew_;
  QPushButton* buttonChange_;
  QPushButton* buttonDelete_;
  QPushButton* buttonSave_;
  QPushButton* buttonCancel_;
  QPushButton* buttonExport_;
  QPushButton* buttonImport_;
  QPushButton* buttonDone_;
};
