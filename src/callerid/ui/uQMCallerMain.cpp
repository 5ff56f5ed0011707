// Pellinor's call-log window: see uQMCallerMain.h.
#include "callerid/ui/uQMCallerMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/handover.h"
#include "base/sms.h"
#include "base/textnumber.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "base/ui/Application.h"
#include "base/ui/FormLayout.h"
#include "callerid/CallLogRows.h"
#include "callerid/CallerLookup.h"
#include "callerid/CallerService.h"
#include "callerid/CarrierReception.h"
#include "callerid/CallerPopup.h"
#include "callerid/ui/CallLogModel.h"
#include "callerid/ui/uQMCallerBig.h"
#include "callerid/ui/CallerIdPorts.h"
#include "callerid/ui/uQMCallerSet.h"
#include "callerid/ui/uQMCallerYN.h"

namespace {

// The call memos show CR LF as one line break.
QString memoText(const std::string& text) {
  QString t = QString::fromStdString(text);
  // The pair has to be replaced before the single CR. In the other order "a\r\nb" would become two
  // line breaks instead of one.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

// The colour set here also serves as state: ShowCallInfo reads it back to choose between blue and
// red for the next call.
void setTextColor(QPlainTextEdit* memo, const QColor& color) {
  QPalette p = memo->palette();
  p.setColor(QPalette::Text, color);
  memo->setPalette(p);
}

// Busy flag and cursor held for one run of registrations, given back on every way out.
class BusyScope {
public:
  explicit BusyScope(bool& busy) : busy_(busy) {
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~BusyScope() {
    QApplication::restoreOverrideCursor();
    // The flag is set to false, not to its former value, so an inner scope on the same flag would
    // release it too early. runPending and RunHeld therefore test busy_ before they make one.
    busy_ = false;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  bool& busy_;
};

// A flag held for one pass, cleared on every way out.
class FlagScope {
public:
  // Like BusyScope it clears the flag outright and must not be nested on one flag. The poll uses
  // it on busy_, which blocks other passes without showing a wait cursor.
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  bool& flag_;
};

// Every action but closing keeps the poll off while it runs and turns it on again afterwards.
class PollPause {
public:
  // wasActive_ is read in the initialiser list, before the body stops the timer. Pauses can
  // therefore nest: an inner one finds the timer stopped and leaves the restart to the outer one.
  explicit PollPause(QTimer* timer) : timer_(timer), wasActive_(timer->isActive()) { timer_->stop(); }
  ~PollPause() {
    // start() begins a whole interval again, so the next poll comes three seconds after the action
    // has ended, not at once.
    if (wasActive_) timer_->start();
  }
  PollPause(const PollPause&) = delete;
  PollPause& operator=(const PollPause&) = delete;

private:
  QTimer* timer_;
  bool wasActive_;
};

// "YYYY.MM.DD HH:MM" of the program clock.
std::string nowDateTime() {
  // Zero padding keeps the width fixed at 16 characters, for example 2024.03.05 09:07.
  const clock_::Civil c = clock_::toCivil(clock_::now());
  return IntToStrPad(c.year, 4, '0') + "." + IntToStrPad(c.month, 2, '0') + "." + IntToStrPad(c.day, 2, '0') + " " +
         IntToStrPad(c.hour, 2, '0') + ":" + IntToStrPad(c.minute, 2, '0');
}

QStringList qLines(const std::vector<std::string>& lines) {
  QStringList out;
  for (const auto& l : lines) out << QString::fromStdString(l);
  return out;
}

}  // namespace

// Builds the widgets first and applies the options last, because LoadCallerOptions writes to the
// buttons, the menu and the panels. Reception does not begin here: setService supplies the service
// and StartReception opens the ports.
TFormQMCallerMain::TFormQMCallerMain(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), random_(std::random_device{}()) {
  setObjectName(QStringLiteral("FormQMCallerMain"));
  setWindowTitle(QStringLiteral(" CID 수신내역"));
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  setFont(f);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(2, 2, 2, 2);
  root->setSpacing(2);

  panelMemo_ = new QWidget;
  panelMemo_->setObjectName(QStringLiteral("PanelMemo"));
  auto* memoRow = new QHBoxLayout(panelMemo_);
  memoRow->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget;
  pages_->setObjectName(QStringLiteral("PageControl1"));
  memoL_ = new QPlainTextEdit;
  memoL_->setObjectName(QStringLiteral("MemoCID_L"));
  memoL_->setReadOnly(true);
  auto* sheet1 = new QWidget;
  sheet1->setObjectName(QStringLiteral("TabSheet1"));
  (new QVBoxLayout(sheet1))->addWidget(memoL_);
  auto* sheet2 = new QWidget;
  sheet2->setObjectName(QStringLiteral("TabSheet2"));
  buildMemoPad(sheet2);
  pages_->addTab(sheet1, QStringLiteral("수신내역"));
  pages_->addTab(sheet2, QStringLiteral("메모"));
  memoR_ = new QPlainTextEdit;
  memoR_->setObjectName(QStringLiteral("MemoCID_R"));
  memoR_->setReadOnly(true);
  memoRow->addWidget(pages_, 1);
  memoRow->addWidget(memoR_, 1);
  root->addWidget(panelMemo_);

  panelLine_ = new QWidget;
  panelLine_->setObjectName(QStringLiteral("PanelLine"));
  auto* lineLayout = new QVBoxLayout(panelLine_);
  lineLayout->setContentsMargins(0, 0, 0, 0);
  grid_ = new QTableView;
  grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
  // The grid is the model's parent and so deletes it along with itself.
  model_ = new CallLogModel(grid_);
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setWordWrap(false);
  // Tab leaves the grid for the buttons, as it leaves any other control; the arrows move among the cells.
  grid_->setTabKeyNavigation(false);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(19);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QPalette gp = grid_->palette();
  gp.setColor(QPalette::Highlight, QColor(0x00, 0x80, 0x00));
  gp.setColor(QPalette::HighlightedText, Qt::white);
  grid_->setPalette(gp);
  // The selection model comes into being with setModel, so this connection has to be made after
  // it. An invalid index, as when the grid is emptied, is passed on as row -1, which RowChanging
  // ignores.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { RowChanging(current.isValid() ? current.row() : -1); });
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { DblClickCell(index.row()); });
  lineLayout->addWidget(grid_);
  root->addWidget(panelLine_, 1);

  // Both must run before LoadCallerOptions, which sets captions through newA_, newB_ and
  // popupMenu_.
  buildButtons();
  buildPopupMenu();
  ports_ = new CallerIdPorts(this);
  // Status lines belong to the left memo, so its page is brought to the front before they are
  // added.
  ports_->onStatus = [this](const std::vector<std::string>& lines) {
    pages_->setCurrentIndex(0);
    // One paragraph joined by line breaks keeps a leading empty line even in an empty memo.
    QStringList parts;
    for (const auto& line : lines) parts << QString::fromStdString(line);
    memoL_->appendPlainText(parts.join('\n'));
  };
  // Calls from the ports take the same queue as those from the carrier reception, so the two
  // sources cannot interleave in the log or the grid.
  ports_->onCall = [this](const callerid::IncomingCall& call) { RegisterIncomingCall(call); };
  // The timer is only prepared here. showEvent starts it, so there is no polling before the window
  // is first shown.
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("TimerNetwork"));
  timer_->setInterval(3000);
  connect(timer_, &QTimer::timeout, this, [this] { TimerNetworkTimer(); });
  callerYN_ = new TFormQMCallerYN(this);
  FormLayout::install(this, kPositionKey, 170, 130);
  memoL_->clear();
  memoR_->clear();
  pages_->setCurrentIndex(0);
  LoadCallerOptions();
  // The form sees its keys before its controls do.
  for (QWidget* w : findChildren<QWidget*>())
    if (w->window() == this) w->installEventFilter(this);
}

TFormQMCallerMain::~TFormQMCallerMain() = default;

namespace {
// Settings, Check and the memo pad's buttons have no function key: Tab reaches every button (Space or Enter
// presses it), while a mouse click leaves the focus where it was, in the grid.
constexpr Qt::FocusPolicy kButtonFocus = Qt::TabFocus;
}  // namespace

void TFormQMCallerMain::buildMemoPad(QWidget* sheet) {
  auto* padLayout = new QVBoxLayout(sheet);
  memoName_ = new QLabel;
  memoName_->setObjectName(QStringLiteral("LabelMemoName"));
  padLayout->addWidget(memoName_);
  memoCall_ = new QPlainTextEdit;
  memoCall_->setObjectName(QStringLiteral("MemoCall"));
  padLayout->addWidget(memoCall_);
  auto* padButtons = new QHBoxLayout;
  memoSave_ = new QPushButton(QStringLiteral("저장"));
  memoSave_->setObjectName(QStringLiteral("SpeedButtonMemoSave"));
  memoExit_ = new QPushButton(QStringLiteral("취소"));
  memoExit_->setObjectName(QStringLiteral("SpeedButtonMemoExit"));
  for (QPushButton* b : {memoSave_, memoExit_}) {
    // The pad starts outside editing: the enabled state of the save button is what memoEditing()
    // reports.
    b->setEnabled(false);
    b->setFocusPolicy(kButtonFocus);
    padButtons->addWidget(b);
  }
  connect(memoSave_, &QPushButton::clicked, this, [this] { MemoSaveClick(); });
  connect(memoExit_, &QPushButton::clicked, this, [this] { MemoExitClick(); });
  padLayout->addLayout(padButtons);
}

// Creates the same ten buttons twice, as a one-row bar and a two-row bar, and applyLayout later
// decides which bar is visible. Both copies call the same handlers, so a change to the table
// reaches both.
void TFormQMCallerMain::buildButtons() {
  struct ButtonAction {
    const char* suffix;
    const char* caption;
    void (TFormQMCallerMain::*click)();
  };
  static const ButtonAction kButtons[] = {
      {"New", " 신규A[F2]", &TFormQMCallerMain::NewClick},
      {"Cop", " 신규B[F3]", &TFormQMCallerMain::NewPartnerClick},
      {"Fro", " 상담[F4]", &TFormQMCallerMain::ConsultationClick},
      {"Inf", " 정보[F5]", &TFormQMCallerMain::InfoClick},
      {"Dup", " 복사[F6]", &TFormQMCallerMain::CopyClick},
      {"Sms", " 문자[F10]", &TFormQMCallerMain::SmsClick},
      {"Prt", " 라벨[F11]", &TFormQMCallerMain::LabelClick},
      {"Set", " 설정", &TFormQMCallerMain::SettingsClick},
      {"Chk", " 점검", &TFormQMCallerMain::CheckClick},
      {"Esc", " 닫기", &TFormQMCallerMain::CloseClick}};
  // The column count makes the rows: the eighth button, index 7, lands in row 0, column 7 with ten
  // columns, and in row 1, column 2 with five.
  auto bar = [&](int number, int columns) {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelMenu%1").arg(number));
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    int i = 0;
    for (const ButtonAction& s : kButtons) {
      QString caption = QString::fromUtf8(s.caption);
      // The one-row bar sets its last three captions off by one more blank.
      if (number == 1 && i >= 7) caption.prepend(QLatin1Char(' '));
      auto* b = new QPushButton(caption);
      const QString suffix = QString::fromLatin1(s.suffix);
      // The two-row bar's label button keeps the name it was designed with.
      b->setObjectName(number == 2 && suffix == QLatin1String("Prt") ? QStringLiteral("AdvSmoothButton1")
                                                                    : QStringLiteral("AdvSmoothButton%1%2").arg(number).arg(suffix));
      b->setFocusPolicy(kButtonFocus);
      connect(b, &QPushButton::clicked, this, s.click);
      // Nothing assigns a label print: the label button stays off.
      if (suffix == QLatin1String("Prt")) b->setEnabled(false);
      // These lists collect the copies from both bars, so captions and enabled states can be
      // changed together and do not depend on which bar is showing.
      if (suffix == QLatin1String("New")) newA_.push_back(b);
      if (suffix == QLatin1String("Cop")) newB_.push_back(b);
      if (suffix == QLatin1String("Fro")) consultation_.push_back(b);
      layout->addWidget(b, i / columns, i % columns);
      ++i;
    }
    return panel;
  };
  // Bar 1 must be made first, because the panels are added to the window's layout in this order,
  // below the grid.
  panelMenu1_ = bar(1, 10);
  panelMenu2_ = bar(2, 5);
  layout()->addWidget(panelMenu1_);
  layout()->addWidget(panelMenu2_);
}

// Reads the options afresh and carries them into captions, menu, sizes and registrar. It runs at
// construction and again after the settings dialog was accepted, so each step has to be
// repeatable.
void TFormQMCallerMain::LoadCallerOptions() {
  options_ = callerid::LoadCallerOptions();
  pages_->setCurrentIndex(options_.on("MEMON") ? 1 : 0);
  // Because memoEditing() reads this button, disabling it also ends the editing state.
  memoSave_->setEnabled(false);
  memoExit_->setEnabled(false);
  for (auto* b : newA_) b->setText(QString::fromStdString(callerid::NewButtonCaption(options_, 'A')));
  for (auto* b : newB_) b->setText(QString::fromStdString(callerid::NewButtonCaption(options_, 'B')));
  for (QAction* a : popupMenu_->actions())
    if (a->objectName() == QLatin1String("PopUpMyCall")) {
      a->setText(QString::fromStdString(callerid::NotifierMenuCaption(options_)));
      a->setEnabled(options_.on("OKCALL"));
    }
  applyLayout();
  // The registrar is handed options_ when it is made, so one is made anew for the options just
  // loaded. Without a service that is on, this is left to StartReception.
  if (service_ && service_->on()) startRegistrar();
}

void TFormQMCallerMain::startRegistrar() {
  registrar_ = std::make_unique<callerid::CallRegistrar>(service_->callLog, service_->lookupTables(),
                                                         service_->settings(), options_);
}

// Turns the options into fixed heights. A height of 1 or less stands for a hidden panel, so 1
// hides a bar and 30 shows it.
void TFormQMCallerMain::applyLayout() {
  const callerid::CallerWindowLayout l = callerid::LayoutFor(options_);
  panelMemo_->setFixedHeight(l.memoPanel);
  panelMemo_->setVisible(l.memoPanel > 1);
  panelLine_->setMinimumHeight(l.linePanel);
  panelMenu1_->setFixedHeight(l.menu1);
  panelMenu1_->setVisible(l.menu1 > 1);
  panelMenu2_->setFixedHeight(l.menu2);
  panelMenu2_->setVisible(l.menu2 > 1);
  // A fixed size means the operator cannot resize the window; only another layout changes it.
  setFixedSize(l.width, l.height);
}

// Has to be called before StartReception. The service and the button are kept as plain pointers
// and not deleted here, so they must outlive their use by this window.
void TFormQMCallerMain::setService(callerid::CallerService* service, HandOffs handOffs,
                                   QAbstractButton* callerButton) {
  service_ = service;
  handOffs_ = std::move(handOffs);
  callerButton_ = callerButton;
  // The old registrar was built on the former service's tables. Until a new one is made,
  // registerNow and the SMS job return without doing anything.
  registrar_.reset();
}

// The guard for work on the call log: the poll, the grid load and the copy do nothing unless a
// service is set, is on and has its log open.
bool TFormQMCallerMain::logOpen() const { return service_ && service_->on() && service_->callLog.isOpen(); }

// Opens the ports and the carrier reception with the current options. With firstStart false, as
// after a change of settings, it stops before the grid, so the rows already shown and the poll's
// baseline stay as they are.
void TFormQMCallerMain::StartReception(bool firstStart) {
  memoL_->clear();
  ports_->start(options_);
  if (service_ && service_->on()) startRegistrar();
  startCarrierReception();
  if (!firstStart) return;
  SetupCallGrid();
  LoadCallGrid();
}

void TFormQMCallerMain::startCarrierReception() {
  // The sinks are set up once and capture this window. Later starts reuse the same object and only
  // pass it the new options.
  if (!carrier_) {
    callerid::CarrierSinks sinks;
    sinks.call = [this](const callerid::IncomingCall& call) { RegisterIncomingCall(call); };
    sinks.sms = [this](const std::string& label, const std::string& dateTime, const std::string& serial,
                       const std::string& message, const std::string& sender) {
      RegisterIncomingSms(label, dateTime, serial, message, sender);
    };
    sinks.now = nowDateTime;
    carrier_ = std::make_unique<callerid::CarrierReception>(std::move(sinks));
  }
  // Whenever the reception calls this function, waiting events are handled, so key presses, polls
  // or calls may run in this window before start returns.
  const auto started = carrier_->start(options_, [] { QApplication::processEvents(); });
  if (started.caption) setWindowTitle(QString::fromStdString(*started.caption));
  for (const std::string& line : started.memoLines) memoL_->appendPlainText(QString::fromStdString(line));
}

void TFormQMCallerMain::SetupCallGrid() {
  model_->setRows({});
  ownRows_.clear();
}

// Replaces all rows by those of the log and sets the poll's baseline: the row count and the link
// prints. loading_ is held meanwhile, so an arriving call stays in the queue and a poll returns at
// once.
void TFormQMCallerMain::LoadCallGrid() {
  if (!logOpen()) return;
  {
    FlagScope loading(loading_);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack {
      ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    // Printed before the rows are read: a link written in between is then seen at the next poll.
    linkPrints_ = callerid::ReadCallLinkPrints(service_->callLog);
    callerid::CallLogLoad load = callerid::LoadCallLog(service_->callLog);
    model_->setRows(std::move(load.rows));
    knownCount_ = load.recordCount;
    // The rows registered here are part of what was just loaded, so the next poll has nothing left
    // to recognise as its own.
    ownRows_.clear();
    sizeColumns();
  }
  // Making the newest call current shows it as a row change does.
  if (model_->rowCount() > 0) {
    setCurrentRow(model_->rowCount() - 1);
    grid_->setFocus();
  }
  // loading_ has been cleared by the end of the block above. Inside the block runPending would
  // return at once and the waiting calls would stay queued.
  runPending();
}

// Four pixels are added to the measured width, so a column that needs 80 becomes 84.
void TFormQMCallerMain::sizeColumns() {
  grid_->resizeColumnsToContents();
  for (int c = 0; c < CallLogModel::kColumns; ++c) grid_->setColumnWidth(c, grid_->columnWidth(c) + 4);
}

// Gives -1 when there is no current cell or its row lies beyond the model, so callers need only
// test for a negative number.
int TFormQMCallerMain::currentRow() const {
  const QModelIndex i = grid_->currentIndex();
  return i.isValid() && i.row() < model_->rowCount() ? i.row() : -1;
}

// Changing the current row sets off RowChanging through the selection model. While busy_ is held
// that handler returns at once, so a call appended during a registration or a poll is not
// displayed a second time as a browsed row.
void TFormQMCallerMain::setCurrentRow(int row) {
  const QModelIndex i = model_->index(row, 1);
  grid_->setCurrentIndex(i);
  grid_->scrollTo(i);
}

void TFormQMCallerMain::TimerNetworkTimer() {
  // A registration, a load or the poll itself may be holding the grid's current row.
  if (!logOpen() || busy_ || loading_) return;
  {
    // busy_ stays set for the whole pass. Calls arriving while a pop-up below is open are queued,
    // and a further timer tick returns at the top.
    FlagScope busy(busy_);
    const int current = currentRow();
    // Position 0 stands for no current call.
    const std::uint32_t position = current >= 0 ? model_->call(current).position : 0;
    callerid::CallLogPoll poll = callerid::PollCallLog(service_->callLog, knownCount_, position, linkPrints_);
    // What another workstation or the order form wrote into the current call.
    if (poll.current && current >= 0) refreshGridRow(*poll.current);
    // An order saved on a call that is no longer current: the next call came in before this look, or the
    // operator took calls side by side.
    for (const callerid::CallLogRow& row : poll.changed) refreshGridRow(row);
    // The new count and prints become the baseline of the next poll, so the same rows are not
    // reported as new again.
    knownCount_ = poll.recordCount;
    linkPrints_ = std::move(poll.prints);
    // The list is taken and emptied in one step, so each own row is recognised in one poll. If
    // another workstation stored row 121 and this window row 122, the poll brings both: 121 is
    // appended, while 122 is found in the list and only refreshed.
    const std::vector<std::uint32_t> own = std::exchange(ownRows_, {});
    for (const callerid::CallLogRow& row : poll.appended) {
      // A call registered here is in the grid already, maybe linked since by an order saved at once.
      if (std::find(own.begin(), own.end(), row.position) != own.end()) {
        refreshGridRow(row);
        continue;
      }
      // With CIDSH off, a call logged elsewhere is only added to the grid, without the display and
      // pop-ups of a new call.
      if (options_.on("CIDSH")) ShowCallInfo("C", row, row.tele);
      appendGridRow(row, false);
    }
  }
  // busy_ was released with the block above, so calls that came in during the poll can be
  // registered now.
  runPending();
}

// The button states follow the hand-offs present at this moment, so setService should have run
// before the window is shown. Hand-offs given later take effect at the next showing.
void TFormQMCallerMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  for (auto* b : newB_) b->setEnabled(static_cast<bool>(handOffs_.openNewPartner));
  for (auto* b : consultation_) b->setEnabled(static_cast<bool>(handOffs_.openNewConsultation));
  timer_->start();
}

void TFormQMCallerMain::keyPressEvent(QKeyEvent* event) {
  // Asked here as well because a key delivered straight to the window has not passed through the
  // filter on its child widgets.
  if (formKeyDown(event)) return;
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Sees the keys of the window's widgets first. Returning true swallows a key that formKeyDown has
// used, while other keys go on to their widget. The first such key in the memo pad switches it to
// editing and is still typed, provided the pad belongs to a caller.
bool TFormQMCallerMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (formKeyDown(key)) return true;
    if (watched == memoCall_ && !memoEditing() && memoOwned_) startMemoEditing();
  } else if (event->type() == QEvent::InputMethod && watched == memoCall_ && !memoEditing() && memoOwned_) {
    // Hangul reaches the pad through the input method, not as key presses.
    startMemoEditing();
  }
  return QWidget::eventFilter(watched, event);
}

