// The calendar dialog: see uQMCalendar.h. Its rules live in base/calendarmonth and base/lunar.
#include "calendar/ui/uQMCalendar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/clock.h"
#include "calendar/lunar.h"
#include "base/ui/FormLayout.h"
#include "base/ui/BoxRules.h"
#include "base/ui/TxEdit.h"

namespace {

// Shows one month as a grid of 42 labels and lets the user move the selected day by mouse,
// keyboard or the year and month fields. Each change ends in selectDate, which stores the day and
// has showMonth redraw the fields, the lunar texts and the cells from it. The fields report
// changes even when showMonth sets them, so the showing_ flag stops that from starting another
// change. The free functions at the end run the dialog modally and hand the chosen date to a
// caller or to an edit box.
const QString kCellStyle = QStringLiteral(
    "QLabel { background: %1; color: red; font-weight: bold; border: 1px solid #c0c0c0; }"
    "QLabel:disabled { color: #a0a0a0; font-weight: normal; }");

QSpinBox* ArrowOnlySpin(const char* name, int low, int high) {
  auto* s = new QSpinBox;
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(low, high);
  // The fields change with their arrows only; typing would let a half-typed year through.
  if (auto* typing = s->findChild<QLineEdit*>()) typing->setReadOnly(true);
  // Without focus the fields leave the arrow keys to the dialog, where Up and Down move the
  // selected day by a week.
  s->setFocusPolicy(Qt::NoFocus);
  s->setMinimumWidth(70);
  return s;
}

CalendarDay Today() {
  const clock_::Civil now = clock_::toCivil(clock_::now());
  return {now.year, now.month, now.day};
}

}  // namespace

