// The customer registration list " 보고서-고객등록현황" (see uHBGuestList.h).
#include "customers/ui/uHBGuestList.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/WindowsColor.h"
#include "customers/CustomerRules.h"
#include "customers/uHBPrt02.h"
#include "customers/uKWPrt04.h"
#include "customers/ui/uHBGuestDialogs.h"
#include "customers/ui/uHBGuestHistory.h"
#include "customers/ui/uHBGuestRep.h"
#include "customers/ui/uHBGuestSeek.h"
#include "base/ui/qtext.h"
#include "dispatch/CustomerRecord.h"

namespace {

using qtext::qs;

// The index 6 counts from zero in the order of customers::kGuestGridFields, so a field inserted
// before the mobile there would move the tint to another column. The ledger uses index 9 for the
// same field because it puts three columns of its own in front.
std::vector<TableModel::Column> listColumns() {
  std::vector<TableModel::Column> out;
  for (TableModel::Column& c : CustomerListColumns()) out.push_back(std::move(c));
  out[6].background = fromWindowsColor(16444890);  // the mobile
  return out;
}

// The list is static, so it is built on the first call and the returned reference stays valid. The
// third value of an entry is the name the constructor passes to setAction(), so a button renamed
// here must be renamed there too.
const std::vector<FunctionKey>& listKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F5, "고객검색[F5]", "ButtonSearch"},
      {Qt::Key_F6, "정렬순서[F6]", "ButtonSort"},
      {Qt::Key_F7, "고객정보[F7]", "ButtonGuest"},
      {Qt::Key_F8, "과거거래내역[F8]", "ButtonHistory"},
      {Qt::Key_F9, "보고서[F9]", "ButtonPrint", W::Always, N::Print, true},
      {Qt::Key_F10, "지역별 고객등록현황[F10]", "ButtonRegion", W::Always, N::Print, true},
      {Qt::Key_F11, "범위설정[F11]", "ButtonScope"},
      {Qt::Key_F12, "전체범위[F12]", "ButtonAll"},
      {Qt::Key_Escape, "완료[Esc]", "ButtonClose"},
  };
  return keys;
}

}  // namespace

TFormHBGuestList::TFormHBGuestList(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormHBGuestList"));
  setWindowTitle(QStringLiteral(" 보고서-고객등록현황"));
  resize(1000, 600);
  auto* root = new QVBoxLayout(this);
  title_ = new QLabel(QString::fromUtf8(kPrompt), this);
  title_->setObjectName(QStringLiteral("LabelTitle"));
  root->addWidget(title_);
  grid_ = new RegisterGrid(customers_, listColumns(), this);
  grid_->view()->setObjectName(QStringLiteral("GridList"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  // A range count must stay in the counter while the cursor moves, so showStatus() runs on a
  // change of row as well as in refresh().
  grid_->onCurrentChanged([this] { showStatus(); });
  root->addWidget(grid_->view(), 1);
  root->addLayout(grid_->counterRow());
  keys_ = new FunctionKeys(this, listKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 9);
  root->addLayout(buttons);

  keys_->setAction("ButtonSearch", [this] {
    CustomerSearchChoice choice;
    // The count and filter of the range go along to the search; 0 and an empty filter stand for no
    // range. The cursor moves just when a choice was made and the table is open, while refresh()
    // also follows a cancelled search and gives the focus back to the grid.
    if (ShowCustomerSearch(rangeCount_, rangeFilter_, choice, this) && customers_.isOpen()) customers_.go(choice.recno);
    refresh();
  });
  keys_->setAction("ButtonSort", [this] {
    if (!customers_.isOpen()) return;
    TFormHBGuestSort dialog(customers_, this);
    dialog.exec();
    refresh();
  });
  keys_->setAction("ButtonGuest", [this] { openInRegister(); });
  keys_->setAction("ButtonHistory", [this] { openRunHistory(); });
  keys_->setAction("ButtonPrint", [this] { printList(); });
  keys_->setAction("ButtonRegion", [this] { printByRegion(); });
  keys_->setAction("ButtonScope", [this] {
    TFormKWScope01 dialog(this);
    if (dialog.exec() == QDialog::Accepted) setRange(dialog.period());
  });
  keys_->setAction("ButtonAll", [this] { wholeRange(); });
  keys_->setAction("ButtonClose", [this] { close(); });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { openInRegister(); });
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ShowGridLayoutMenu(grid_->view(), at, [this] { layout_->resetGrids(); });
  });
  layout_ = FormLayout::install(this, kLayoutKey, 100, 2, Border::Sizeable);
  layout_->addGrid(grid_->view());
  keys_->watch();
}

