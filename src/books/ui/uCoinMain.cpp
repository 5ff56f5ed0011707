// The cash-book window: see uCoinMain.h.
#include "books/ui/uCoinMain.h"

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/layout.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/qtext.h"
#include "books/ui/CoinColumns.h"
#include "books/ui/uCoinBefore.h"
#include "books/ui/uCoinFound.h"
#include "books/ui/uCoinSort.h"
#include "books/ui/xQMScope93.h"
#include "books/uQMPrt91.h"
#include "books/uQMPrt92.h"
#include "books/uQMPrt97.h"
#include "calendar/ui/uQMCalendar.h"
#include "phrases/ui/uQMTable.h"
#include "sheets/sheetentry.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using qtext::qs;
using qtext::str;
using R = books::CashEntryRecord;

namespace {

// Runs the cash book one month at a time, with a grid over the month's table and a card holding
// the current row's values. Showing the window finds the data folder and opens the present month;
// changing the month opens another table. CardState switches between browsing and entry, and the
// keys and handlers follow it. Grid and card share month_table_, whose position moves with the
// grid's reads, so commands on the selected row call standOnCurrent first. Saves, deletions and
// balance runs go through CashBookWriter, and reloadOn then brings grid, card and counter into
// line.
std::vector<FunctionKey> coinKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  // The button names here are the strings the constructor passes to setAction, so a name must be
  // changed in both places.
  return {
      {Qt::Key_F2, "신규입력[F2]", "BitBtnAdd", W::Browse, N::Add, true},
      {Qt::Key_F3, "자료수정[F3]", "BitBtnEdit", W::Browse, N::Change, true},
      {Qt::Key_F4, "자료삭제[F4]", "BitBtnDelete", W::Browse, N::Delete, true},
      {Qt::Key_F5, "자료찾기[F5]", "BitBtnFind", W::Browse, N::Nothing, true},
      {Qt::Key_F6, "정렬순서[F6]", "BitBtnSort", W::Browse, N::Nothing, true},
      {Qt::Key_F7, "잔액계산[F7]", "BitBtnBalance", W::Browse, N::Nothing, true},
      {Qt::Key_F8, "기간별 세부내역서[F8]", "BitBtnPrt91", W::Browse, N::Print, true},
      {Qt::Key_F9, "적요별 집계현황표[F9]", "BitBtnPrt92", W::Browse, N::Print, true},
      {Qt::Key_F10, "적요별 세부내역서[F10]", "BitBtnPrt97", W::Browse, N::Print, true},
      {Qt::Key_F11, "전월자료 가져오기 [F11]", "BitBtnBefore", W::Editing, N::Nothing, true},
      {Qt::Key_F12, "저장[F12]", "BitBtnSave", W::Editing, N::Nothing, true},
      // One Esc key: it cancels an entry and closes the window while browsing, as only one of the two
      // buttons is enabled at a time.
      {Qt::Key_Escape, "취소[Esc]", "BitBtnCancel", W::Editing},
      {0, "작업완료[Esc]", "BitBtnClose", W::Browse},
  };
}

// Without a format the field takes free text, limited by its length alone.
TxEdit* field(const char* name, QWidget* parent, int maxLength, const char* format = nullptr) {
  auto* e = Control<TxEdit>(name, {}, parent);
  if (format) e->setTextFormat(QString::fromLatin1(format));
  e->setMaxLength(maxLength);
  return e;
}

std::int64_t amountOf(const TxEdit* e) { return StrToIntSafe(str(e->text())); }

}  // namespace

