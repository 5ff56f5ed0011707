// Restoring and saving a window's colour, position and grid layouts: see FormLayout.h.
#include "base/ui/FormLayout.h"
#include "base/ui/ScreenNeighbours.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QAbstractItemDelegate>

#include "base/ui/CellEditor.h"
#include "base/ui/WindowsColor.h"

namespace {

// Draws a column's cells with the alignment the layout gives it; an editable column keeps the shared cell
// editor the rest of the grid types in.
class ColumnAlignmentDelegate : public CellEditDelegate {
public:
  ColumnAlignmentDelegate(Qt::Alignment alignment, QObject* parent)
      : CellEditDelegate(parent), alignment_(alignment) {}
  Qt::Alignment alignment() const { return alignment_; }

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    CellEditDelegate::initStyleOption(option, index);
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

constexpr char kSizeableProperty[] = "orvantaSizeableBorder";
constexpr char kNormalLayerProperty[] = "orvantaNormalLayer";

// The distance from the frame's corner to the contents' corner, zero while the window manager has not
// framed the window yet.
QPoint frameOffset(const QWidget* w) { return w->geometry().topLeft() - w->frameGeometry().topLeft(); }

// Top-level windows that take part in stacking: not menus, tool tips or splash screens.
bool isStackedWindow(const QWidget* w) {
  if (!w->isWindow()) return false;
  switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
      return false;
    default:
      return true;
  }
}

// The frame offset of a window the window manager has already framed: the best guess for one it has not.
QPoint knownFrameOffset() {
  for (const QWidget* t : QApplication::topLevelWidgets()) {
    if (!t->isVisible() || !isStackedWindow(t)) continue;
    const QPoint offset = frameOffset(t);
    if (!offset.isNull()) return offset;
  }
  return {};
}

// Asks the window manager, as the window is mapped, to put the frame's corner at `target`. It acts on
// the window's own show, after the widget has sent its last geometry, which would otherwise undo it.
class FramePlacement : public QObject {
public:
  explicit FramePlacement(QWindow* window) : QObject(window) {
    setObjectName(kName);
    window->installEventFilter(this);
  }
  static constexpr char kName[] = "orvantaFramePlacement";
  void arm(QPoint p) {
    target_ = p;
    armed_ = true;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && armed_) {
      armed_ = false;
      static_cast<QWindow*>(watched)->setFramePosition(target_);
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QPoint target_;
  bool armed_ = false;
};

// Puts the frame's corner at `p`. Once the frame is known, and before the window exists, Qt's move()
// does that. In between, while a created window waits for its first frame, move() would put the contents
// there and the frame a title bar higher: the contents go where the frame of the other windows says
// they will be, and the window manager is asked for the frame position itself when it maps the window.
void placeFrame(QWidget* w, QPoint p) {
  QWindow* handle = w->windowHandle();
  if (!frameOffset(w).isNull() || !handle || handle->isVisible()) {
    w->move(p);
    return;
  }
  w->move(p + knownFrameOffset());
  // The helpers below carry no meta-object of their own: they are told apart by name.
  auto* placement = dynamic_cast<FramePlacement*>(
      handle->findChild<QObject*>(QLatin1String(FramePlacement::kName), Qt::FindDirectChildrenOnly));
  if (!placement) placement = new FramePlacement(handle);
  placement->arm(p);
}

// How much the window manager's frame adds to a window's width and height: its own once framed, before
// that the best guess the framed windows give.
QSize frameMargins(const QWidget* w) {
  const auto margins = [](const QWidget* t) { return t->frameGeometry().size() - t->size(); };
  if (!frameOffset(w).isNull()) return margins(w);
  for (const QWidget* t : QApplication::topLevelWidgets()) {
    if (t->isVisible() && isStackedWindow(t) && !frameOffset(t).isNull()) return margins(t);
  }
  return {};
}

ScreenSize primaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return {screen->size().width(), screen->size().height()};
}

}  // namespace

void SetBorder(QWidget* window, Border border) {
  window->setProperty(kSizeableProperty, border == Border::Sizeable);
}

bool HasSizeableBorder(const QWidget* window) {
  return window->property(kSizeableProperty).toBool() && window->minimumSize() != window->maximumSize();
}