bool TFormQMCallerMain::formKeyDown(QKeyEvent* event) {
  // Only Shift, Ctrl and Alt are compared. Other bits, such as the one for the numeric keypad,
  // would make the equality tests below fail.
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (mods == Qt::ControlModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    move(x(), y() + (event->key() == Qt::Key_Up ? -2 : 2));
    return true;
  }
  // This must stand before the switch, which ignores modifiers: Ctrl+F4 would otherwise be taken
  // as F4 and open a consultation.
  if (mods == Qt::ControlModifier && event->key() == Qt::Key_F4) {
    PopUpClsClick();
    return true;
  }
  if (mods == Qt::NoModifier && event->key() == Qt::Key_F7) {
    PopUpCallClick();
    return true;
  }
  if (mods == Qt::NoModifier && event->key() == Qt::Key_F1) {
    PopupHlpClick();
    return true;
  }
  switch (event->key()) {
    case Qt::Key_F2:
      // The first button speaks for both bars, since their states are set together. The key counts
      // as used even when the button is off, so it does not reach the focused control.
      if (newA_.front()->isEnabled()) NewClick();
      return true;
    case Qt::Key_F3:
      if (newB_.front()->isEnabled()) NewPartnerClick();
      return true;
    case Qt::Key_F4: ConsultationClick(); return true;
    case Qt::Key_F5: InfoClick(); return true;
    case Qt::Key_F6: CopyClick(); return true;
    case Qt::Key_F10: SmsClick(); return true;
    case Qt::Key_F11: LabelClick(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A focused button takes Enter before the ENTON rule is looked at, so a button reached by
      // Tab does its own work and not that of the current row.
      if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget()); button && button->window() == this) {
        button->click();
        return true;
      }
      // In the memo pad Enter has to remain a line break, so the key is passed on whatever ENTON
      // says.
      if (!options_.on("ENTON") || QApplication::focusWidget() == memoCall_) return false;
      DblClickCell(currentRow());
      return true;
    default: return false;
  }
}

