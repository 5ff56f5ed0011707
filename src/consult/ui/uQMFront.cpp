// The consultation register: see uQMFront.h.
#include "consult/ui/uQMFront.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QRegularExpression>
#include <QShortcut>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/boxrules.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/handover.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/rights.h"
#include "base/sms.h"
#include "base/startup.h"
#include "base/text.h"
#include "base/ui/BoxRules.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "calendar/ui/uQMCalendar.h"
#include "consult/ConsultPrints.h"
#include "consult/ui/uQMFrontTools.h"
#include "phrases/ui/uQMTable.h"
#include "sheets/sheetentry.h"

namespace {

using qtext::qs;
using qtext::str;
using R = consult::ConsultRecord;

// The third entry of each row is the name by which the constructor attaches an action with
// setAction, so a renamed button has to be changed in both places. Settings has 0 for its key and
// is reached by its button. Esc names no state because cancelOrClose serves both: it cancels an
// edit or closes the window.
const std::vector<FunctionKey>& registerKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "신규[F2]", "SpeedButtonAdd", W::Browse, N::Add, true},
      {Qt::Key_F3, "수정[F3]", "SpeedButtonRep", W::Browse, N::Change, true},
      {Qt::Key_F4, "삭제[F4]", "SpeedButtonDel", W::Browse, N::Delete, true},
      {Qt::Key_F5, "검색[F5]", "SpeedButtonFnd", W::Browse, N::Nothing, true},
      {Qt::Key_F6, "정렬[F6]", "SpeedButtonSrt", W::Browse, N::Nothing, true},
      {Qt::Key_F9, "보고서[F9]", "SpeedButtonPrt", W::Browse, N::Print, true},
      {Qt::Key_F11, "다중선택[F11]", "SpeedButtonSco", W::Browse, N::Nothing, true},
      {0, "환경설정", "SpeedButtonSet", W::Browse},
      {Qt::Key_F12, "저장[F12]", "BitBtnSaveOK", W::Editing, N::Nothing, true},
      {Qt::Key_Escape, "취소/닫기[Esc]", "BitBtnSaveCancel"},
  };
  return keys;
}

// One entry box of the panel. An empty `label` puts the box beside the date before it instead of
// in a cell of its own, and an empty `format` means free text without a mask.
struct PanelField {
  const char* label;  // "*" opens its aid
  const char* field;
  const char* format;
  int length;
};

// In the order Enter walks them.
const std::vector<PanelField>& panelFields() {
  // A time entry has to follow its date directly, since buildPanel places an unlabelled box in the
  // cell filled last.
  static const std::vector<PanelField> fields = {
      {"*상담일시", R::kDate, "9999.99.99", 10}, {"", R::kTime, "99:99", 5},
      {"상 담 자", R::kConsultant, "", 10},       {"*고객정보", R::kCustomer, "", 30},
      {"고객번호", R::kCustomerNo, "", 10},       {"전화번호", R::kPhone, "####-#########", 14},
      {"휴대폰번호", R::kMobile, "###-##########", 14}, {"*상담제목", R::kSubject, "", 40},
      {"*기타사항1", R::kNote1, "", 40},          {"*기타사항2", R::kNote2, "", 40},
      {"*기타사항3", R::kNote3, "", 40},          {"*기타사항4", R::kNote4, "", 40},
      {"*기타사항5", R::kNote5, "", 40},          {"*처 리 자", R::kHandler, "", 10},
      {"*처리일시", R::kDoneDate, "9999.99.99", 10}, {"", R::kDoneTime, "99:99", 5},
  };
  return fields;
}

bool isDate(const std::string& field) { return field == R::kDate || field == R::kDoneDate; }
// Decides which empty boxes open the phrase list on Enter. The starred captions find their aid
// separately in buildPanel, so a new phrase field needs both the star there and its name here.
bool isPhrase(const std::string& field) {
  return field == R::kSubject || field == R::kNote1 || field == R::kNote2 || field == R::kNote3 ||
         field == R::kNote4 || field == R::kNote5 || field == R::kHandler;
}

std::vector<TableModel::Column> gridColumns() {
  static const std::pair<const char*, const char*> titles[] = {
      {R::kDate, "상담일자"},     {R::kTime, "시간"},         {R::kConsultant, "상 담 자"}, {R::kCustomer, "고객정보"},
      {R::kCustomerNo, "고객번호"}, {R::kPhone, "전화번호"},     {R::kMobile, "휴대폰번호"},  {R::kSubject, "상담제목"},
      {R::kState, "구분"},        {R::kDoneDate, "처리일자"},  {R::kHandler, "처 리 자"},   {R::kDoneTime, "시간"},
      {R::kNote1, "기타사항1"},   {R::kNote2, "기타사항2"},    {R::kNote3, "기타사항3"},   {R::kNote4, "기타사항4"},
      {R::kNote5, "기타사항5"}};
  std::vector<TableModel::Column> columns;
  for (const auto& [field, title] : titles) columns.emplace_back(field, QString::fromUtf8(title));
  return columns;
}

