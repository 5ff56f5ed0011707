// The day planner window: see uYearMain.h.
#include "books/ui/uYearMain.h"

#include "base/MessageBox.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/openers.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/qtext.h"
#include "books/AnnualEvents.h"
#include "books/DayPlanner.h"
#include "books/ui/uYearMonth.h"
#include "books/ui/xDateAdd.h"
#include "calendar/ui/uQMCalendar.h"
#include "sheets/sheetentry.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using qtext::qs;
using qtext::str;

namespace {

// Shows one year's planner days in a grid beside a panel with the slots and memo of the current
// day, and writes edits back through the books functions. A row change in the grid runs
// ShowCurrentDay, which fills the panel and keeps the day in asRead_; a save is given that copy,
// and showSaved then shows the stored row. Slot boxes save when they are left, the memo on request
// or on closing, in a mode that locks the grid. saving_ stops one save from starting inside
// another. showEvent opens the tables, and closeEvent settles pending edits before it closes them.
constexpr quint32 kLightBlue = 16444890;

std::vector<TableModel::Column> plannerColumns() {
  return {
      {books::PlannerDayRecord::kDate, QStringLiteral("양력일자"), {}, Qt::yellow},
      {books::PlannerDayRecord::kLunar, QStringLiteral("음력일자")},
      // The weekday is computed from DATE; the column names another field so that only the date column
      // takes the colour of the order in use.
      {"QMM99", QStringLiteral("요"),
       [](const xb::Table& t, int) { return DayOfWeekName(StrToDateSafe(t.getString(books::PlannerDayRecord::kDate))); },
       fromWindowsColor(kLightBlue)},
  };
}

// The entries marked Browse belong to work on the days, the two marked Editing to memo mode;
// EnterMemoMode and LeaveMemoMode switch between the two sets through update.
std::vector<FunctionKey> plannerKeys() {
  using W = FunctionKey::When;
  return {
      {Qt::Key_F2, "일자추가[F2]", "BitBtnAdd", W::Browse},
      {Qt::Key_F4, "일자삭제[F4]", "BitBtnDelete", W::Browse},
      {0, "행사등록", "BitBtnYearData", W::Browse},
      {0, "월간행사", "BitBtnMonth", W::Browse},
      {0, "메모저장", "BitBtnMemoSave", W::Editing},
      {0, "저장취소", "BitBtnMemoCancel", W::Editing},
      {0, "엑셀저장", "BitBtnExcel", W::Browse},
      {Qt::Key_Escape, "완료[Esc]", "BitBtnClose", W::Browse, FunctionKey::Need::Nothing, true},
  };
}

}  // namespace

