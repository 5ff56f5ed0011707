// The customer lookup: see uKWDayScan.h. The search itself is dispatch::SearchCustomers.
#include "dispatch/ui/uKWDayScan.h"

#include <algorithm>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/layout.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/qtext.h"

namespace {

// Finds a customer in the board's customer table and reports Found, New or Cancel. Showing the
// dialog saves the table's index order and switches to its own; done() puts it back on every way
// out. search() fills the list and the two result lines, takeCurrent() settles the record number,
// and finish() stores the result before closing. Table, model and view each have a position of
// their own, and the code moves them together.
constexpr const char* kKey = "KWDayScan";

// The lookup's fixed column colours: the number yellow, the name and the mobile number light blue.
class LookupColours : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // The column numbers are those of the list given to model_: 0 is QMM05, 1 is QMM01, 4 is QMM12.
  // They are logical columns, so dragging a column keeps its colour, but changing that list means
  // changing them here. White is returned for the rest, so no background of the source model shows
  // through.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::BackgroundRole) {
      if (index.column() == 0) return QColor(255, 255, 0);
      // Windows keeps red in the lowest byte: 16444890 is blue 250, green 237, red 218.
      if (index.column() == 1 || index.column() == 4) return fromWindowsColor(16444890);
      return QColor(Qt::white);
    }
    return QIdentityProxyModel::data(index, role);
  }
};

using qtext::trimmedStr;

}  // namespace

