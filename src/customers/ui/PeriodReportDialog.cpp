// The period reports' dialog frame (see PeriodReportDialog.h).
#include "customers/ui/PeriodReportDialog.h"

#include "base/MessageBox.h"
#include "base/dates.h"
#include "base/openers.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/boxrules.h"
#include "base/ui/BoxRules.h"
#include "base/ui/DialogControls.h"
#include "base/ui/FormLayout.h"
#include "base/ui/PeriodChoiceBox.h"
#include "base/ui/TxEdit.h"
#include "customers/uHBPrt02.h"
#include "customers/uHBPrt31.h"
#include "customers/uHBPrt3C.h"
#include "customers/uKWPrt35.h"
#include "customers/uKWPrt36.h"
#include "customers/uKWPrt37.h"
#include "customers/uKWPrt38.h"
#include "customers/uKWPrt40.h"
#include "customers/uKWPrt41.h"
#include "customers/uKWPrt42.h"
#include "customers/ui/uHBGuestHistory.h"
#include "customers/ui/uHBGuestSeek.h"
#include "dispatch/DispatchTables.h"
#include "runs/ui/BoardDialogs.h"
#include "base/ui/qtext.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <cstring>

using customers::PeriodControls;
using customers::PeriodMode;

// Serves the period reports with one dialog frame: a PeriodReportKind decides which boxes and
// tables it gets, and a print function found by the report's number does the printing.
// ShowPeriodReport brings the two together. The dialog's print() checks the dates, applies the
// selection to a table, fills a PeriodPrintJob from the controls, calls the function and then
// clears the selection's range. The job lends pointers to the dialog's own tables, which open in
// the constructor and close when the dialog ends, so a print function must be finished with them
// when it returns.
const char* const kPeriodPrintMissing = "이 보고서의 인쇄는 아직 제공되지 않습니다.";

namespace {

using qtext::qs;
using qtext::str;

// ---- the prints -----------------------------------------------------------------------------------------

void printRunList(PeriodPrintJob& job) {
  THBPrt31 print;
  print.Runs = job.runs;
  print.Customers = job.customers;
  print.DataFolder = job.dataFolder;
  print.Run(job.title);
}

void printRegistrations(PeriodPrintJob& job) {
  THBPrt02 print;
  print.Customers = job.customers;
  print.DataFolder = job.dataFolder;
  print.Run(job.title);
}

// Looks the chosen customer up by right-aligned number to fill the report's heading. With a blank
// number, or one the seek does not find, name, info and telephones stay empty and the print still
// runs.
void printCustomerRuns(PeriodPrintJob& job) {
  const std::string typed = TrimBlanks(job.input.customerNo);
  const std::string number = typed.empty() ? std::string() : dispatch::RightAlignNumber(typed);
  std::string name, info, phone, mobile;
  if (!number.empty() && dispatch::SeekExact(*job.customers, "QMM05", "QMM05", number)) {
    name = job.customers->getString("QMM01");
    info = job.customers->getString("QMM02");
    phone = job.customers->getString("QMM27");
    mobile = job.customers->getString("QMM12");
  }
  THBPrt3C print;
  print.Runs = job.runs;
  print.DataFolder = job.dataFolder;
  print.CustomerNo = number;
  print.NameText = THBPrt3C::NameMarker(name, number);
  print.InfoText = TrimBlanks(info);
  print.TeleText = THBPrt3C::TeleMarker(phone, mobile);
  print.Run(job.title);
}

void printDriverRuns(PeriodPrintJob& job) {
  TKWPrt37 print;
  print.Runs = job.runs;
  print.DataFolder = job.dataFolder;
  // An empty driver box lists every driver, and only then does TKWPrt37 print the last driver's
  // subtotal besides the grand total.
  print.AllDrivers = TrimBlanks(job.input.driverName).empty();
  print.Run(job.title);
}

// The weekday and summary prints over the completed runs the dialog selected; 40 to 42 in the chosen order.
template <typename Print>
void printCompletedRuns(PeriodPrintJob& job) {
  Print print;
  print.Runs = job.runs;
  print.DataFolder = job.dataFolder;
  // Compiled only for a print with an accessible Order member, such as TKWPrt40; TKWPrt35 and
  // TKWPrt36 have none, and job.order has no effect on them.
  if constexpr (requires { print.Order; }) print.Order = job.order;
  print.Run(job.title);
}

TxEdit* maskedEdit(QWidget* parent, const char* name, const char* format, const std::string& value) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setTextFormat(QString::fromLatin1(format));
  e->setText(QString::fromStdString(value));
  // The width follows the mask: "9999.99.99" has 10 characters, so the box is 12 zeros wide in
  // whatever font it has.
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (int(std::strlen(format)) + 2));
  return e;
}

