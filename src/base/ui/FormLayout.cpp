// Restoring and saving a window's colour, position and grid layouts: see FormLayout.h.
#include "base/ui/FormLayout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWidget>

#include "base/ui/WindowsColor.h"

namespace {

// Draws a column's cells with the alignment the layout gives it.
class ColumnAlignmentDelegate : public QStyledItemDelegate {
public:
  ColumnAlignmentDelegate(Qt::Alignment alignment, QObject* parent)
      : QStyledItemDelegate(parent), alignment_(alignment) {}
  Qt::Alignment alignment() const { return alignment_; }

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = alignment_ | Qt::AlignVCenter;
  }

private:
  Qt::Alignment alignment_;
};

char alignLetter(Qt::Alignment a) {
  if (a & Qt::AlignRight) return 'R';
  if (a & Qt::AlignHCenter) return 'C';
  return 'L';
}

Qt::Alignment alignmentOf(char letter) {
  return letter == 'L' ? Qt::AlignLeft : letter == 'R' ? Qt::AlignRight : Qt::AlignHCenter;
}

std::string fieldName(const QAbstractItemModel* model, int logical) {
  QString name = model->headerData(logical, Qt::Horizontal, kFieldNameRole).toString();
  if (name.isEmpty()) name = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
  return name.toStdString();
}

// A form with a fixed border keeps its designed size; only a resizable one takes a stored size.
bool isResizable(const QWidget* form) { return form->minimumSize() != form->maximumSize(); }

ScreenSize primaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return {screen->size().width(), screen->size().height()};
}

}  // namespace

bool xReadPosition(QWidget* form, std::string_view key, int defaultTop, int defaultLeft) {
  const WindowBounds current{form->y(), form->x(), form->height(), form->width()};
  const WindowBounds b =
      FitToScreen(ReadStoredPosition(key, defaultTop, defaultLeft, current), primaryScreenSize());
  form->move(b.left, b.top);
  if (isResizable(form) && b.width > 0 && b.height > 0) form->resize(b.width, b.height);
  return true;
}

bool xWritePosition(QWidget* form, std::string_view key, int top, int left) {
  return xWritePosition(key, WindowBounds{top, left, form->height(), form->width()});
}

void SetColumnAlignment(QTableView* grid, int logicalColumn, Qt::Alignment alignment) {
  QAbstractItemDelegate* old = grid->itemDelegateForColumn(logicalColumn);
  grid->setItemDelegateForColumn(logicalColumn, new ColumnAlignmentDelegate(alignment, grid));
  if (dynamic_cast<ColumnAlignmentDelegate*>(old)) old->deleteLater();
  grid->viewport()->update();
}

Qt::Alignment ColumnAlignment(const QTableView* grid, int logicalColumn) {
  if (auto* d = dynamic_cast<ColumnAlignmentDelegate*>(grid->itemDelegateForColumn(logicalColumn)))
    return d->alignment() & Qt::AlignHorizontal_Mask;
  if (const QAbstractItemModel* model = grid->model()) {
    const QVariant a = model->headerData(logicalColumn, Qt::Horizontal, Qt::TextAlignmentRole);
    if (a.isValid()) return Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask;
  }
  return Qt::AlignLeft;
}

GridLayout CurrentGridLayout(const QTableView* grid) {
  GridLayout layout;
  const QFont font = grid->font();
  layout.fontSize = font.pointSize() > 0 ? font.pointSize() : 9;
  layout.fontName = font.family().toStdString();
  const QAbstractItemModel* model = grid->model();
  if (!model) return layout;
  const QHeaderView* header = grid->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    layout.columns.push_back(
        {fieldName(model, logical), header->sectionSize(logical), alignLetter(ColumnAlignment(grid, logical))});
  }
  return layout;
}

void ApplyGridLayout(QTableView* grid, const GridLayout& layout) {
  QFont font(QString::fromStdString(layout.fontName), layout.fontSize);
  grid->setFont(font);
  grid->horizontalHeader()->setFont(font);
  const QAbstractItemModel* model = grid->model();
  if (!model) return;
  QHeaderView* header = grid->horizontalHeader();
  std::vector<bool> placed(static_cast<std::size_t>(header->count()), false);
  int position = 0;
  for (const GridColumn& column : layout.columns) {
    int logical = -1;
    for (int i = 0; i < header->count(); ++i) {
      if (!placed[static_cast<std::size_t>(i)] && fieldName(model, i) == column.field) {
        logical = i;
        break;
      }
    }
    if (logical < 0) continue;
    placed[static_cast<std::size_t>(logical)] = true;
    header->moveSection(header->visualIndex(logical), position++);
    if (column.width > 0) header->resizeSection(logical, column.width);
    const Qt::Alignment alignment = alignmentOf(column.align);
    if (ColumnAlignment(grid, logical) != alignment) SetColumnAlignment(grid, logical, alignment);
  }
}

bool ReadGridLayout(std::string_view key, QTableView* grid) {
  GridLayout layout = CurrentGridLayout(grid);
  ReadGridLayout(key, layout);
  ApplyGridLayout(grid, layout);
  return true;
}

bool WriteGridLayout(std::string_view key, const QTableView* grid) {
  return WriteGridLayout(key, CurrentGridLayout(grid));
}

FormLayout* FormLayout::install(QWidget* window, std::string key, int defaultTop, int defaultLeft) {
  return new FormLayout(window, std::move(key), defaultTop, defaultLeft);
}

FormLayout::FormLayout(QWidget* window, std::string key, int defaultTop, int defaultLeft)
    : QObject(window), window_(window), key_(std::move(key)), defaultTop_(defaultTop), defaultLeft_(defaultLeft) {
  window->installEventFilter(this);
}

void FormLayout::addGrid(QTableView* grid, std::string gridKey) {
  grids_.push_back({grid, gridKey.empty() ? key_ : std::move(gridKey)});
}

void FormLayout::resetGrids() {
  for (const Grid& g : grids_) ResetGridLayout(g.key);
}

bool FormLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && !event->spontaneous()) {
    if (event->type() == QEvent::Show && !shown_) {
      shown_ = true;
      restore();
    } else if ((event->type() == QEvent::Close || event->type() == QEvent::Hide) && shown_) {
      // A dialog that is accepted is hidden without a close event, so both count as closing; the
      // flag keeps a close followed by its hide from saving twice.
      shown_ = false;
      save();
    }
  }
  return QObject::eventFilter(watched, event);
}

void FormLayout::restore() {
  color_ = GetScreenColor();
  setWindowBackground(window_, color_);
  xReadPosition(window_, key_, defaultTop_, defaultLeft_);
  for (const Grid& g : grids_)
    if (g.view) ReadGridLayout(g.key, g.view.data());
}

void FormLayout::save() {
  // A maximised window keeps the place and size it had before it was maximised.
  if (window_->isMaximized()) {
    const QRect r = window_->normalGeometry();
    xWritePosition(key_, WindowBounds{r.top(), r.left(), r.height(), r.width()});
  } else {
    xWritePosition(window_, key_, window_->y(), window_->x());
  }
  for (const Grid& g : grids_)
    if (g.view) WriteGridLayout(g.key, g.view.data());
}
