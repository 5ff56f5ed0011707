// The live order board: see uHBDay.h. The rules (panel, cancelling, SMS texts, the refresh decision) live in
// dispatch/BoardLogic and dispatch/SmsText; this window shows them and runs them from its keys and buttons.
#include "dispatch/ui/uHBDay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/openers.h"
#include "base/schema.h"
#include "base/sms.h"
#include "base/startup.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TFormQMImage.h"
#include "dispatch/Assignment.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunRecord.h"
#include "dispatch/SmsText.h"
#include "dispatch/CustomerLookup.h"
#include "dispatch/OrderFormRules.h"
#include "dispatch/ui/BoardModel.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBBuffer.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "dispatch/ui/uHBDaySet.h"
#include "dispatch/ui/uHBDriverHistory.h"
#include "dispatch/ui/uKWCostScanAuto.h"
#include "dispatch/ui/uKWDayFound.h"
#include "dispatch/ui/uKWDayScan.h"
#include "dispatch/BoardRecord.h"

namespace {

// Runs a window that lists the order table in a grid, shows the current order's customer, driver
// and fares above it, and starts each task from one table of actions. Showing the window loads
// settings, opens four tables, reads the rows and starts a timer; closing it stops the timer and
// closes the tables. Buttons, keys and double clicks lead to the same methods, which move the
// table to the grid's current row before reading from it. That step matters because painting,
// searching and refreshing all move the one shared table position. A nested pause count holds the
// timer back while dialogs are open.
constexpr int kRefreshMs = 5000;

// Cells are drawn as their padded text from 2 pixels inside the cell's top-left corner; the tinted columns
// keep their colour unless the row is selected.
class BoardCellDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Draws the whole cell itself instead of calling the base class, so nothing but background and
  // text appears. The selection colour wins over a column's tint, and an untinted cell falls back
  // to the palette's base colour. The painter is saved and restored because the view uses the same
  // one for the next cell.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    QColor back = option.palette.color(QPalette::Base);
    const QVariant tint = index.data(Qt::BackgroundRole);
    if (selected)
      back = option.palette.color(QPalette::Highlight);
    else if (tint.isValid())
      back = tint.value<QColor>();
    painter->fillRect(option.rect, back);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }
};

// Makes one read-only box for the customer and fare panel. It takes no focus, so clicking it
// leaves the keyboard with the grid. The caller's layout gives it a parent and with that an owner.
QLineEdit* panelBox(const char* field) {
  auto* box = new QLineEdit;
  box->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(field));
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

}  // namespace

// A key or button of the board. `run` is null while the window it opens is not part of the program: the
// button then stays disabled and its key does nothing.
struct TFormHBDay::Action {
  // Serves both as the button's object name and as its key in buttons_, so the methods that look
  // their own button up by a literal name depend on this spelling.
  const char* name;
  const char* caption;
  // The shortcut that runKey compares with; 0 where an action has no shortcut of its own.
  int key;
  // The right or setting the action needs; enableButtons tests it against the user's rights and
  // the loaded settings.
  dispatch::BoardGate gate;
  void (TFormHBDay::*run)();
  bool (*available)() = nullptr;  // a hand-over that another subsystem installs at start
};

// Pauses nest through a counter on the form: only the step from 0 to 1 stops the timer, and a
// second pause inside the first just raises the count to 2.
TFormHBDay::TimerPause::TimerPause(TFormHBDay* form) : form_(form) {
  if (form_->pauses_++ == 0) form_->timer_->stop();
}

// With two pauses alive, the first to end takes the count from 2 to 1 and does nothing; the second
// takes it to 0 and may restart the timer. It stays stopped if the user halted the clock or the
// board was closed in the meantime. A restart begins a full interval.
TFormHBDay::TimerPause::~TimerPause() {
  if (--form_->pauses_ == 0 && form_->clockRunning_ && form_->board_.isOpen()) form_->timer_->start();
}

