// The annual-event register: see uYearData.h.
#include "books/ui/uYearData.h"

#include "base/MessageBox.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/qtext.h"
#include "books/AnnualEvents.h"
#include "books/uQMPrt31.h"
#include "books/ui/uQMStatYang.h"
#include "books/ui/uYearFound.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using books::AnnualEventRecord;
using qtext::qs;
using qtext::str;

namespace {

// Runs a register window over one event table: a grid for browsing, a card of edit boxes below it
// and function keys whose availability follows the card's state. While browsing, a move in the
// grid makes showRecord fill the card and keep the row as read. NewEvent and ChangeEvent switch
// the card to editing, and SaveEvent or CancelOrClose brings it back through enter(). Showing the
// window opens the table and closing it closes the table, so the handlers must cope with a table
// that is not open. Grid reloads can move the shared record position, so it is noted beforehand
// and restored afterwards.
constexpr quint32 kLightBlue = 16444890;

std::vector<TableModel::Column> eventColumns() {
  return {{AnnualEventRecord::kMonthDay, QStringLiteral("일자"), {}, Qt::yellow},
          {AnnualEventRecord::kCalendar, QStringLiteral("음")},
          {AnnualEventRecord::kText, QStringLiteral("기념내용"), {}, fromWindowsColor(kLightBlue)},
          {AnnualEventRecord::kName, QStringLiteral("비고")},
          {AnnualEventRecord::kNote, QStringLiteral("참고사항")}};
}

std::vector<FunctionKey> eventKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  // Escape is listed twice and told apart by When: it cancels while editing and closes the window
  // while browsing.
  return {
      {Qt::Key_F2, "신규입력[F2]", "BitBtnNew", W::Browse, N::Add, true},
      {Qt::Key_F3, "자료수정[F3]", "BitBtnChange", W::Browse, N::Change, true},
      {Qt::Key_F4, "자료삭제[F4]", "BitBtnDelete", W::Browse, N::Delete, true},
      {Qt::Key_F5, "자료찾기[F5]", "BitBtnFind", W::Browse, N::Nothing, true},
      {Qt::Key_F9, "보 고 서[F9]", "BitBtnPrint", W::Browse, N::Print, true},
      {Qt::Key_F12, "저장[F12]", "BitBtnSave", W::Editing, N::Nothing, true},
      {Qt::Key_Escape, "취소[Esc]", "BitBtnCancel", W::Editing, N::Nothing, true},
      {Qt::Key_Escape, "작업완료[Esc]", "BitBtnClose", W::Browse, N::Nothing, true},
  };
}

struct CardField {
  const char* field;
  const char* label;
  const char* format;
  int width;
};

// The order here is the left-to-right order on the card. An empty format means no text format is
// set, and width becomes the box's maximum length, which SaveEvent relies on when it compares a
// box with the stored value.
const CardField kCard[] = {
    {AnnualEventRecord::kMonthDay, "기념일자", "99.99", 5},
    {AnnualEventRecord::kCalendar, "*양/음", "", 2},
    {AnnualEventRecord::kText, "기념내용", "", 20},
    {AnnualEventRecord::kName, "비    고", "", books::kEventNameBoxWidth},
    {AnnualEventRecord::kNote, "참고사항", "", 16},
};

}  // namespace