// Sets no order or filter on the table; that waits for showEvent(), which has its counterpart in
// done().
TFormKWDayScan::TFormKWDayScan(xb::Table& customers, QWidget* parent) : QDialog(parent), customers_(customers) {
  setObjectName(QStringLiteral("FormKWDayScan"));
  setWindowTitle(QStringLiteral(" 고객검색"));
  setModal(true);
  layout_ = FormLayout::install(this, kKey, 230, 20);

  auto* group = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  searchBox_ = new TxEdit(group);
  searchBox_->setObjectName(QStringLiteral("EditSearch"));
  searchBox_->setKeyEnter(false);
  searchBox_->setKeyArrow(false);
  searchBox_->setMinimumWidth(260);
  searchBox_->installEventFilter(this);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(searchBox_);
  groupLayout->addWidget(new QLabel(QStringLiteral("고객성명,고객정보,휴대폰번호,전화번호 한가지로 검색 할 수 있습니다."), group));
  groupLayout->addWidget(new QLabel(QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다."), group));
  groupLayout->addWidget(
      new QLabel(QStringLiteral("고객번호로 검색할 경우에는 슬래쉬를 앞에 붙이세요 ( /고객번호 )"), group));

  line1_ = new QLabel(this);
  line1_->setObjectName(QStringLiteral("LabelResult1"));
  line2_ = new QLabel(this);
  line2_->setObjectName(QStringLiteral("LabelResult2"));

  takeButton_ = new QPushButton(QStringLiteral("접수입력[ENTER]"), this);
  takeButton_->setObjectName(QStringLiteral("ButtonTake"));
  auto* newButton = new QPushButton(QStringLiteral("신규고객[F2]"), this);
  newButton->setObjectName(QStringLiteral("ButtonNew"));
  auto* cancelButton = new QPushButton(QStringLiteral("작업취소[Esc]"), this);
  cancelButton->setObjectName(QStringLiteral("ButtonCancel"));
  // Enter must not press a button from elsewhere in the dialog; keyPressEvent() and eventFilter()
  // decide what it does.
  for (QPushButton* b : {takeButton_, newButton, cancelButton}) b->setAutoDefault(false);
  connect(takeButton_, &QPushButton::clicked, this, [this] { takeCurrent(); });
  connect(newButton, &QPushButton::clicked, this, [this] { finish(dispatch::LookupResult::New); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { finish(dispatch::LookupResult::Cancel); });
  autoTake_ = new QCheckBox(QStringLiteral("검색결과가 한건이면 바로 접수입력으로 넘어갑니다."), this);
  autoTake_->setObjectName(QStringLiteral("CheckAuto"));
  // Watched so that Up and Down on these widgets reach stepRow() and do not move the focus.
  for (QWidget* w : std::initializer_list<QWidget*>{takeButton_, newButton, cancelButton, autoTake_})
    w->installEventFilter(this);

  model_ = new TableModel(customers_,
                          {{"QMM05", QStringLiteral("고객번호")},
                           {"QMM01", QStringLiteral("고객성명")},
                           {"QMM02", QStringLiteral("고객정보")},
                           {"QMM27", QStringLiteral("전화번호")},
                           {"QMM12", QStringLiteral("휴대폰번호")},
                           {"QMM28", QStringLiteral("기타전화-1")},
                           {"QMM34", QStringLiteral("기타전화-2")},
                           {"QMM35", QStringLiteral("기타전화-3")},
                           {"QMM22", QStringLiteral("고객주소(행정구역)")},
                           {"QMM23", QStringLiteral("고객주소(상세주소)")}},
                          this);
  // The proxy maps rows one to one, so a row number of the view can be handed straight to model_,
  // as takeCurrent() and stepRow() do.
  auto* colours = new LookupColours(this);
  colours->setSourceModel(model_);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("GridCustomers"));
  grid_->setModel(colours);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(18);
  // Each column as wide as its title or its field (up to 16 columns of text), measured in the grid font the
  // first showing applies; widths the operator stored win from then on.
  const QFont gridFont(QStringLiteral("굴림체"), 9);
  grid_->setFont(gridFont);
  grid_->horizontalHeader()->setFont(gridFont);
  const QFontMetrics metrics(gridFont);
  for (int c = 0; c < model_->columnCount(); ++c) {
    const int index = customers_.fieldIndex(model_->columns()[static_cast<std::size_t>(c)].field);
    // A field the table does not have counts as width 0, which leaves the title to set the
    // column's width.
    const int fieldWidth = index < 0 ? 0 : customers_.field(index).width;
    // A 10-character field is measured as ten zeros plus 8 pixels, a 40-character one as sixteen
    // zeros plus 8.
    const int text = metrics.horizontalAdvance(QString(std::min(fieldWidth, 16), QLatin1Char('0'))) + 8;
    grid_->setColumnWidth(c, std::max(text, grid_->horizontalHeader()->sectionSizeHint(c)));
  }
  grid_->installEventFilter(this);
  connect(grid_, &QTableView::doubleClicked, this, [this] { takeCurrent(); });
  layout_->addGrid(grid_);

  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu"));
  popup_->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    &TFormKWDayScan::chooseFont);
  popup_->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, [this] { layout_->resetGrids(); });
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(grid_->viewport()->mapToGlobal(at)); });

  auto* lines = new QVBoxLayout;
  lines->addWidget(line1_);
  lines->addWidget(line2_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(autoTake_);
  buttons->addStretch();
  buttons->addWidget(takeButton_);
  buttons->addWidget(newButton);
  buttons->addWidget(cancelButton);
  auto* top = new QHBoxLayout;
  top->addWidget(group);
  top->addLayout(lines, 1);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addLayout(buttons);
  main->addWidget(grid_, 1);
  resize(900, 500);
}

TFormKWDayScan::~TFormKWDayScan() = default;

void TFormKWDayScan::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can get more than one show event before it is done. A second pass would save "QMM05"
  // as the previous order and lose the board's own.
  if (open_) return;
  open_ = true;
  previousTag_ = customers_.indexOrder();
  customers_.setIndexOrder("QMM05");
  model_->reload();
  autoTake_->setChecked(ReadStringIni(kKey, "AUTO", "N") == "Y");
  // finish() trims this blank away, so asking for a new customer without typing gives an empty
  // search text.
  searchBox_->setText(QStringLiteral(" "));
  searchBox_->setFocus();
}

// accept() and reject() both arrive here, so the table is restored however the dialog ends.
// Without a showing before it, open_ is false and the table is not touched, since previousTag_
// would hold nothing valid. The check box is stored after a cancel too.
void TFormKWDayScan::done(int r) {
  if (open_ && customers_.isOpen()) {
    customers_.clearFilter();
    customers_.setIndexOrder(previousTag_);
  }
  open_ = false;
  WriteStringIni(kKey, "AUTO", autoTake_->isChecked() ? "Y" : "N");
  QDialog::done(r);
}