// The single source for buttons, shortcuts and gates: buildButtons, enableButtons and runKey all
// walk this list. Its order is the order of the buttons on screen, and runKey takes the first
// entry whose key matches.
const std::vector<TFormHBDay::Action>& TFormHBDay::actions() {
  using G = dispatch::BoardGate;
  // Fifteen entries plus the closing button fill two rows of eight exactly; a further entry would
  // push the closing button into a third row.
  static const std::vector<Action> list = {
      {"ButtonNew", "신규오더접수[sBar]", Qt::Key_Space, G::Add, &TFormHBDay::newOrder},
      {"ButtonChange", "접수내용변경[F3]", Qt::Key_F3, G::Edit, &TFormHBDay::changeOrder},
      {"ButtonCancel", "접수내용취소[F4]", Qt::Key_F4, G::Delete, &TFormHBDay::cancelOrder},
      {"ButtonAssign", "기사 지정작업[F5]", Qt::Key_F5, G::Edit, &TFormHBDay::assignDriver},
      {"ButtonDriverHistory", "기사 운행이력[F6]", Qt::Key_F6, G::Always, &TFormHBDay::driverHistory},
      {"ButtonDriverSms", "기사 문자전송[F7]", Qt::Key_F7, G::Always, &TFormHBDay::driverSms},
      {"ButtonArrival", "목적지 도착처리[F8]", Qt::Key_F8, G::Edit, &TFormHBDay::recordArrival},
      {"ButtonCustomer", "고객정보로 이동[F9]", Qt::Key_F9, G::Always, &TFormHBDay::customerInfo,
       &handover::available<handover::CustomerCard>},
      {"ButtonSearch", "접수고객검색", Qt::Key_F10, G::Always, &TFormHBDay::searchOrder},
      {"ButtonTakeOff", "화면에서 지움[F11]", Qt::Key_F11, G::Delete, &TFormHBDay::takeOffBoard},
      {"ButtonCustomerSms", "고객문자전송[F12]", Qt::Key_F12, G::Always, &TFormHBDay::customerSms},
      {"ButtonPicture", "그림참조", 0, G::Always, &TFormHBDay::showPicture},
      {"ButtonAllRuns", "모든운행자료", 0, G::Always, &TFormHBDay::allRuns},
      {"ButtonRouteFare", "구간요금검색", 0, G::AutoFare, &TFormHBDay::routeFareLookup},
      {"ButtonSettings", " 환경설정", 0, G::Supervisor, &TFormHBDay::editSettings},
  };
  return list;
}