// Gives the "99:99" layout of the time boxes, five past nine being "09:05".
std::string nowTime() {
  const clock_::Civil c = clock_::toCivil(clock_::now());
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", c.hour, c.minute);
  return buf;
}

// An edit left as its empty mask is a blank field.
bool emptyMask(const QString& text) { return !text.contains(QRegularExpression(QStringLiteral("[0-9]"))); }

}  // namespace

TFormQMFront::TFormQMFront(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormQMFront"));
  setWindowTitle(QStringLiteral(" 상담관리"));
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  setFont(f);
  resize(consult::kMinWidth, 700);
  consult::registerTables();

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  // The lists and the clock above the grid.
  auto* top = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  // The two same-number buttons join this group further down, so pressing any of the five releases
  // the one that was down.
  group->setExclusive(true);
  const std::pair<consult::ListKind, const char*> lists[] = {{consult::ListKind::All, "전체자료"},
                                                             {consult::ListKind::Open, "상담진행 자료만"},
                                                             {consult::ListKind::Done, "상담완료 자료만"}};
  const char* names[] = {"SpeedButton77ALL", "SpeedButton77NOT", "SpeedButton77YES"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(lists[i].second), this);
    b->setObjectName(QString::fromLatin1(names[i]));
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    group->addButton(b);
    const consult::ListKind kind = lists[i].first;
    // Connected to clicked, which setChecked() does not emit; selectList can therefore press the
    // button itself without being called a second time.
    connect(b, &QPushButton::clicked, this, [this, kind] { selectList(kind); });
    // Stored under the value of the enum, not the order on screen, so that listButton can find a
    // button by its kind.
    lists_[static_cast<int>(kind)] = b;
    top->addWidget(b);
  }
  sameCustomer_ = new QPushButton(QStringLiteral("동일한 고객번호"), this);
  sameCustomer_->setObjectName(QStringLiteral("SpeedButton10Sam"));
  samePhone_ = new QPushButton(QStringLiteral("동일한 전화번호"), this);
  samePhone_->setObjectName(QStringLiteral("SpeedButton05Sam"));
  for (QPushButton* b : {sameCustomer_, samePhone_}) {
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    group->addButton(b);
    top->addWidget(b);
  }
  connect(sameCustomer_, &QPushButton::clicked, this, [this] { sameCustomer(); });
  connect(samePhone_, &QPushButton::clicked, this, [this] { samePhone(); });
  top->addStretch(1);
  clock_ = new QPushButton(this);
  clock_->setObjectName(QStringLiteral("SpeedButtonClock"));
  clock_->setFocusPolicy(Qt::NoFocus);
  clock_->setToolTip(QStringLiteral("시간이 멈추면 실시간 화면갱신이 멈춥니다."));
  clock_->setMinimumWidth(260);
  connect(clock_, &QPushButton::clicked, this, [this] { toggleClock(); });
  top->addWidget(clock_);
  root->addLayout(top);

  grid_ = new RegisterGrid(table_, gridColumns(), this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Rights, state and available helpers are looked up again each time the menu opens, so its
    // items fit the moment.
    updateMenu();
    menu_->exec(grid_->view()->viewport()->mapToGlobal(at));
  });
  // A double click takes the same route as the F3 key instead of calling changeConsultation
  // directly.
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { keys_->press(Qt::Key_F3); });
  grid_->onCurrentChanged([this] {
    // While an entry is open, a move in the grid must not refill the panel, or the operator's
    // typing would be replaced by the row moved to.
    if (state_->browsing()) ShowConsultation();
  });
  grid_->onReread([this] { updateCounter(); });
  root->addWidget(grid_->view(), 1);
  root->addLayout(grid_->counterRow());

  panel_ = new QGroupBox(this);
  panel_->setObjectName(QStringLiteral("GroupBoxItem"));
  buildPanel(panel_);
  root->addWidget(panel_);

  keys_ = new FunctionKeys(this, registerKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 10);
  root->addLayout(buttons);
  keys_->setAction("SpeedButtonAdd", [this] { newConsultation(); });
  keys_->setAction("SpeedButtonRep", [this] { changeConsultation(); });
  keys_->setAction("SpeedButtonDel", [this] { deleteConsultation(); });
  keys_->setAction("SpeedButtonFnd", [this] { searchConsultations(); });
  keys_->setAction("SpeedButtonSrt", [this] { sortOrder(); });
  keys_->setAction("SpeedButtonPrt", [this] { printList(); });
  keys_->setAction("SpeedButtonSco", [this] { scopeFilter(); });
  keys_->setAction("SpeedButtonSet", [this] { settings(); });
  keys_->setAction("BitBtnSaveOK", [this] { SaveConsultation(); });
  keys_->setAction("BitBtnSaveCancel", [this] { cancelOrClose(); });

  buildMenu();
  // F7 opens the customer like the menu's first item, wherever the focus is while browsing.
  auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
  // The shortcut belongs to the window and not to the grid, so the state is checked here; during
  // an entry F7 does nothing.
  connect(f7, &QShortcut::activated, this, [this] {
    if (state_->browsing()) openCustomer();
  });

  state_ = std::make_unique<CardState>(panel_);
  // The boxes exist since buildPanel, which has to run before this point; CardState is told here
  // which controls belong to editing and which to browsing.
  for (const auto& [field, e] : edits_) state_->addEdit(e);
  state_->setMemo(memo_);
  state_->addEditOnly(done_);
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  for (QPushButton* b : {lists_[0], lists_[1], lists_[2], sameCustomer_, samePhone_}) state_->addBrowseOnly(b);
  state_->setFocusTargets(grid_->view(), edits_[R::kDate]);
  state_->onChange([this](CardState::State s) {
    keys_->update(s == CardState::State::Browse, folder_);
    updateMenu();
    // The timer runs while browsing and stops for an entry, so no tick moves the table under an
    // open edit. It is created after this handler is installed, hence the test.
    if (timer_) s == CardState::State::Browse ? timer_->start() : timer_->stop();
  });

  timer_ = new QTimer(this);
  // Three seconds between ticks, so the seconds in the clock text advance in steps of about three.
  timer_->setInterval(3000);
  connect(timer_, &QTimer::timeout, this, [this] { TimerFrontTimer(); });

  layout_ = FormLayout::install(this, consult::kRegisterKey, 90, 180, Border::Sizeable);
  layout_->addGrid(grid_->view());
  keys_->watch();
  state_->enter(CardState::State::Browse);
  // Entering Browse has just started the timer through the handler above, but the table is opened
  // in showEvent, so the timer waits for that.
  timer_->stop();
}