// Builds the widgets and wires them up, but opens no table: the grid is bound to a planner_ that
// stays closed until showEvent.
TFormYearMain::TFormYearMain(QWidget* parent)
    : WindowFrame(parent, {.name = "FormYearMain", .caption = QStringLiteral(" 일정계획관리"), .key = "YearMain",
                           .top = 120, .left = 12, .border = FrameBorder::Sizeable, .stayOnTop = true,
                           .formFont = true}) {
  resize(980, 700);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  auto* yearRow = new QHBoxLayout;
  yearLabel_ = Control<QLabel>("LabelYear", {}, this);
  QFont big = yearLabel_->font();
  big.setPixelSize(20);
  big.setBold(true);
  yearLabel_->setFont(big);
  yearRow->addWidget(yearLabel_);
  // A step of 0 marks the button for the current year, which reads the clock; the others are added
  // to the year shown, so from 2024 a step of -1 opens 2023.
  for (auto [name, caption, step] : {std::tuple{"BitBtnPrior", "이전해", -1}, {"BitBtnNext", "다음해", 1},
                                     {"BitBtnThisYear", "올해", 0}}) {
    auto* b = Control<QPushButton>(name, QString::fromUtf8(caption), this);
    connect(b, &QPushButton::clicked, this, [this, step = step] {
      changeYear(step == 0 ? clock_::toCivil(clock_::now()).year : year_ + step);
    });
    yearRow->addWidget(b);
  }
  auto* calendar = Control<QPushButton>("BitBtnCalendar", QStringLiteral("달력"), this);
  connect(calendar, &QPushButton::clicked, this, [this] { pickDate(); });
  yearRow->addWidget(calendar);
  yearRow->addStretch(1);
  root->addLayout(yearRow);

  auto* body = new QHBoxLayout;
  grid_ = new RegisterGrid(planner_, plannerColumns(), this);
  grid_->view()->setObjectName(QStringLiteral("DBGridYear"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showMenu(at); });
  // In memo mode a row change must not refill the panel, as that would overwrite the memo being
  // typed.
  grid_->onCurrentChanged([this] {
    if (!memoMode_) ShowCurrentDay();
  });
  grid_->navigator()->hide();
  grid_->counter()->hide();
  body->addWidget(grid_->view(), 2);

  // The day panel: the heading, thirty daySlots and the memo.
  auto* day = new QVBoxLayout;
  auto* heading = new QHBoxLayout;
  monthLabel_ = Control<QLabel>("LabelMonth", {}, this);
  dayLabel_ = Control<QLabel>("LabelDay", {}, this);
  heading->addWidget(new QLabel(QStringLiteral("금일일정("), this));
  heading->addWidget(monthLabel_);
  heading->addWidget(new QLabel(QStringLiteral("월"), this));
  heading->addWidget(dayLabel_);
  heading->addWidget(new QLabel(QStringLiteral("일"), this));
  heading->addWidget(new QLabel(QStringLiteral(")"), this));
  heading->addStretch(1);
  position_ = Control<QLabel>("LabelPosition", {}, this);
  heading->addWidget(position_);
  day->addLayout(heading);

  auto* slotsAndMemo = new QHBoxLayout;
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  auto* slotPanel = new QWidget(scroll);
  auto* slotGrid = new QGridLayout(slotPanel);
  slotGrid->setVerticalSpacing(1);
  // Slots count from 1 in the box names and in leaveTime, but from 0 in the arrays and the layout:
  // slot 30 is xEditH30, times_[29] and layout row 29.
  for (int i = 1; i <= books::kSlotCount; ++i) {
    auto* time = Control<TxEdit>(QString::asprintf("xEditH%02d", i), {}, slotPanel);
    time->setTextFormat(QStringLiteral("##:##"));
    time->setMaxLength(5);
    time->setFixedWidth(52);
    auto* text = Control<TxEdit>(QString::asprintf("xEditT%02d", i), {}, slotPanel);
    text->setMaxLength(40);
    connect(time, &TxEdit::exited, this, [this, i] { leaveTime(i); });
    // The filter records whether a click took the focus away, which leaveTime needs to decide
    // where the focus goes next.
    time->installEventFilter(this);
    connect(text, &TxEdit::exited, this, [this] { leaveText(); });
    slotGrid->addWidget(new QLabel(QString::number(i), slotPanel), i - 1, 0);
    slotGrid->addWidget(time, i - 1, 1);
    slotGrid->addWidget(text, i - 1, 2);
    times_[i - 1] = time;
    texts_[i - 1] = text;
  }
  scroll->setWidget(slotPanel);
  slotsAndMemo->addWidget(scroll, 3);
  memo_ = Control<QPlainTextEdit>("MemoYear", {}, this);
  memo_->installEventFilter(this);
  slotsAndMemo->addWidget(memo_, 2);
  day->addLayout(slotsAndMemo, 1);
  body->addLayout(day, 3);
  root->addLayout(body, 1);

  keys_ = new FunctionKeys(this, plannerKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 8);
  root->addLayout(buttons);
  keys_->setAction("BitBtnAdd", [this] { AddDay(); });
  keys_->setAction("BitBtnDelete", [this] { DeleteDay(); });
  keys_->setAction("BitBtnYearData", [this] { BitBtnYearDataClick(); });
  keys_->setAction("BitBtnMonth", [this] { MonthlyEvent(); });
  keys_->setAction("BitBtnMemoSave", [this] { SaveMemo(); });
  keys_->setAction("BitBtnMemoCancel", [this] { LeaveMemoMode(); });
  keys_->setAction("BitBtnExcel", [this] { ExportYear(); });
  keys_->setAction("BitBtnClose", [this] { close(); });
  keys_->button("BitBtnAdd")->setToolTip(QStringLiteral("새로운  일자를 추가합니다."));
  keys_->button("BitBtnDelete")->setToolTip(QStringLiteral("현재 위치의 일자를 삭제합니다."));
  keys_->button("BitBtnYearData")->setToolTip(QStringLiteral("연중행사에 등록된 행사를 가져옵니다."));
  keys_->button("BitBtnMonth")->setToolTip(QStringLiteral("매월 같은날에 행해지는 행사를 등록합니다."));
  keys_->button("BitBtnMemoSave")->setToolTip(QStringLiteral("메모란의 내용을 일정관리에 저장합니다."));
  keys_->button("BitBtnMemoCancel")->setToolTip(QStringLiteral("메모란의 내용을 저장하지 않습니다."));
  keys_->button("BitBtnExcel")->setToolTip(QStringLiteral("화면의 내용을 외부의 엑셀파일로 저장합니다"));
  keys_->watch();
  formLayout()->addGrid(grid_->view());
}

