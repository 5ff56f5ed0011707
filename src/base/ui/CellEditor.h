// The editor of every editable grid cell: the shared edit control, so a cell refuses at input what a box
// refuses (a character without a CP949 form, with the box's message), while Enter, the arrows and Esc stay
// the grid's. The editor takes the grid's input-method hints as it opens, so a column that asked for Hangul
// or Latin input keeps it while a cell of it is typed into.
#pragma once

#include <QStyledItemDelegate>

class CellEditDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
