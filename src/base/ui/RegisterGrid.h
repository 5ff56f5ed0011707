// A register's grid: the one TableModel over the register's data set in a table view, the sort column
// painted yellow, row colours, a navigator ("맨처음", "이전", "다음", "마지막") and the "position / count"
// counter of the rows shown. Moving the grid's current row moves the data set there and tells the register.
// A navigator or counter the register does not place itself (nor hide) goes in a row right below the grid
// when the grid is first shown, never over the grid. Whenever the grid's window is activated again, the
// rows are read afresh, so that a row added or deleted in another window or on another workstation is
// counted.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QLabel>
#include <QTableView>
#include <functional>
#include <vector>

#include "base/ui/TableModel.h"

class QLayout;
class QLabel;
class QTableView;
class QWidget;

class RegisterGrid : public QObject {
public:
  RegisterGrid(xb::Table& table, std::vector<TableModel::Column> columns, QWidget* parent);
  ~RegisterGrid() override;

  QTableView* view() const { return view_; }
  TableModel* model() const { return model_; }
  QWidget* navigator() const { return navigator_; }
  QLabel* counter() const { return counter_; }
  // The row under a register's grid: the navigator, then the counter, then room.
  QLayout* counterRow() const;

  // Rows whose texts ask for a colour are written in it, and in `selected` while they are the current row.
  void setRowColour(TableModel::CellColour colour, QColor selected);
  // Reads the rows afresh (after the data set's order, filter or rows changed), paints the sort column,
  // makes the data set's current row the grid's and updates the counter.
  void reload();
  // Makes the data set's current row the grid's (after the data set was moved by a seek).
  void showCurrent();
  void updateCounter();
  // "position / count" of the rows the grid shows (deleted rows and rows outside the filter are never
  // counted): for a register that writes it into a label of its own.
  QString counterText() const;
  // After a search moved the data set: the grid goes to its row as a click would (telling the register);
  // a data set left past its rows goes back to the grid's current row.
  void follow();
  // Moves to a row as the navigator does (clamped to the rows).
  void goToRow(int row);

  // Runs `work` (a print, say) with the data set narrowed to `filter` and on its first row while the grid
  // does not paint; the data set's row and filter come back on every way out, and the grid reads its rows
  // again.
  void runFiltered(const std::string& filter, const std::function<void()>& work);

  // Runs after the grid's current row moved the data set.
  void onCurrentChanged(std::function<void()> listener) { listener_ = std::move(listener); }
  // Runs after the rows were read afresh on the window's activation (for a register that shows a count
  // of its own).
  void onReread(std::function<void()> listener) { rereadListener_ = std::move(listener); }
  // Reads the rows afresh keeping the current one, as the window's activation does; nothing while the
  // data set is closed or a row of it is being edited.
  void reread();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void currentRowChanged();
  void placeUnplaced();

  xb::Table& table_;
  TableModel* model_;
  QTableView* view_;
  QWidget* navigator_;
  QLabel* counter_;
  // Made without a parent, so that one never placed cannot float over the window; deleted with the grid
  // while no layout has taken it.
  QPointer<QWidget> ownNavigator_, ownCounter_;
  std::function<void()> listener_, rereadListener_;
  QPointer<QWidget> watchedWindow_;
  bool quiet_ = false;
};
