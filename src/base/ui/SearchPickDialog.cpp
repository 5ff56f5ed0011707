// The registers' search-and-pick dialog: see SearchPickDialog.h.
#include "base/ui/SearchPickDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "base/filteredfirst.h"
#include "base/ui/FormLayout.h"
#include "base/ui/RegisterGrid.h"
#include "xbase/Table.h"

// Lets the user narrow a table by typed text and pick one of the rows left. The constructor builds
// the search box, the optional order box and the grid, all working on the caller's table, so its
// filter, order and position change as the user works. start() sets the order and runs the first
// search; later searches go through search(), and choose() records the picked record number and
// closes the dialog. An event filter on the child widgets routes the keys between search box and
// grid.
SearchPickDialog::SearchPickDialog(xb::Table& table, Config config, QWidget* parent)
    : QDialog(parent), table_(table), config_(std::move(config)) {
  setWindowTitle(config_.title);
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  setFont(f);
  resize(720, 460);
  auto* root = new QVBoxLayout(this);

  auto* box = new QGroupBox(config_.searchCaption, this);
  box->setObjectName(QStringLiteral("GroupBoxSearch"));
  auto* boxRows = new QGridLayout(box);
  search_ = new QLineEdit(box);
  search_->setObjectName(QStringLiteral("EditSearch"));
  boxRows->addWidget(search_, 0, 0);
  if (!config_.orderCaption.isEmpty()) {
    order_ = new QCheckBox(config_.orderCaption, box);
    order_->setObjectName(QStringLiteral("CheckBoxOrder"));
    order_->setFocusPolicy(Qt::NoFocus);
    connect(order_, &QCheckBox::toggled, this, [this] { applyOrder(); });
    boxRows->addWidget(order_, 0, 1);
  }
  int line = 1;
  for (const QString& hint : config_.hints) boxRows->addWidget(new QLabel(hint, box), line++, 0, 1, 2);
  root->addWidget(box);

  grid_ = new RegisterGrid(table_, config_.columns, this);
  grid_->view()->setObjectName(QStringLiteral("GridPick"));
  root->addWidget(grid_->view(), 1);
  root->addLayout(grid_->counterRow());

  keys_ = new FunctionKeys(this, config_.keys);
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 6);
  root->addLayout(buttons);

  connect(search_, &QLineEdit::returnPressed, this, [this] { search(search_->text()); });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { choose(); });

  FormLayout* layout = FormLayout::install(this, config_.layoutKey, config_.defaultTop, config_.defaultLeft,
                                           Border::Sizeable);
  layout->addGrid(grid_->view());
  keys_->watch();
  // Done last, so that the children made above are all found; a widget added later does not pass
  // its keys through this filter by itself.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void SearchPickDialog::start(const QString& startText, bool ordered) {
  if (order_) {
    // With signals blocked the tick does not call applyOrder(); the call below does it once, even
    // when the tick did not change.
    const QSignalBlocker quiet(order_);
    order_->setChecked(ordered);
  }
  applyOrder();
  const std::string text = config_.searchText(startText.toStdString());
  if (text.empty()) {
    table_.setFilter(config_.filter(""));
    table_.first();
    grid_->reload();
    search_->setFocus();
    return;
  }
  search_->setText(QString::fromStdString(text));
  // The text has already been through searchText and goes through it again in search(), so that
  // function must accept its own output unchanged.
  search(search_->text());
}

void SearchPickDialog::search(const QString& typed) {
  const std::string text = config_.searchText(typed.toStdString());
  table_.setFilter(config_.filter(text));
  // The data set is positioned after filtering and before the reload, since the reload takes the
  // grid's current row from it.
  CountAndGoFirst(table_);
  grid_->reload();
  // With one row left, Enter in the grid picks it at once; with none or several the focus stays
  // where it was.
  if (grid_->model()->rowCount() == 1) grid_->view()->setFocus();
}

void SearchPickDialog::choose() {
  const QModelIndex i = grid_->view()->currentIndex();
  if (!i.isValid()) return;
  chosen_ = grid_->model()->recnoAt(i.row());
  // Record number 0 stands for no record, so the dialog stays open.
  if (chosen_ == 0) return;
  // The table is left on the picked record when the dialog closes.
  table_.go(chosen_);
  accept();
}

void SearchPickDialog::applyOrder() {
  if (!order_ || !table_.isOpen()) return;
  // The record is remembered so that a change of order keeps the user on the same record; 0 means
  // there is none to return to.
  const std::uint32_t here = table_.recNo();
  table_.setIndexOrder(order_->isChecked() ? config_.tagTicked : config_.tagUnticked);
  if (here != 0) table_.go(here);
  grid_->reload();
}

bool SearchPickDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    QTableView* view = grid_->view();
    const bool inGrid = watched == view || watched == view->viewport();
    switch (key->key()) {
      case Qt::Key_F8:
        search_->selectAll();
        search_->setFocus();
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
        // Only while the grid lacks the focus: from row 3, Down goes to row 4 and the focus
        // follows. With no current row, counting starts at 0, so Up asks for -1, which goToRow
        // clamps. Once the grid has the focus, it handles the arrows itself.
        if (!view->hasFocus()) {
          const int row = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
          grid_->goToRow(key->key() == Qt::Key_Up ? row - 1 : row + 1);
          view->setFocus();
          return true;
        }
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Outside the grid Enter passes on, so that in the search box it still starts a search.
        if (inGrid) {
          choose();
          return true;
        }
        break;
      case Qt::Key_Escape:
        reject();
        return true;
      default: break;
    }
  }
  return QDialog::eventFilter(watched, event);
}