bool xReadPosition(QWidget* form, std::string_view key, int defaultTop, int defaultLeft) {
  const WindowBounds current{form->y(), form->x(), form->height(), form->width()};
  const ScreenSize screen = primaryScreenSize();
  WindowBounds b = ReadStoredPosition(key, defaultTop, defaultLeft, current);
  const bool sizeable = HasSizeableBorder(form) && b.width > 0 && b.height > 0;
  if (HasStoredPosition(key)) {
    b = FitToScreen(b, screen);
  } else {
    // The frame as it will be shown: the size the window takes here and the window manager's border.
    const QSize extra = frameMargins(form);
    const QSize size = sizeable ? QSize(b.width, b.height) : form->size();
    const WindowBounds whole =
        FitWholeOnScreen({b.top, b.left, size.height() + extra.height(), size.width() + extra.width()}, screen);
    b.top = whole.top;
    b.left = whole.left;
  }
  if (sizeable) form->resize(b.width, b.height);
  placeFrame(form, QPoint(b.left, b.top));
  return true;
}

void PlaceWindowFrame(QWidget* form, QPoint topLeft) { placeFrame(form, topLeft); }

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
  const int count = header->count();
  std::vector<bool> placed(static_cast<std::size_t>(count), false);
  std::vector<int> named;  // the grid's columns the layout names, in the layout's order
  for (const GridColumn& column : layout.columns) {
    int logical = -1;
    for (int i = 0; i < count; ++i) {
      if (!placed[static_cast<std::size_t>(i)] && fieldName(model, i) == column.field) {
        logical = i;
        break;
      }
    }
    if (logical < 0) continue;
    placed[static_cast<std::size_t>(logical)] = true;
    named.push_back(logical);
    if (column.width > 0) header->resizeSection(logical, column.width);
    const Qt::Alignment alignment = alignmentOf(column.align);
    if (ColumnAlignment(grid, logical) != alignment) SetColumnAlignment(grid, logical, alignment);
  }
  // The named columns take the layout's order among the places they hold; a column the layout does not
  // name keeps its place. Grids sharing one key (the phrase lists) thus never push one list's column
  // ahead of the others because another list's layout left it unnamed.
  std::vector<int> target;
  target.reserve(static_cast<std::size_t>(count));
  std::size_t next = 0;
  for (int visual = 0; visual < count; ++visual) {
    const int logical = header->logicalIndex(visual);
    target.push_back(placed[static_cast<std::size_t>(logical)] ? named[next++] : logical);
  }
  for (int visual = 0; visual < count; ++visual)
    header->moveSection(header->visualIndex(target[static_cast<std::size_t>(visual)]), visual);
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