// Shows the browsed call as event "D", which leaves the previous call's pane alone, and then loads
// the caller's memo if MEMON asks for it. Rows changed by the program during a busy pass are
// ignored.
void TFormQMCallerMain::RowChanging(int row) {
  if (busy_ || row < 0 || row >= model_->rowCount()) return;
  callerid::CallLogRow shown = model_->call(row);
  shown.buff.clear();
  ShowCallInfo("D", shown, shown.data);
  const callerid::CallLogRow& call = model_->call(row);
  // A memo being edited is not replaced, so browsing the grid does not destroy typed text. The pad
  // then still belongs to the earlier caller, whose number and kind are kept for saving.
  if (!options_.on("MEMON") || call.seri.empty() || !handOffs_.loadMemo || memoEditing()) return;
  memoOwned_ = true;
  memoRecordNo_ = PadLeft(call.seri, 10);
  memoKind_ = call.mode;
  memoName_->setText(QString::fromStdString(call.name));
  pages_->setCurrentIndex(1);
  // Kept as read, without the blank line added below, because MemoSaveClick hands it over together
  // with the edited lines.
  memoAsRead_ = handOffs_.loadMemo(memoRecordNo_, memoKind_);
  QStringList lines = qLines(memoAsRead_);
  QTextCursor caret;
  // Makes an empty line for typing and puts the caret there. The memo "a", "b" becomes "", "a",
  // "b" with the caret at the top, or "a", "b", "" with the caret at the end. At the top, a first
  // line that is already blank is used as it is, and testing isEmpty() first keeps front() off an
  // empty list.
  if (options_.on("MEMGO")) {
    if (lines.isEmpty() || !lines.front().trimmed().isEmpty()) lines.prepend(QString());
    memoCall_->setPlainText(lines.join('\n'));
    caret = memoCall_->textCursor();
    caret.movePosition(QTextCursor::Start);
  } else {
    lines.append(QString());
    memoCall_->setPlainText(lines.join('\n'));
    caret = memoCall_->textCursor();
    caret.movePosition(QTextCursor::End);
  }
  memoCall_->setTextCursor(caret);
  if (isVisible()) memoCall_->setFocus();
}