TFormYearMain::~TFormYearMain() = default;

// The set-up runs once for each opening: showing_ stays set until closeEvent clears it, so a
// further show event in between, such as after minimising, does not reopen the tables under the
// day being edited.
void TFormYearMain::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  if (showing_) return;
  showing_ = true;
  folder_ = GetDataPath();
  const bool haveEvents = books::AnnualEventTableExists(folder_);
  if (haveEvents) OpenAnnualEventTable(folder_, events_, true);
  // Has to be set before OpenShownYear, which reads year_ to choose the days to open.
  year_ = clock_::toCivil(clock_::now()).year;
  OpenShownYear(DateToText(clock_::now()));
  // Also sets the buttons for browsing. It comes after the attempt to open the events, because it
  // decides on 행사등록 by whether events_ is open.
  LeaveMemoMode();
  // The window is hidden, not destroyed, on closing: the box it was closed from would take the focus back when
  // it is shown again, and the memo would put it in memo mode with the days and 완료 disabled.
  grid_->view()->setFocus();
  if (!haveEvents) {
    keys_->button("BitBtnYearData")->setEnabled(false);
    ShowMessageBox(books::AnnualEventTableMissing());
  }
}

// Both steps may keep the window open, and the slot box comes first: when it refuses its time, the
// memo question is not asked. The tables are still open while either of them saves.
void TFormYearMain::closeEvent(QCloseEvent* event) {
  if (!leaveSlotBox() || !settleMemo()) {
    event->ignore();
    return;
  }
  WindowFrame::closeEvent(event);
  showing_ = false;
  // The tables go with the window: nothing left of the day as read may be saved over them any more (the box
  // that had the focus is left once more as the window hides).
  asRead_ = {};
  if (events_.isOpen()) events_.close();
  if (planner_.isOpen()) planner_.close();
  // Reloaded after the close, so the hidden window's grid does not go on showing rows of a table
  // that is gone.
  grid_->reload();
}

bool TFormYearMain::leaveSlotBox() {
  auto* box = qobject_cast<TxEdit*>(focusWidget());
  const bool slotBox = box && (std::find(times_.begin(), times_.end(), box) != times_.end() ||
                               std::find(texts_.begin(), texts_.end(), box) != texts_.end());
  // focusWidget still names a child while another window is active, so hasFocus is tested as well:
  // clearFocus makes a box lose the focus only if it really has it.
  if (!slotBox || !box->hasFocus()) return true;
  // A time the box refuses keeps the window open on it, with the refusal, as leaving the box any other way does.
  if (box->holdsRefusedText()) {
    box->validateEdit();
    return false;
  }
  // Left as any other leave leaves it: what it holds is saved (or its question asked) while the table is open.
  box->clearFocus();
  return true;
}

// True means that closing may go on. An unchanged memo returns at once and may leave memo mode on;
// showEvent ends it at the next opening. saving_ is held during the question, so a box that loses
// the focus to it does not start a save of its own.
bool TFormYearMain::settleMemo() {
  if (!memoMode_ || saving_ || !memoChanged()) return true;
  const QScopedValueRollback<bool> busy(saving_, true);
  if (AskYesNo("메모란의 내용이 저장되지 않았습니다.\r\r저장하시겠습니까?")) {
    // A refused save (the day locked or removed by another desk) keeps the window open in memo mode with the
    // typed memo, so the operator can save it later or copy it elsewhere.
    try {
      writeMemo();
    } catch (const std::exception& e) {
      ShowMessageBox(e.what());
      return false;
    }
  }
  LeaveMemoMode();
  return true;
}

// Compares with the text the box gave back after it was filled, not with the stored memo, so a
// change made by the box itself does not count as typing. With no day read there is nothing to
// save over, hence no change.
bool TFormYearMain::memoChanged() const { return !asRead_.empty() && memo_->toPlainText() != shownMemo_; }