TFormQMFront::~TFormQMFront() {
  // closeEvent normally closes the table; this covers a window destroyed without having been
  // closed.
  if (table_.isOpen()) table_.close();
}

void TFormQMFront::buildPanel(QGroupBox* panel) {
  auto* row = new QHBoxLayout(panel);
  auto* fields = new QGridLayout;
  const auto& list = panelFields();
  // `line` and `col` are the next free cell; `dateLine` and `dateCol` remember where the last
  // labelled box went, so that a time box can join it.
  int line = 0, col = 0, dateLine = 0, dateCol = 1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const PanelField& p = list[i];
    auto* e = new TxEdit(panel);
    // Drops the first seven characters of the field name, so a field listed in panelFields must
    // have at least that many.
    e->setObjectName(QStringLiteral("xEditQMFront") + QString::fromLatin1(p.field + 7));
    if (*p.format) e->setTextFormat(QString::fromUtf8(p.format));
    e->setMaxLength(p.length);
    edits_[p.field] = e;
    const std::string field = p.field;
    if (*p.label) {
      QWidget* caption;
      if (p.label[0] == '*') {
        QPushButton* b = CaptionButton(panel, QString::fromUtf8(p.label));
        b->setObjectName(QStringLiteral("Label") + QString::fromLatin1(p.field));
        if (field == R::kCustomer) {
          customerLink_ = b;
          connect(b, &QPushButton::clicked, this, [this] { pickCustomer(); });
        } else if (isDate(field)) {
          // The lambda keeps the pointer p.field, which points to a constant and outlives this
          // loop.
          connect(b, &QPushButton::clicked, this, [this, f = p.field] { pickDate(f); });
        } else {
          connect(b, &QPushButton::clicked, this, [this, f = p.field] { pickPhrase(f); });
        }
        caption = b;
      } else {
        caption = new QLabel(QString::fromUtf8(p.label), panel);
      }
      fields->addWidget(caption, line, col);
      fields->addWidget(e, line, col + 1);
    } else {
      // The time beside its date.
      QLayoutItem* dateItem = fields->itemAtPosition(dateLine, dateCol);
      // removeItem hands the layout item over to the caller, so it is deleted below. Deleting the
      // item does not delete the box inside it, which by then belongs to the new pair.
      fields->removeItem(dateItem);
      auto* pair = new QHBoxLayout;
      pair->addWidget(dateItem->widget());
      pair->addWidget(e);
      delete dateItem;
      fields->addLayout(pair, dateLine, dateCol);
      e->installEventFilter(this);
      continue;
    }
    dateLine = line;
    dateCol = col + 1;
    e->installEventFilter(this);
    if (++line == 7) {
      line = 0;
      col += 2;
    }
  }
  // The number is not typed: it comes from the customer search or from the row shown. Without
  // focus the box is also passed over by the keyboard.
  edits_[R::kCustomerNo]->setReadOnly(true);
  edits_[R::kCustomerNo]->setFocusPolicy(Qt::NoFocus);
  MarkTelephoneBox(edits_[R::kPhone]);
  MarkTelephoneBox(edits_[R::kMobile]);
  for (const char* phone : {R::kPhone, R::kMobile})
    connect(edits_[phone], &TxEdit::exited, this, [this, phone] {
      const std::string formatted = FormatPhoneNo(str(edits_[phone]->text()));
      // A box holding just its mask is left alone, and the text is set only when the formatted
      // number differs, so leaving an unchanged box does not touch it.
      if (!emptyMask(edits_[phone]->text()) && qs(formatted) != edits_[phone]->text()) edits_[phone]->setText(qs(formatted));
    });
  connect(edits_[R::kHandler], &TxEdit::exited, this, [this] { handlerLeft(); });
  row->addLayout(fields, 3);
  auto* side = new QVBoxLayout;
  done_ = new QCheckBox(QStringLiteral("상담완료된 자료입니다"), panel);
  done_->setObjectName(QStringLiteral("CheckBox_QMFront77"));
  side->addWidget(done_);
  side->addWidget(new QLabel(QStringLiteral("참고사항"), panel));
  memo_ = new QPlainTextEdit(panel);
  memo_->setObjectName(QStringLiteral("Memo88"));
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  side->addWidget(memo_, 1);
  row->addLayout(side, 2);
}