// The row decides only which action is taken. The handlers themselves work on currentRow(), which
// a double click has already moved here and which Enter passes in.
void TFormQMCallerMain::DblClickCell(int row) {
  if (busy_ || row < 0 || row >= model_->rowCount()) return;
  if (!model_->call(row).seri.empty())
    InfoClick();
  else if (options_.on("COPON"))
    NewPartnerClick();
  else
    NewClick();
}

void TFormQMCallerMain::NewClick() { openNewRecord(handOffs_.openNewOrder); }

void TFormQMCallerMain::NewPartnerClick() { openNewRecord(handOffs_.openNewPartner); }

void TFormQMCallerMain::openNewRecord(const NewRecordHandOff& open) {
  PollPause pause(timer_);
  const int r = currentRow();
  // An unset hand-off makes the action do nothing, so the same function can serve both kinds of
  // new record.
  if (r < 0 || !open) return;
  const callerid::CallLogRow& c = model_->call(r);
  // A known caller gets a new record's form untied to the call.
  if (c.seri.empty())
    open(c.tele, c.line, c.snum);
  else
    open({}, {}, {});
}

void TFormQMCallerMain::ConsultationClick() {
  PollPause pause(timer_);
  const int r = currentRow();
  if (r < 0 || !handOffs_.openNewConsultation) return;
  // A copy, not a reference: should a call be appended while the hand-off runs, the values passed
  // on stay valid.
  const callerid::CallLogRow c = model_->call(r);
  handOffs_.openNewConsultation(PadLeft(c.seri, 10), c.name, c.tele);
}