// Builds and wires the window but opens no table; that waits for showEvent, which sets the folder
// and month. The callbacks use state_, which is made after the grid and the card, so nothing
// before that point may move the grid's current row.
TFormCoinMain::TFormCoinMain(QWidget* parent)
    : WindowFrame(parent, {.name = "FormCoinMain", .caption = QStringLiteral(" 금전관리"), .key = "CoinMain",
                           .top = 120, .left = 12, .border = FrameBorder::Sizeable, .stayOnTop = true,
                           .formFont = true}) {
  resize(1000, 640);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  auto* monthRow = new QHBoxLayout;
  yearLabel_ = Control<QLabel>("LabelYear", {}, this);
  monthLabel_ = Control<QLabel>("LabelMonth", {}, this);
  QFont big = yearLabel_->font();
  big.setPixelSize(20);
  big.setBold(true);
  yearLabel_->setFont(big);
  monthLabel_->setFont(big);
  monthRow->addWidget(yearLabel_);
  monthRow->addWidget(new QLabel(QStringLiteral("년"), this));
  monthRow->addWidget(monthLabel_);
  monthRow->addWidget(new QLabel(QStringLiteral("월"), this));
  // The order matters: the clicks below are connected by index, 0 to 3, and the whole list is
  // later handed to CardState.
  std::vector<QWidget*> monthButtons;
  for (auto [name, caption] : {std::pair{"BitBtnPrior", "이전달"}, {"BitBtnNext", "다음달"},
                               {"BitBtnThisMonth", "금월"}, {"BitBtnCalendar", "달력보기"}}) {
    auto* b = Control<QPushButton>(name, QString::fromUtf8(caption), this);
    monthRow->addWidget(b);
    monthButtons.push_back(b);
  }
  connect(static_cast<QPushButton*>(monthButtons[0]), &QPushButton::clicked, this,
          [this] { changeMonth(month_.previous()); });
  connect(static_cast<QPushButton*>(monthButtons[1]), &QPushButton::clicked, this,
          [this] { changeMonth(month_.next()); });
  // The clock is read at the click, so a window left open past the end of a month still goes to
  // the right one.
  connect(static_cast<QPushButton*>(monthButtons[2]), &QPushButton::clicked, this, [this] {
    const auto now = clock_::toCivil(clock_::now());
    changeMonth({now.year, now.month});
  });
  connect(static_cast<QPushButton*>(monthButtons[3]), &QPushButton::clicked, this, [this] { pickMonth(); });
  monthRow->addStretch(1);
  position_ = Control<QLabel>("LabelPosition", {}, this);
  monthRow->addWidget(position_);
  root->addLayout(monthRow);

  auto* body = new QHBoxLayout;
  grid_ = new RegisterGrid(month_table_, CashBookColumns(), this);
  grid_->view()->setObjectName(QStringLiteral("DBGridCoin"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showMenu(at); });
  // During an entry the card holds typed values, so a change of row must not overwrite them; the
  // position label follows in both states.
  grid_->onCurrentChanged([this] {
    if (state_->browsing()) ShowCurrentEntry();
    ShowRecordPosition();
  });
  // The window shows the position in its own label at the top, so the grid's counter is not
  // needed.
  grid_->counter()->hide();
  auto* left = new QVBoxLayout;
  left->addWidget(grid_->view(), 1);
  left->addWidget(grid_->navigator());
  body->addLayout(left, 3);

  panel_ = Control<QGroupBox>("GroupBoxEntry", QStringLiteral("자료조회"), this);
  auto* form = new QGridLayout(panel_);
  auto* dayCaption = CaptionButton(panel_, QStringLiteral(" 적요일자"));
  connect(dayCaption, &QPushButton::clicked, this, [this] { pickDay(); });
  auto* descriptionCaption = CaptionButton(panel_, QStringLiteral("*적    요"));
  connect(descriptionCaption, &QPushButton::clicked, this, [this] { pickDescription(); });
  day_ = field("xEditQMB01", panel_, 2, "99");
  description_ = field("xEditQMB02", panel_, R::kDescriptionWidth);
  kind_ = Control<QLabel>("EditKind", {}, panel_);
  kind_->setAutoFillBackground(true);
  kind_->setStyleSheet(QStringLiteral("background: yellow"));
  kind_->setFixedWidth(40);
  // Eleven characters hold nine digits and two commas, so 999,999,999 is the largest amount; the
  // VAT field's ten hold 99,999,999.
  expense_ = field("xEditQMB12", panel_, 11, "999,999,999");
  income_ = field("xEditQMB11", panel_, 11, "999,999,999");
  vatBox_ = Control<QCheckBox>("CheckBoxQMB05", QStringLiteral("부가세가 포함되어있습니다."), panel_);
  vat_ = field("xEditQMB14", panel_, 10, "99,999,999");
  remark_ = field("xEditQMB03", panel_, R::kRemarkWidth);
  other_ = field("xEditQMB04", panel_, R::kOtherWidth);
  memo_ = Control<QPlainTextEdit>("MemoQMB09", {}, panel_);
  // The last widget on each line carries the row++, so another widget for the same line must be
  // added before it.
  int row = 0;
  form->addWidget(dayCaption, row, 0);
  form->addWidget(day_, row++, 1);
  form->addWidget(descriptionCaption, row, 0);
  form->addWidget(description_, row, 1);
  form->addWidget(kind_, row++, 2);
  form->addWidget(new QLabel(QStringLiteral(" 지출금액"), panel_), row, 0);
  form->addWidget(expense_, row++, 1);
  form->addWidget(new QLabel(QStringLiteral(" 수입금액"), panel_), row, 0);
  form->addWidget(income_, row++, 1);
  form->addWidget(vatBox_, row++, 0, 1, 3);
  form->addWidget(new QLabel(QStringLiteral(" 부 가 세"), panel_), row, 0);
  form->addWidget(vat_, row++, 1);
  form->addWidget(new QLabel(QStringLiteral(" 비    고"), panel_), row, 0);
  form->addWidget(remark_, row++, 1, 1, 2);
  form->addWidget(new QLabel(QStringLiteral(" 기타사항"), panel_), row, 0);
  form->addWidget(other_, row++, 1, 1, 2);
  form->addWidget(new QLabel(QStringLiteral(" 참고사항"), panel_), row++, 0);
  form->addWidget(memo_, row++, 0, 1, 3);
  body->addWidget(panel_, 2);
  root->addLayout(body, 1);

  // The day is padded as the field is left. SaveEntry pads it again, since saving by key need not
  // leave the field first.
  connect(day_, &TxEdit::exited, this, [this] { day_->setText(qs(books::PadCashDay(str(day_->text())))); });
  // Leaving either amount field recomputes the VAT, which replaces a figure typed there by hand
  // before.
  connect(expense_, &TxEdit::exited, this, [this] { applyVat(); });
  connect(income_, &TxEdit::exited, this, [this] { applyVat(); });
  // This also runs when code ticks the box during an entry, as CopyFromLastMonth does; loading or
  // clearing the card blocks the signal instead. The focus then goes on to the remark.
  connect(vatBox_, &QCheckBox::toggled, this, [this] {
    if (state_->browsing()) return;
    applyVat();
    remark_->setFocus();
    remark_->selectAll();
  });
  description_->installEventFilter(this);
  vatBox_->installEventFilter(this);

  state_ = std::make_unique<CardState>(panel_);
  for (QWidget* e : {day_, description_, expense_, income_, vat_, remark_, other_}) state_->addEdit(e);
  state_->setMemo(memo_);
  // Grid, navigator and month buttons belong to browsing, so the row or month under an open entry
  // does not change before it is saved or cancelled.
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  for (QWidget* b : monthButtons) state_->addBrowseOnly(b);
  state_->setFocusTargets(grid_->view(), day_);

  keys_ = new FunctionKeys(this, coinKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 7);
  root->addLayout(buttons);
  keys_->setAction("BitBtnAdd", [this] { SetEntryMode(true); });
  // In an empty month there is no row to change, so the key does nothing. A new entry needs no
  // such test.
  keys_->setAction("BitBtnEdit", [this] {
    standOnCurrent();
    if (hasEntry()) SetEntryMode(false);
  });
  keys_->setAction("BitBtnDelete", [this] { DeleteEntry(); });
  keys_->setAction("BitBtnFind", [this] { FindEntry(); });
  keys_->setAction("BitBtnSort", [this] { ChooseOrder(); });
  keys_->setAction("BitBtnBalance", [this] { RecalcAll(); });
  keys_->setAction("BitBtnPrt91", [this] { PrintPeriod(); });
  keys_->setAction("BitBtnPrt92", [this] { PrintMonth(92); });
  keys_->setAction("BitBtnPrt97", [this] { PrintMonth(97); });
  keys_->setAction("BitBtnBefore", [this] { CopyFromLastMonth(); });
  keys_->setAction("BitBtnSave", [this] { SaveEntry(); });
  keys_->setAction("BitBtnCancel", [this] {
    if (state_->browsing())
      close();
    else
      SetBrowseMode();
  });
  keys_->setAction("BitBtnClose", [this] { close(); });
  // folder_ is read at each change of state, not when this is wired, so showEvent must set it
  // before SetBrowseMode first reports a state.
  state_->onChange([this](CardState::State s) { keys_->update(s == CardState::State::Browse, folder_); });
  keys_->watch();
  formLayout()->addGrid(grid_->view());
}