void TFormQMFront::buildMenu() {
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("PopupMenuGrid"));
  struct Item {
    const char* name;
    const char* caption;
    // A null entry marks an item that has no method of this form behind it; those two are
    // connected separately after the loop.
    void (TFormQMFront::*run)();
    bool separatorAfter;
  };
  const Item items[] = {
      {"PopUpGuest", "&1. 고객정보로 이동 - 고객번호가 있는 고객에 한하여 상세정보로 이동합니다", &TFormQMFront::openCustomer, true},
      {"PopUpSmsOne", "&3. 개별문자 - 문자메세지(SMS)를 현재 위치의 한명에게만 전송합니다.", &TFormQMFront::smsOne, false},
      {"PopUpSmsAll", "&4. 단체문자 - 문자메세지(SMS)를 화면상의 전체를 대상으로 전송합니다.", &TFormQMFront::smsAll, true},
      {"PopUpComp", "&5. 일괄삭제 - 상담일자를 지정하여 일괄삭제를 합니다", &TFormQMFront::bulkDeletion, false},
      {"PopUpReceipt", "&6. SRP350 - 현재위치의 상담내역을 영수증프린터(SRP-350)로 출력합니다", &TFormQMFront::printReceipt, true},
      {"PopUpExport", "&7. 엑셀저장하기 - 외부 엑셀파일로 저장합니다", &TFormQMFront::exportSheet, false},
      {"PopUpImport", "&8. 엑셀가져오기 - 외부 엑셀파일을 불러옵니다", &TFormQMFront::importSheet, true},
      {"PopUpFont", "&a. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다", nullptr, false},
      {"PopUpReset", "&b. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다", nullptr, false},
  };
  for (const Item& item : items) {
    QAction* a = menu_->addAction(QString::fromUtf8(item.caption));
    a->setObjectName(QString::fromLatin1(item.name));
    if (item.run) connect(a, &QAction::triggered, this, [this, run = item.run] { (this->*run)(); });
    // updateMenu looks the actions up by these names, so a name changed here must be changed there
    // as well.
    actions_[item.name] = a;
    if (item.separatorAfter) menu_->addSeparator();
  }
  connect(actions_["PopUpFont"], &QAction::triggered, this, [this] { ChooseGridFont(grid_->view()); });
  connect(actions_["PopUpReset"], &QAction::triggered, this, [this] { layout_->resetGrids(); });
}

void TFormQMFront::updateMenu() {
  // State changes call this too, so it returns quietly as long as the menu or the state object has
  // not been built.
  if (actions_.empty() || !state_) return;
  const bool browsing = state_->browsing();
  actions_["PopUpComp"]->setEnabled(browsing && CanDelete());
  actions_["PopUpReceipt"]->setEnabled(browsing && CanPrint());
  // Export asks for the right to print and import for the right to edit, and each also needs its
  // helper to be present in the program.
  actions_["PopUpExport"]->setEnabled(browsing && CanPrint() && handover::available<sheet::TableExporter>());
  actions_["PopUpImport"]->setEnabled(browsing && CanEdit() && handover::available<sheet::SheetImporter>());
  // The message items depend on the SMS form alone; they stay enabled during an entry.
  const bool sms = handover::available<handover::SmsForm>();
  actions_["PopUpSmsOne"]->setEnabled(sms);
  actions_["PopUpSmsAll"]->setEnabled(sms);
}