void TFormQMCallerMain::InfoClick() {
  PollPause pause(timer_);
  const int r = currentRow();
  if (r < 0 || !handOffs_.openCallerRecord) return;
  const callerid::CallLogRow c = model_->call(r);
  if (c.seri.empty()) return;
  // The date is passed only with DAYON; otherwise an empty text takes its place.
  handOffs_.openCallerRecord(options_.on("DAYON") ? c.date : std::string(), c.tele, PadLeft(c.seri, 10), c.mode,
                             c.line, c.snum);
}

// Writes a second log row for the current call, reloads the grid, selects the new row and opens
// the caller's record on it. The caller must have a record number that still exists; without a
// recordExists hand-off the record counts as missing.
void TFormQMCallerMain::CopyClick() {
  PollPause pause(timer_);
  const int r = currentRow();
  if (r < 0 || !logOpen()) return;
  const callerid::CallLogRow source = model_->call(r);
  const std::string recordNo = PadLeft(TrimBlanks(source.seri), 10);
  // Padding has turned an empty number into ten blanks, so it must be trimmed again before the
  // test.
  if (TrimBlanks(recordNo).empty()) return;
  if (!handOffs_.recordExists || !handOffs_.recordExists(recordNo, source.mode)) {
    ShowMessageBox("고객번호( " + TrimBlanks(recordNo) + " )가 존재하지 않아 복사가 안됩니다");
    return;
  }
  const std::string serial = callerid::NewCallSerial(clock_::now(), random_);
  // Without TIMON the copy keeps the source's date and time.
  const std::string dateTime = options_.on("TIMON") ? nowDateTime() : source.dateTime();
  const callerid::CallLogRow copy = callerid::CopyCallRow(service_->callLog, source, serial, dateTime);
  // The reload makes the last row current, so the copy has to be looked up by its position and
  // selected afterwards.
  LoadCallGrid();
  // The copy's own row, wherever its date put it.
  const int at = model_->rowOfPosition(copy.position);
  if (at >= 0) setCurrentRow(at);
  if (handOffs_.openCallerRecord)
    handOffs_.openCallerRecord(options_.on("DAYON") ? copy.date : std::string(), copy.tele, recordNo, copy.mode,
                               copy.line, serial);
}

