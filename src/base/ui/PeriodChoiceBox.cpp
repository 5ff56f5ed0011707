// The day / month / period choice of the range dialogs (see PeriodChoiceBox.h).
#include "base/ui/PeriodChoiceBox.h"

#include "base/dates.h"
#include "base/editformat.h"
#include "base/ui/TxEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Turns a group of radio buttons and four date boxes into one choice of dates. The constructor
// makes the buttons and the boxes, lays them out and checks the day button; from then on a button
// turning on runs showKind, which shows the matching boxes. The checked button is the only record
// of the choice, so firstText and period ask kind() afresh. Dates travel as fixed-width text, year
// first, such as 2024.05.17.
TxEdit* dateBox(QWidget* parent, const char* name, const char* format, const std::string& value, bool fixedWidth) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setTextFormat(QString::fromLatin1(format));
  e->setText(QString::fromStdString(value));
  // In a row of boxes each is as wide as its text; on rows of their own the layout sizes them.
  if (fixedWidth)
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                     (static_cast<int>(std::char_traits<char>::length(format)) + 2));
  return e;
}

// A whole day of the calendar: every digit typed and the day real.
bool isDay(const std::string& text) {
  // Ten characters with eight digits leave just the two separators, so a half-typed 2024.0 .01
  // fails on the count before the calendar is asked. The unsigned char keeps bytes above 127 from
  // reaching isdigit as negative numbers.
  return text.size() == 10 && std::count_if(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }) == 8 &&
         editformat::impossibleDateTimeAt(text, editformat::Calendar::Date) < 0;
}

}  // namespace

PeriodChoiceBox::PeriodChoiceBox(const Options& options, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PeriodChoiceBox"));
  const bool columns = options.arrangement == Options::Arrangement::Columns;
  const bool framed = columns && options.framed;
  QWidget* kindsParent = this;
  QWidget* boxesParent = this;
  QGroupBox* kindsFrame = nullptr;
  QGroupBox* boxesFrame = nullptr;
  if (framed) {
    kindsParent = kindsFrame = new QGroupBox(options.kindsTitle, this);
    boxesParent = boxesFrame = new QGroupBox(this);
  }

  // The buttons in the order listed, then the boxes: the order Tab and Enter follow.
  struct Entry {
    Kind kind;
    QString caption;
    const char* name;
  };
  std::vector<Entry> listed = {{Day, QStringLiteral("일  별"), "RadioDay"},
                               {Month, QStringLiteral("월  별"), "RadioMonth"},
                               {Period, QStringLiteral("기간별"), "RadioPeriod"}};
  if (!options.otherCaption.isEmpty()) {
    const Entry other{Other, options.otherCaption, "RadioOther"};
    listed.insert(options.otherFirst ? listed.begin() : listed.end(), other);
  }
  for (const Entry& e : listed) {
    auto* r = new QRadioButton(e.caption, kindsParent);
    r->setObjectName(QString::fromLatin1(e.name));
    // Kinds count from 1, so the slot is the kind less one whatever the listed order: Other sits
    // in slot 3 even when it is listed first.
    radios_[e.kind - 1] = r;
    // A change of choice toggles two buttons; only the one turning on acts, so the boxes are
    // switched once.
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) showKind();
    });
  }
  const std::string today = DateToText(clock_::now());
  // From 2024.05.17 this keeps 2024.05, and the from box below starts at 2024.05.01.
  const std::string month = today.substr(0, 7);
  day_ = dateBox(boxesParent, "EditDay", "9999.99.99", today, columns);
  month_ = dateBox(boxesParent, "EditMonth", "9999.99", month, columns);
  from_ = dateBox(boxesParent, "EditFrom", "9999.99.99", month + ".01", columns);
  to_ = dateBox(boxesParent, "EditTo", "9999.99.99", today, columns);

  if (!columns) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // The grid row comes from the listed order, so an extra choice put first moves the other kinds
    // and their boxes down together.
    for (int row = 0; row < static_cast<int>(listed.size()); ++row) {
      grid->addWidget(radios_[listed[row].kind - 1], row, 0);
      if (listed[row].kind == Day) grid->addWidget(day_, row, 1);
      if (listed[row].kind == Month) grid->addWidget(month_, row, 1);
      if (listed[row].kind == Period) {
        grid->addWidget(from_, row, 1);
        grid->addWidget(to_, row, 2);
      }
    }
  } else {
    tilde_ = new QLabel(QStringLiteral("~"), boxesParent);
    tilde_->setObjectName(QStringLiteral("LabelTo"));
    auto* kinds = new QVBoxLayout;
    for (const Entry& e : listed) kinds->addWidget(radios_[e.kind - 1]);
    auto* boxes = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{day_, month_, from_, tilde_, to_}) boxes->addWidget(w);
    boxes->addStretch();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (framed) {
      kindsFrame->setLayout(kinds);
      boxesFrame->setLayout(boxes);
      row->addWidget(kindsFrame);
      // Set only for framed columns; in the other arrangements besideBoxes() returns null.
      beside_ = new QVBoxLayout;
      beside_->addWidget(boxesFrame);
      row->addLayout(beside_);
    } else {
      row->addLayout(kinds);
      row->addLayout(boxes);
    }
  }
  // This already runs showKind through the toggled signal, so every box must exist and be laid out
  // before it.
  radios_[Day - 1]->setChecked(true);
  showKind();
}