TxEdit* TFormQMFront::edit(const std::string& field) const {
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

QPushButton* TFormQMFront::listButton(consult::ListKind kind) const { return lists_[static_cast<int>(kind)]; }

QLabel* TFormQMFront::counter() const { return grid_->counter(); }

void TFormQMFront::SetCaller(const std::string& customerNo, const std::string& info, const std::string& phone) {
  // Kept until the next call: newConsultation does not clear it, so each new consultation in
  // between starts with the same caller.
  caller_ = {customerNo, info, phone};
}

// ---- showing and closing ----------------------------------------------------------------------------

void TFormQMFront::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous event comes from the window system, for example when a minimised window is
  // restored. Neither that nor a second show with the table open may start over, or the operator
  // would lose the list and the position.
  if (event->spontaneous() || table_.isOpen()) return;
  folder_ = GetDataPath();
  OpenConsultationTable(folder_, table_, false);
  const consult::RegisterState saved = consult::LoadRegisterState();
  // The saved sort tag is set before last(), because which row is the last depends on the order.
  table_.setIndexOrder(saved.sortTag);
  filterCount_ = 0;
  knownCount_ = table_.recordCount();
  table_.last();
  lastConsultant_ = saved.lastConsultant;
  const bool searchable = static_cast<bool>(CustomerSearch);
  // Without a customer search installed, the star and the hand cursor are taken away, so the
  // caption no longer looks like a link.
  customerLink_->setText(searchable ? QStringLiteral("*고객정보") : QStringLiteral(" 고객정보"));
  customerLink_->setCursor(searchable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  LoadRegisterSettings();
  clockRunning_ = true;
  // Needs the open table, since selectList does nothing without one. It sets the saved filter,
  // counts it and fills the grid.
  selectList(saved.list);
  enter(CardState::State::Browse);
  // Called once directly, so that the clock shows its text now and not after the first interval.
  TimerFrontTimer();
}

void TFormQMFront::closeEvent(QCloseEvent* event) {
  if (table_.isOpen()) {
    // The timer stops before the table is closed, so that no tick falls on a closed table; the
    // sort tag also has to be read while it is still open.
    timer_->stop();
    consult::RegisterState s;
    s.sortTag = table_.indexOrder();
    s.lastConsultant = lastConsultant_.empty() ? "_" : lastConsultant_;
    s.list = listButton(consult::ListKind::All)->isChecked()    ? consult::ListKind::All
             : listButton(consult::ListKind::Done)->isChecked() ? consult::ListKind::Done
                                                                : consult::ListKind::Open;
    consult::SaveRegisterState(s);
    table_.close();
    // The grid's model reads from the table, so it is reloaded to let go of the rows it was
    // showing.
    grid_->model()->reload();
  }
  consult::SaveWidth(width());
  event->accept();
}

void TFormQMFront::LoadRegisterSettings() {
  const consult::RegisterSettings s = consult::LoadRegisterSettings();
  reportLayout_ = s.reportLayout;
  // Only the width is a setting; the height stays as the window has it.
  resize(s.width, height());
}

// ---- display and states -----------------------------------------------------------------------------

void TFormQMFront::enter(CardState::State state) {
  state_->enter(state);
  if (state == CardState::State::Browse) {
    // 0 means that no row is being edited. SaveConsultation refuses a change with 0, and
    // cancelOrClose then has no row to return to.
    editing_ = 0;
    ShowConsultation();
  } else {
    edits_[R::kDate]->selectAll();
  }
}

void TFormQMFront::updateCounter() {
  grid_->updateCounter();
  // With a list filter in force, its count replaces the text the grid has just put there; 0 stands
  // for no filter and leaves the grid's own text.
  if (filterCount_ != 0) grid_->counter()->setText(QString::number(filterCount_));
}

void TFormQMFront::writePanel(const consult::ConsultRecord& r) {
  for (const auto& f : R::textFields()) {
    const std::string field = f.field;
    // A number as a caller hands it ("01012345678") takes the layout every telephone box shows.
    const bool phone = field == R::kPhone || field == R::kMobile;
    edits_[field]->setText(qs(phone ? FormatPhoneNo(r.*f.member) : r.*f.member));
  }
  done_->setChecked(r.done);
  memo_->setPlainText(qs(r.content));
}

consult::ConsultRecord TFormQMFront::readPanel() const {
  consult::ConsultRecord r;
  for (const auto& f : R::textFields()) {
    const std::string field = f.field;
    const TxEdit* e = edits_.at(field);
    // The reading goes step by step: an empty mask is blanked, then a lone mobile preset, and what
    // is left of a number is formatted. Formatting first would hand the preset on as if it were a
    // number.
    std::string text = str(e->text());
    // A pattern left without a digit is a blank field; the mobile box's "01" alone is no number.
    if (!e->textFormat().isEmpty() && emptyMask(e->text())) text.clear();
    if (field == R::kMobile && boxrules::OnlyMobilePreset(text)) text.clear();
    if ((field == R::kPhone || field == R::kMobile) && !text.empty()) text = FormatPhoneNo(text);
    r.*f.member = text;
  }
  r.done = done_->isChecked();
  // The memo returns its lines divided by "\n", while the content is stored with "\r\n"; crlfLines
  // gives an imported row the same line ends.
  r.content = ReplaceTextAll(str(memo_->toPlainText()), "\n", "\r\n");
  return r;
}

void TFormQMFront::ShowConsultation() {
  consult::ConsultRecord r;
  // Cleared before the read, so that a table without a current row, or a failed go(), leaves no
  // old row behind. The panel then shows a blank record, and changeConsultation can tell that
  // nothing was read.
  asRead_ = {};
  if (table_.isOpen() && table_.recNo() != 0 && table_.go(table_.recNo())) {
    r = consult::ConsultRecord::read(table_);
    // The row is remembered as the table holds it. The trimming below is for the panel and touches
    // just the copy in `r`.
    asRead_ = RowAsRead::of(table_);
  }
  for (std::string* trimmed : {&r.consultant, &r.customer, &r.subject, &r.handler, &r.note1, &r.note2, &r.note3,
                               &r.note4, &r.note5})
    *trimmed = TrimBlanks(*trimmed);
  writePanel(r);
  updateCounter();
}

// ---- entry ------------------------------------------------------------------------------------------

void TFormQMFront::newConsultation() {
  if (!table_.isOpen()) return;
  // Here the number is not the row to be written but the one to return to when the entry is
  // cancelled.
  editing_ = table_.recNo();
  state_->enter(CardState::State::NewEntry);
  // The panel is filled after the state change, which turns the boxes over to editing; nothing
  // reaches the table until the save.
  writePanel(consult::PrepareNewConsultation(lastConsultant_, caller_));
  edits_[R::kDate]->setFocus();
  edits_[R::kDate]->selectAll();
}

void TFormQMFront::changeConsultation() {
  if (!table_.isOpen()) return;
  // The change is of the consultation the panel shows; a panel that holds no row as read reads the current
  // one first.
  if (asRead_.empty()) {
    if (table_.recNo() == 0) return;
    ShowConsultation();
    if (asRead_.empty()) return;
  }
  // Taken from the row that was read and not from the table's position, so the save concerns the
  // consultation the operator sees even if the table has moved since.
  editing_ = asRead_.recno;
  enter(CardState::State::Change);
}

void TFormQMFront::SaveConsultation() {
  if (!table_.isOpen() || state_->browsing()) return;
  const bool append = state_->appendsOnSave();
  // A change needs a row number. A new entry may well have 0 here, namely when the table was empty
  // as it began.
  if (!append && editing_ == 0) return;
  const consult::ConsultRecord r = readPanel();
  try {
    const RowAsRead asRead = RowReadFor(&asRead_, editing_);
    consult::SaveConsultation(table_, r, append, append ? nullptr : &asRead);
  } catch (const RowGoneError& gone) {
    ShowMessageBox(gone.what());
    // The form stays in its editing state with the text still in the boxes, so the operator can
    // copy it or cancel.
    return;
  }
  const std::uint32_t saved = table_.recNo();
  lastConsultant_ = r.consultant;
  // The own append is counted in, or the next tick would take it for another workstation's and
  // jump to the last row.
  knownCount_ = table_.recordCount();
  grid_->reload();
  // The reload may leave the table elsewhere, so the saved row is made current again before the
  // grid is told to show it.
  table_.go(saved);
  grid_->showCurrent();
  enter(CardState::State::Browse);
}

void TFormQMFront::cancelOrClose() {
  if (state_->browsing()) {
    close();
    return;
  }
  // Returns to the row that was current when the entry began; enter() then reads it again, which
  // drops whatever was typed.
  if (editing_ != 0) table_.go(editing_);
  grid_->showCurrent();
  enter(CardState::State::Browse);
}

void TFormQMFront::deleteConsultation() {
  if (!table_.isOpen()) return;
  // Both are asked because a list can be empty while the table itself still has a current record.
  if (table_.recNo() == 0 || grid_->model()->rowCount() == 0) {
    ShowMessageBox(consult::kNothingToDeleteMessage);
    return;
  }
  if (!AskYesNo(consult::kDeleteQuestion)) return;
  table_.remove();
  table_.commit();
  grid_->reload();
  ShowConsultation();
}

// ---- aids -------------------------------------------------------------------------------------------

void TFormQMFront::pickCustomer() {
  if (!CustomerSearch || state_->browsing()) return;
  CustomerPick c;
  if (!CustomerSearch(c, this)) return;
  // The second name is added after a slash when there is one; without it the first name stands
  // alone, with no slash.
  std::string info = TrimBlanks(c.name);
  if (!IsBlank(c.secondName)) info += "/" + TrimBlanks(c.secondName);
  edits_[R::kCustomer]->setText(qs(info));
  edits_[R::kCustomerNo]->setText(qs(c.customerNo));
  edits_[R::kPhone]->setText(qs(TrimBlanks(c.phone)));
  edits_[R::kMobile]->setText(qs(TrimBlanks(c.mobile)));
  edits_[R::kPhone]->setFocus();
}

void TFormQMFront::pickPhrase(const char* field) {
  if (state_->browsing()) return;
  // Picking a handler stamps completion date and time with now, even over values already there.
  // handlerLeft, for a typed name, fills them only when the date is empty.
  if (PickPhraseInto(edits_[field], field, this) && std::string_view(field) == R::kHandler) {
    edits_[R::kDoneDate]->setText(qs(DateToText(clock_::now())));
    edits_[R::kDoneTime]->setText(qs(nowTime()));
  }
}

void TFormQMFront::pickDate(const char* field) {
  if (state_->browsing()) return;
  std::string date;
  if (SelectDate(date)) edits_[field]->setText(qs(date));
  // The focus goes back to the date box whether or not a date was chosen.
  edits_[field]->setFocus();
}

void TFormQMFront::handlerLeft() {
  if (state_->browsing() || IsBlank(str(edits_[R::kHandler]->text()))) return;
  // A completion date already entered is kept, so walking through the box of a finished
  // consultation does not move its date.
  if (!emptyMask(edits_[R::kDoneDate]->text())) return;
  edits_[R::kDoneDate]->setText(qs(DateToText(clock_::now())));
  edits_[R::kDoneTime]->setText(qs(nowTime()));
}

bool TFormQMFront::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The Enter of the number pad carries the keypad modifier, which is masked out so that it
    // counts like the main one; with Shift, Ctrl or Alt the key is left alone.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    for (const auto& [field, e] : edits_) {
      if (watched != e || !enter) continue;
      if (isDate(field) && emptyMask(e->text())) {
        pickDate(field == R::kDate ? R::kDate : R::kDoneDate);
        // Answering true swallows the key, so Enter opens the aid on an empty box without also
        // being handled by the box. On a filled box the key goes on as usual.
        return true;
      }
      if (field == R::kCustomer && IsBlank(str(e->text())) && CustomerSearch) {
        pickCustomer();
        return true;
      }
      if (isPhrase(field) && IsBlank(str(e->text()))) {
        for (const PanelField& p : panelFields())
          if (field == p.field) pickPhrase(p.field);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- lists ------------------------------------------------------------------------------------------

void TFormQMFront::applyList(const std::string& filter, std::uint32_t count, const std::string& text) {
  if (filter.empty())
    table_.clearFilter();
  else
    table_.setFilter(filter);
  filterText_ = text;
  // `count` and `text` describe the list for the counter and for the quick search, which adds
  // `text` to its own expression. They are passed apart from `filter` because a same-number list
  // sets one filter while keeping the other two as they were.
  filterCount_ = count;
  table_.last();
  grid_->reload();
  ShowConsultation();
}

void TFormQMFront::selectList(consult::ListKind kind) {
  if (!table_.isOpen()) return;
  // Also called from showEvent and searchConsultations, where no button was clicked, so the button
  // is pressed here.
  listButton(kind)->setChecked(true);
  const std::string filter = consult::ListFilter(kind);
  std::uint32_t count = 0;
  if (!filter.empty()) {
    // The filter is set once before applyList sets it again, because the count has to be known
    // first.
    table_.setFilter(filter);
    count = table_.count();
  }
  applyList(filter, count, filter);
}

void TFormQMFront::failSameList(const char* message) {
  ShowMessageBox(message);
  const std::uint32_t here = table_.recNo();
  const std::string text = filterText_;
  const std::uint32_t count = filterCount_;
  listButton(consult::ListKind::All)->setChecked(true);
  applyList("", 0, "");
  filterText_ = text;
  filterCount_ = count;
  // applyList ends on the last row, so the row from before is made current again.
  if (here != 0) table_.go(here);
  grid_->showCurrent();
  ShowConsultation();
}

void TFormQMFront::sameCustomer() {
  if (!table_.isOpen()) return;
  const auto filter = consult::SameCustomerFilter(str(edits_[R::kCustomerNo]->text()));
  if (!filter) return failSameList(consult::kNoCustomerNoMessage);
  const std::string text = filterText_;
  const std::uint32_t count = filterCount_;
  table_.setFilter(*filter);
  // The consultation on the panel matches its own number, so a count of 1 means there is no other
  // one to list.
  if (table_.count() <= 1) return failSameList(consult::kNoSameCustomerMessage);
  applyList(*filter, count, text);
  sameCustomer_->setChecked(true);
}

void TFormQMFront::samePhone() {
  if (!table_.isOpen()) return;
  const auto number = consult::SamePhoneNumber(str(edits_[R::kPhone]->text()), str(edits_[R::kMobile]->text()));
  if (!number) return failSameList(consult::kBadPhoneMessage);
  const std::string filter = consult::SamePhoneFilter(*number);
  const std::string text = filterText_;
  const std::uint32_t count = filterCount_;
  table_.setFilter(filter);
  if (table_.count() <= 1) return failSameList(consult::kNoSamePhoneMessage);
  applyList(filter, count, text);
  // The search starts from all records while a same-number list is down.
  sameCustomer_->setChecked(true);
}

// ---- clock ------------------------------------------------------------------------------------------

void TFormQMFront::TimerFrontTimer() {
  if (!clockRunning_) return;
  // The text is renewed before the state is asked, so the re-read is the part that waits for
  // browsing.
  clock_->setText(qs(consult::ClockText(clock_::now())));
  if (!state_->browsing()) return;
  if (consult::RereadAppends(table_, knownCount_)) {
    grid_->reload();
    ShowConsultation();
  }
}

void TFormQMFront::toggleClock() {
  clockRunning_ = !clockRunning_;
  // Stopping sets a flag and leaves the timer running; each tick then returns at once, so the
  // re-read of other workstations' rows rests too. Red shows that state.
  clock_->setStyleSheet(clockRunning_ ? QStringLiteral("color: black") : QStringLiteral("color: red"));
  if (clockRunning_) TimerFrontTimer();
}

// ---- tools ------------------------------------------------------------------------------------------

void TFormQMFront::MarkSortColumn() { grid_->model()->paintOrderColumn(); }

void TFormQMFront::searchConsultations() {
  if (!table_.isOpen()) return;
  if (sameCustomer_->isChecked()) selectList(consult::ListKind::All);
  TFormQMFrontSeek seek(filterCount_, filterText_, this);
  // Accepted without a record number moves nothing; the panel is read again below in either case.
  if (seek.exec() == QDialog::Accepted && seek.chosenRecno() != 0) {
    table_.go(seek.chosenRecno());
    grid_->showCurrent();
  }
  ShowConsultation();
}

void TFormQMFront::sortOrder() {
  if (!table_.isOpen()) return;
  SortOrderDialog dialog(table_, QMFrontSortConfig(), this);
  dialog.exec();
  grid_->reload();
  MarkSortColumn();
  ShowConsultation();
}

void TFormQMFront::scopeFilter() {
  if (!table_.isOpen()) return;
  TFormQMFrontScope scope(this);
  if (scope.exec() != QDialog::Accepted) return;
  listButton(consult::ListKind::All)->setChecked(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string expr = scope.FilterExpression;
  table_.setFilter(expr);
  // Counted under the new filter, then used twice: for the counter above the grid and for the
  // closing message.
  const std::uint32_t count = table_.count();
  applyList(expr, count, expr);
  QApplication::restoreOverrideCursor();
  // The filter is lifted for a moment to count all the records for the message. Setting it again
  // does not bring the position back, so the table goes to the last row and the grid follows.
  table_.clearFilter();
  const std::uint32_t all = table_.count();
  table_.setFilter(expr);
  table_.last();
  grid_->showCurrent();
  ShowMessageBox(consult::FilterResultMessage(all, count));
  grid_->view()->setFocus();
}

void TFormQMFront::settings() {
  TFormQMFrontSet dialog(this);
  if (dialog.exec() == QDialog::Accepted) LoadRegisterSettings();
}

void TFormQMFront::bulkDeletion() {
  if (!table_.isOpen()) return;
  TFormQMFrontComp dialog(table_, this);
  dialog.exec();
  // The rows removed in the dialog have changed the count; taking the new one keeps the next tick
  // from treating that as news from another workstation.
  knownCount_ = table_.recordCount();
  grid_->reload();
  ShowConsultation();
}

void TFormQMFront::printList() {
  if (!table_.isOpen()) return;
  const std::uint32_t here = table_.recNo();
  consult::TQMPrt3F print;
  // The print works on the register's own table and may move it, so the row noted above is made
  // current again afterwards.
  print.Consults = &table_;
  print.ReportLayout = reportLayout_;
  print.Execute(consult::TQMPrt3F::kTitle);
  if (here != 0) table_.go(here);
  grid_->showCurrent();
  ShowConsultation();
}

void TFormQMFront::printReceipt() {
  if (!table_.isOpen() || table_.recNo() == 0) return;
  const std::uint32_t here = table_.recNo();
  consult::TQMPrt3L print;
  print.Consults = &table_;
  print.Execute(consult::TQMPrt3L::kTitle);
  if (here != 0) table_.go(here);
  grid_->showCurrent();
  ShowConsultation();
}

void TFormQMFront::openCustomer() {
  if (!OpenRecord || !table_.isOpen() || table_.recNo() == 0) return;
  const std::string customerNo = table_.getString(R::kCustomerNo);
  if (IsBlank(customerNo)) return;
  // The number is brought to its full width of 10, padded on the left as the import stores it:
  // "123" gets seven blanks in front.
  OpenRecord(this, PadLeft(TrimBlanks(customerNo), 10));
}

void TFormQMFront::smsOne() {
  if (!table_.isOpen() || table_.recNo() == 0) return;
  TxSMS request;
  request.mode = "P";
  request.dataSet = &table_;
  // Name and number come from the stored row and not from the panel, so text still being typed is
  // not used.
  request.recipient1 = {TrimBlanks(table_.getString(R::kCustomer)), TrimBlanks(table_.getString(R::kMobile)), "", ""};
  request.Send();
}

void TFormQMFront::smsAll() {
  if (!table_.isOpen()) return;
  const std::uint32_t here = table_.recNo();
  TxSMS request;
  request.mode = "A";
  request.dataSet = &table_;
  request.nameField = R::kCustomer;
  request.mobileField = R::kMobile;
  request.Send();
  // The form was handed the register's own table to go through, so the position is put back
  // afterwards.
  if (here != 0) table_.go(here);
  grid_->showCurrent();
}

void TFormQMFront::exportSheet() {
  if (!table_.isOpen()) return;
  const std::uint32_t here = table_.recNo();
  sheet::TableExport request;
  request.table = &table_;
  // The same columns serve the import, so an exported sheet can be read back without rearranging
  // it.
  request.columns = consult::ExportColumns();
  request.settingsKey = consult::kExportKey;
  sheet::ExportTable(request);
  if (here != 0) table_.go(here);
  grid_->reload();
  ShowConsultation();
}

void TFormQMFront::importSheet() {
  if (!table_.isOpen()) return;
  // The date tag is named because ImportConsultRow looks rows up by a key that begins with the
  // date; under another order its seek would not find them.
  sheet::ImportSheetByTag(table_, R::kDate, consult::kImportTitle, consult::ConsultRowHandler(table_),
                          consult::ExportColumns());
  // The added rows are taken into the known count, or the next tick would report them as another
  // workstation's.
  knownCount_ = table_.recordCount();
  table_.last();
  grid_->reload();
  ShowConsultation();
}