// All that the message needs is taken from the row before Send is called, so the reference into
// the model is not used after that.
void TFormQMCallerMain::SmsClick() {
  PollPause pause(timer_);
  const int r = currentRow();
  if (r < 0) return;
  const callerid::CallLogRow& c = model_->call(r);
  TxSMS request;
  request.mode = "P";
  request.recipient1.name = c.name;
  request.recipient1.phone = callerid::ExtractMobileNumber(c.tele).mobile;
  request.Send();
}

void TFormQMCallerMain::LabelClick() {
  // Nothing offers a label print for a call (no layout exists): the button stays off and F11 does nothing.
  PollPause pause(timer_);
}

void TFormQMCallerMain::SettingsClick() {
  PollPause pause(timer_);
  TFormQMCallerSet form(this);
  const int result = form.exec();
  // The window manager may hand the focus to any other window of the program once the dialog is gone; the
  // operator goes on here.
  activateWindow();
  if (result != QDialog::Accepted) return;
  // The ports stay open while the dialog is up, so calls still arrive. They are closed only after
  // acceptance and before the options change, and StartReception then opens them with the new
  // ones.
  ports_->closeAll();
  LoadCallerOptions();
  StartReception(false);
}

void TFormQMCallerMain::CheckClick() {
  PollPause pause(timer_);
  // Answering no leaves the memo in editing, with its text untouched, behind the status page.
  if (memoEditing() && AskYesNo("편집중이던 메모창을 저장하겠습니까 ? ")) MemoSaveClick();
  pages_->setCurrentIndex(0);
  memoL_->appendPlainText(QString());
  if (options_.text("CIDIS") == "1")
    memoL_->appendPlainText(QStringLiteral("\n 환경설정에서 단말기 종류를 설정하십시오\n 현재 지정된 단말기가 없습니다."));
  else
    ports_->check();
  pages_->setCurrentIndex(0);
}

void TFormQMCallerMain::CloseClick() { close(); }

// There is no separate flag. Whatever enables or disables the save button also switches editing on
// or off.
bool TFormQMCallerMain::memoEditing() const { return memoSave_->isEnabled(); }

void TFormQMCallerMain::startMemoEditing() {
  QPalette p = memoCall_->palette();
  p.setColor(QPalette::Base, Qt::white);
  memoCall_->setPalette(p);
  memoSave_->setEnabled(true);
  memoExit_->setEnabled(true);
}