namespace {

bool staysOnTop(const QWidget* w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// Whether `w` leads to `ancestor` through widget parents (across windows) or transient owners.
bool descendsFrom(const QWidget* w, const QWidget* ancestor) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (p == ancestor) return true;
  const QWindow* target = ancestor->windowHandle();
  for (const QWindow* h = w->windowHandle(); h && target; h = h->transientParent())
    if (h == target) return true;
  return false;
}

// Whether the owner chain of `handle` already reaches a shown stay-on-top window.
bool ownedByStayOnTop(const QWindow* handle) {
  for (const QWindow* h = handle->transientParent(); h; h = h->transientParent())
    if (h->isVisible() && h->flags().testFlag(Qt::WindowStaysOnTopHint)) return true;
  return false;
}

bool canOwn(const QWidget* c, const QWidget* w) {
  return c != w && c->isVisible() && !c->isMinimized() && isStackedWindow(c) && c->windowHandle() &&
         !descendsFrom(c, w);
}

// The window a window being shown goes above: the active one when it stays on top or is itself kept above
// a stay-on-top window (a list opened from the company register), else any shown stay-on-top one. Taking
// another stay-on-top window while the active one is above it would pull that window over the active one.
// Never one the window itself owns (the main window is the board's parent).
QWidget* stayOnTopOwnerFor(QWidget* w) {
  QWidget* active = QApplication::activeWindow();
  if (active && canOwn(active, w) && (staysOnTop(active) || ownedByStayOnTop(active->windowHandle())))
    return active;
  for (QWidget* c : QApplication::topLevelWidgets()) {
    if (canOwn(c, w) && staysOnTop(c)) return c;
  }
  return nullptr;
}

// Remembers who owned a window before a stay-on-top window took it over, to give it back at a later show
// when no stay-on-top window is up. Lives and dies with the window.
class FormerOwner : public QObject {
public:
  FormerOwner(QWindow* window, QWindow* owner) : QObject(window), owner(owner) {
    setObjectName(QStringLiteral("orvantaFormerOwner"));
  }
  QPointer<QWindow> owner;
  bool raised = false;  // made stay-on-top for the while, see adopt
};

constexpr char kOwnedByActiveProperty[] = "orvantaOwnedByActive";

// A modal window of no owner (a message, a question) is owned by the window the operator is in when it
// comes up. Left ownerless, Qt takes it at its close for a window the modal windows still up block, and
// hands the keys to the latest of them: after a message over the send form opened from the board's driver
// dialog, to that dialog, which the window manager then raises with the board over the form. Owned, it leads
// to the window it came over, which gets the keys back; it is owned anew at each showing.
void ownModalByActiveWindow(QWidget* w) {
  QWindow* handle = w->windowHandle();
  if (!handle || !isStackedWindow(w) || w->windowModality() == Qt::NonModal || w->parentWidget()) return;
  if (handle->transientParent() && !w->property(kOwnedByActiveProperty).toBool()) return;  // owned on purpose
  QWidget* active = QApplication::activeWindow();
  const bool canOwn = active && active != w && active->windowHandle() && !descendsFrom(active, w);
  handle->setTransientParent(canOwn ? active->windowHandle() : nullptr);
  w->setProperty(kOwnedByActiveProperty, true);
}

// On X11 a window manager keeps a window above the window it is transient for, in that window's layer:
// owning a dialog by the stay-on-top board puts the dialog above the board, as an owned window is on
// Windows. Applied before the window is mapped, from its show event.
class StayOnTopOwnership : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
      ownModalByActiveWindow(static_cast<QWidget*>(watched));
      adopt(static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
  }

public:
  static void adopt(QWidget* w) {
    if (!isStackedWindow(w) || w->property(kNormalLayerProperty).toBool()) return;
    QWindow* handle = w->windowHandle();
    // A window-modal dialog blocks the window that owns it; taking it over would block another one.
    if (!handle || w->windowModality() == Qt::WindowModal) return;
    auto* former = dynamic_cast<FormerOwner*>(
        handle->findChild<QObject*>(QStringLiteral("orvantaFormerOwner"), Qt::FindDirectChildrenOnly));
    if (staysOnTop(w)) {
      adoptByModal(w, handle, former);
      return;
    }
    if (QWidget* owner = stayOnTopOwnerFor(w)) {
      const bool owned = ownedByStayOnTop(handle);
      if (owned && w->windowType() != Qt::Window) return;
      if (!former) former = new FormerOwner(handle, handle->transientParent());
      if (!owned) handle->setTransientParent(owner->windowHandle());
      // X11 keeps only dialogs and tool windows above their owner, not a plain window such as the fare
      // table, or the board's own fare lookup (a child of the board, so owned by it already): that one
      // stays on top itself while it is owned, or it would open behind the board.
      if (w->windowType() == Qt::Window && !handle->flags().testFlag(Qt::WindowStaysOnTopHint)) {
        former->raised = true;
        handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
      }
    } else if (!handle->flags().testFlag(Qt::WindowStaysOnTopHint) || (former && former->raised)) {
      // The other program's stay-on-top window (Pellinor's call log in the middle of the screen) is no
      // owner of ours, and a window manager keeps it above every plain window: a window opened here joins
      // its layer for the while, and so comes up above it, as the latest window of that layer.
      if (AnotherProgramKeepsAWindowOnTop()) {
        if (!former) former = new FormerOwner(handle, handle->transientParent());
        if (!handle->flags().testFlag(Qt::WindowStaysOnTopHint)) {
          former->raised = true;
          handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
        }
      } else if (former) {
        handle->setTransientParent(former->owner);
        if (former->raised) handle->setFlags(handle->flags() & ~Qt::WindowStaysOnTopHint);
        delete former;
      }
    }
  }