// Reopens the planner for year_, which the caller has set beforehand. A blank date stays on the
// first day; a search that ends past the last row gives record 0, and reloadOn then looks for no
// row.
void TFormYearMain::OpenShownYear(const std::string& date) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  yearLabel_->setText(QString::number(year_) + QStringLiteral("년"));
  QApplication::beep();
  planner_.close();
  books::OpenPlannerDays(folder_, planner_, year_);
  planner_.first();
  if (!IsBlank(date)) planner_.seek(date);
  const std::uint32_t here = planner_.eof() ? 0 : planner_.recNo();
  reloadOn(here);
  QApplication::restoreOverrideCursor();
}

// A recno of 0 means that no particular row is to be found again. The panel is filled by a direct
// call, because the grid's own handler is silent in memo mode and need not run when the row stays
// the same.
void TFormYearMain::reloadOn(std::uint32_t recno) {
  grid_->reload();
  if (recno) ShowRecno(grid_->view(), grid_->model(), recno, 0);
  ShowCurrentDay();
}

// isOpen is tested first, so a closed table is not asked for its position. A row marked deleted
// counts as no day even while the cursor stands on it.
bool TFormYearMain::hasDay() {
  return planner_.isOpen() && planner_.recNo() != 0 && !planner_.eof() && !planner_.isDeleted();
}

void TFormYearMain::ShowCurrentDay() { showDay({}); }

// Fills the panel from the planner's cursor and takes the new asRead_ from the same row. Without a
// day both are empty: the boxes go blank, and the empty asRead_ keeps leaveTime, leaveText and
// memoChanged from acting. A true entry in keepTimes leaves that slot's time box as typed.
void TFormYearMain::showDay(const std::array<bool, books::kSlotCount>& keepTimes) {
  const int count = planner_.isOpen() ? static_cast<int>(planner_.count()) : 0;
  const int row = grid_->model()->currentRow();
  // Rows count from 0, so row 4 of 365 reads "5 / 365"; an empty year reads "0 / 0".
  position_->setText(QString::number(count ? row + 1 : 0) + QStringLiteral(" / ") + QString::number(count));
  const books::PlannerDayRecord day = hasDay() ? books::PlannerDayRecord::read(planner_) : books::PlannerDayRecord{};
  asRead_ = hasDay() ? books::PlannerDayAsRead::of(planner_) : books::PlannerDayAsRead{};
  // A box already showing its value is left alone, so a save on leaving one box does not disturb the next.
  auto show = [](TxEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
  };
  for (int i = 0; i < books::kSlotCount; ++i) {
    const std::string& time = day.daySlots[i].time;
    if (!keepTimes[i]) show(times_[i], qs(time.empty() ? std::string(books::kEmptySlotTime) : time));
    show(texts_[i], qs(TrimBlanks(day.daySlots[i].text)));
  }
  // Cut by position: 2024-03-15 gives 03 and 15. The length tests leave the labels blank for an
  // empty or short date, where substr could throw.
  monthLabel_->setText(qs(day.date.size() >= 7 ? day.date.substr(5, 2) : ""));
  dayLabel_->setText(qs(day.date.size() >= 10 ? day.date.substr(8, 2) : ""));
  // The memo keeps CR LF on disk; the memo box works with bare line feeds.
  const QString memo = qs(day.memo).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Setting the text resets the box's cursor and undo history, so an equal memo is left alone.
  if (memo_->toPlainText() != memo) memo_->setPlainText(memo);
  // Read back from the box, so that memoChanged compares like with like.
  shownMemo_ = memo_->toPlainText();
}

// Rereads the row just saved and refills the panel. timesSaved is false after a save of the texts
// alone, and then a time box that differs from the day as read keeps what it holds.
void TFormYearMain::showSaved(bool timesSaved) {
  // A time box still holding what the operator typed and this save did not take (a time refused, left for
  // the text beside it) keeps it: it is that box's own change, saved when the box is left.
  std::array<bool, books::kSlotCount> keepTimes{};
  if (!timesSaved)
    for (int i = 0; i < books::kSlotCount; ++i)
      keepTimes[i] = !books::SameSlot({str(times_[i]->text()), {}}, {asRead_.day.daySlots[i].time, {}});
  // Taken before the refresh: a row change during it would run ShowCurrentDay, which replaces
  // asRead_ with another day.
  const std::uint32_t saved = asRead_.row.recno;
  grid_->model()->refresh();
  planner_.go(saved);
  showDay(keepTimes);
}

// The row to return to no longer exists, so the grid is reloaded with 0 and the panel shows
// whatever day is then current.
void TFormYearMain::refuseGone(const std::exception& e) {
  ShowMessageBox(e.what());
  planner_.refresh();
  reloadOn(0);
}

