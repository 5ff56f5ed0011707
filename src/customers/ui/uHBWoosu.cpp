// The best-customer list and the frame of the period lists (see uHBWoosu.h).
#include "customers/ui/uHBWoosu.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QBoxLayout>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/BoxRules.h"
#include "base/ui/TxEdit.h"
#include "customers/CustomerRules.h"
#include "customers/uHBPrt52.h"
#include "customers/ui/uHBGuestDialogs.h"
#include "customers/ui/uHBGuestHistory.h"
#include "customers/ui/uHBGuestRep.h"
#include "customers/ui/uHBGuestSeek.h"
#include "dispatch/RunRecord.h"
#include "base/ui/qtext.h"
#include "dispatch/CustomerRecord.h"

namespace {

using qtext::qs;

// Built at the first call and shared by both lists. The third text of a row ties the key to its
// action: the constructor below looks it up by the same name in setAction, so the two must change
// together.
const std::vector<FunctionKey>& listKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F5, "검색[F5]", "ButtonSearch"},
      {Qt::Key_F6, "정렬[F6]", "ButtonSort"},
      {Qt::Key_F7, "고객정보[F7]", "ButtonGuest"},
      {Qt::Key_F8, "과거거래내역[F8]", "ButtonHistory"},
      {Qt::Key_F9, "보고서[F9]", "ButtonPrint", W::Always, N::Print, true},
      {Qt::Key_F10, "문자메시지[F10]", "ButtonSms"},
      {Qt::Key_F11, "범위설정[F11]", "ButtonScope"},
      {Qt::Key_F12, "전체범위[F12]", "ButtonAll"},
      {Qt::Key_Escape, "완료[Esc]", "ButtonClose"},
  };
  return keys;
}

// Holds the busy cursor for the length of a computation.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  // Qt keeps override cursors on a stack, so each one set needs exactly one restore. The
  // destructor gives it on an early return or an exception too, and the deleted copies keep it
  // from happening twice.
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

// ---- the frame of the period lists -----------------------------------------------------------------------

CustomerFigureList::CustomerFigureList(QWidget* owner, const Frame& frame, std::vector<TableModel::Column> columns)
    : QDialog(owner), frame_(frame) {
  // Only widgets are set up here. The tables stay closed until showEvent, so the grid is built
  // over a closed table and the methods reached before then must cope with that.
  setObjectName(QString::fromLatin1(frame.objectName));
  setWindowTitle(QString::fromUtf8(frame.caption));
  resize(1000, 600);
  auto* root = new QVBoxLayout(this);
  title_ = new QLabel(QString::fromUtf8(customers::kPeriodRangePrompt), this);
  title_->setObjectName(QStringLiteral("LabelTitle"));
  root->addWidget(title_);
  grid_ = new RegisterGrid(customers_, std::move(columns), this);
  grid_->view()->setObjectName(QStringLiteral("GridList"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  root->addWidget(grid_->view(), 1);
  root->addLayout(grid_->counterRow());
  keys_ = new FunctionKeys(this, listKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 9);
  root->addLayout(buttons);

  keys_->setAction("ButtonSearch", [this] { search(); });
  keys_->setAction("ButtonSort", [this] { sort(); });
  keys_->setAction("ButtonGuest", [this] { openInRegister(); });
  keys_->setAction("ButtonHistory", [this] { openRunHistory(); });
  keys_->setAction("ButtonPrint", [this] { print(); });
  keys_->setAction("ButtonSms", [this] { sendGroupSms(); });
  // chooseRange and print are pure virtual here and wholeRange can be overridden. The lambdas call
  // them only when a key is pressed, when the derived list is complete, so its own versions run.
  keys_->setAction("ButtonScope", [this] { chooseRange(); });
  keys_->setAction("ButtonAll", [this] { wholeRange(); });
  keys_->setAction("ButtonClose", [this] { reject(); });
  grid_->onCurrentChanged([this] { showStatus(); });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { openInRegister(); });
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // layout_ is still null at this point. The inner lambda reads it through this when the menu is
    // used, after the assignment below.
    ShowGridLayoutMenu(grid_->view(), at, [this] { layout_->resetGrids(); });
  });
  layout_ = FormLayout::install(this, frame.key, 100, 2, Border::Sizeable);
  layout_->addGrid(grid_->view());
  keys_->watch();
}