  // A window that stays on top itself (an order form in the board's layer) opened from a modal dialog (the
  // call history): the modal blocks every window that is not its own, so the window would open without the
  // keys and, for the window manager, among the other stay-on-top windows below the dialog. Owned by the
  // dialog it is let take the keys; X11 is not told of that owner (it names the owner of dialogs only), and
  // needs not be: the window manager puts a new window of the program that has the focus in front and gives
  // it the focus, as the dialog has it when the operator opens the window from it. Shown again with no modal
  // up the window goes back to its owner.
  static void adoptByModal(QWidget* w, QWindow* handle, FormerOwner* former) {
    if (w->windowModality() != Qt::NonModal) return;  // a question of its own (a message box) blocks the others
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && canOwn(modal, w) && !descendsFrom(w, modal)) {
      if (!former) former = new FormerOwner(handle, handle->transientParent());
      handle->setTransientParent(modal->windowHandle());
    } else if (former && !former->raised && !modal) {
      handle->setTransientParent(former->owner);
      delete former;
    }
  }
};

}  // namespace

namespace {
// A window already up (a send form kept open) gets no show event: it is put above a stay-on-top window that
// came up since, or it would be raised behind that window.
void adoptShownWindow(QWidget* window) {
  if (window->isVisible() &&
      QCoreApplication::instance()->findChild<QObject*>(QStringLiteral("orvantaStayOnTopOwnership"),
                                                        Qt::FindDirectChildrenOnly))
    StayOnTopOwnership::adopt(window);
}
}  // namespace

void ShowForward(QWidget* window) {
  // A minimised window is unmapped: raising and activating it alone leaves it an icon.
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  adoptShownWindow(window);
  window->show();
  window->raise();
  window->activateWindow();
}

void ShowForwardKeepingKeys(QWidget* window) {
  // A window mapped with a user time of 0 is one the window manager gives no focus to. Mapping an iconic
  // window again would be taken as the operator's wish to use it: a minimised window is withdrawn and
  // mapped anew instead, as a window that asks for no focus.
  const bool quietBefore = window->testAttribute(Qt::WA_ShowWithoutActivating);
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  if (QWindow* handle = window->windowHandle()) handle->setProperty("_q_showWithoutActivating", true);
  if (window->isMinimized()) {
    window->hide();
    // Qt maps a native window it holds for minimised as soon as its state changes, before it tells the
    // window manager the window is no longer iconic: the manager would take the window in as an icon again,
    // and the show below for the operator restoring it, giving it the keys. A new native window, made in the
    // normal state, is mapped by the show alone.
    if (QWindow* handle = window->windowHandle()) {
      handle->destroy();
      handle->setWindowStates(handle->windowStates() & ~Qt::WindowMinimized);
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  }
  adoptShownWindow(window);
  window->show();
  if (QWindow* handle = window->windowHandle()) handle->setProperty("_q_showWithoutActivating", true);
  window->raise();
  if (!quietBefore) {
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    if (QWindow* handle = window->windowHandle()) handle->setProperty("_q_showWithoutActivating", QVariant());
  }
}

void KeepInNormalLayer(QWidget* window) { window->setProperty(kNormalLayerProperty, true); }

void InstallStayOnTopOwnership(QCoreApplication* app) {
  if (app->findChild<QObject*>(QStringLiteral("orvantaStayOnTopOwnership"), Qt::FindDirectChildrenOnly)) return;
  auto* filter = new StayOnTopOwnership(app);
  filter->setObjectName(QStringLiteral("orvantaStayOnTopOwnership"));
  app->installEventFilter(filter);
}

FormLayout* FormLayout::install(QWidget* window, std::string key, int defaultTop, int defaultLeft, Border border) {
  SetBorder(window, border);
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
  // A maximised window keeps the place and size it had before it was maximised; the normal geometry is
  // that of the contents, so the frame's corner is found from it as for a window that is not maximised.
  if (window_->isMaximized()) {
    const QRect r = window_->normalGeometry();
    const QPoint frame = r.topLeft() - frameOffset(window_);
    xWritePosition(key_, WindowBounds{frame.y(), frame.x(), r.height(), r.width()});
  } else {
    xWritePosition(window_, key_, window_->y(), window_->x());
  }
  for (const Grid& g : grids_)
    if (g.view) WriteGridLayout(g.key, g.view.data());
}