PeriodChoiceBox::Kind PeriodChoiceBox::kind() const {
  // The slot for Other stays null when no caption was given, hence the pointer test. With no
  // button checked the answer is Day.
  for (Kind k : {Day, Month, Period, Other})
    if (radios_[k - 1] && radios_[k - 1]->isChecked()) return k;
  return Day;
}

// Asking for Other where that button was not made leaves the choice as it was. The direct showKind
// call matters when the button is already checked: no toggled signal comes then, yet the focus
// still returns to the first box.
void PeriodChoiceBox::setKind(Kind k) {
  if (radios_[k - 1]) radios_[k - 1]->setChecked(true);
  showKind();
}

void PeriodChoiceBox::showKind() {
  const Kind k = kind();
  day_->setVisible(k == Day);
  month_->setVisible(k == Month);
  from_->setVisible(k == Period);
  if (tilde_) tilde_->setVisible(k == Period);
  to_->setVisible(k == Period);
  // Other has no box, so the focus stays where it is.
  if (TxEdit* first = k == Day ? day_ : k == Month ? month_ : k == Period ? from_ : nullptr)
    first->setFocus(Qt::OtherFocusReason);
}

std::string PeriodChoiceBox::firstText() const {
  switch (kind()) {
    case Day: return day_->text().toStdString();
    case Month: return month_->text().toStdString();
    case Period: return from_->text().toStdString();
    case Other: break;
  }
  return {};
}

// Reads the to box whatever kind is chosen, even while that box is hidden.
std::string PeriodChoiceBox::toText() const { return to_->text().toStdString(); }

std::optional<PeriodChoiceBox::Dates> PeriodChoiceBox::period() const {
  switch (kind()) {
    case Day: {
      const std::string day = day_->text().toStdString();
      if (!isDay(day)) return std::nullopt;
      return Dates{day, day};
    }
    case Month: {
      // A month is tested through its first day: 2024.02 becomes 2024.02.01. The next step keeps
      // the eight characters 2024.02. and appends the month's last day, giving 2024.02.29.
      const std::string first = month_->text().toStdString() + ".01";
      if (!isDay(first)) return std::nullopt;
      return Dates{first, first.substr(0, 8) + DaysInMonthText(first)};
    }
    case Period: {
      const std::string from = from_->text().toStdString(), to = to_->text().toStdString();
      // Comparing as text is enough because both are ten characters with the year first. Equal
      // days pass and make a period of one day.
      if (!isDay(from) || !isDay(to) || to < from) return std::nullopt;
      return Dates{from, to};
    }
    case Other: break;
  }
  // A filled result with two empty ends, which callers must tell apart from nullopt, the answer
  // for a bad date.
  return Dates{};
}