void CustomerFigureList::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt also sends a show event when a minimized window comes back. The tables are open then, and
  // returning here keeps the operator's range, order and position.
  if (customers_.isOpen()) return;
  const auto folder = GetDataPath();
  OpenHBRunHistoryTable(folder, runs_, true, false, "KWH.DBF");
  runs_.setIndexOrder(dispatch::kwh::customerNo);
  // The customers are opened last, and the other methods test only customers_.isOpen() to know
  // that both tables are there.
  OpenHBCustomerTable(folder, customers_, true);
  // A freshly opened table has no filter, so a range left from an earlier showing of the same
  // window must be forgotten too.
  rangeCount_ = 0;
  rangeFilter_.clear();
  customers_.setIndexOrder(frame_.orderTag);
  customers_.first();
  keys_->update(true, folder);
  refresh();
}

// Accepting, Esc and the window's close button all come through here, so the tables are closed
// whichever way the window goes.
void CustomerFigureList::done(int result) {
  closeTables();
  QDialog::done(result);
}

void CustomerFigureList::closeTables() {
  // A second call finds the table closed and returns, so the saved order is not overwritten.
  if (!customers_.isOpen()) return;
  // The order must be read while the table is open. A tag without a sort position gives 0 and is
  // saved as 1; position 3 is saved as 3.
  const int position = customers::SortPositionOfTag(customers_.indexOrderName());
  WriteStringIni(frame_.key, "SORT", std::to_string(position == 0 ? 1 : position));
  runs_.close();
  customers_.close();
  // The grid reloads after the close so that it no longer shows rows of a closed table.
  grid_->reload();
}

// Called after whatever may have moved, filtered or reordered the customers. It ends with the
// focus in the grid, so the arrow keys work at once after a dialog.
void CustomerFigureList::refresh() {
  grid_->reload();
  showStatus();
  grid_->view()->setFocus();
}

void CustomerFigureList::showStatus() {
  // The grid can report a change of row while the tables are closed, as when closeTables reloads
  // it.
  if (!customers_.isOpen()) return;
  const int row = grid_->model()->currentRow();
  grid_->counter()->setText(qs(customers::FigureListStatus(rangeCount_, row + 1, grid_->model()->rowCount())));
}

// Fills the figures but leaves the choice of listed customers alone; a caller follows it with
// applyFilter, which also reloads the grid. The walk runs inside this call without returning to
// the event loop, so the labels are repainted by hand.
void CustomerFigureList::computePeriod(const std::string& from, const std::string& to, const std::string& titleText) {
  if (!customers_.isOpen()) return;
  BusyCursor busy;
  title_->setText(qs(titleText));
  title_->repaint();
  // The grid would read the customers while the walk moves them: it waits until the walk is done.
  grid_->view()->setUpdatesEnabled(false);
  QLabel* status = grid_->counter();
  try {
    customers::ComputePeriodFigures(customers_, runs_, from, to, [status](std::uint32_t recno, std::uint32_t total) {
      // Progress is shown at every 256th record and at the last: with 600 customers that is 1,
      // 257, 513 and 600. Painting for each record would slow the walk.
      if (recno % 256 != 1 && recno != total) return;
      status->setText(QStringLiteral("%1 / %2").arg(recno).arg(total));
      status->repaint();
    });
  } catch (const std::exception& e) {
    // The failure is told here and not passed on, so the grid's updates are switched on again
    // below and the caller goes on to its filter.
    ShowMessageBox(e.what());
  }
  grid_->view()->setUpdatesEnabled(true);
}

void CustomerFigureList::applyFilter(const std::string& filter) {
  if (!customers_.isOpen()) return;
  // The filter text and its count are kept as a pair because search() hands both to the quick
  // search, which ignores the text when the count is 0.
  rangeFilter_ = filter;
  rangeCount_ = customers::ApplyFigureFilter(customers_, filter);
  refresh();
}

// Lifts the range without touching the computed figures, which stay in the customer rows. The
// title label is left alone; a list that wants it reset overrides this method.
void CustomerFigureList::wholeRange() {
  if (!customers_.isOpen()) return;
  rangeCount_ = 0;
  rangeFilter_.clear();
  customers_.clearFilter();
  // The whole list opens at its last customer, while showEvent starts at the first.
  customers_.last();
  refresh();
}

