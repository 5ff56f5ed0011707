// The list of every issued company-document line: see uSGList.h.
#include "tax/ui/uSGList.h"

#include <QGridLayout>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/qtext.h"
#include "tax/CompanyDocLists.h"
#include "tax/uQMPrt44.h"
#include "tax/uQMPrt48.h"
#include "tax/ui/uSGListChange.h"
#include "tax/ui/uSGListSort.h"
#include "tax/ui/xQMScope03.h"
#include "xbase/CursorGuard.h"

namespace {

using qtext::qs;
using namespace tax;

// The button names in the third column are the ones the constructor's setAction calls use, so a
// rename has to be made in both places. The list is a function-local static, built on the first
// call and kept until the program ends, which keeps the returned reference valid.
const std::vector<FunctionKey>& listKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F4, "자료삭제[F4]", "ButtonDelete", W::Always, N::Delete, true},
      {Qt::Key_F6, "정렬순서[F6]", "ButtonSort", W::Always, N::Nothing, true},
      {Qt::Key_F7, "문서번호정리[F7]", "ButtonChange", W::Always, N::Nothing, true},
      {Qt::Key_F8, "기간별 발행내역서[F8]", "ButtonPeriod", W::Always, N::Print, true},
      {Qt::Key_F9, "업체소계별 발행내역[F9]", "ButtonCompany", W::Always, N::Print, true},
      {Qt::Key_Escape, "확인[Esc]", "ButtonClose", W::Always},
  };
  return keys;
}

// The returned function keeps the pointer, not a copy of the text, so the mask has to outlive the
// grid; the column table below passes string literals, which do. Blanks around the formatted
// number are trimmed off before it is shown.
TableModel::CellText numberCell(const char* mask) {
  return [mask](const xb::Table& t, int field) { return TrimBlanks(FormatByMask(std::to_string(t.getInt(field)), mask)); };
}

}  // namespace

TFormSGList::TFormSGList(QWidget* parent)
    : DialogFrame(parent, {.name = "FormSGList",
                           .caption = QStringLiteral(" 전체발행내역"),
                           .key = kLayoutKey,
                           .top = 170,
                           .left = 130,
                           .border = FrameBorder::Sizeable,
                           .formFont = true}) {
  resize(1000, 560);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  // The company's name is looked up for each line shown: a line whose company is gone shows it blank.
  auto name = [this](const xb::Table& t, int) {
    return CompanyOfLine(companies_, t.getString(fxdoclst::company)).name;
  };
  struct Col {
    const char* field;
    const char* heading;
    const char* mask;
  } cols[] = {
      {fxdoclst::company, "관리번호", nullptr},         {nullptr, "업 체 명", nullptr},
      {fxdoclst::document, "문서번호", nullptr},        {fxdoclst::year, "년도", nullptr},
      {fxdoclst::month, "월", nullptr},                 {fxdoclst::day, "일", nullptr},
      {fxdoclst::item, "품 목", nullptr},               {fxdoclst::standard, "규 격", nullptr},
      {fxdoclst::price, "단 가", "9,999,999,999"},      {fxdoclst::quantity, "수 량", "9,999,999"},
      {fxdoclst::supply, "공급가액", "9,999,999,999"},  {fxdoclst::rate, "세율", "99"},
      {fxdoclst::vat, "부 가 세", "999,999,999"},       {fxdoclst::vatIncluded, "포함", nullptr},
  };
  std::vector<TableModel::Column> columns;
  for (const Col& c : cols) {
    // The name column has no field of its own: it is tied to the line's company number, and its
    // function ignores the field index and does the lookup itself. A column without a mask gets an
    // empty CellText.
    if (!c.field) columns.emplace_back(fxdoclst::company, QString::fromUtf8(c.heading), name);
    else columns.emplace_back(c.field, QString::fromUtf8(c.heading), c.mask ? numberCell(c.mask) : TableModel::CellText{});
  }
  grid_ = new RegisterGrid(lines_, std::move(columns), this);
  grid_->view()->setObjectName(QStringLiteral("GridSGList"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ShowGridLayoutMenu(grid_->view(), at, [this] {
      if (FormLayout* layout = formLayout()) layout->resetGrids();
    });
  });
  root->addWidget(grid_->view(), 1);
  root->addLayout(grid_->counterRow());

  keys_ = new FunctionKeys(this, listKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 6);
  root->addLayout(buttons);
  keys_->setAction("ButtonDelete", [this] { deleteLine(); });
  keys_->setAction("ButtonSort", [this] { sortOrder(); });
  keys_->setAction("ButtonChange", [this] { renumber(); });
  keys_->setAction("ButtonPeriod", [this] { periodList(); });
  keys_->setAction("ButtonCompany", [this] { companyList(); });
  keys_->setAction("ButtonClose", [this] { reject(); });
  if (FormLayout* layout = formLayout()) layout->addGrid(grid_->view());
  keys_->watch();
}

