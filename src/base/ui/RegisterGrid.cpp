// A register's grid with its navigator and counter: see RegisterGrid.h.
#include "base/ui/RegisterGrid.h"

#include "base/ui/CellEditor.h"
#include "xbase/CursorGuard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QToolButton>
#include <QBoxLayout>

#include "xbase/Table.h"

namespace {

// Cells keep their column's tint unless their row is current; a tinted text turns `selected` there. A grid
// made editable types its cells in the shared cell editor, so they refuse what a box refuses.
class RegisterCellDelegate : public CellEditDelegate {
public:
  explicit RegisterCellDelegate(QObject* parent) : CellEditDelegate(parent) {}
  QColor selected = Qt::yellow;
  // Paints the whole cell itself. The background is the highlight on the current row, otherwise
  // the column's tint, otherwise the palette's base.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    const bool current = option.state & QStyle::State_Selected;
    QColor back = option.palette.color(QPalette::Base);
    const QVariant tint = index.data(Qt::BackgroundRole);
    if (current)
      back = option.palette.color(QPalette::Highlight);
    else if (tint.isValid())
      back = tint.value<QColor>();
    painter->fillRect(option.rect, back);
    const QVariant ink = index.data(Qt::ForegroundRole);
    QColor pen = option.palette.color(current ? QPalette::HighlightedText : QPalette::Text);
    // Only text that has a colour of its own turns to the selected colour; plain text takes the
    // palette's highlighted text colour on the current row.
    if (ink.isValid()) pen = current ? selected : ink.value<QColor>();
    painter->setPen(pen);
    painter->setFont(option.font);
    const QVariant align = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment side = align.isValid() ? Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
    painter->drawText(option.rect.adjusted(2, 0, -2, 0), side | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }
};

}  // namespace

RegisterGrid::RegisterGrid(xb::Table& table, std::vector<TableModel::Column> columns, QWidget* parent)
    : QObject(parent), table_(table) {
  model_ = new TableModel(table, std::move(columns), this);
  view_ = new QTableView(parent);
  view_->setModel(model_);
  view_->setItemDelegate(new RegisterCellDelegate(view_));
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(view_->font()).height() + 6);
  view_->horizontalHeader()->setSectionsMovable(true);
  // The selection model comes into being with setModel, so this must follow it; another setModel
  // call would bring a new selection model without this connection.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { currentRowChanged(); });

  // Made without a parent, like the counter below. That is how placeUnplaced later tells whether a
  // window has already put them somewhere.
  navigator_ = new QWidget;
  navigator_->setObjectName(QStringLiteral("Navigator"));
  auto* row = new QHBoxLayout(navigator_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const std::pair<const char*, const char*> buttons[] = {{"맨처음", "|<"}, {"이전", "<"}, {"다음", ">"}, {"마지막", ">|"}};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(navigator_);
    b->setObjectName(QStringLiteral("Navigator%1").arg(i));
    b->setText(QString::fromLatin1(buttons[i].second));
    b->setToolTip(QString::fromUtf8(buttons[i].first));
    // A click on a button leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, i] {
      const int here = view_->currentIndex().isValid() ? view_->currentIndex().row() : 0;
      // Rows off either end are left to goToRow to clamp: back from row 0 asks for -1 and stays on
      // 0.
      goToRow(i == 0 ? 0 : i == 1 ? here - 1 : i == 2 ? here + 1 : model_->rowCount() - 1);
    });
    row->addWidget(b);
  }
  counter_ = new QLabel;
  counter_->setObjectName(QStringLiteral("LabelCount"));
  ownNavigator_ = navigator_;
  ownCounter_ = counter_;
  view_->installEventFilter(this);
  // A card keeps its grid hidden and still counts: its window is watched from the start.
  if (parent) {
    watchedWindow_ = parent->window();
    watchedWindow_->installEventFilter(this);
  }
}

RegisterGrid::~RegisterGrid() {
  // Once laid out in a window, the two widgets have a parent that deletes them; only those never
  // placed are deleted here.
  for (QWidget* w : {ownNavigator_.data(), ownCounter_.data()})
    if (w && !w->parent()) delete w;
}

// Showing the grid places the navigator and counter and moves the watch to the window the grid now
// stands in. Activating that window rereads the table. Events are passed on, not swallowed.
bool RegisterGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::Show) {
    placeUnplaced();
    // The window is known only once the grid stands in it.
    if (QWidget* window = view_->window(); window != watchedWindow_) {
      if (watchedWindow_) watchedWindow_->removeEventFilter(this);
      watchedWindow_ = window;
      window->installEventFilter(this);
    }
  }
  if (watched == watchedWindow_ && event->type() == QEvent::WindowActivate) reread();
  return QObject::eventFilter(watched, event);
}

// Does nothing while a record is being edited or appended, so coming back to the window does not
// refresh the table under unfinished input. The quiet flag keeps row changes during the model's
// refresh from moving the table or calling the row listener.
void RegisterGrid::reread() {
  if (!table_.isOpen() || table_.state() == xb::Table::State::Edit || table_.state() == xb::Table::State::Append)
    return;
  table_.refresh();
  quiet_ = true;
  model_->refresh();
  quiet_ = false;
  updateCounter();
  if (rereadListener_) rereadListener_();
}