TFormYearData::TFormYearData(QWidget* parent)
    : WindowFrame(parent, {.name = "FormYearData", .caption = QStringLiteral(" 연중행사"), .key = "YearData",
                           .top = 120, .left = 12, .border = FrameBorder::Sizeable, .stayOnTop = true,
                           .formFont = true}) {
  resize(760, 560);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  grid_ = new RegisterGrid(events_, eventColumns(), this);
  grid_->view()->setObjectName(QStringLiteral("DBGridYearData"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ShowGridLayoutMenu(grid_->view(), at, [this] { formLayout()->resetGrids(); });
  });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { keys_->press(Qt::Key_F3); });
  grid_->onCurrentChanged([this] {
    // The grid can report a row before state_ is created further down, hence the null test. During
    // editing the report is ignored, as refilling the card would wipe what has been typed.
    if (state_ && state_->browsing()) showRecord();
  });
  root->addWidget(grid_->view(), 1);
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(grid_->navigator());
  count_ = Control<QLabel>("LabelCount", {}, this);
  countRow->addStretch(1);
  countRow->addWidget(count_);
  grid_->counter()->hide();
  root->addLayout(countRow);

  card_ = Control<QGroupBox>("GroupBoxCard", {}, this);
  auto* fields = new QGridLayout(card_);
  int col = 0;
  for (const CardField& f : kCard) {
    auto* e = Control<TxEdit>(QStringLiteral("xEdit") + QString::fromLatin1(f.field), {}, card_);
    if (*f.format) e->setTextFormat(QString::fromLatin1(f.format));
    e->setMaxLength(f.width);
    // Wrapping the field in a string_view compares the text of the names, not their pointers.
    if (std::string_view(f.field) == AnnualEventRecord::kCalendar) {
      QPushButton* caption = CaptionButton(card_, QString::fromUtf8(f.label));
      caption->setObjectName(QStringLiteral("LabelYang"));
      connect(caption, &QPushButton::clicked, this, [this] { pickCalendar(); });
      fields->addWidget(caption, 0, col);
      // The filter lets Enter in an empty calendar box open the picker, as its caption button
      // does.
      e->installEventFilter(this);
    } else {
      fields->addWidget(new QLabel(QString::fromUtf8(f.label), card_), 0, col);
    }
    fields->addWidget(e, 1, col++);
    edits_[f.field] = e;
  }
  root->addWidget(card_);

  keys_ = new FunctionKeys(this, eventKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 8);
  root->addLayout(buttons);
  keys_->setAction("BitBtnNew", [this] { NewEvent(); });
  keys_->setAction("BitBtnChange", [this] { ChangeEvent(); });
  keys_->setAction("BitBtnDelete", [this] { DeleteEvent(); });
  keys_->setAction("BitBtnFind", [this] { FindEvent(); });
  keys_->setAction("BitBtnPrint", [this] { PrintEvents(); });
  keys_->setAction("BitBtnSave", [this] { SaveEvent(); });
  keys_->setAction("BitBtnCancel", [this] { CancelOrClose(); });
  keys_->setAction("BitBtnClose", [this] { close(); });

  // The boxes, grid and navigator must exist by now, because the state object is handed pointers
  // to them.
  state_ = std::make_unique<CardState>(card_);
  for (const auto& [field, e] : edits_) state_->addEdit(e);
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  state_->setFocusTargets(grid_->view(), edits_[AnnualEventRecord::kMonthDay]);
  state_->onChange([this](CardState::State s) {
    keys_->update(s == CardState::State::Browse && events_.isOpen(), folder_);
    // Without an open table the browse flag above is false even while browsing, so the close
    // button is enabled by hand to leave a way out.
    if (!events_.isOpen()) keys_->button("BitBtnClose")->setEnabled(true);
  });
  keys_->watch();
  formLayout()->addGrid(grid_->view());
}

TFormYearData::~TFormYearData() = default;

void TFormYearData::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  // A show event can come again for a window that is already open; the flag keeps the table from
  // being opened twice, and closeEvent clears it so that the next showing loads afresh.
  if (shown_) return;
  shown_ = true;
  folder_ = GetDataPath();
  if (books::AnnualEventTableExists(folder_)) {
    books::OpenActiveEvents(folder_, events_);
    grid_->reload();
    grid_->goToRow(0);
  } else {
    ShowMessageBox(books::AnnualEventTableMissing());
  }
  updateCount();
  enter(CardState::State::Browse);
}

void TFormYearData::closeEvent(QCloseEvent* event) {
  WindowFrame::closeEvent(event);
  shown_ = false;
  if (events_.isOpen()) events_.close();
  // Reloading after the table is closed makes the grid drop the rows it was showing.
  grid_->reload();
}