TFormCoinMain::~TFormCoinMain() = default;

// Qt can send further show events while the window is in use, for example after it was minimized.
// showing_ lets just the first one through, so the month and the row in view are kept; closeEvent
// resets it, and the next opening starts again with the present month.
void TFormCoinMain::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  if (showing_) return;
  showing_ = true;
  folder_ = GetDataPath();
  const auto now = clock_::toCivil(clock_::now());
  month_ = {now.year, now.month};
  // The table has to be open before SetBrowseMode, which skips the grid and the card when it is
  // closed.
  OpenMonthTable();
  SetBrowseMode();
}

void TFormCoinMain::closeEvent(QCloseEvent* event) {
  // An open entry is dropped without a question. This comes before the table is closed, because
  // SetBrowseMode reads the current row again.
  if (!state_->browsing()) SetBrowseMode();
  WindowFrame::closeEvent(event);
  showing_ = false;
  if (month_table_.isOpen()) month_table_.close();
  // The grid reloads against the closed table, so it does not keep rows it can no longer read.
  grid_->reload();
}

void TFormCoinMain::changeMonth(books::CashMonth month) {
  // A step out of years 1 to 9999 is ignored, and the month in view stays open with its table.
  if (month.year < 1 || month.year > 9999) return;
  month_ = month;
  OpenMonthTable();
}

