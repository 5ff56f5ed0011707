// The one grid model over an xb::Table data set, for every register, list and the order board. Its columns
// are data (the field, the heading, how a cell reads and is tinted); its rows are the visible rows of the
// data set's current order, filter and range, read on demand in small blocks so that a large table opens
// at once. The data set's own cursor is where the model found it after every read.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace xb {
class Table;
}
struct RowSaveRule;

class TableModel : public QAbstractTableModel {
public:
  // A cell's text from the data set's current row; `field` is the column's field index.
  using CellText = std::function<std::string(const xb::Table& table, int field)>;

  struct Column {
    Column(std::string field, QString heading, CellText text = {}, QColor background = {})
        : field(std::move(field)), heading(std::move(heading)), text(std::move(text)), background(background) {}
    std::string field;  // the table field shown
    QString heading;
    CellText text;      // empty: the field's text as stored
    QColor background;  // invalid: the grid's own
  };
  // The texts of one row in column order, for cell colours.
  using RowTexts = std::vector<QString>;
  // A cell's text colour; an invalid colour leaves the grid's own.
  using CellColour = std::function<QColor(int column, const RowTexts& row)>;

  TableModel(xb::Table& table, std::vector<Column> columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Reads the data set afresh from the start: after a change of its order, filter or range.
  void reload();
  // Reads the data set afresh keeping every view's place: a row still there keeps its current row and
  // selection, and when every such row is where it was the cells are only repainted, so a live refresh
  // neither jumps nor flickers. A closed table gives an empty grid.
  void refresh();
  // Forgets the texts of one row (after it was written) so that it is read again.
  void rowChanged(int row);

  // The record number of a grid row (0 for none); the grid row of a record (-1 when it is not among the
  // rows); moves the data set to a grid row; the grid row of the data set's current record (-1 for none).
  std::uint32_t recnoAt(int row) const;
  int rowOf(std::uint32_t recno) const;
  bool goToRow(int row);
  int currentRow() const;

  // Editing through the data set: a grid made editable takes typed cells, each accepted one written at once
  // (lock, write, post, commit). `check` may refuse a typed text with a message for the user; the row then
  // keeps its stored value. Numeric fields take the typed whole number, thousands commas allowed.
  using CellCheck = std::function<std::optional<std::string>(const std::string& field, const std::string& typed)>;
  void setEditable(CellCheck check = {});
  bool editable() const { return editable_; }
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // How the refusal of a cell written into a row removed meanwhile, and the question about a cell changed
  // meanwhile, name the row: its kind ("구간요금") and a name read from the row.
  void setRowNaming(std::string what, std::function<std::string(const xb::Table&)> name) {
    rowWhat_ = std::move(what);
    rowName_ = std::move(name);
  }
  // Appends a blank row to the data set and commits it; its grid row, or -1 when the order or filter
  // does not show it.
  int appendRow();
  // A new row to type into, shown blank after the data set's rows and stored only when a cell of it is
  // typed (then it is an ordinary row, found where the order puts it); its grid row. Until then nothing is
  // in the table, and dropPendingRow takes it away again: an untouched new row leaves nothing behind.
  int addPendingRow();
  void dropPendingRow();
  bool hasPendingRow() const { return pending_; }
  int pendingRow() const { return pending_ ? rows_ : -1; }

  const std::vector<Column>& columns() const { return columns_; }
  // Renames a column's heading in place, for registers whose titles follow settings changed while open.
  void setHeading(int column, const QString& heading);
  void setCellColour(CellColour colour) { cellColour_ = std::move(colour); }
  // Paints the (first) column whose field is the name of the data set's current index tag yellow and the others
  // white, as every register grid shows its sort column; a column with a tint of its own keeps it while it
  // is not the sort column.
  void paintOrderColumn();

private:
  struct Row {
    std::uint32_t recno = 0;
    RowTexts texts;
    // Each column's field as stored when the row was read (a memo's text): what a typed cell was typed over.
    std::vector<std::string> read;
  };
  static constexpr int kBlock = 64;
  const Row* rowAt(int row) const;
  void loadBlock(int block) const;
  void readFieldIndexes();
  int freshRowCount() const;
  // The record of a row as already read (0 when its block is not read), and where a record stands in the
  // data set's order now (-1 when it is not visible), without reading any block.
  std::uint32_t knownRecnoAt(int row) const;
  int positionOf(std::uint32_t recno) const;

  bool storePendingRow(const QModelIndex& index, const QVariant& value);
  // The save rule of a typed cell: the row's kind and the columns' headings as captions.
  RowSaveRule cellSaveRule() const;
  bool numberColumn(int column) const;
  bool numberCell(int column, const QString& text) const;
  xb::Table& table_;
  std::vector<Column> columns_;
  std::vector<int> fieldIndexes_;
  std::vector<QColor> backgrounds_;
  CellColour cellColour_;
  CellCheck check_;
  bool editable_ = false;
  std::string rowWhat_ = "자료";
  std::function<std::string(const xb::Table&)> rowName_;
  int rows_ = 0;
  bool pending_ = false;
  // The record a pending row became when typed into, until the next refresh places it.
  std::uint32_t filledPending_ = 0;
  mutable std::map<int, std::vector<Row>> blocks_;
};

class QTableView;

// The record of `view`'s current row (a view over `model`); 0 when no row is current.
std::uint32_t CurrentRecno(const QTableView* view, const TableModel* model);
// Makes the row of `recno` current in `view` (in `column`) and in the model's data set, scrolled into sight;
// nothing when the record is not among the rows.
void ShowRecno(QTableView* view, TableModel* model, std::uint32_t recno, int column);