// The report works on the list's own table through a pointer, so it prints under the current
// filter and order, and it must not be used after the window closes its tables. The refresh
// afterwards brings the grid back in step with wherever printing left the table.
void CustomerFigureList::runPrint(THBPrt52& report, const std::string& printTitle) {
  if (!customers_.isOpen()) return;
  customers_.first();
  report.Customers = &customers_;
  report.RangeSelectable = true;
  report.Run(printTitle);
  refresh();
}

// The quick search opens a customer table of its own, so its filter and movements do not disturb
// this list. Only the record number comes back; after a cancel the current row stays.
void CustomerFigureList::search() {
  CustomerSearchChoice choice;
  // Inside a range the search offers the range's customers only.
  if (ShowCustomerSearch(rangeCount_, rangeFilter_, choice, this)) customers_.go(choice.recno);
  refresh();
}

void CustomerFigureList::sort() {
  // The dialog is given the list's own table, so the order chosen there is the one closeTables
  // finds and saves as SORT.
  TFormHBGuestSort(customers_, this).exec();
  refresh();
}

void CustomerFigureList::openInRegister() {
  // Record number 0 means there is no current customer, as in an empty list, and nothing is handed
  // over.
  if (!customers_.isOpen() || customers_.recNo() == 0) return;
  handover::GotoCustomer(customers_.getString(dispatch::kwm::number), handover::kCustomerRegisterBusyForLedger);
}

void CustomerFigureList::openRunHistory() {
  if (!customers_.isOpen() || customers_.recNo() == 0) return;
  auto f = [this](const char* field) { return customers_.getString(field); };
  // The five texts are read from the current row before the dialog opens, and their order matters:
  // name, number, customer information, phone, mobile.
  TFormHBGuestHistory history({f(dispatch::kwm::name), f(dispatch::kwm::number), f(dispatch::kwm::info), f(dispatch::kwm::phone), f(dispatch::kwm::mobile)}, this);
  history.exec();
  refresh();
}

void CustomerFigureList::sendGroupSms() {
  if (!customers_.isOpen()) return;
  // Sending goes over the listed customers and moves the table, so the current record is
  // remembered and restored. It is 0 when the list is empty, and then there is no row to return
  // to.
  const std::uint32_t at = customers_.recNo();
  customers::SendGroupSms(customers_);
  if (at != 0) customers_.go(at);
  refresh();
}

// ---- the range dialog ------------------------------------------------------------------------------------

TFormKWScope38::TFormKWScope38(QWidget* owner)
    : TFormQMScope92(owner, "KWScope38", 330, 360, QStringLiteral("접수일자 범위지정")) {
  setObjectName(QStringLiteral("FormKWScope38"));
  // The doubled ampersand shows as a single one; alone it would mark a shortcut letter.
  auto* group = new QGroupBox(QStringLiteral("금액&&횟수 범위지정"), this);
  const char* const captions[] = {"1. 전체 고객을 대상으로 합니다.", "2. 아래의 실적금액과 이용횟수 이상의 자료로 한정합니다",
                                  "3. 아래의 이용횟수 범위의 자료로 한정합니다."};
  auto* box = new QGridLayout(group);
  for (int i = 0; i < 3; ++i) {
    modes_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
    modes_[i]->setObjectName(QStringLiteral("RadioSelect%1").arg(i + 1));
    // Each choice spans the four columns that the amount and count edits below it share.
    box->addWidget(modes_[i], i, 0, 1, 4);
  }
  // Without a change by the operator the list keeps all customers.
  modes_[0]->setChecked(true);
  auto edit = [group](const char* name, const char* format) {
    auto* e = new TxEdit(group);
    e->setObjectName(QString::fromLatin1(name));
    e->setTextFormat(QString::fromLatin1(format));
    e->setText(QStringLiteral("0"));
    e->setAlignment(Qt::AlignRight);
    return e;
  };
  cost_ = edit("EditCost", "99,999,999");
  count_ = edit("EditCount", "9999");
  countFrom_ = edit("EditCountFrom", "9999");
  countTo_ = edit("EditCountTo", "9999");
  box->addWidget(new QLabel(QStringLiteral("실적금액"), group), 3, 0);
  box->addWidget(cost_, 3, 1);
  box->addWidget(new QLabel(QStringLiteral("이용횟수"), group), 3, 2);
  box->addWidget(count_, 3, 3);
  box->addWidget(countFrom_, 4, 1);
  box->addWidget(new QLabel(QStringLiteral("~"), group), 4, 2, Qt::AlignCenter);
  box->addWidget(countTo_, 4, 3);
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* column = new QVBoxLayout;
  column->addWidget(group);
  column->addWidget(cancel, 0, Qt::AlignRight);
  // The base dialog's top layout must be a box layout; the cast does not check it.
  static_cast<QBoxLayout*>(layout())->addLayout(column);
  // Enter in the day, month or end date goes on to the amount, and through the thresholds to OK.
  setTabOrder(editTo(), cost_);
  setTabOrder(cost_, count_);
  setTabOrder(count_, countFrom_);
  setTabOrder(countFrom_, countTo_);
  setTabOrder(countTo_, buttonOK());
}