TFormSGList::~TFormSGList() {
  // done() closes both tables when the dialog ends, so this finds something to close just when the
  // window is destroyed without having ended that way.
  for (xb::Table* t : {&lines_, &companies_})
    if (t->isOpen()) t->close();
}

void TFormSGList::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  // A spontaneous event comes from the window system, as when a minimised window is restored; it
  // must not reopen the tables or move the operator's row.
  if (event->spontaneous() || lines_.isOpen()) return;
  folder_ = GetDataPath();
  OpenCompanyRegTable(folder_, companies_, true);
  OpenCompanyDocLineTable(folder_, lines_, true);
  companies_.setIndexOrder(fxdoc::kTagNumber);
  const std::int64_t order = StrToIntSafe(ReadStringIni(kLayoutKey, "SORT", "1"));
  // Whatever is not the document tag ends as company order, so a damaged setting cannot select an
  // index that is not there. The order has to be set before last(), which goes to the end of the
  // order in force.
  lines_.setIndexOrder(order == fxdoclst::kTagDocument ? fxdoclst::kTagDocument : fxdoclst::kTagCompany);
  lines_.last();
  reload();
  keys_->update(true, folder_);
  grid_->view()->setFocus();
}

void TFormSGList::done(int result) {
  // The order is read before the table closes; the model is reloaded afterwards so that the grid
  // drops rows it can no longer read. With the tables already closed, a second call skips this and
  // writes no setting.
  if (lines_.isOpen()) {
    WriteStringIni(kLayoutKey, "SORT", std::to_string(lines_.indexOrder()));
    lines_.close();
    companies_.close();
    grid_->model()->reload();
  }
  DialogFrame::done(result);
}

void TFormSGList::reload() {
  grid_->reload();
  grid_->view()->setFocus();
}

std::string TFormSGList::companyName() { return CompanyOfLine(companies_, lines_.getString(fxdoclst::company)).name; }

void TFormSGList::deleteLine() {
  if (!lines_.isOpen()) return;
  if (lines_.recNo() == 0 || grid_->model()->rowCount() == 0) {
    ShowMessageBox(kNothingToDelete);
    return;
  }
  // After the grid has read its rows the data set can stand past the last one while recNo() still
  // names it; going there again brings the row back for reading.
  if (lines_.eof()) lines_.go(lines_.recNo());
  const CompanyDocLine l = CompanyDocLine::read(lines_);
  if (!AskYesNo("확실히 삭제하겠습니까 ?\r\r관리번호: " + l.company + "\r업체상호: " + companyName() + "\r문서번호: " +
                l.document + "\r년도월일: " + l.year + "." + l.month + "." + l.day + "\r"))
    return;
  // No record number is passed: the line deleted is the one lines_ stands on, which is why the
  // position was settled above.
  DeleteCompanyDocLine(lines_);
  reload();
}

void TFormSGList::sortOrder() {
  if (!lines_.isOpen()) return;
  TFormSGListSort dialog(lines_, this);
  dialog.exec();
  reload();
}

void TFormSGList::renumber() {
  if (!lines_.isOpen()) return;
  TFormSGListChange dialog(lines_, this);
  dialog.exec();
  // Runs after a stopped renumbering too, since some lines may have new numbers by then.
  reload();
}

namespace {

// Runs a list over the lines of the range in `order`; the grid's order, row and filter come back after.
template <class Print>
void RunList(RegisterGrid& grid, xb::Table& companies, xb::Table& lines, int order, const CompanyListRange& range,
             Print& print, const std::string& title) {
  const std::string filter = CompanyListFilter(companies, range);
  print.Companies = &companies;
  print.Lines = &lines;
  {
    xb::CursorGuard keep(lines, xb::CursorGuard::Order);
    lines.setIndexOrder(order);
    grid.runFiltered(filter, [&] { print.Run(title); });
  }
  // The guard has gone out of scope here, so the grid is read again in its own order, not in that
  // of the print.
  grid.reload();
}

}  // namespace

void TFormSGList::periodList() {
  if (!lines_.isOpen()) return;
  TFormQMScope02 dialog(this);
  dialog.exec();
  const CompanyListRange range = dialog.range();
  // The result of exec() is not used: a range of kind 0 is how the dialog says that no list is to
  // be printed.
  if (range.kind == 0) return;
  TQMPrt44 print;
  print.Subtotals = range.subtotals;
  RunList(*grid_, companies_, lines_, fxdoclst::kTagDocument, range, print, CompanyListTitle(range, false));
}

void TFormSGList::companyList() {
  if (!lines_.isOpen()) return;
  TFormQMScope03 dialog(this);
  dialog.exec();
  const CompanyListRange range = dialog.range();
  if (range.kind == 0) return;
  TQMPrt48 print;
  // A name that found no company narrows nothing: every company closes with its subtotal.
  print.AllCompanies = CompanyListFilter(companies_, range) == CompanyListDateFilter(range);
  // Company order keeps the lines of one company together, which a subtotal per company depends
  // on; the period list runs in document order instead.
  RunList(*grid_, companies_, lines_, fxdoclst::kTagCompany, range, print, CompanyListTitle(range, true));
}