// Builds the controls and connections only. The timer is set up but not started and no table is
// opened here; showEvent does both, so the window can be closed and shown again.
TFormHBDay::TFormHBDay(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormHBDay"));
  setWindowTitle(QStringLiteral(" 운행일보(Daily)"));
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  setFont(f);
  resize(1014, 640);

  timer_ = new QTimer(this);
  timer_->setInterval(kRefreshMs);
  connect(timer_, &QTimer::timeout, this, [this] { liveTick(); });

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  root->setSpacing(4);

  // The customer and the order's driver and fares.
  auto* panel = new QWidget;
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  // Puts a caption at the given column and its boxes, side by side, in the next one. Each box is
  // registered in panel_ under its field name. fillPanel uses those entries without a null check,
  // so every field it writes must be placed here.
  auto place = [&](int row, int col, const char* caption, std::initializer_list<const char*> fields, int span = 1) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, col);
    auto* line = new QHBoxLayout;
    for (const char* field : fields) {
      QLineEdit* box = panelBox(field);
      panel_[field] = box;
      line->addWidget(box);
    }
    grid->addLayout(line, row, col + 1, 1, span);
  };
  place(0, 0, "고객번호", {dispatch::kwm::number});
  place(0, 2, "등록일자", {dispatch::kwm::registered});
  place(0, 4, "거래횟수", {dispatch::kwm::runCount});
  place(1, 0, "고객성명", {dispatch::kwm::name});
  place(1, 2, "고객정보", {dispatch::kwm::info}, 3);
  place(2, 0, "주    소", {dispatch::kwm::address, dispatch::kwm::detail}, 5);
  place(3, 0, "고객연락처", {dispatch::kwm::phone});
  place(3, 2, "고객휴대폰", {dispatch::kwm::mobile});
  place(4, 0, "기타사항", {dispatch::kwm::note1, dispatch::kwm::note2}, 5);
  place(0, 6, "기 사 님", {dispatch::BoardRecord::kDriver});
  place(1, 6, "운행요금", {dispatch::BoardRecord::kFare});
  place(2, 6, "기본요금", {dispatch::BoardRecord::kBaseFare});
  place(3, 6, "추가요금", {dispatch::BoardRecord::kExtraFare});
  place(4, 6, "기사휴대폰", {dispatch::BoardRecord::kDriverMobile});
  root->addWidget(panel);

  auto* strip = new QWidget;
  buildButtons(strip);
  root->addWidget(strip);

  // The navigator, the position counter and the clock.
  auto* navRow = new QHBoxLayout;
  const std::pair<const char*, const char*> nav[] = {
      {"맨처음", "|<"}, {"이전", "<"}, {"다음", ">"}, {"마지막", ">|"}};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("Navigator%1").arg(i));
    b->setText(QString::fromLatin1(nav[i].second));
    b->setToolTip(QString::fromUtf8(nav[i].first));
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, i] {
      const int last = rowCount() - 1;
      const int row = currentRow();
      // Steps are clamped to the list: on the last of 10 rows, "next" gives min(9, 10) = 9. On an
      // empty board last is -1, and whatever row results is out of range, which goToRow turns into
      // no current row.
      goToRow(i == 0 ? 0 : i == 1 ? std::max(0, row - 1) : i == 2 ? std::min(last, row + 1) : last);
    });
    navRow->addWidget(b);
  }
  position_ = new QLabel;
  position_->setObjectName(QStringLiteral("LabelPosition"));
  navRow->addWidget(position_);
  navRow->addStretch();
  clock_ = new QPushButton;
  clock_->setObjectName(QStringLiteral("ButtonClock"));
  clock_->setFlat(true);
  clock_->setFocusPolicy(Qt::NoFocus);
  connect(clock_, &QPushButton::clicked, this, [this] { toggleClock(); });
  navRow->addWidget(clock_);
  root->addLayout(navRow);

  // The grid.
  model_ = new BoardModel(board_, this);
  grid_ = new QTableView;
  grid_->setObjectName(QStringLiteral("GridBoard"));
  grid_->setModel(model_);
  grid_->setItemDelegate(new BoardCellDelegate(grid_));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionsMovable(true);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Each column as wide as its padded text (or its title, when that is wider); KWD10 has a fixed width.
  dispatch::registerTables();
  const schema::TableLayout* kwd = schema::find("KWD.DBF");
  const QFontMetrics metrics(font());
  const int charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
  const auto& columns = dispatch::BoardColumns();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    int width = metrics.horizontalAdvance(QString::fromUtf8(columns[c].label)) + 8;
    // Without a layout for the table the loop runs over an empty list and the title alone sets the
    // width. Otherwise the wider wins: with digits 6 pixels wide, a field of 10 characters needs
    // 10 * 6 + 6 = 66 pixels, which beats a title of 40 + 8 = 48.
    for (const xb::FieldDef& f : kwd ? kwd->fields : xb::FieldList{})
      if (f.name == columns[c].field) width = std::max(width, dispatch::BoardFieldDisplayWidth(f) * charWidth + 6);
    // A non-zero fixed width replaces the measured one, even when the measured one is larger.
    grid_->setColumnWidth(c, columns[c].pixelWidth ? columns[c].pixelWidth : width);
  }
  // Connected after setModel, because setting a model gives the view a new selection model and a
  // connection to the earlier one would not follow it.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { currentRowChanged(); });
  // Goes through runKey rather than calling changeOrder, so a double click follows the same
  // enabled state as the F3 key.
  connect(grid_, &QTableView::doubleClicked, this, [this] { runKey(Qt::Key_F3, grid_); });
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* font = menu.addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    QAction* reset = menu.addAction(
        QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 초기상태로 되돌아갑니다 "));
    // Lives until the handler returns, so the refresh rests during the menu and also during the
    // font choice that may follow it.
    TimerPause pause(this);
    // A dismissed menu returns null, which matches neither action, so nothing happens.
    QAction* chosen = menu.exec(grid_->viewport()->mapToGlobal(at));
    if (chosen == font) chooseGridFont();
    if (chosen == reset) layout_->resetGrids();
  });
  root->addWidget(grid_, 1);

  layout_ = FormLayout::install(this, "HBDay4", 100, 2, Border::Sizeable);
  layout_->addGrid(grid_);

  // The board sees every key before its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // Whoever opened an order form, the order it saves shows on the board at once.
  order_forms::setBoard(this, [this](const QString& orderNo, bool isNew) { showSavedOrder(orderNo, isNew); });
}