void TFormCoinMain::OpenMonthTable() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  yearLabel_->setText(QString::number(month_.year));
  monthLabel_->setText(QString::asprintf("%02d", month_.month));
  // The sort order is kept from month to month: the tag is taken before the next table is opened
  // and set again after it. Tag 0 means there is no order to restore, as on the first opening.
  const int tag = month_table_.isOpen() ? month_table_.indexOrder() : 0;
  books::OpenCashMonth(folder_, month_table_, month_);
  if (tag) month_table_.setIndexOrder(tag);
  // The window opens on the last entry in the order in use. An empty month is at eof even then,
  // and 0 tells reloadOn to look for no row.
  month_table_.last();
  reloadOn(month_table_.eof() ? 0 : month_table_.recNo());
  MarkSortColumn();
  QApplication::restoreOverrideCursor();
}

// Brings the window into line after the table has changed. recno 0 means no particular row; the
// card is refilled just while browsing, so typed values survive.
void TFormCoinMain::reloadOn(std::uint32_t recno) {
  grid_->reload();
  if (recno) ShowRecno(grid_->view(), grid_->model(), recno, 0);
  if (state_->browsing()) ShowCurrentEntry();
  ShowRecordPosition();
}

void TFormCoinMain::standOnCurrent() {
  // The grid's reads move the table: every command works on the grid's current row.
  if (!month_table_.isOpen()) return;
  // CurrentRecno gives 0 when the grid has no current row, and the table then stays where it was.
  if (const std::uint32_t recno = CurrentRecno(grid_->view(), grid_->model())) month_table_.go(recno);
}

