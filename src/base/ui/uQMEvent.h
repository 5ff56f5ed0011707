// The change-log window " 이벤트관리자": lists QMEVENT.DBF, sorts it by date or by number, exports a date
// range and takes logged deletions back through the restore handler its opener hands in.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/eventlog.h"
#include "xbase/Table.h"

class FormLayout;
class QAction;
class QMenu;
class QPushButton;
class QTableView;
class TableModel;

class TFormQMEvent : public QDialog {
  Q_OBJECT
public:
  explicit TFormQMEvent(QWidget* owner = nullptr);
  ~TFormQMEvent() override;

  void setRestoreHandler(EventRestoreHandler handler) { restoreHandler_ = std::move(handler); }

  // A range chosen in the range dialog: 1 day, 2 month, 3 period, with its texts.
  struct Range {
    int mode = 0;
    std::string first;
    std::string to;
  };
  // The column list and data set handed to the spreadsheet export.
  struct ExportColumn {
    std::string field;
    std::string heading;
  };
  // The table-to-spreadsheet export, a hand-over (base/handover.h) that the spreadsheet windows register;
  // without it the export entry of the pop-up menu is disabled.
  struct SpreadsheetExport
      : std::function<void(QWidget* owner, xb::Table& table, const std::vector<ExportColumn>& columns,
                           const std::string& sourceKind, const std::string& name)> {
    using function::function;
  };
  // How the range is asked for (the range dialog by default; tests answer it themselves).
  void setRangeChooser(std::function<std::optional<Range>(QWidget*)> chooser) { chooseRange_ = std::move(chooser); }

  QTableView* grid() const { return grid_; }
  QPushButton* buttonRestore() const { return buttonRestore_; }
  QPushButton* buttonClose() const { return buttonClose_; }
  QMenu* popupMenu() const { return popup_; }
  xb::Table& table() { return table_; }
  TableModel* model() const { return model_.get(); }

  // The pop-up entries.
  void sortByDate();
  void sortByNumber();
  void exportRange();
  void chooseFont();
  void resetGridLayout();
  // F2: restore the deletion of the current row.
  void restoreCurrent();

protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  void openTable();
  void closeTable();
  void sortBy(const char* tag);
  void showCurrentRow();
  void currentRowChanged();
  void updateButtons();

  xb::Table table_;
  std::unique_ptr<TableModel> model_;
  FormLayout* layout_;
  QTableView* grid_;
  QPushButton* buttonRestore_;
  QPushButton* buttonClose_;
  QMenu* popup_;
  QAction* actionExport_;
  QAction* actionFont_;
  EventRestoreHandler restoreHandler_;
  std::function<std::optional<Range>(QWidget*)> chooseRange_;
  bool opened_ = false;
};