void TFormYearData::updateCount() {
  const int n = events_.isOpen() ? books::CountActiveEvents(events_) : 0;
  count_->setText(QStringLiteral("연중행사 %1건").arg(n));
}

void TFormYearData::showRecord() {
  // The grid may leave the data set past its last row after reading it; the row is read afresh.
  if (events_.isOpen() && events_.recNo() != 0 && events_.eof() && grid_->model()->rowCount() > 0)
    events_.go(events_.recNo());
  // With no usable row, such as a closed table, a position past the end or a deleted record, the
  // card is filled from a default event and asRead_ is reset, which makes ChangeEvent do nothing.
  const bool on = events_.isOpen() && events_.recNo() != 0 && !events_.eof() && !events_.isDeleted();
  const AnnualEventRecord e = on ? AnnualEventRecord::read(events_) : AnnualEventRecord{};
  asRead_ = on ? RowAsRead::of(events_) : RowAsRead{};
  // Kept in step with asRead_: SaveEvent starts a change from this event and passes asRead_ along
  // as the row it was read from.
  shownEvent_ = e;
  edits_[AnnualEventRecord::kMonthDay]->setText(qs(e.monthDay));
  edits_[AnnualEventRecord::kCalendar]->setText(qs(e.calendar));
  edits_[AnnualEventRecord::kText]->setText(qs(TrimBlanks(e.text)));
  edits_[AnnualEventRecord::kName]->setText(qs(TrimBlanks(e.name)));
  edits_[AnnualEventRecord::kNote]->setText(qs(TrimBlanks(e.note)));
}

void TFormYearData::enter(CardState::State state) {
  // The state changes first, then the card is refilled from the table's current row, so text typed
  // but not saved is discarded. Callers must therefore place the table on the wanted row
  // beforehand.
  state_->enter(state);
  if (state == CardState::State::Browse) {
    editing_ = 0;
    showRecord();
  }
}

void TFormYearData::NewEvent() {
  if (!events_.isOpen()) return;
  state_->enter(CardState::State::NewEntry);
  // editing_ stays 0 for a new entry, so cancelling leaves the table where it stands.
  for (auto& [field, e] : edits_) e->setText(QStringLiteral(" "));
  edits_[AnnualEventRecord::kMonthDay]->selectAll();
}

void TFormYearData::ChangeEvent() {
  // The event the panel shows, as it shows it, whatever row the grid left the data set on.
  if (!events_.isOpen() || asRead_.empty()) return;
  // Remembered for two later uses: SaveEvent checks that the card still holds this record, and
  // CancelOrClose returns the table to it.
  editing_ = asRead_.recno;
  state_->enter(CardState::State::Change);
  edits_[AnnualEventRecord::kMonthDay]->selectAll();
}

void TFormYearData::SaveEvent() {
  if (!events_.isOpen() || state_->browsing()) return;
  const bool append = state_->appendsOnSave();
  if (!append && asRead_.recno != editing_) return;
  // A change starts from the event as shown: a box left as it was shown stands for the value read (the
  // companion program may have put a longer name there, which the box shows cut).
  AnnualEventRecord e = append ? AnnualEventRecord{} : shownEvent_;
  const std::pair<const char*, std::string*> boxes[] = {
      {AnnualEventRecord::kMonthDay, &e.monthDay}, {AnnualEventRecord::kCalendar, &e.calendar},
      {AnnualEventRecord::kText, &e.text},         {AnnualEventRecord::kName, &e.name},
      {AnnualEventRecord::kNote, &e.note}};
  for (const auto& [field, value] : boxes) {
    const QString typed = edits_[field]->text();
    // A stored note of 20 letters appears in its 16-wide box as the first 16. If those are
    // untouched, both sides match and all 20 letters stay; if one is edited, the box's text
    // replaces the whole value. Blanks at the edges do not count as a change. A new entry takes
    // every box as typed.
    if (append || TrimBlanks(str(typed)) != TrimBlanks(CutText(*value, edits_[field]->maxLength())))
      *value = str(typed);
  }
  std::string refused;
  // Both failure paths return before enter(), so the card stays in editing with the typed text
  // still in its boxes.
  try {
    refused = books::SaveAnnualEvent(events_, e, append, append ? nullptr : &asRead_);
  } catch (const RowGoneError& gone) {
    ShowMessageBox(gone.what());
    return;
  }
  if (!refused.empty()) {
    ShowMessageBox(refused);
    edits_[AnnualEventRecord::kMonthDay]->setFocus();
    return;
  }
  // Taken before the reload, which may move the table off the row just written.
  const std::uint32_t written = events_.recNo();
  grid_->reload();
  ShowRecno(grid_->view(), grid_->model(), written, 0);
  updateCount();
  enter(CardState::State::Browse);
}