// Runs whenever the memo gets the focus, so a repeated call has to do nothing. The grid and the
// year buttons are locked because moving to another day would replace the typed memo. Without a
// day the mode is not entered.
void TFormYearMain::EnterMemoMode() {
  if (memoMode_ || !hasDay()) return;
  memoMode_ = true;
  grid_->view()->setEnabled(false);
  for (const char* b : {"BitBtnPrior", "BitBtnNext", "BitBtnThisYear", "BitBtnCalendar"})
    findChild<QPushButton*>(QString::fromLatin1(b))->setEnabled(false);
  keys_->update(false, folder_);
}

// Neither saves nor asks: callers that want the memo kept write it first. It may be called outside
// memo mode, as showEvent does to set the starting state.
void TFormYearMain::LeaveMemoMode() {
  // Cleared before the refresh below, so that a row change during it reaches the panel again.
  memoMode_ = false;
  grid_->view()->setEnabled(true);
  for (const char* b : {"BitBtnPrior", "BitBtnNext", "BitBtnThisYear", "BitBtnCalendar"})
    findChild<QPushButton*>(QString::fromLatin1(b))->setEnabled(true);
  keys_->update(true, folder_);
  // Must follow update, which sets the buttons without knowing whether the events table is open.
  if (!events_.isOpen()) keys_->button("BitBtnYearData")->setEnabled(false);
  if (planner_.isOpen()) grid_->model()->refresh();
}

bool TFormYearMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memo_ && event->type() == QEvent::FocusIn) EnterMemoMode();
  // A filter sees the event before the box does, so the reason is already recorded when the box's
  // leaving is handled. The event is passed on, not consumed.
  if (event->type() == QEvent::FocusOut && std::find(times_.begin(), times_.end(), watched) != times_.end())
    timeLeftByMouse_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
  return WindowFrame::eventFilter(watched, event);
}

void TFormYearMain::writeMemo() {
  if (!memoChanged()) return;
  // The reverse of the conversion in showDay: the box's "a\nb" is written as "a\r\nb".
  books::SaveMemo(planner_, str(memo_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))), &asRead_);
  showSaved(true);
}

// A removed day ends memo mode first, which enables the grid again before refuseGone reloads it.
// Any other error passes to the caller with memo mode still on and the typed memo in the box.
void TFormYearMain::SaveMemo() {
  if (saving_) return;
  const QScopedValueRollback<bool> busy(saving_, true);
  try {
    writeMemo();
  } catch (const RowGoneError& e) {
    LeaveMemoMode();
    refuseGone(e);
    return;
  }
  LeaveMemoMode();
  grid_->view()->setFocus();
}

std::array<books::PlannerSlot, books::kSlotCount> TFormYearMain::slotsOnScreen() const {
  std::array<books::PlannerSlot, books::kSlotCount> daySlots;
  for (int i = 0; i < books::kSlotCount; ++i) daySlots[i] = {str(times_[i]->text()), str(texts_[i]->text())};
  return daySlots;
}

// Saves all the slots when a time box is left; slot counts from 1. Nothing happens without a day,
// or while another save is under way, whose message box may itself have taken the focus.
void TFormYearMain::leaveTime(int slot) {
  if (asRead_.empty() || saving_) return;
  // Copied before the save, because the slots may come back in another order and this box may then
  // show a different time.
  const std::string typed = str(times_[slot - 1]->text());
  const QScopedValueRollback<bool> busy(saving_, true);
  try {
    books::SaveSlots(planner_, slotsOnScreen(), &asRead_);
  } catch (const RowGoneError& e) {
    refuseGone(e);
    return;
  }
  showSaved(true);
  // A click goes where the operator clicked; Enter or Tab goes on to the text of the time typed, wherever the
  // ordering put it.
  if (books::IsEmptySlotTime(typed) || timeLeftByMouse_) return;
  // SlotOfTime counts from 1, with 0 for a time not found: if the typed time was stored as slot 3,
  // texts_[2] gets the focus.
  if (const int at = books::SlotOfTime(asRead_.day.daySlots, typed)) texts_[at - 1]->setFocus();
}