// The tables may already be closed by closeEvent; closeTables skips those that are not open.
TFormHBDay::~TFormHBDay() { closeTables(); }

// Creates one button for each action and stores it in buttons_, where enableButtons, runKey and
// the action methods find it. All start disabled until showEvent has loaded the rights and
// settings that decide about them.
void TFormHBDay::buildButtons(QWidget* strip) {
  // Two rows of eight, so that the board fits a 1024-pixel screen: the order's steps above, the searches,
  // the side windows and closing below.
  constexpr int kPerRow = 8;
  auto* rows = new QGridLayout(strip);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(2);
  int placed = 0;
  for (const Action& a : actions()) {
    auto* b = new QPushButton(QString::fromUtf8(a.caption));
    b->setObjectName(QString::fromLatin1(a.name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setEnabled(false);
    if (a.run) connect(b, &QPushButton::clicked, this, [this, run = a.run] { (this->*run)(); });
    buttons_[a.name] = b;
    // Row and column come from the running count: the ninth button has placed = 8 and lands in row
    // 1, column 0.
    rows->addWidget(b, placed / kPerRow, placed % kPerRow);
    ++placed;
  }
  auto* done = new QPushButton(QStringLiteral("작업완료"));
  done->setObjectName(QStringLiteral("ButtonDone"));
  done->setFocusPolicy(Qt::NoFocus);
  // This button is not in the action table or in buttons_, so it stays enabled whatever the rights
  // are.
  connect(done, &QPushButton::clicked, this, [this] { close(); });
  rows->addWidget(done, placed / kPerRow, placed % kPerRow);
}

// Needs folder_ and settings_ to be loaded first, since both feed the decision. It has to run
// again whenever the settings change, because a gate may depend on them.
void TFormHBDay::enableButtons() {
  const dispatch::BoardRights rights = dispatch::ReadBoardRights(folder_);
  for (const Action& a : actions()) {
    // An action without a method, or one whose hand-over is not installed, stays disabled whatever
    // the rights allow.
    const bool present = a.run && (!a.available || a.available());
    buttons_[a.name]->setEnabled(present && dispatch::BoardGateOpen(a.gate, rights, settings_));
  }
}

// Returns true when the key belongs to an action, even if its button is disabled and nothing runs.
// The key is then used up, so a disabled shortcut does not fall through to the control that has
// the focus.
bool TFormHBDay::runKey(int key, QObject* from) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter stands for F3 only when it comes from the grid or its viewport; from elsewhere it is
    // left to normal handling.
    if (from != grid_ && from != grid_->viewport()) return false;
    key = Qt::Key_F3;
  }
  for (const Action& a : actions()) {
    if (a.key != key) continue;
    QPushButton* b = buttons_[a.name];
    if (b->isEnabled() && a.run) (this->*a.run)();
    return true;
  }
  return false;
}

// Handles keys that arrive at the window itself. Escape is not in the action table, so the event
// filter lets it through, and it closes the board here once no child has used it.
void TFormHBDay::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QWidget::keyPressEvent(event);
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  if (!runKey(event->key(), this)) QWidget::keyPressEvent(event);
}

// Runs on the child controls before they see a key; returning true keeps the key from them. Space
// therefore starts a new order instead of acting on the grid's selection. Combinations with Ctrl
// or Alt are passed on untouched.
bool TFormHBDay::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && runKey(key->key(), watched)) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TFormHBDay::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring a minimised board is not showing it again: the operator's row stays where it was.
  if (event->spontaneous()) return;
  // The window has just taken the screen colour; the grid's title cells follow it.
  QPalette titles = grid_->horizontalHeader()->palette();
  titles.setColor(QPalette::Button, palette().color(QPalette::Window));
  grid_->horizontalHeader()->setPalette(titles);
  // Held still while the settings and tables are loaded, and started again at the end of this
  // method.
  timer_->stop();
  // Showing the board always starts the live refresh, even when the clock was stopped before it closed.
  clockRunning_ = true;
  paintClock(Qt::black);
  dateText_ = dispatch::BoardDateText(clock_::now());
  updateClock();
  // Settings and folder come before the calls below: openTables needs the folder, and
  // enableButtons needs both.
  settings_ = LoadBoardSettings();
  folder_ = GetDataPath();
  openTables();
  reRead(true);
  enableButtons();
  // If a pause is in force, the timer is left alone here and the end of the last pause starts it.
  if (pauses_ == 0) timer_->start();
}