customers::DatePeriod TFormKWScope38::period() const {
  // The scope mode is cast directly, so the base dialog's mode numbers and the values of
  // DatePeriodKind have to stay in step.
  return {static_cast<customers::DatePeriodKind>(scopeMode()), firstText(), toText()};
}

customers::Threshold TFormKWScope38::threshold() const {
  customers::Threshold t;
  // Anything but the second or third button gives mode 1. The four numbers below are read whatever
  // the mode, and ThresholdFilter gets the mode along with them.
  t.mode = modes_[1]->isChecked() ? 2 : modes_[2]->isChecked() ? 3 : 1;
  auto value = [](const TxEdit* e) { return StrToIntSafe(e->text().toStdString()); };
  t.minCost = value(cost_);
  t.minCount = value(count_);
  t.countFrom = value(countFrom_);
  t.countTo = value(countTo_);
  return t;
}

// ---- the best-customer list --------------------------------------------------------------------------------

namespace {

// The amount and count stand in front of the full customer columns, so the ranking is visible
// without scrolling; the dormant list puts them last.
std::vector<TableModel::Column> bestColumns() {
  std::vector<TableModel::Column> out;
  out.emplace_back(dispatch::kwm::periodAmount, QStringLiteral("실적금액"), AmountCellText());
  out.emplace_back(dispatch::kwm::periodRuns, QStringLiteral("횟수"), AmountCellText());
  for (TableModel::Column& c : CustomerListColumns()) out.push_back(std::move(c));
  return out;
}

}  // namespace

// The amount field's name serves as the order tag as well, so this list opens in order of the
// period amount.
TFormHBWooSu::TFormHBWooSu(QWidget* owner)
    : CustomerFigureList(owner, {"FormHBWooSu", " 보고서-우수고객/기간별실적통계", "HBWoosu2", dispatch::kwm::periodAmount}, bestColumns()) {}

void TFormHBWooSu::chooseRange() {
  TFormKWScope38 dialog(this);
  if (dialog.exec() == QDialog::Accepted) computeRange(dialog.period(), dialog.threshold());
}

void TFormHBWooSu::computeRange(const customers::DatePeriod& period, const customers::Threshold& threshold) {
  // The chosen day, month or span becomes one pair of dates and a label for the title. The figures
  // must be written before the filter is applied, because the threshold tests those same amounts
  // and counts; the other way round it would choose by the previous period.
  const customers::FigurePeriod p = customers::BestListPeriod(period);
  computePeriod(p.from, p.to, customers::PeriodTitle(p.label));
  applyFilter(customers::ThresholdFilter(threshold));
}

void TFormHBWooSu::wholeRange() {
  // The title would otherwise go on naming a period whose range has been lifted.
  title()->setText(QString::fromUtf8(customers::kPeriodRangePrompt));
  CustomerFigureList::wholeRange();
}

void TFormHBWooSu::print() {
  THBPrt52 report;
  // The printed heading is derived from the title label, so after F12 it is made from the prompt
  // text instead of a period.
  runPrint(report, customers::BestListPrintTitle(title()->text().toStdString()));
}