void TFormKWDayScan::search() {
  const QString typed = searchBox_->text();
  const dispatch::CustomerSearch found = dispatch::SearchCustomers(customers_, typed.toStdString());
  model_->reload();
  line1_->setText(QString::fromStdString(found.line1));
  line2_->setText(QString::fromStdString(found.line2));
  // Replaced by every search, hit or not; takeCurrent() falls back on it when the view has no
  // usable row.
  recNo_ = found.recNo;
  // The focus is left where it is and the text selected, so the next typing replaces it.
  if (found.selectText || found.matches == 0) {
    searchBox_->selectAll();
    return;
  }
  const int row = model_->currentRow();
  // takeCurrent() prefers the view's current row to recNo_, so the view has to be put on the
  // record the search found.
  if (row >= 0) grid_->setCurrentIndex(grid_->model()->index(row, 0));
  // A search by customer number puts the focus on the take button and returns before the automatic
  // taking below, even with a single match. A second Enter then takes the customer.
  if (typed.trimmed().startsWith(QLatin1Char('/'))) {
    takeButton_->setFocus();
    return;
  }
  grid_->setFocus();
  // Taken at once only for exactly one match; with two or more the operator chooses in the grid.
  if (found.matches == 1 && autoTake_->isChecked()) takeCurrent();
}

// The row the operator moved to wins over the record the search stopped at. With neither, nothing
// happens and the dialog stays open.
void TFormKWDayScan::takeCurrent() {
  const QModelIndex current = grid_->currentIndex();
  if (current.isValid()) {
    const std::uint32_t at = model_->recnoAt(current.row());
    // Record number 0 means the row stands for no record, so the search's own is kept.
    if (at != 0) recNo_ = at;
  }
  if (recNo_ == 0) return;
  finish(dispatch::LookupResult::Found);
}

// The grid's font, the column titles following it; the grid layout keeps it for the next showing.
void TFormKWDayScan::chooseFont() { ChooseGridFont(grid_); }

// The result must be set before accept() or reject(), which close the dialog. New and Found both
// accept, so the caller has to ask result() to tell them apart. Closing by the window frame skips
// this method, and result_ keeps its initial Cancel.
void TFormKWDayScan::finish(dispatch::LookupResult result) {
  result_ = result;
  if (result == dispatch::LookupResult::New) searchText_ = trimmedStr(searchBox_->text());
  if (result == dispatch::LookupResult::Cancel)
    reject();
  else
    accept();
}

void TFormKWDayScan::keyPressEvent(QKeyEvent* event) {
  // Enter on the number pad carries the keypad modifier, which must not count as a modifier key.
  const auto mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_F2: finish(dispatch::LookupResult::New); return;
      case Qt::Key_Escape: finish(dispatch::LookupResult::Cancel); return;
      case Qt::Key_F8:
        searchBox_->setFocus();
        searchBox_->selectAll();
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // The take button is not auto-default and lets Enter through to the dialog, where it is
        // handled. With the focus anywhere else Enter goes on to QDialog.
        if (focusWidget() == takeButton_ || focusWidget() == grid_) {
          takeCurrent();
          return;
        }
        break;
      default: break;
    }
  }
  QDialog::keyPressEvent(event);
}

bool TFormKWDayScan::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // Consumed here, so the Enter that starts a search does not also reach keyPressEvent().
  if (watched == searchBox_ && plain && enter) {
    search();
    return true;
  }
  if (watched == grid_ && plain && enter) {
    takeCurrent();
    return true;
  }
  // A button would take Up and Down to walk the buttons.
  if (watched != grid_ && plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
    stepRow(key->key() == Qt::Key_Down ? 1 : -1);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Up and Down walk the list from wherever the operator is (the search box, a button), and put them in it.
void TFormKWDayScan::stepRow(int step) {
  const int rows = grid_->model()->rowCount();
  if (rows > 0) {
    const int now = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    // In a list of five rows Down on row 4 gives 5 and is held at 4; Up on row 0 gives -1 and is
    // held at 0.
    const int to = std::clamp(now + step, 0, rows - 1);
    grid_->setCurrentIndex(grid_->model()->index(to, 0));
    // Moves the customer table to the row the view now shows.
    model_->goToRow(to);
  }
  grid_->setFocus();
}