QLabel* label(QWidget* parent, const char* text) { return new QLabel(qs(text), parent); }

}  // namespace

// The table is built at the first call and kept from then on. Reports 31 and 34 share one print
// function. A number without a row, such as 39, leaves the print function empty, and print() then
// answers with kPeriodPrintMissing.
const std::vector<PeriodReportRow>& PeriodReportRows() {
  static const std::vector<PeriodReportRow> rows = {
      {31, printRunList},  {32, printRegistrations}, {33, printCustomerRuns}, {34, printRunList},
      {35, printCompletedRuns<TKWPrt35>}, {36, printCompletedRuns<TKWPrt36>}, {37, printDriverRuns},
      {38, printCompletedRuns<TKWPrt38>}, {40, printCompletedRuns<TKWPrt40>}, {41, printCompletedRuns<TKWPrt41>},
      {42, printCompletedRuns<TKWPrt42>},
  };
  return rows;
}

PeriodReportDialog::PeriodReportDialog(const customers::PeriodReportKind& kind, PeriodPrint print, QWidget* owner)
    : QDialog(owner), kind_(kind), print_fn_(std::move(print)), folder_(GetDataPath()) {
  // Drops the first character of the class name: "TFormAbc" would give the object name "FormAbc".
  setObjectName(qs(kind.formClass).mid(1));
  setWindowTitle(qs(kind.caption));

  // The buttons first: the period edits' Enter leads to the print button.
  print_ = new QPushButton(qs("보고서 인쇄[F12]"), this);
  print_->setObjectName(QStringLiteral("ButtonPrint"));
  close_ = NoFocusButton("ButtonClose", kind.closeLabel ? "완료[Esc]" : "작업완료[Esc]");
  auto* main = new QVBoxLayout(this);
  main->addWidget(periodGroup());
  // The customer, driver and order boxes exist only for these report numbers, so input() and
  // order() test their controls before reading them.
  if (kind.number == 33) main->addWidget(customerGroup());
  if (kind.number == 37) main->addWidget(driverGroup());
  if (kind.number >= 40) main->addWidget(orderGroup());
  auto* buttons = new QHBoxLayout;
  if (kind.number == 33) {
    QPushButton* settings = NoFocusButton("ButtonSetting", "환경설정");
    settings->setFlat(true);  // a speed button
    connect(settings, &QPushButton::clicked, this, [this] {
      TFormHBGuestHistorySet dialog(this);
      dialog.exec();
    });
    buttons->addWidget(settings);
  }
  buttons->addStretch();
  buttons->addWidget(print_);
  buttons->addWidget(close_);
  main->addLayout(buttons);
  // The dialog is as narrow as its boxes; the title bar would cut the report's name short.
  main->addSpacerItem(new QSpacerItem(fontMetrics().horizontalAdvance(windowTitle()) + 140, 0, QSizePolicy::Fixed,
                                      QSizePolicy::Fixed));
  // Ties the dialog to the layout's size hint, so the operator cannot resize it and the spacer
  // above sets its least width.
  main->setSizeConstraint(QLayout::SetFixedSize);
  connect(print_, &QPushButton::clicked, this, &PeriodReportDialog::print);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  // The tables, opened without automatic saving in the report's order.
  const bool kw = kind.side == customers::ReportSide::KW;
  if (kind.customers) {
    (kw ? OpenKWCustomerTable : OpenHBCustomerTable)(folder_, customers_, false, false, {});
    customers_.setIndexOrder("QMM05");
  }
  // A report without a runs tag opens no run table; print() then applies the selection to the
  // customers instead.
  if (kind.runsTag) {
    (kw ? OpenKWRunHistoryTable : OpenHBRunHistoryTable)(folder_, runs_, false, false, "KWH.DBF");
    runs_.setIndexOrder(kind.runsTag);
    if (kind.number == 37) runs_.last();
  }
  // The right is read once, here. print() goes by the button's state, so F12 is held to it as well
  // as the mouse.
  print_->setEnabled(CanPrint(folder_));
  // Enter moves from the start date to the end date, and from any other date to the print button: hidden
  // edits on the way are passed over. Set once every control exists, since a new one joins the chain's end.
  QWidget* chain[] = {day_, month_, from_, fromTime_, to_, toTime_, print_};
  QWidget* previous = nullptr;
  for (QWidget* w : chain) {
    if (!w) continue;
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
  // The operator types the period at once: the first period edit holds the focus, never the print button.
  if (!day_ && from_) from_->setFocus(Qt::OtherFocusReason);
  FormLayout::install(this, kind.positionKey, 290, 260);
}

// Covers a dialog that is destroyed without passing through done(); after done() the tables are
// closed a second time here.
PeriodReportDialog::~PeriodReportDialog() { closeTables(); }

// Sets the edit pointers that the tab order, input() and confirmPeriod() work with. StartEnd and
// FromTo get plain edits in a grid; the other kinds take theirs from a PeriodChoiceBox, and only
// for those is choice_ created.
QWidget* PeriodReportDialog::periodGroup() {
  auto* group = new QGroupBox(qs(kind_.groupCaption), this);
  group->setObjectName(QStringLiteral("GroupPeriod"));
  auto* row = new QHBoxLayout(group);
  const std::string today = DateToText(clock_::now());
  // Seven characters cover the year and month of a text in the form "9999.99.99"; adding ".01"
  // below makes it the first day of the current month.
  const std::string month = today.substr(0, 7);

  if (kind_.controls == PeriodControls::StartEnd || kind_.controls == PeriodControls::FromTo) {
    if (kind_.controls == PeriodControls::StartEnd) {
      // The start may stay blank: confirmPeriod() compares the two ends only when both dates have
      // all eight digits.
      from_ = maskedEdit(group, "EditFrom", "9999.99.99", "");
      fromTime_ = maskedEdit(group, "EditFromTime", "99:99", "");
      to_ = maskedEdit(group, "EditTo", "9999.99.99", today);
      toTime_ = maskedEdit(group, "EditToTime", "99:99", "24:00");
    } else {
      from_ = maskedEdit(group, "EditFrom", "9999.99.99", month + ".01");
      to_ = maskedEdit(group, "EditTo", "9999.99.99", today);
    }
    auto* grid = new QGridLayout;
    grid->addWidget(label(group, "시작일자"), 0, 0);
    grid->addWidget(from_, 0, 1);
    grid->addWidget(label(group, "종료일자"), 1, 0);
    grid->addWidget(to_, 1, 1);
    if (fromTime_) {
      grid->addWidget(fromTime_, 0, 2);
      grid->addWidget(toTime_, 1, 2);
    }
    row->addLayout(grid);
    return group;
  }

  // The day, month and period kinds; report 33 lists every day first and starts on it.
  PeriodChoiceBox::Options options;
  options.arrangement = PeriodChoiceBox::Options::Arrangement::Columns;
  const bool withAll = kind_.controls == PeriodControls::WithAll;
  if (withAll) {
    options.otherCaption = qs("전체 접수일자");
    options.otherFirst = true;
  }
  choice_ = new PeriodChoiceBox(options, group);
  if (withAll) choice_->setKind(PeriodChoiceBox::Other);
  day_ = choice_->editDay();
  month_ = choice_->editMonth();
  from_ = choice_->editFrom();
  to_ = choice_->editTo();
  row->addWidget(choice_);
  return group;
}

QWidget* PeriodReportDialog::customerGroup() {
  auto* group = new QGroupBox(qs("고객정보"), this);
  customerNo_ = new QLineEdit(group);
  customerNo_->setObjectName(QStringLiteral("EditCustomerNo"));
  customerName_ = new QLineEdit(group);
  customerName_->setObjectName(QStringLiteral("EditCustomerName"));
  // Number and name cannot be typed. chooseCustomer() fills both from one choice, so they stay in
  // step.
  for (QLineEdit* e : {customerNo_, customerName_}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  QPushButton* search = NoFocusButton("ButtonSearch", "?");
  connect(search, &QPushButton::clicked, this, &PeriodReportDialog::chooseCustomer);
  auto* row = new QHBoxLayout(group);
  row->addWidget(customerNo_);
  row->addWidget(customerName_, 1);
  row->addWidget(search);
  return group;
}

QWidget* PeriodReportDialog::driverGroup() {
  auto* group = new QGroupBox(qs("운행기사님"), this);
  driver_ = new TxEdit(group);
  driver_->setObjectName(QStringLiteral("EditDriver"));
  driver_->setMaxLength(20);
  QPushButton* table = NoFocusButton("ButtonTable", "테이블");
  QPushButton* blank = NoFocusButton("ButtonBlank", "공 백");
  connect(table, &QPushButton::clicked, this, [this] { PickDriverInto(this, driver_->text(), driver_, nullptr); });
  connect(blank, &QPushButton::clicked, this, [this] { driver_->clear(); });
  auto* box = new QVBoxLayout(group);
  auto* row = new QHBoxLayout;
  row->addWidget(driver_);
  row->addWidget(table);
  row->addWidget(blank);
  box->addLayout(row);
  box->addWidget(label(group, "기사님 이름을 비워두면 모든 기사님의 운행내역을\n기사님별 소계와 함께 출력합니다."));
  return group;
}

QWidget* PeriodReportDialog::orderGroup() {
  auto* group = new QGroupBox(qs("출력순서"), this);
  auto* row = new QHBoxLayout(group);
  const char* captions[] = {"지명 가나다순", "운행횟수순", "운임총액순"};
  const char* names[] = {"RadioName", "RadioCount", "RadioCost"};
  // A button's index is what order() returns and a summary print takes as its Order. Captions,
  // object names and the order values must therefore keep the same sequence.
  for (int i = 0; i < 3; ++i) {
    orders_[i] = new QRadioButton(qs(captions[i]), group);
    orders_[i]->setObjectName(QString::fromLatin1(names[i]));
    row->addWidget(orders_[i]);
  }
  orders_[1]->setChecked(true);
  return group;
}

// Apart from All, which is mapped to Other by name, the mode is cast by number, so day, month and
// period must have equal values in PeriodMode and PeriodChoiceBox::Kind. The cast back in input()
// rests on the same match. Without a choice box the result is null.
QRadioButton* PeriodReportDialog::modeButton(PeriodMode mode) const {
  if (!choice_) return nullptr;
  return choice_->radio(mode == PeriodMode::All ? PeriodChoiceBox::Other : static_cast<PeriodChoiceBox::Kind>(mode));
}

customers::PeriodReportInput PeriodReportDialog::input() const {
  customers::PeriodReportInput in;
  // StartEnd alone fills the four start and end fields; the other kinds of controls fill
  // in.period.
  if (kind_.controls == PeriodControls::StartEnd) {
    in.startDate = str(from_->text());
    in.startTime = str(fromTime_->text());
    in.endDate = str(to_->text());
    in.endTime = str(toTime_->text());
  } else if (kind_.controls == PeriodControls::FromTo) {
    in.period = {PeriodMode::Period, str(from_->text()), str(to_->text())};
  } else {
    // A day or a month travels as one text with the second left empty; a period carries both ends,
    // and All carries neither.
    const PeriodChoiceBox::Kind kind = choice_->kind();
    if (kind == PeriodChoiceBox::Other)
      in.period = {PeriodMode::All, {}, {}};
    else
      in.period = {static_cast<PeriodMode>(kind), choice_->firstText(),
                   kind == PeriodChoiceBox::Period ? choice_->toText() : std::string()};
  }
  if (customerNo_) in.customerNo = str(customerNo_->text());
  if (driver_) in.driverName = str(driver_->text());
  return in;
}

int PeriodReportDialog::order() const {
  for (int i = 0; i < 3; ++i)
    if (orders_[i] && orders_[i]->isChecked()) return i;
  // Reached when the report has no order box; the value equals the index of the button
  // orderGroup() checks at the start.
  return 1;
}

void PeriodReportDialog::chooseCustomer() {
  CustomerSearchChoice choice;
  // When the search returns false, the boxes keep the customer they held before.
  if (!ShowCustomerSearch(0, "", choice, this)) return;
  customerNo_->setText(QString::fromStdString(choice.customerNo));
  customerName_->setText(QString::fromStdString(TrimBlanks(choice.name)));
}

void PeriodReportDialog::print() {
  // The print right holds for every report, report 33 too, whatever customer is chosen.
  if (!print_->isEnabled()) return;
  if (!print_fn_) {
    ShowMessageBox(kPeriodPrintMissing);
    return;
  }
  if (!confirmPeriod()) return;
  PeriodPrintJob job;
  job.input = input();
  const customers::PeriodSelection selection = customers::SelectPeriodRuns(kind_, job.input);
  // Selection and clearing must go to the same table, so it is picked once: the runs where the
  // report has them, otherwise the customers.
  xb::Table& table = kind_.runsTag ? runs_ : customers_;
  // Qt stacks override cursors, so this one needs exactly one restore on either path; without the
  // one in the handler the wait cursor would stay after an exception.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    customers::ApplySelection(table, selection);
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  // A table the report did not open is passed as null, so a print function may use only the tables
  // its report kind asks for.
  job.runs = kind_.runsTag ? &runs_ : nullptr;
  job.customers = kind_.customers ? &customers_ : nullptr;
  job.title = selection.title;
  job.dataFolder = folder_;
  job.order = order();
  // The range is cleared whether the print returns or throws, since the dialog stays open and the
  // next print applies a selection to the same table.
  try {
    print_fn_(job);
  } catch (...) {
    customers::ClearSelectionRange(table, selection);
    throw;
  }
  customers::ClearSelectionRange(table, selection);
}

// Returns false after the first box that fails or a reversed period, and print() then stops before
// it touches a table. Hidden edits are passed over, so a date left in a kind not chosen cannot
// block the print.
bool PeriodReportDialog::confirmPeriod() {
  // F12 in a box reads it as leaving it would: a date no calendar has is refused here as there.
  SettleFocusedBox();
  // The dates only: the end time starts at "24:00", the end of the day, which no clock shows.
  for (TxEdit* box : {day_, month_, from_, to_})
    if (box && box->isVisible() && !ConfirmDateTimeAsLeft(box)) return false;
  // A period that ends before it starts would print nothing at all.
  if (from_ && to_ && from_->isVisible() && to_->isVisible()) {
    std::string from = TrimBlanks(str(from_->text())), to = TrimBlanks(str(to_->text()));
    // The times join the dates here so that two moments of the same day can be told apart.
    if (fromTime_ && toTime_) {
      from += " " + str(fromTime_->text());
      to += " " + str(toTime_->text());
    }
    // Both days are real by now, or blank and left to the report's own reading.
    const bool whole = boxrules::Digits(str(from_->text())).size() == 8 && boxrules::Digits(str(to_->text())).size() == 8;
    // With the year first and parts of fixed width, comparing the texts compares the moments: on
    // one day "18:00" comes before "24:00". Equal ends pass, so a period of a single day is
    // accepted.
    if (whole && to < from) {
      ShowMessageBox(boxrules::reversedPeriodMessage(from, to));
      from_->setFocus(Qt::OtherFocusReason);
      from_->selectAll();
      return false;
    }
  }
  return true;
}

// F12 works from whichever box has the focus, as long as that box lets the key through. Other keys
// go on to QDialog, where Esc rejects the dialog and so leads to done().
void PeriodReportDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12 && IsPlainKey(event)) {
    print();
    return;
  }
  QDialog::keyPressEvent(event);
}

// QDialog's accept() and reject() both end in done(), so the tables are released as soon as the
// dialog finishes, even if the object lives on.
void PeriodReportDialog::done(int result) {
  QDialog::done(result);
  closeTables();
}

void PeriodReportDialog::closeTables() {
  runs_.close();
  customers_.close();
}

// A number FindPeriodReport does not know shows nothing. A known one without a print function
// still opens its dialog, and the operator is told only on printing.
void ShowPeriodReport(int number, QWidget* owner) {
  const customers::PeriodReportKind* kind = customers::FindPeriodReport(number);
  if (!kind) return;
  PeriodPrint print;
  for (const PeriodReportRow& row : PeriodReportRows())
    if (row.number == number) print = row.print;
  PeriodReportDialog dialog(*kind, print, owner);
  dialog.exec();
}