namespace {

// The box layout that holds `w` directly, and where, searched through `layout` and the layouts in it.
QBoxLayout* boxHolding(QLayout* layout, QWidget* w, int& at) {
  // Widgets and spacers have no inner layout, so the recursive call ends here for them. The
  // position in at counts only when a layout is returned, and refers to that innermost layout.
  if (!layout) return nullptr;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w) {
      at = i;
      return qobject_cast<QBoxLayout*>(layout);
    }
    if (QBoxLayout* inner = boxHolding(item->layout(), w, at)) return inner;
  }
  return nullptr;
}

bool placeable(QWidget* w) {
  // A new widget without a parent also reports isHidden(), so that alone proves nothing; the
  // attribute tells that show or hide was called on it.
  const bool hiddenOnPurpose = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
  return !w->parent() && !hiddenOnPurpose;
}

}  // namespace

void RegisterGrid::placeUnplaced() {
  const bool navigator = placeable(navigator_), counter = placeable(counter_);
  if (!navigator && !counter) return;
  QWidget* host = view_->parentWidget();
  int at = -1;
  QBoxLayout* box = host ? boxHolding(host->layout(), view_, at) : nullptr;
  // Only a top-to-bottom box has a place right under the grid. In any other layout the widgets
  // stay unplaced, for the window to arrange.
  if (!box || box->direction() != QBoxLayout::TopToBottom) return;
  auto* row = new QHBoxLayout;
  if (navigator) row->addWidget(navigator_);
  if (counter) row->addWidget(counter_);
  row->addStretch();
  // Inserting the row gives its widgets a parent, so the next Show event finds nothing left to
  // place.
  box->insertLayout(at + 1, row);
}

void RegisterGrid::setRowColour(TableModel::CellColour colour, QColor selected) {
  model_->setCellColour(std::move(colour));
  // The cast relies on the constructor's delegate still being the view's; anyone replacing it must
  // change this line too.
  static_cast<RegisterCellDelegate*>(view_->itemDelegate())->selected = selected;
}

// The table decides the row here: the view's own row changes during the reload are silenced, then
// showCurrent selects the row the table stands on.
void RegisterGrid::reload() {
  quiet_ = true;
  model_->reload();
  model_->paintOrderColumn();
  quiet_ = false;
  showCurrent();
}

void RegisterGrid::showCurrent() {
  const int row = model_->currentRow();
  quiet_ = true;
  if (row >= 0) {
    // Keeps the operator's column; with no current cell the column is -1, and 0 is used.
    const QModelIndex target = model_->index(row, std::max(0, view_->currentIndex().column()));
    view_->setCurrentIndex(target);
    view_->scrollTo(target);
  } else {
    view_->setCurrentIndex(QModelIndex());
  }
  quiet_ = false;
  updateCounter();
}

void RegisterGrid::updateCounter() { counter_->setText(counterText()); }

QString RegisterGrid::counterText() const {
  // The view's row comes first, the model's only when the view has none. Row 4 of 120 shows as 5 /
  // 120; no row, or one past the end, shows as 0 / 120.
  int row = view_->currentIndex().isValid() ? view_->currentIndex().row() : model_->currentRow();
  if (row >= model_->rowCount()) row = -1;
  return QStringLiteral("%1 / %2").arg(row + 1).arg(model_->rowCount());
}

// Brings the grid to the table's row after the table was moved elsewhere. When the model has no
// row for the table's position, it works the other way and moves the table to the grid's row. An
// equal row stops early, so the listener is not called for nothing.
void RegisterGrid::follow() {
  const int row = model_->currentRow();
  const QModelIndex here = view_->currentIndex();
  if (row < 0) {
    if (here.isValid()) model_->goToRow(here.row());
    return;
  }
  if (here.isValid() && here.row() == row) return;
  goToRow(row);
}

void RegisterGrid::goToRow(int row) {
  // Without rows the upper bound below would be -1, under the lower one, which std::clamp does not
  // allow.
  if (model_->rowCount() == 0) return;
  row = std::clamp(row, 0, model_->rowCount() - 1);
  const QModelIndex target = model_->index(row, std::max(0, view_->currentIndex().column()));
  view_->setCurrentIndex(target);
  view_->scrollTo(target);
}

// The one path from a row change in the view to the table: it moves the table first, then updates
// the counter and calls the listener, which therefore finds the table on the new row. Code that
// sets the row to match the table raises quiet_ to keep out of here.
void RegisterGrid::currentRowChanged() {
  if (quiet_) return;
  const QModelIndex i = view_->currentIndex();
  if (i.isValid()) model_->goToRow(i.row());
  updateCounter();
  if (listener_) listener_();
}

// For windows that place the row themselves. The caller must put the returned layout into a
// window, which also gives the two widgets their parent.
QLayout* RegisterGrid::counterRow() const {
  auto* row = new QHBoxLayout;
  row->addWidget(navigator_);
  row->addWidget(counter_);
  row->addStretch();
  return row;
}

void RegisterGrid::runFiltered(const std::string& filter, const std::function<void()>& work) {
  {
    // The inner block ends the guard before reload() runs, so the model is not reread while the
    // temporary filter is still being used for the work.
    xb::CursorGuard keep(table_, xb::CursorGuard::Row | xb::CursorGuard::Filter);
    view_->setUpdatesEnabled(false);
    // Turns the view's painting back on even if the work throws. Declared after the guard, it is
    // destroyed before it.
    struct Resume {
      QWidget* view;
      ~Resume() { view->setUpdatesEnabled(true); }
    } resume{view_};
    table_.setFilter(filter);
    table_.first();
    work();
  }
  reload();
}