TFormQMCalendar::TFormQMCalendar(QWidget* owner)
    : DialogFrame(owner, {.name = "FormQMCalendar",
                          .caption = QStringLiteral(" 달력"),
                          .key = "xCalendar",
                          .top = 120,
                          .left = 12,
                          .stayOnTop = true,
                          .hints = Qt::CustomizeWindowHint | Qt::WindowTitleHint}) {
  setFocusPolicy(Qt::StrongFocus);

  spinYear_ = ArrowOnlySpin("SpinEditYYYY", kFirstLunarYear, kLastLunarYear);
  // The range goes one step beyond both ends so that the arrows can leave the year: WithMonth
  // turns 13 into January of the next year and 0 into December of the one before.
  spinMonth_ = ArrowOnlySpin("SpinEditMM", 0, 13);
  connect(spinYear_, &QSpinBox::valueChanged, this, &TFormQMCalendar::yearChanged);
  connect(spinMonth_, &QSpinBox::valueChanged, this, &TFormQMCalendar::monthChanged);
  auto* fields = new QHBoxLayout;
  fields->addWidget(spinYear_);
  fields->addWidget(new QLabel(QStringLiteral("年")));
  fields->addSpacing(12);
  fields->addWidget(spinMonth_);
  fields->addWidget(new QLabel(QStringLiteral("月")));
  fields->addStretch();

  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  const char* weekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
  for (int c = 0; c < 7; ++c) {
    auto* head = new QLabel(QString::fromUtf8(weekdays[c]));
    head->setAlignment(Qt::AlignCenter);
    if (c == 0) head->setStyleSheet(QStringLiteral("color: red;"));
    if (c == 6) head->setStyleSheet(QStringLiteral("color: blue;"));
    grid->addWidget(head, 0, c);
  }
  // Row 0 holds the weekday heads, so the cells start in row 1: index 10 lands in row 2, column 3,
  // and is named StaticText11.
  for (int i = 0; i < 42; ++i) {
    auto* cell = new QLabel;
    cell->setObjectName(QStringLiteral("StaticText%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    cell->setAlignment(Qt::AlignCenter);
    cell->setFixedSize(34, 24);
    cell->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the dialog watches the mouse events of each cell in
    // eventFilter.
    cell->installEventFilter(this);
    cells_[size_t(i)] = cell;
    grid->addWidget(cell, 1 + i / 7, i % 7);
  }

  labelDate_ = new QLabel;
  labelDate_->setObjectName(QStringLiteral("LabelDate"));
  labelUmDay_ = new QLabel;
  labelUmDay_->setObjectName(QStringLiteral("LabelUmDay"));
  labelKanJi_ = new QLabel;
  labelKanJi_->setObjectName(QStringLiteral("LabelKanJi"));
  auto* lunar = new QGridLayout;
  lunar->addWidget(labelDate_, 0, 1);
  lunar->addWidget(new QLabel(QStringLiteral("음력")), 1, 0);
  lunar->addWidget(labelUmDay_, 1, 1);
  lunar->addWidget(labelKanJi_, 2, 1);

  buttonOK_ = new QPushButton(QStringLiteral("    선택[F12]"));
  buttonOK_->setObjectName(QStringLiteral("ButtonOK"));
  buttonCancel_ = new QPushButton(QStringLiteral("    취소[Esc]"));
  buttonCancel_->setObjectName(QStringLiteral("ButtonCancel"));
  for (QPushButton* b : {buttonOK_, buttonCancel_}) {
    // The buttons take neither the default role nor the focus, so Enter and the arrow keys reach
    // keyPressEvent.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(buttonOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(buttonOK_);
  buttons->addWidget(buttonCancel_);

  auto* main = new QVBoxLayout(this);
  main->addLayout(fields);
  main->addLayout(grid);
  main->addLayout(lunar);
  main->addLayout(buttons);
  main->setSizeConstraint(QLayout::SetFixedSize);

  // Gives selectedText() and the cells a valid day before the dialog is first shown; showEvent
  // selects today again.
  selectDate(Today());
}

std::string TFormQMCalendar::ConvertDate(std::string_view dateText, bool& leap, std::string_view mode) {
  // The leading :: is needed: without it the name would find this member and the call would
  // recurse without end.
  return ::ConvertDate(dateText, leap, mode);
}

// Showing the dialog replaces any day set before with today, so a selectDate call made ahead of
// exec() has no lasting effect.
void TFormQMCalendar::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  selectDate(Today());
  setFocus();
}

void TFormQMCalendar::selectDate(CalendarDay day) {
  selected_ = day;
  showMonth();
}

void TFormQMCalendar::showMonth() {
  // setValue emits valueChanged at once. Without the flag, setting the year would re-enter
  // selectDate through yearChanged while the month field still shows the old month.
  showing_ = true;
  spinYear_->setValue(selected_.year);
  spinMonth_->setValue(selected_.month);
  showing_ = false;

  const std::string text = CalendarDayText(selected_);
  labelDate_->setText(QString::fromStdString(text));
  bool leap = false;
  // If the conversion fails, it returns "0000.00.00", for which both text functions give an empty
  // string, so the lunar labels go blank instead of keeping the previous day's text.
  const std::string lunar = ::ConvertDate(text, leap, "N");
  labelUmDay_->setText(QString::fromStdString(UmDayText(lunar, leap)));
  labelKanJi_->setText(QString::fromStdString(KanJiText(lunar)));

  // The cells are kept in shown_ because cellClicked looks up there which date an index stands
  // for.
  shown_ = MonthCells(selected_);
  for (int i = 0; i < 42; ++i) {
    const CalendarCell& c = shown_[size_t(i)];
    QLabel* cell = cells_[size_t(i)];
    cell->setText(QString::number(c.date.day));
    cell->setStyleSheet(kCellStyle.arg(c.selected ? QStringLiteral("yellow") : QStringLiteral("white")));
    // Disabling a cell of a neighbouring month also switches it to the grey :disabled rule of
    // kCellStyle.
    cell->setEnabled(c.inMonth);
  }
}

void TFormQMCalendar::yearChanged(int year) {
  if (showing_) return;
  selectDate(WithYear(selected_, year));
}

void TFormQMCalendar::monthChanged(int month) {
  if (showing_) return;
  // When WithMonth refuses the step, the redraw still matters: at 2100.12.31 the arrow sets the
  // field to 13, the date stays and showMonth puts the field back to 12.
  selectDate(WithMonth(selected_, month));
}

void TFormQMCalendar::cellClicked(int index, bool close) {
  const CalendarCell& c = shown_[size_t(index)];
  if (!c.inMonth) return;
  // The date is passed by value because showMonth refills shown_, to which c refers; c must not be
  // used for the old cell after this call.
  selectDate(c.date);
  if (close) buttonOK_->click();
}

bool TFormQMCalendar::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress;
  const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
  // A double click arrives as an ordinary press followed by the double click event. The press has
  // already selected the day, and since only days of the shown month can be picked, the grid has
  // not shifted under the second click, which then closes the dialog.
  if ((press || doubleClick) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (int i = 0; i < 42; ++i)
      if (watched == cells_[size_t(i)]) {
        cellClicked(i, doubleClick);
        return true;
      }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormQMCalendar::keyPressEvent(QKeyEvent* e) {
  // Keys of the numeric keypad carry KeypadModifier, so it is ignored here; with Shift, Ctrl or
  // Alt held, the key goes to QDialog.
  if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return QDialog::keyPressEvent(e);
  switch (e->key()) {
    case Qt::Key_Left: selectDate(StepDays(selected_, -1)); return;
    case Qt::Key_Right: selectDate(StepDays(selected_, 1)); return;
    case Qt::Key_Up: selectDate(StepDays(selected_, -7)); return;
    case Qt::Key_Down: selectDate(StepDays(selected_, 7)); return;
    case Qt::Key_F12:
    case Qt::Key_Return:
    case Qt::Key_Enter: buttonOK_->click(); return;
    case Qt::Key_Escape: buttonCancel_->click(); return;
    default: QDialog::keyPressEvent(e);
  }
}

bool SelectDate(std::string& dateText) {
  TFormQMCalendar dialog;
  const bool ok = dialog.exec() == QDialog::Accepted;
  // The day is read whatever the outcome, and before the local dialog is destroyed.
  dateText = dialog.selectedText();
  return ok;
}

bool PickDateInto(TxEdit* box) {
  std::string date;
  // SelectDate fills `date` even after a cancel, so its return value, not the text, decides
  // whether the box is changed.
  if (!SelectDate(date)) {
    box->setFocus(Qt::OtherFocusReason);
    return false;
  }
  TakeChosen(box, QString::fromStdString(date));
  return true;
}
