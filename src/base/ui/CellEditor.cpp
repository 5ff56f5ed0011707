// The grid cells' editor: see CellEditor.h.
#include "base/ui/CellEditor.h"

#include "base/ui/TxEdit.h"

// Enter and arrow handling is switched off in the box so that those keys remain the grid's.
QWidget* CellEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex&) const {
  auto* editor = new TxEdit(parent);
  editor->setKeyEnter(false);
  editor->setKeyArrow(false);
  editor->setFrame(false);
  // The view option may carry no widget; the box then keeps its own hints.
  if (option.widget) editor->setInputMethodHints(option.widget->inputMethodHints());
  return editor;
}

// Any editor other than a TxEdit falls back to Qt's own handling, here and in setModelData.
void CellEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* box = qobject_cast<TxEdit*>(editor))
    box->setText(index.data(Qt::EditRole).toString());
  else
    QStyledItemDelegate::setEditorData(editor, index);
}

void CellEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* box = qobject_cast<TxEdit*>(editor))
    model->setData(index, box->text(), Qt::EditRole);
  else
    QStyledItemDelegate::setModelData(editor, model, index);
}