void TFormQMCallerMain::endMemoEditing() {
  // Back to the window's colour.
  memoCall_->setPalette(QPalette());
  QPalette p = memoCall_->palette();
  p.setColor(QPalette::Base, palette().color(QPalette::Window));
  memoCall_->setPalette(p);
  memoSave_->setEnabled(false);
  memoExit_->setEnabled(false);
}

// Saves only when the pad belongs to a caller and a hand-off exists, but ends the editing in
// either case.
void TFormQMCallerMain::MemoSaveClick() {
  if (memoOwned_ && handOffs_.saveMemo) {
    std::vector<std::string> lines;
    // Splitting an empty text yields one empty line, so the list handed over has at least one
    // entry.
    for (const QString& l : memoCall_->toPlainText().split('\n')) lines.push_back(l.toStdString());
    // The lines last read go along with the new ones, so they must be passed before memoAsRead_ is
    // overwritten. After that the saved text is the starting point for the next save.
    handOffs_.saveMemo(lines, memoAsRead_, memoRecordNo_, memoKind_);
    memoAsRead_ = lines;
  }
  endMemoEditing();
}

void TFormQMCallerMain::MemoExitClick() { endMemoEditing(); }

void TFormQMCallerMain::SetMemoPadText(const std::vector<std::string>& lines) {
  memoCall_->setPlainText(qLines(lines).join('\n'));
}

// Puts the call in the queue and tries to run it. If a pass is under way runPending returns at
// once, and the job is taken up when that pass ends or by its loop. The call is captured by value
// because it is used after this method may have returned.
void TFormQMCallerMain::RegisterIncomingCall(const callerid::IncomingCall& call) {
  pending_.push_back([this, call] { registerNow(call); });
  runPending();
}

void TFormQMCallerMain::RegisterIncomingSms(const std::string& lineLabel, const std::string& dateTime,
                                            const std::string& serial, const std::string& message,
                                            const std::string& sender) {
  // The strings are copied into the job, since the caller's references may be gone by the time it
  // runs.
  pending_.push_back([=, this] {
    if (!registrar_) return;
    finish(registrar_->registerSms(lineLabel, dateTime, serial, message, sender), sender);
  });
  runPending();
}

// Lets a walk over the log or grid run without calls breaking in. If busy_ is already held, the
// walk runs directly: a second scope would clear the flag while the outer holder still needs it.
void TFormQMCallerMain::RunHeld(const std::function<void()>& walk) {
  if (busy_) {
    walk();
    return;
  }
  {
    BusyScope scope(busy_);
    walk();
  }
  runPending();
}

void TFormQMCallerMain::runPending() {
  // A call that comes in while one is being registered (its message box, a window it shows), or while the
  // grid is loaded or polled, waits: the call log's cursor and the grid are walked by one pass at a time.
  if (busy_ || loading_) return;
  BusyScope scope(busy_);
  while (!pending_.empty()) {
    // The job leaves the queue before it runs. If it throws, it is not tried again, and calls it
    // lets in are simply added behind those still waiting.
    auto job = std::move(pending_.front());
    pending_.pop_front();
    // A failure is reported and the loop goes on, so one bad call does not hold up those behind
    // it.
    try {
      job();
    } catch (const std::exception& e) {
      Application::reportError(QString::fromUtf8(e.what()));
    }
  }
}

void TFormQMCallerMain::registerNow(const callerid::IncomingCall& call) {
  if (!registrar_) return;
  finish(registrar_->registerCall(call), call.number);
}

// Carries the registrar's result into the window: a changed buffer goes into the existing row, a
// logged call is appended and shown, and a call that could not be stored is shown without a row.
void TFormQMCallerMain::finish(const callerid::CallRegistration& r, const std::string& received) {
  using Outcome = callerid::CallRegistration::Outcome;
  if (r.outcome == Outcome::BufferUpdated && r.row.position != 0) {
    // Looks only at the newest 100 rows, from the end backwards. With 250 rows it checks 249 down
    // to 150, and with 40 rows max() stops it at 0.
    const int stop = std::max(0, model_->rowCount() - 100);
    for (int row = model_->rowCount() - 1; row >= stop; --row) {
      if (model_->call(row).position != r.row.position) continue;
      // Works on a copy of the row and replaces only buff, so what the grid has learnt about the
      // call since is kept.
      callerid::CallLogRow updated = model_->call(row);
      updated.buff = r.row.buff;
      model_->updateRow(row, updated);
      break;
    }
  }
  if (r.outcome == Outcome::Logged) {
    // The poll would otherwise find this window's own row among the new ones; another workstation's row
    // numbered before it is still found.
    if (r.row.position != 0) ownRows_.push_back(r.row.position);
    appendGridRow(r.row, r.row.stat == "S");
    ShowCallInfo("C", r.row, TrimBlanks(received));
  } else if (r.outcome == Outcome::NotStored) {
    // The operator still sees who is calling; the grid holds only stored rows, and the message says the
    // call is missing from the log.
    ShowCallInfo("C", r.row, TrimBlanks(received));
  }
  // Reported last, so the operator sees the call before the error, and whatever the outcome was.
  if (!r.error.empty()) Application::reportError(QString::fromStdString(r.error));
}

void TFormQMCallerMain::appendGridRow(const callerid::CallLogRow& row, bool lime) {
  // The blanks around the text fields are removed in a copy. DblClickCell and others take an empty
  // seri as an unknown caller, and a field full of blanks would pass for a known one.
  callerid::CallLogRow shown = row;
  for (std::string* text : {&shown.tele, &shown.line, &shown.name, &shown.addr, &shown.seri, &shown.snum, &shown.data})
    *text = TrimBlanks(*text);
  model_->appendRow(std::move(shown), lime);
  setCurrentRow(model_->rowCount() - 1);
}