// Qt also sends show events when a window is restored, so an open table means there is nothing to
// set up, and the range and position stay. closeEvent() closes the table, which makes the next
// show start afresh.
void TFormHBGuestList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (customers_.isOpen()) return;
  const auto folder = GetDataPath();
  try {
    OpenPostCodeTable(folder, postCodes_, false);
    postCodes_.setIndexOrder("ZIPCODE");
  } catch (const std::exception& e) {
    // Without the postal-code table the regional print still groups, only without names.
    ShowMessageBox(e.what());
  }
  OpenHBCustomerTable(folder, customers_, true);
  rangeCount_ = 0;
  rangeFilter_.clear();
  title_->setText(QString::fromUtf8(kPrompt));
  // The order is set before last(), so the cursor lands on the last customer in number order.
  customers_.setIndexOrder(dispatch::kwm::number);
  customers_.last();
  keys_->update(true, folder);
  refresh();
}

void TFormHBGuestList::closeEvent(QCloseEvent* event) {
  if (customers_.isOpen()) {
    // The order name has to be read before the table closes. A position of 0 is stored as 1, and
    // the grid is reloaded last so that it no longer shows rows of a closed table.
    const int position = customers::SortPositionOfTag(customers_.indexOrderName());
    WriteStringIni(kLayoutKey, "SORT", std::to_string(position == 0 ? 1 : position));
    customers_.close();
    postCodes_.close();
    grid_->reload();
  }
  QWidget::closeEvent(event);
}

void TFormHBGuestList::refresh() {
  grid_->reload();
  showStatus();
  grid_->view()->setFocus();
}

void TFormHBGuestList::showStatus() {
  if (rangeCount_ > 0) grid_->counter()->setText(QString::number(rangeCount_));
}

void TFormHBGuestList::setRange(const customers::DatePeriod& period) {
  if (!customers_.isOpen()) return;
  title_->setText(qs(customers::RegistrationDateLabel(period)));
  // The filter text is kept besides being set, because the search needs it later. Counting comes
  // after setFilter(), so rangeCount_ covers the period alone: 12 customers registered in it give
  // 12, whatever the size of the table.
  rangeFilter_ = customers::RegistrationDateFilter(period);
  customers_.setFilter(rangeFilter_);
  rangeCount_ = static_cast<int>(customers_.count());
  customers_.last();
  refresh();
}

void TFormHBGuestList::wholeRange() {
  if (!customers_.isOpen()) return;
  title_->setText(QString::fromUtf8(kPrompt));
  // Filter, filter text and count are reset together; a count left above 0 would keep showing the
  // old range in the counter.
  customers_.clearFilter();
  rangeFilter_.clear();
  rangeCount_ = 0;
  customers_.last();
  refresh();
}

std::string TFormHBGuestList::printTitle(const char* head) const {
  return std::string(head) + TrimBlanks(title_->text().toStdString());
}

void TFormHBGuestList::printList() {
  if (!customers_.isOpen()) return;
  THBPrt02 print;
  print.Customers = &customers_;
  print.RangeSelectable = true;
  print.FromStartOnly = false;
  print.Run(printTitle("고객등록현황 "));
  refresh();
}

void TFormHBGuestList::printByRegion() {
  if (!customers_.isOpen()) return;
  // The order in use is remembered so the list returns to it: a list in number order goes to
  // postal-code order for the print and back to number order. Restoring needs an open table, hence
  // the second check.
  const std::string order = customers_.indexOrderName();
  // The print groups consecutive customers, so it walks them in postal-code order.
  customers_.setIndexOrder(dispatch::kwm::postCode);
  TKWPrt04 print;
  print.Customers = &customers_;
  print.PostCodes = &postCodes_;
  print.RangeSelectable = true;
  print.Run(printTitle("지역별 고객등록현황 "));
  if (customers_.isOpen()) customers_.setIndexOrder(order);
  refresh();
}

void TFormHBGuestList::openInRegister() {
  // A record number of 0 is treated as no current customer, as in openRunHistory().
  if (!customers_.isOpen() || customers_.recNo() == 0) return;
  handover::GotoCustomer(customers_.getString(dispatch::kwm::number), handover::kCustomerRegisterBusyForLedger);
}

void TFormHBGuestList::openRunHistory() {
  if (!customers_.isOpen() || customers_.recNo() == 0) return;
  TFormHBGuestHistory::Customer customer;
  // The fields are read before the dialog opens, so it is handed plain values of the current
  // record and not the table.
  customer.name = customers_.getString(dispatch::kwm::name);
  customer.number = customers_.getString(dispatch::kwm::number);
  customer.info = customers_.getString(dispatch::kwm::info);
  customer.phone = customers_.getString(dispatch::kwm::phone);
  customer.mobile = customers_.getString(dispatch::kwm::mobile);
  TFormHBGuestHistory history(customer, this);
  history.exec();
  refresh();
}