// The tables are closed before the model and panel are refreshed, so syncCurrentRow fails and
// fillPanel clears the boxes instead of leaving the last order in them. A later show opens the
// tables again.
void TFormHBDay::closeEvent(QCloseEvent* event) {
  timer_->stop();
  closeTables();
  model_->refresh();
  fillPanel();
  event->accept();
}

// Opens the customers, run history and drivers first and the board last, so an open board_ means
// the other three were opened too; the rest of the window tests only board_ for most work. If any
// step throws, the tables already open are closed before the error goes on, so a later attempt
// starts from nothing.
void TFormHBDay::openTables() {
  if (board_.isOpen()) return;
  try {
    OpenHBCustomerTable(folder_, customers_, true);
    customers_.setIndexOrder(dispatch::kwm::number);
    customers_.last();
    OpenHBRunHistoryTable(folder_, history_, true, false, "KWH.DBF");
    history_.setIndexOrder(dispatch::kwh::departDate);
    history_.last();
    OpenHBDriverTable(folder_, drivers_, true);
    OpenHBOrderBoardTable(folder_, board_, true, false, "KWD.DBF");
    board_.setIndexOrder(dispatch::BoardRecord::kDepartDate);
    board_.last();
  } catch (...) {
    closeTables();
    throw;
  }
}

// Forgets the remembered table state as well, so that it is not compared with a table opened
// later. Works from any state, including a partly finished openTables.
void TFormHBDay::closeTables() {
  watch_.forget();
  for (xb::Table* t : {&board_, &customers_, &history_, &drivers_})
    if (t->isOpen()) t->close();
}

int TFormHBDay::rowCount() const { return model_->rowCount(); }