void TFormYearData::CancelOrClose() {
  if (state_->browsing()) {
    close();
    return;
  }
  // Browsing shows whatever row the table is on, so it must go back to the edited record before
  // enter() refills the card.
  if (editing_ != 0) events_.go(editing_);
  enter(CardState::State::Browse);
}

void TFormYearData::DeleteEvent() {
  if (!events_.isOpen()) return;
  if (events_.recNo() == 0 || events_.eof() || books::CountActiveEvents(events_) == 0) {
    ShowMessageBox("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    return;
  }
  if (AskYesNo(books::DeleteEventQuestion(AnnualEventRecord::read(events_)))) {
    events_.remove();
    events_.commit();
    // Zero stands for no row to select, as when removing the last record leaves the table at its
    // end. Otherwise the record the table now stands on is selected again after the reload.
    const std::uint32_t here = events_.eof() ? 0 : events_.recNo();
    grid_->reload();
    if (here) ShowRecno(grid_->view(), grid_->model(), here, 0);
    updateCount();
  }
  enter(CardState::State::Browse);
}

void TFormYearData::FindEvent() {
  if (!events_.isOpen()) return;
  card_->setTitle(QStringLiteral("자료찾기"));
  // The grid and navigator are switched off while the search moves the table; this method leaves
  // turning them on again to the closing enter() call.
  for (QWidget* w : {static_cast<QWidget*>(grid_->view()), grid_->navigator()}) w->setEnabled(false);
  {
    // The dialog works on the same table as the grid, so each match it reports is already the
    // current record. The inner block destroys the dialog, and its callback with it, before the
    // grid is reloaded.
    TFormYearFound dialog(events_, this, [this] {
      grid_->showCurrent();
      showRecord();  // the card follows each match with the grid
    });
    dialog.exec();
  }
  const std::uint32_t here = events_.eof() ? 0 : events_.recNo();
  grid_->reload();
  if (here) ShowRecno(grid_->view(), grid_->model(), here, 0);
  enter(CardState::State::Browse);
}

void TFormYearData::PrintEvents() {
  if (!events_.isOpen()) return;
  // The report reads through this same table and may leave it on another record, so the position
  // is saved here and restored after the run, unless it was 0.
  const std::uint32_t here = events_.recNo();
  TQMPrt31 print;
  print.Events = &events_;
  print.Run(TQMPrt31::kTitle);
  if (here) events_.go(here);
  grid_->model()->refresh();
}

void TFormYearData::pickCalendar() {
  if (state_->browsing()) return;
  // Cancelling leaves both the box and the focus as they were.
  if (const auto answer = PickSolarLunar(this)) {
    edits_[AnnualEventRecord::kCalendar]->setText(qs(*answer));
    // The choice made, the event's text is next: what is typed now belongs there.
    edits_[AnnualEventRecord::kText]->setFocus();
    edits_[AnnualEventRecord::kText]->selectAll();
  }
}

bool TFormYearData::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edits_[AnnualEventRecord::kCalendar] && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        IsBlank(str(edits_[AnnualEventRecord::kCalendar]->text())) && !state_->browsing()) {
      pickCalendar();
      // The key is consumed even if the picker was cancelled. Enter in a box that already holds a
      // mark, or while browsing, takes the window's normal handling below.
      return true;
    }
  }
  return WindowFrame::eventFilter(watched, event);
}
