// The search-and-pick dialog of the registers: a search box, a grid of the rows a filter lets through and
// a choice of order. The filter is built by the configuration from the typed text (always through
// xb::quote); when exactly one row passes, the focus goes to the grid. Up and Down move into the grid;
// Enter in the grid, a double click or the choose key pick the current row; Esc cancels. Pickers configure
// it and add their own keys.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QCheckBox>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ui/FunctionKeys.h"
#include "base/ui/TableModel.h"

class QCheckBox;
class QLineEdit;
class RegisterGrid;

class SearchPickDialog : public QDialog {
public:
  struct Config {
    QString title;
    std::string layoutKey;
    int defaultTop = 0, defaultLeft = 0;
    QString searchCaption = QStringLiteral("찾을 자료는[F8]");
    QStringList hints;
    std::vector<TableModel::Column> columns;
    // The search text as the filter wants it (trimmed, upper-cased ...), and the filter of a search text.
    std::function<std::string(const std::string&)> searchText;
    std::function<std::string(const std::string&)> filter;
    // The order box: its caption and the tags it chooses ticked and unticked (no box when empty).
    QString orderCaption;
    std::string tagTicked, tagUnticked;
    // The keys besides F8 (search box): the choose and cancel keys and any the picker adds, as data.
    std::vector<FunctionKey> keys;
  };

  // `table` must stay open while the dialog is shown; call start() once it is.
  SearchPickDialog(xb::Table& table, Config config, QWidget* parent = nullptr);

  // Fills the grid: with a start text the search runs on it, else the empty filter applies.
  void start(const QString& startText, bool ordered);
  // Filters with the text (as the search box's Enter does); the grid gets the focus when one row passes.
  // A picker whose search is more than one filter replaces it.
  virtual void search(const QString& typed);
  // Picks the current row and closes with OK; nothing when the grid is empty.
  void choose();

  std::uint32_t chosenRecno() const { return chosen_; }
  QLineEdit* searchBox() const { return search_; }
  QCheckBox* orderBox() const { return order_; }
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  xb::Table& table() const { return table_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void applyOrder();

  xb::Table& table_;
  Config config_;
  QLineEdit* search_;
  QCheckBox* order_ = nullptr;
  RegisterGrid* grid_;
  FunctionKeys* keys_;
  std::uint32_t chosen_ = 0;
};