// Gives -1 when no row is current; callers rely on that value for an empty list.
int TFormHBDay::currentRow() const {
  const QModelIndex i = grid_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// A row outside the list, such as the -1 that rowCount() - 1 gives on an empty board, clears the
// current row and empties the panel.
void TFormHBDay::goToRow(int row) {
  if (row < 0 || row >= rowCount()) {
    grid_->setCurrentIndex(QModelIndex());
    fillPanel();
    return;
  }
  // Keeps the current column so that a refresh does not scroll sideways; with no current cell the
  // column is -1 and becomes 0.
  const int column = std::max(0, grid_->currentIndex().column());
  const QModelIndex target = model_->index(row, column);
  // Setting the index that is already current raises no change signal, yet the record behind it
  // may have new contents. In that case the panel is filled directly below.
  const bool same = target == grid_->currentIndex();
  grid_->setCurrentIndex(target);
  grid_->scrollTo(target);
  if (same) fillPanel();
}

// Reads the rows anew and records their count and the table's state, so the next tick compares
// against what is now on screen. With goLast false the current row is kept, unless there is none.
void TFormHBDay::reRead(bool goLast) {
  model_->refresh();
  rememberedCount_ = rowCount();
  if (board_.isOpen()) watch_.remember(board_);
  if (goLast || !grid_->currentIndex().isValid())
    goToRow(rowCount() - 1);
  else
    fillPanel();
}

// One timer tick. The table is asked for changes only when the board is open, the clock runs and
// the network setting is on; DecideTick then chooses between doing nothing, re-reading and just
// updating the clock.
void TFormHBDay::liveTick() {
  const bool open = board_.isOpen();
  const bool changed = open && clockRunning_ && settings_.NETOK && watch_.changed(board_);
  const dispatch::TickAction action = dispatch::DecideTick(open, clockRunning_, settings_.NETOK, changed);
  if (action == dispatch::TickAction::Nothing) return;
  if (action == dispatch::TickAction::ReRead) {
    model_->refresh();
    // A different count moves to the last row: with 40 remembered and 41 read, row 40 becomes
    // current. With the count still 40 the operator's row stays and only the panel is refilled.
    if (rowCount() != rememberedCount_) {
      rememberedCount_ = rowCount();
      goToRow(rowCount() - 1);
    } else if (!grid_->currentIndex().isValid()) {
      goToRow(rowCount() - 1);
    } else {
      fillPanel();
    }
  }
  updateClock();
}

// The clock and the live refresh share one timer, so stopping the clock also stops other
// workstations' changes from being read in. The red caption shows that state.
void TFormHBDay::toggleClock() {
  clockRunning_ = !clockRunning_;
  if (clockRunning_) {
    // While a dialog holds a pause only the flag changes; the end of the last pause then starts
    // the timer.
    if (board_.isOpen() && pauses_ == 0) timer_->start();
    updateClock();
    paintClock(Qt::black);
  } else {
    timer_->stop();
    paintClock(Qt::red);
  }
}

// Through the palette rather than a style sheet, which would draw the caption in another font.
void TFormHBDay::paintClock(const QColor& color) {
  QPalette p = clock_->palette();
  p.setColor(QPalette::ButtonText, color);
  clock_->setPalette(p);
}

void TFormHBDay::updateClock() {
  clock_->setText(QString::fromStdString(dispatch::BoardClockCaption(dateText_, clock_::now())));
}

void TFormHBDay::currentRowChanged() { fillPanel(); }

// The grid's row and the table's position are separate, so the model translates the row into a
// record number and the table is moved there. False means no board, no current row (record number
// 0) or a record that cannot be reached; callers must not read board_ then.
bool TFormHBDay::syncCurrentRow() {
  if (!board_.isOpen()) return false;
  const std::uint32_t recno = model_->recnoAt(currentRow());
  return recno != 0 && board_.go(recno);
}

// Moves the table to the current row and keeps what it read in detail_, which the SMS and picture
// methods use later. Without a row an empty detail is used, so values of the previous order do not
// linger.
void TFormHBDay::fillPanel() {
  detail_ = syncCurrentRow() ? dispatch::ReadBoardDetail(board_, customers_) : dispatch::BoardDetail{};
  const dispatch::BoardDetail& d = detail_;
  const std::pair<const char*, std::string> values[] = {
      {dispatch::kwm::number, d.customerNo}, {dispatch::kwm::registered, d.registered}, {dispatch::kwm::name, d.name},     {dispatch::kwm::info, d.info},
      {dispatch::kwm::address, d.address1},   {dispatch::kwm::detail, d.address2},   {dispatch::kwm::phone, d.phone},    {dispatch::kwm::mobile, d.mobile},
      {dispatch::kwm::note1, d.note1},      {dispatch::kwm::note2, d.note2},      {dispatch::kwm::runCount, d.runs},     {dispatch::BoardRecord::kDriver, d.driver},
      {dispatch::BoardRecord::kFare, dispatch::FormatAmount(d.fare)}, {dispatch::BoardRecord::kBaseFare, dispatch::FormatAmount(d.baseFare)},
      {dispatch::BoardRecord::kExtraFare, dispatch::FormatAmount(d.extraFare)},
      {dispatch::BoardRecord::kDriverMobile, d.driverMobile},
  };
  for (const auto& [field, value] : values) panel_[field]->setText(QString::fromStdString(value));
  // Rows count from 0 but are shown from 1: row 0 of 12 reads "1 / 12", and an empty board reads
  // "0 / 0".
  const int row = currentRow();
  position_->setText(QStringLiteral("%1 / %2").arg(row < 0 ? 0 : row + 1).arg(rowCount()));
}

// Combines the order read now from the table with detail_ as last filled by fillPanel, so the
// panel must belong to the current row. Without a row the text is empty.
std::string TFormHBDay::driverSmsText() {
  if (!syncCurrentRow()) return {};
  return dispatch::DriverSmsText(settings_, dispatch::ReadSmsOrder(board_), detail_);
}

std::string TFormHBDay::customerSmsText() {
  if (!syncCurrentRow()) return {};
  return dispatch::CustomerSmsText(settings_, dispatch::ReadSmsOrder(board_), detail_);
}

void TFormHBDay::cancelOrder() {
  if (!buttons_["ButtonCancel"]->isEnabled()) return;
  TimerPause pause(this);
  if (!syncCurrentRow()) {
    ShowMessageBox(dispatch::kNothingToCancel);
    return;
  }
  // Kept before the question because the table position cannot be relied on once the dialog has
  // run.
  const std::uint32_t recno = board_.recNo();
  if (!AskYesNo(dispatch::kAskCancel)) return;
  // Worked out after the answer, so time spent on the question does not leave it out of date.
  const dispatch::DayWindow window = dispatch::BoardDayWindow(settings_, clock_::now());
  // The grid may have been painted while the question was open, which moves the data set: the order asked
  // about is cancelled. Another workstation may have taken it off the board meanwhile; the cancel sees its
  // removed row and refuses with the order's number rather than this window saying nothing.
  if (!board_.go(recno)) {
    board_.setShowDeleted(true);
    if (board_.go(recno)) dispatch::CancelOrder(board_, customers_, history_, drivers_, window);
    // Switched off before the rows are read again, so removed orders do not turn up in the grid.
    board_.setShowDeleted(false);
    reReadAt(recno);
    return;
  }
  dispatch::CancelOrder(board_, customers_, history_, drivers_, window);
  reReadAt(board_.recNo());
}

// The rows are read again after this workstation wrote them, the row of `recno` (or the last) current.
void TFormHBDay::reReadAt(std::uint32_t recno) {
  model_->refresh();
  rememberedCount_ = rowCount();
  // Takes this workstation's own write as the known state, so the next tick does not treat it as a
  // change from elsewhere.
  watch_.remember(board_);
  // A negative row means the record is no longer listed, as after a cancel that took it off the
  // board; the last row is used instead.
  const int row = model_->rowOf(recno);
  goToRow(row >= 0 ? row : rowCount() - 1);
}

void TFormHBDay::newOrder() {
  if (!buttons_["ButtonNew"]->isEnabled() || !customers_.isOpen()) return;
  // Form names stay unique: a new order still being taken is brought forward rather than a second one
  // started, so the lookup is not asked for a customer that would go nowhere.
  const QString name = QString::fromLatin1(dispatch::kNewOrderFormName);
  if (order_forms::find(name)) {
    order_forms::open(name, {});
    return;
  }
  dispatch::OrderFormInputs inputs;
  {
    // The pause covers only the customer lookup. It ends with this block, so the board refreshes
    // again by the time the order form is opened.
    TimerPause pause(this);
    TFormKWDayScan lookup(customers_, this);
    lookup.exec();
    QApplication::processEvents();
    switch (lookup.result()) {
      case dispatch::LookupResult::Found:
        // The lookup works on the same customer table, so the table is moved to the chosen record
        // before its number is read. If that record cannot be reached, no form is opened.
        if (!customers_.go(lookup.recordNumber())) return;
        inputs.NewCustomer = false;
        inputs.CustomerNo = customers_.getString(dispatch::kwm::number);
        break;
      case dispatch::LookupResult::New:
        inputs.NewCustomer = true;
        inputs.CustomerNo = dispatch::NextCustomerNumber(customers_);
        // Hands on what the operator typed in the lookup, so the form can use it for the new
        // customer.
        inputs.SearchText = lookup.searchText();
        break;
      case dispatch::LookupResult::Cancel: return;
    }
  }
  inputs.NewOrder = true;
  order_forms::open(name, inputs);
}

// Passes the current order's keys to a form whose name is built from the order number. The timer
// is paused only for the message, not for opening the form.
void TFormHBDay::changeOrder() {
  if (!buttons_["ButtonChange"]->isEnabled()) return;
  if (!syncCurrentRow()) {
    TimerPause pause(this);
    ShowMessageBox(dispatch::kNothingToChange);
    return;
  }
  dispatch::OrderFormInputs inputs;
  inputs.NewOrder = false;
  inputs.NewCustomer = false;
  const dispatch::BoardRecord order = dispatch::BoardRecord::read(board_);
  inputs.CustomerNo = order.customerNo;
  inputs.OrderNo = order.orderNo;
  inputs.BoardRecord = board_.recNo();  // a row without a number is found by its record
  order_forms::open(QString::fromStdString(dispatch::ChangeOrderFormName(inputs.OrderNo)), inputs);
}

void TFormHBDay::searchOrder() {
  if (!buttons_["ButtonSearch"]->isEnabled() || !board_.isOpen()) return;
  // The search uses the same table, and a tick would move its position in the middle of a search.
  TimerPause pause(this);
  TFormKWDayFound search(board_, this);
  // The grid follows each order found while the search stays open.
  connect(&search, &TFormKWDayFound::orderFound, this, [this](std::uint32_t recno) {
    // Moving the grid also fills the panel for the found order; a record that the grid does not
    // list leaves the current row alone.
    const int row = model_->rowOf(recno);
    if (row >= 0) goToRow(row);
  });
  search.exec();
}

// Called through order_forms when an order has been saved. A changed order keeps the operator's
// row, while a new one becomes current; if it cannot be found, the last row does.
void TFormHBDay::showSavedOrder(const QString& orderNo, bool isNew) {
  if (!board_.isOpen()) return;
  board_.refresh();
  if (!isNew) {
    reRead(false);
    return;
  }
  // The board is in departure order: a new order is found by its number, wherever its departure puts it.
  std::uint32_t recno = 0;
  {
    // The seek uses the order number's index, so the active order is noted here and put back
    // before the rows are read; otherwise the grid would follow the wrong sequence.
    const std::string order = board_.indexOrderName();
    if (dispatch::SeekExact(board_, dispatch::BoardRecord::kOrderNo, dispatch::BoardRecord::kOrderNo,
                            orderNo.toStdString()))
      recno = board_.recNo();
    board_.setIndexOrder(order);
  }
  if (recno != 0)
    reReadAt(recno);
  else
    reRead(true);
}

void TFormHBDay::customerInfo() {
  // The row is synchronised last, so nothing is moved when the button is disabled, and the
  // customer number below is read from the selected order.
  if (!buttons_["ButtonCustomer"]->isEnabled() || !syncCurrentRow()) return;
  TimerPause pause(this);
  handover::GotoCustomer(dispatch::BoardRecord::read(board_).customerNo);
}

void TFormHBDay::customerSms() {
  if (!buttons_["ButtonCustomerSms"]->isEnabled() || !syncCurrentRow()) return;
  TimerPause pause(this);
  dispatch::CustomerSmsRequest(board_, settings_, detail_).Send();
}

void TFormHBDay::driverHistory() {
  if (!buttons_["ButtonDriverHistory"]->isEnabled() || !syncCurrentRow()) return;
  TimerPause pause(this);
  TFormHBDriverHistory history(dispatch::BoardRecord::read(board_).driver, this);
  history.exec();
}

void TFormHBDay::allRuns() {
  if (!buttons_["ButtonAllRuns"]->isEnabled()) return;
  TimerPause pause(this);
  TFormHBBuffer runs(this);
  // Runs put back there are read in; the refresh starts again only after the re-read.
  if (runs.exec() == QDialog::Accepted) reRead(true);
}

// Creates the lookup once and brings the same window forward on later calls, with the origin
// preset again from the current settings each time. No pause is taken, so the board goes on
// refreshing behind it.
void TFormHBDay::routeFareLookup() {
  if (!buttons_["ButtonRouteFare"]->isEnabled()) return;
  if (!routeFareLookup_) routeFareLookup_ = new TFormKWCostScanAuto(this);
  routeFareLookup_->presetOrigin(settings_.FromOk, settings_.From);
  ShowForward(routeFareLookup_);
}

void TFormHBDay::showPicture() {
  if (!buttons_["ButtonPicture"]->isEnabled()) return;
  TimerPause pause(this);
  if (!syncCurrentRow()) {
    ShowMessageBox(dispatch::kNoPictureOrder);
    return;
  }
  // The picture window is a window of its own; the board waits for it as for a dialog.
  QPointer<TFormQMImage> window = new TFormQMImage(folder_);
  // The window deletes itself when closed; that deletion is what ends the wait below.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowModality(Qt::ApplicationModal);
  window->RecordNo = QString::fromStdString(dispatch::BoardRecord::read(board_).customerNo);
  window->RecordName = QString::fromStdString(detail_.name);
  window->InfoLine1 = QString::fromStdString(detail_.address1);
  window->InfoLine2 = QString::fromStdString(detail_.address2);
  QEventLoop loop;
  // Connected before the window is shown, so its destruction cannot be missed.
  connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  window->show();
  // The guarded pointer is null if the window was already destroyed during show. Its signal would
  // then have passed, and entering the loop would wait for ever.
  if (window) loop.exec();
}

void TFormHBDay::chooseGridFont() { ChooseGridFont(grid_); }

void TFormHBDay::editSettings() {
  if (!buttons_["ButtonSettings"]->isEnabled()) return;
  TimerPause pause(this);
  TFormHBDaySet dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Read again only after the dialog was accepted. The buttons follow at once, since a gate such
  // as the route fare's may open or close with the new settings.
  settings_ = LoadBoardSettings();
  enableButtons();
}