// Saves the texts without the times. showSaved(false) then keeps a time typed but not yet stored,
// so that its own box can still save it.
void TFormYearMain::leaveText() {
  if (asRead_.empty() || saving_) return;
  const QScopedValueRollback<bool> busy(saving_, true);
  try {
    books::SaveSlotTexts(planner_, slotsOnScreen(), &asRead_);
  } catch (const RowGoneError& e) {
    refuseGone(e);
    return;
  }
  showSaved(false);
}

void TFormYearMain::changeYear(int year, const std::string& date) {
  // At either end of the range the year buttons do nothing and the year shown stays.
  if (year < 1 || year > 9999) return;
  year_ = year;
  OpenShownYear(date);
}

void TFormYearMain::pickDate() {
  std::string date;
  if (!SelectDate(date)) return;
  // The year is the first four characters, so 2024-03-15 opens 2024 and lands on that day. Text
  // that is no number gives 0, which changeYear turns away.
  changeYear(std::atoi(date.substr(0, 4).c_str()), date);
}

void TFormYearMain::AddDay() {
  if (!planner_.isOpen()) return;
  if (memoMode_) LeaveMemoMode();
  TFormDateAdd dialog(year_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const books::AddDayResult r = books::AddPlannerDay(planner_, year_, dialog.month(), dialog.day());
  if (r.kind == books::AddDayResult::Kind::Refused) {
    ShowMessageBox(r.message);
    return;
  }
  // Any result but a refusal shows the row on which AddPlannerDay left the cursor.
  reloadOn(planner_.recNo());
}

void TFormYearMain::DeleteDay() {
  if (!planner_.isOpen()) return;
  if (memoMode_) LeaveMemoMode();
  if (planner_.count() == 0 || !hasDay()) {
    ShowMessageBox("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    return;
  }
  if (!AskYesNo(books::DeleteDayQuestion(planner_.getString(books::PlannerDayRecord::kDate)))) return;
  books::DeletePlannerDay(planner_);
  // After the deletion the row under the cursor becomes the current one; with the cursor past the
  // end there is none to look for.
  reloadOn(planner_.eof() ? 0 : planner_.recNo());
}

// The wait cursor is taken off before a message is shown, on the failing path as well, since
// override cursors stack and one left behind would stay on.
void TFormYearMain::BitBtnYearDataClick() {
  if (!planner_.isOpen()) return;
  if (!events_.isOpen()) {
    ShowMessageBox(books::AnnualEventTableMissing());
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  books::CopyResult r;
  try {
    r = books::CopyAnnualEvents(events_, planner_, year_);
  } catch (const std::exception& e) {
    // A day another workstation held beyond the wait: the days written so far stay, the copy may be run again.
    QApplication::restoreOverrideCursor();
    reloadOn(0);
    ShowMessageBox(e.what());
    return;
  }
  const std::uint32_t here = planner_.eof() ? 0 : planner_.recNo();
  QApplication::restoreOverrideCursor();
  reloadOn(here);
  ShowMessageBox(books::CopyResultMessage(r));
}

void TFormYearMain::MonthlyEvent() {
  if (!planner_.isOpen()) return;
  TFormYearMonth dialog(year_, planner_, this);
  // The dialog writes through this same planner_ and may move its cursor, so the row is noted
  // first.
  const std::uint32_t before = hasDay() ? planner_.recNo() : 0;
  dialog.exec();
  // Reloaded even after a cancel, because an attempt that failed part way may already have written
  // some months.
  reloadOn(before);
}

void TFormYearMain::RecomputeLunar() {
  if (!planner_.isOpen()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::uint32_t here = hasDay() ? planner_.recNo() : 0;
  books::RecomputeLunarDates(planner_);
  QApplication::restoreOverrideCursor();
  reloadOn(here);
}

void TFormYearMain::ExportYear() {
  if (!planner_.isOpen()) return;
  sheet::ExportTable({&planner_, books::PlannerExportColumns(), "YearMain", books::PlannerExportCell()});
  // Asked after the export, so the grid follows the cursor to wherever the export left it.
  reloadOn(hasDay() ? planner_.recNo() : 0);
}

void TFormYearMain::showMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("&1. 음력일자 다시계산 - 전체 일정의 음력일자를 다시 계산합니다"), this,
                 [this] { RecomputeLunar(); });
  menu.addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                 [this] { ChooseGridFont(grid_->view()); });
  menu.addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                 [this] { formLayout()->resetGrids(); });
  // The view reports the click in the coordinates of its viewport, so the viewport does the
  // mapping. exec returns once the menu is closed, which lets the menu live on the stack.
  menu.exec(grid_->view()->viewport()->mapToGlobal(at));
}
