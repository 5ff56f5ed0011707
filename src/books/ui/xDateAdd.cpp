// The planner's day-adding dialog: see xDateAdd.h.
#include "books/ui/xDateAdd.h"

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "books/DayPlanner.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// Asks for a month and a day of the given year and closes with acceptance once AddDayRefusal has
// no objection. It writes nothing itself: after acceptance the caller reads month() and day(), the
// boxes' text, and adds the day.
TFormDateAdd::TFormDateAdd(int year, QWidget* parent)
    : DialogFrame(parent, {.name = "FormDateAdd", .caption = QStringLiteral(" 날짜추가"), .formFont = true,
                           .escCloses = true}),
      year_(year) {
  auto* grid = new QGridLayout(this);
  month_ = Control<TxEdit>("xEditMonth");
  day_ = Control<TxEdit>("xEditDay");
  // Today may be missing from the year shown: on 29 February with 2023 open the boxes start at 02
  // and 29, which confirm checks against year_.
  const clock_::Civil today = clock_::toCivil(clock_::now());
  for (auto [edit, value] : {std::pair{month_, today.month}, {day_, today.day}}) {
    edit->setTextFormat(QStringLiteral("99"));
    edit->setMaxLength(2);
    edit->setText(QString::asprintf("%02d", value));
  }
  grid->addWidget(new QLabel(QStringLiteral("월"), this), 0, 1);
  grid->addWidget(month_, 0, 0);
  grid->addWidget(day_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("일"), this), 0, 3);
  auto* ok = Control<QPushButton>("BitBtnOk", QStringLiteral("확인[F12]"), this);
  auto* cancel = Control<QPushButton>("BitBtnCancel", QStringLiteral("취소[Esc]"), this);
  grid->addWidget(ok, 1, 0, 1, 2);
  grid->addWidget(cancel, 1, 2, 1, 2);
  connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  WindowKey(this, Qt::Key_F12, ok);
  adjustSize();
}

void TFormDateAdd::confirm() {
  bool monthAtFault = false;
  const std::string refusal = books::AddDayRefusal(year_, month(), day(), monthAtFault);
  if (refusal.empty()) {
    accept();
    return;
  }
  ShowMessageBox(refusal);
  // The check has set monthAtFault along with its message; the chosen box gets its text selected,
  // so typing replaces it.
  TxEdit* atFault = monthAtFault ? month_ : day_;
  atFault->setFocus();
  atFault->selectAll();
}

std::string TFormDateAdd::month() const { return qtext::str(month_->text()); }
std::string TFormDateAdd::day() const { return qtext::str(day_->text()); }