// Judges the record under the table, not the grid's row. Callers that mean the selected row must
// call standOnCurrent first; after a search the table's own place is the one wanted.
bool TFormCoinMain::hasEntry() {
  return month_table_.isOpen() && month_table_.recNo() != 0 && !month_table_.eof() && !month_table_.isDeleted();
}

void TFormCoinMain::ShowCurrentEntry() {
  standOnCurrent();
  const R e = hasEntry() ? R::read(month_table_) : R{};
  // Kept along with the card's values, so that a later change save can hand the writer the row as
  // the operator saw it. With no entry it is empty, and the card shows blanks and zeros.
  asRead_ = hasEntry() ? RowAsRead::of(month_table_) : RowAsRead{};
  day_->setText(qs(e.day));
  description_->setText(qs(e.description));
  remark_->setText(qs(TrimBlanks(e.remark)));
  other_->setText(qs(TrimBlanks(e.other)));
  {
    // Loading a row is not a click on the box, so the toggled handler is kept out.
    const QSignalBlocker quiet(vatBox_);
    vatBox_->setChecked(e.vatIncluded);
  }
  income_->setText(QString::number(e.income));
  expense_->setText(QString::number(e.expense));
  vat_->setText(QString::number(e.vat));
  // Notes are stored with CRLF line ends but the editor works with a plain LF. SaveEntry turns
  // them back, so the stored form stays the same.
  memo_->setPlainText(qs(e.notes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // An expense above 0 makes the entry \"지출\"; anything else, the empty card included, shows
  // \"수입\".
  kind_->setText(e.expense > 0 ? QStringLiteral("지출") : QStringLiteral("수입"));
}

// Grid rows count from 0 and the label from 1: row 4 of 31 reads \"5 / 31\". Without a current row
// it reads \"0 / 31\", and with the table closed \"0 / 0\".
void TFormCoinMain::ShowRecordPosition() {
  const int count = month_table_.isOpen() ? static_cast<int>(month_table_.count()) : 0;
  const int row = grid_->model()->currentRow();
  position_->setText(QString::number(count && row >= 0 ? row + 1 : 0) + QStringLiteral(" / ") +
                     QString::number(count));
}

void TFormCoinMain::MarkSortColumn() { grid_->model()->paintOrderColumn(); }

void TFormCoinMain::ClearEntryFields() {
  day_->setText(qs(books::NewCashEntryDay(clock_::toCivil(clock_::now()).day, month_)));
  // The texts are set to one blank, not to nothing. The Enter test in eventFilter asks IsBlank
  // rather than for an empty text, so the phrase list still opens from a fresh description.
  for (TxEdit* e : {description_, remark_, other_}) e->setText(QStringLiteral(" "));
  for (TxEdit* e : {income_, expense_, vat_}) e->setText(QStringLiteral("0"));
  const QSignalBlocker quiet(vatBox_);
  vatBox_->setChecked(false);
  memo_->clear();
  kind_->clear();
}

// A change starts from the values already on the card, and asRead_ stays as ShowCurrentEntry left
// it. A new entry is cleared first, while the state is still the old one.
void TFormCoinMain::SetEntryMode(bool newEntry) {
  if (newEntry) ClearEntryFields();
  state_->enter(newEntry ? CardState::State::NewEntry : CardState::State::Change);
  day_->selectAll();
}

// Also serves as cancel: filling the card from the table again throws away what was typed. The
// state is changed first, so handlers that run meanwhile already see browsing.
void TFormCoinMain::SetBrowseMode() {
  state_->enter(CardState::State::Browse);
  if (month_table_.isOpen()) {
    grid_->model()->refresh();
    ShowCurrentEntry();
  }
}

// Speaks up just on failure. Without a focus target the focus is left alone, as after a deletion
// or a balance run.
void TFormCoinMain::showResult(const books::CashWriteResult& r, QWidget* focus) {
  if (r.written) return;
  ShowMessageBox(r.message);
  if (focus) focus->setFocus();
}

void TFormCoinMain::SaveEntry() {
  if (!month_table_.isOpen() || state_->browsing()) return;
  R e;
  e.day = books::PadCashDay(str(day_->text()));
  e.description = str(description_->text());
  e.remark = str(remark_->text());
  e.other = str(other_->text());
  e.vatIncluded = vatBox_->isChecked();
  e.income = amountOf(income_);
  e.expense = amountOf(expense_);
  e.vat = amountOf(vat_);
  e.notes = str(memo_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
  // Must be asked before the card returns to browsing, since the answer depends on the entry
  // state.
  const bool newEntry = state_->appendsOnSave();
  standOnCurrent();
  // Record number 0 stands for a new entry; a change names the row the grid stands on.
  const std::uint32_t own = newEntry ? 0 : month_table_.recNo();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The row as read goes along just for a change, and just when it was taken from this same
  // record. Otherwise the writer gets nullptr rather than another row's values.
  const books::CashWriteResult r = books::CashBookWriter(month_table_).save(
      e, newEntry, own, month_, !newEntry && asRead_.recno == own ? &asRead_ : nullptr);
  // The wait cursor is taken off before a message can open.
  QApplication::restoreOverrideCursor();
  if (!r.written) {
    // After a refusal the entry stays open with its typed values. A day outside the month, such as
    // 31 in a month of 30 days, sends the focus to the day field with its text selected; other
    // refusals send it to the description.
    showResult(r, books::IsDayOfMonth(e.day, month_) ? static_cast<QWidget*>(description_) : day_);
    if (!books::IsDayOfMonth(e.day, month_)) day_->selectAll();
    return;
  }
  // Browsing has to come first, because reloadOn refills the card in that state alone.
  state_->enter(CardState::State::Browse);
  reloadOn(r.recno);
}

void TFormCoinMain::DeleteEntry() {
  if (!month_table_.isOpen()) return;
  // The question below is made from the record under the table, so the table must stand on the
  // selected row before it is asked.
  standOnCurrent();
  if (month_table_.count() == 0 || !hasEntry()) {
    ShowMessageBox(books::kNoCashEntryToDelete);
    return;
  }
  if (!AskYesNo(books::DeleteCashEntryQuestion(month_table_))) return;
  const books::CashWriteResult r = books::CashBookWriter(month_table_).remove();
  showResult(r);
  // The writer says which record to show next. The reload also follows a failed deletion, after
  // its message.
  reloadOn(r.recno);
}

void TFormCoinMain::RecalcAll() {
  if (!month_table_.isOpen()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const books::CashWriteResult r = books::CashBookWriter(month_table_).recalcAll();
  QApplication::restoreOverrideCursor();
  showResult(r);
  // The balances are walked through the month, so the view returns to the first entry, whether or
  // not the run succeeded.
  month_table_.first();
  reloadOn(month_table_.eof() ? 0 : month_table_.recNo());
}

void TFormCoinMain::FindEntry() {
  if (!month_table_.isOpen()) return;
  // The card and the counter follow each match with the grid, as a click on the row would.
  TFormCoinFound dialog(month_table_, this, [this] {
    grid_->showCurrent();
    if (state_->browsing()) ShowCurrentEntry();
    ShowRecordPosition();
  });
  dialog.exec();
  // The dialog leaves the table on its last match, and the grid is reloaded there.
  reloadOn(hasEntry() ? month_table_.recNo() : 0);
}

void TFormCoinMain::ChooseOrder() {
  if (!month_table_.isOpen()) return;
  // A row's place in the grid changes with the order but its record number does not, so the number
  // is kept across the dialog.
  const std::uint32_t here = hasEntry() ? month_table_.recNo() : 0;
  TFormCoinSort dialog(month_table_, this);
  dialog.exec();
  // The dialog's result is not asked for: the grid is reloaded and the order column marked after a
  // cancel too.
  reloadOn(here);
  MarkSortColumn();
}

void TFormCoinMain::CopyFromLastMonth() {
  if (state_->browsing()) return;
  // The day already typed picks the place where last month's list opens. Nothing on the card
  // changes unless an entry is accepted.
  TFormCoinBefore dialog(folder_, month_, str(day_->text()), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const R& e = dialog.chosen();
  day_->setText(qs(e.day));
  description_->setText(qs(e.description));
  expense_->setText(QString::number(e.expense));
  income_->setText(QString::number(e.income));
  kind_->setText(e.income > e.expense ? QStringLiteral("수입") : QStringLiteral("지출"));
  // This figure stands if the box already has the copied state, as Qt raises toggled just on a
  // change. If the state differs, the last step recomputes the VAT, so the amounts must be in
  // place by then.
  vat_->setText(QString::number(e.vat));
  remark_->setText(qs(e.remark));
  other_->setText(qs(e.other));
  memo_->setPlainText(qs(e.notes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // Ticking the box recomputes the VAT from the copied amounts, as typing would.
  vatBox_->setChecked(e.vatIncluded);
}

// During an entry, Enter in a blank description opens the phrase list, and Enter on the VAT box
// moves on to the remark. Returning true ends the key there, so it is not handled a second time.
bool TFormCoinMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && !state_->browsing()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && watched == description_ && IsBlank(str(description_->text()))) {
      pickDescription();
      return true;
    }
    if (enter && watched == vatBox_) {
      remark_->setFocus();
      return true;
    }
  }
  return WindowFrame::eventFilter(watched, event);
}

void TFormCoinMain::PrintPeriod() {
  const std::string key = month_.key();
  // The key starts with four digits of year and two of month, so 202403 gives \"2024.03.\" and a
  // range from 2024.03.01 to 2024.03.31. The last day needs no padding, as a month has at least
  // 28.
  const std::string first = key.substr(0, 4) + "." + key.substr(4, 2) + ".";
  TFormQMScope93 dialog(first + "01", first + std::to_string(month_.days()));
  dialog.exec();
  if (!dialog.accepted()) return;
  TQMPrt91 report;
  report.Scope = dialog.scope();
  report.DataFolder = folder_;
  report.Run();
}

// 92 picks the first report, any other number the second. Both work on the window's own table, not
// on a copy, so the grid is refreshed afterwards.
void TFormCoinMain::PrintMonth(int report) {
  if (!month_table_.isOpen()) return;
  const std::string heading =
      "해당년월: " + std::to_string(month_.year) + "년 " + std::to_string(month_.month) + "월";
  if (report == 92) {
    TQMPrt92 print;
    print.Table = &month_table_;
    print.DataFolder = folder_;
    print.Run(heading);
  } else {
    TQMPrt97 print;
    print.Table = &month_table_;
    print.DataFolder = folder_;
    print.Run(heading);
  }
  grid_->model()->refresh();
}

// Both amounts and the tick go into the calculation, so it can run after any of them changes.
// While browsing, the stored VAT must stay on view.
void TFormCoinMain::applyVat() {
  if (state_->browsing()) return;
  vat_->setText(QString::number(books::CashEntryVat(vatBox_->isChecked(), amountOf(expense_), amountOf(income_))));
}

// The phrase's kind decides where typing goes on: \"수입\" leads to the income field, anything else,
// a blank kind included, to the expense field.
void TFormCoinMain::takePhrase(const std::string& phrase, const std::string& kind) {
  description_->setText(qs(phrase));
  kind_->setText(qs(TrimBlanks(kind)));
  if (TrimBlanks(kind) == "수입")
    income_->setFocus();
  else
    expense_->setFocus();
}

void TFormCoinMain::pickDescription() {
  if (state_->browsing()) return;
  TxTable picker;
  // Leaving the list without a choice keeps the description and the focus as they were.
  if (picker.Execute("QMB021", this)) takePhrase(picker.ResultText, picker.SecondText);
}

void TFormCoinMain::pickDay() {
  if (state_->browsing()) return;
  std::string date;
  // Takes the two characters from position 8, so 2024.03.15 gives \"15\". Just the day is used;
  // the entry stays in the window's month whatever month the calendar showed.
  if (SelectDate(date) && date.size() >= 10) day_->setText(qs(date.substr(8, 2)));
}

void TFormCoinMain::pickMonth() {
  std::string date;
  // Year and month sit at positions 0 to 3 and 5 to 6, so seven characters are enough. Text that
  // is no number gives year 0, which changeMonth refuses.
  if (!SelectDate(date) || date.size() < 7) return;
  changeMonth({std::atoi(date.substr(0, 4).c_str()), std::atoi(date.substr(5, 2).c_str())});
}

void TFormCoinMain::ExportMonth() {
  if (!month_table_.isOpen()) return;
  std::vector<sheet::TableColumn> columns;
  // Export and import take their columns from the same list, so a change to CashSheetColumns
  // alters both.
  for (const auto& [f, caption] : books::CashSheetColumns()) columns.push_back({f, caption});
  sheet::ExportTable({&month_table_, columns, "CoinMain", {}});
  // The export reads through the window's table and can leave it elsewhere, so the grid is set to
  // the record it now stands on.
  reloadOn(hasEntry() ? month_table_.recNo() : 0);
}

void TFormCoinMain::ImportMonth() {
  if (!month_table_.isOpen()) return;
  const books::CashMonth month = month_;
  std::vector<sheet::TableColumn> columns;
  for (const auto& [f, caption] : books::CashSheetColumns()) columns.push_back({f, caption});
  // The row handler is tied to the month in view when the import began. The result tells whether
  // an import ran; without one the balances are left as they are.
  const bool ran = sheet::ImportSheetByTag(month_table_, R::kDescription, " 엑셀포맷을 지원합니다.",
                                           books::CashRowHandler(month_table_, month), columns);
  // The sheet's balances are not trusted: the month is walked again at once.
  if (ran && month_table_.isOpen()) showResult(books::CashBookWriter(month_table_).recalcAll());
  // The table is tested again because closing the cash book closes it. The view then goes to the
  // last entry, even if no import ran.
  if (month_table_.isOpen()) {
    month_table_.last();
    reloadOn(month_table_.eof() ? 0 : month_table_.recNo());
  }
  // The import's windows are gone: the keys go on to the cash book, not to whatever window the system picks.
  activateWindow();
  raise();
  grid_->view()->setFocus();
}

void TFormCoinMain::showMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), this,
                 [this] { ExportMonth(); });
  menu.addAction(QStringLiteral("&2. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"), this,
                 [this] { ImportMonth(); });
  menu.addAction(QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                 [this] { ChooseGridFont(grid_->view()); });
  menu.addAction(QStringLiteral("&4. 셀순서 초기화 - 프로그램을 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                 [this] { formLayout()->resetGrids(); });
  // Qt gives the click of a scrolling view in viewport coordinates, so the viewport, not the view,
  // must turn it into a screen position.
  menu.exec(grid_->view()->viewport()->mapToGlobal(at));
}