// Brings the caller's details of a row up to date while number, line and date stay as they are.
void TFormQMCallerMain::refreshGridRow(const callerid::CallLogRow& fresh) {
  const int at = model_->rowOfPosition(fresh.position);
  // The position alone does not prove that it is the same call, so snum has to agree too. It is
  // compared trimmed because appendGridRow stores it trimmed.
  if (at < 0 || model_->call(at).snum != TrimBlanks(fresh.snum)) return;
  callerid::CallLogRow row = model_->call(at);
  row.name = fresh.name;
  row.addr = fresh.addr;
  row.seri = fresh.seri;
  row.mode = fresh.mode;
  row.memo = fresh.memo;
  row.buff = fresh.buff;
  model_->updateRow(at, row);
}

// Event "C" is a new call: the text of the current pane moves to the other pane before it is
// overwritten. Event "D" is a browsed row: it replaces the current pane only and turns it black.
// The pop-ups and the caller button are for "C" alone.
void TFormQMCallerMain::ShowCallInfo(const std::string& event, const callerid::CallLogRow& row,
                                     const std::string& received) {
  // This happens for both events, so browsing the grid with CLPON on also replaces the clipboard.
  if (options_.on("CLPON")) QApplication::clipboard()->setText(QString::fromStdString(received));
  const std::string text = callerid::CallDisplayText(row.stat, received, row.dateTime(), row.memo);
  // SCRIS "2" puts the current call on the left and the earlier one on the right; other values do
  // the reverse.
  const bool leftIsCurrent = options_.text("SCRIS") == "2";
  QPlainTextEdit* current = leftIsCurrent ? memoL_ : memoR_;
  QPlainTextEdit* previous = leftIsCurrent ? memoR_ : memoL_;
  if (event == "C")
    previous->setPlainText(current->toPlainText());
  else if (event == "D")
    setTextColor(current, Qt::black);
  current->setPlainText(memoText(text));

  // Everything below announces a caller, so it is skipped for browsed rows, for rows with stat "S"
  // and for those whose buff is "B".
  if (event != "C" || row.stat == "S" || row.buff == "B") return;
  // A new call makes any earlier caller stale: the main button hands on this caller or nobody.
  lastCaller_ = {};
  if (callerButton_) callerButton_->setText(QString::fromUtf8(TFormQMCallerMain::kCallerButtonCaption));
  // The operator may be typing in another window when the telephone rings: the log comes up where it can be
  // seen, and the keys go on where they were going until the operator turns to the log.
  if (options_.on("SCRON")) ShowForwardKeepingKeys(this);
  if (options_.on("COLON")) {
    // The colour alternates so that two calls in a row look different: black or red turns blue,
    // and blue turns red. Browsing sets black, so the next call is blue.
    const bool blue = current->palette().color(QPalette::Text) == QColor(Qt::blue);
    setTextColor(current, blue ? Qt::red : Qt::blue);
  }
  if (options_.on("AUTGO") && !row.memo.empty() && CountWorkWindows() > 0) showAutoClose(row, text);
  if (options_.on("BIGON")) showBigPopup(row, received);
  if (options_.on("OKCALL") && handover::available<handover::SmsForm>())
    SendSms(callerid::NotifierSms(options_, row.name, row.memo, row.tele));
  if (options_.on("TOPON")) {
    lastCaller_ = {row.tele, row.seri, row.mode, row.line, row.snum};
    if (callerButton_) callerButton_->setText(QString::fromStdString(row.tele + "\n" + row.name));
  }
}

void TFormQMCallerMain::showAutoClose(const callerid::CallLogRow& row, const std::string& text) {
  // One dialog serves all calls, so its values must be replaced before exec(). That call returns
  // only when the dialog closes, so the large pop-up and the SMS wait for it.
  callerYN_->setCall(text, row.seri, row.mode, row.line, row.snum, handOffs_.openCallerRecord);
  callerYN_->exec();
}

void TFormQMCallerMain::showBigPopup(const callerid::CallLogRow& row, const std::string& received) {
  if (!service_) return;
  // Created at the first call that needs it and reused after that. This window is its parent and
  // deletes it.
  if (!callerBig_) {
    callerBig_ = new TFormQMCallerBig(service_->dataFolder(), this);
    // A memo saved in the pop-up appears in the pad here too. Connecting at creation keeps it to a
    // single connection.
    connect(callerBig_, &TFormQMCallerBig::memoSaved, memoCall_, &QPlainTextEdit::setPlainText);
  }
  callerid::CallerPopupCall call = callerid::PopupCallOf(row, options_);
  call.openCallerRecord = handOffs_.openCallerRecord;
  // The partner form is chosen only if COPON is on and its hand-off is set; otherwise the order
  // form is used.
  call.openNew = options_.on("COPON") && handOffs_.openNewPartner ? handOffs_.openNewPartner : handOffs_.openNewOrder;
  call.loadMemo = handOffs_.loadMemo;
  call.saveMemo = handOffs_.saveMemo;
  // Set again for each call, because setService may have brought in a service with another folder
  // since the pop-up was created.
  callerBig_->setDataFolder(service_->dataFolder());
  callerBig_->Present(std::move(call), QString::fromStdString(callerid::PopupNumberText(received)),
                      QString::fromStdString(row.memo));
}
