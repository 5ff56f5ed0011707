// The tax-document register and its scope and prompt dialogs: see uQMTaxMain.h.
#include "tax/ui/uQMTaxMain.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/recordmarking.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/HelpPage.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "tax/TaxEntry.h"
#include "xbase/Error.h"
#include "tax/TaxTables.h"
#include "tax/uQMPrt3S.h"
#include "tax/uQMPrt3T.h"
#include "tax/ui/TaxDialogKeys.h"
#include "tax/ui/uQMPrt3SQuick.h"
#include "tax/ui/uQMTaxItem.h"
#include "tax/ui/uQMTaxPri.h"
#include "tax/ui/uQMTaxBaro.h"
#include "tax/ETaxIssue.h"
#include "tax/ui/xQMScope43.h"
#include "tax/ui/uQMTaxSeek.h"
#include "tax/ui/uQMTaxSet.h"

using qtext::qs;
using qtext::str;
using namespace tax;

namespace {

std::string amountCell(const xb::Table& t, int field) {
  return FormatByMask(std::to_string(t.getInt(field)), "999,999,999,999");
}

// Buttons of the register in placement order. An entry holds the Qt key, the caption, the button
// name, when it applies, the right it needs and a flag. The constructor binds actions by the
// button name, so a name changed here must change there and in the double-click handler too. The
// last four entries leave the later members at their defaults, and three of them carry 0 in place
// of a key.
const std::vector<FunctionKey>& registerKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "신규입력[F2]", "ButtonNew", W::Always, N::Add, true},
      {Qt::Key_F3, "자료수정[F3]", "ButtonChange", W::Always, N::Change, true},
      {Qt::Key_F5, "자료검색[F5]", "ButtonSeek", W::Always, N::Nothing, true},
      {Qt::Key_F6, "정렬순서[F6]", "ButtonSort", W::Always, N::Nothing, true},
      {Qt::Key_F7, "세금계산서 인쇄[F7]", "ButtonPrintInvoice", W::Always, N::Print, true},
      {Qt::Key_F8, "거래명세서 인쇄[F8]", "ButtonPrintStatement", W::Always, N::Print, true},
      {Qt::Key_F9, "기간별 발행내역[F9]", "ButtonPeriodList", W::Always, N::Print, true},
      {Qt::Key_F10, "업체별 발행내역[F10]", "ButtonFirmList", W::Always, N::Print, true},
      {Qt::Key_F11, "범위설정[F11]", "ButtonScope", W::Always, N::Nothing, true},
      {Qt::Key_F12, "전체자료[F12]", "ButtonAll", W::Always, N::Nothing, true},
      {0, "전자세금계산서", "ButtonElectronic"},
      {0, "개별발행이력", "ButtonHistory"},
      {0, "환경설정", "ButtonSettings"},
      {Qt::Key_Escape, "완료[Esc]", "ButtonClose"},
  };
  return keys;
}

}  // namespace

// Builds the widgets once; the tables are still closed here. The grid is tied to headers_, which
// showEvent opens and hideEvent closes again, so nothing in this constructor may read a record.
// Closing the window merely hides it, and the same object serves the next showing.
TFormQMTaxMain::TFormQMTaxMain(QWidget* parent)
    : WindowFrame(parent, {.name = "FormQMTaxMain",
                           .caption = QStringLiteral(" 세금계산서/거래명세서 관리"),
                           .key = kRegisterKey,
                           .top = 130,
                           .left = 12,
                           .border = FrameBorder::Sizeable,
                           .stayOnTop = true,
                           .onClose = OnClose::Hide,
                           .formFont = true}) {
  registerTables();
  auto* root = new QVBoxLayout(this);
  root->addWidget(new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다")));

  std::vector<TableModel::Column> columns;
  // The mark cell compares the row's stored code with markCode_ when the cell text is made. The
  // lambda reads the member through this, so a code drawn later in showEvent applies without
  // rebuilding the columns, and rows holding a different code appear unmarked.
  columns.emplace_back(qmtax::mark, QStringLiteral("선택"), [this](const xb::Table& t, int field) {
    return t.getString(field) == markCode_ ? std::string("선택") : std::string();
  });
  // The order matters beyond the display: the mark column is 0, so these fields begin at 1, and
  // the colour callback below addresses columns by that count. A field inserted near the front
  // shifts the state away from index 3.
  const std::pair<const char*, const char*> fields[] = {
      {qmtax::number, "영수증번호"}, {qmtax::issueDate, "발행일자"},   {qmtax::state, "발행상태"},   {qmtax::sendResult, "전송결과"},
      {qmtax::issueKind, " 발행"},      {qmtax::partnerNo, "업체번호"},   {qmtax::bizNo, "사업자번호"}, {qmtax::firm, "업체상호"},
      {qmtax::supply, "공급가"},     {qmtax::vat, "부가세"},     {qmtax::total, "합계금액"},   {qmtax::payment, "결제"},
      {qmtax::owedBefore, "이전미수"},   {qmtax::received, "입금금액"},   {qmtax::balance, "결제잔액"},   {qmtax::businessType, "업태"},
      {qmtax::businessItem, "종목"},       {qmtax::address2, "주소2"},      {qmtax::address1, "주소1"},      {qmtax::remark1, "기타사항1"},
      {qmtax::remark2, "기타사항2"},  {qmtax::representative, "대표자명"},   {qmtax::contact, "담당자명"},   {qmtax::mobile, "휴대폰"},
      {qmtax::email, "이메일"},     {qmtax::linkKey, "연동문서번호"}, {qmtax::subPlace, "종사업장"},
  };
  for (const auto& [field, heading] : fields) {
    const std::string_view f(field);
    const bool amount = f == qmtax::supply || f == qmtax::vat || f == qmtax::total || f == qmtax::owedBefore || f == qmtax::received ||
                        f == qmtax::balance;
    // A null cell function leaves the column to the grid's plain text; the six amount fields go
    // through amountCell, which reads them as integers and groups the digits in threes.
    columns.emplace_back(field, QString::fromUtf8(heading), amount ? TableModel::CellText(amountCell) : nullptr);
  }
  grid_ = new RegisterGrid(headers_, std::move(columns), this);
  grid_->view()->setObjectName(QStringLiteral("GridTax"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter puts this window ahead of the table view for key presses, which is how Space and
  // Ctrl+D reach eventFilter before the view handles them.
  grid_->view()->installEventFilter(this);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showMenu(at); });
  // Double-click follows the state of the F3 button, so the rights that disable the button also
  // stop this route. keys_ is created further down, but the lambda can run only after it is set.
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] {
    if (keys_->button("ButtonChange")->isEnabled()) changeDocument();
  });
  // State colours: blue for every state but "발행완료", red for "삭제완료"; the amounts keep their own.
  grid_->setRowColour(
      [](int column, const TableModel::RowTexts& row) -> QColor {
        if (column >= 9 && column <= 16 && column != 12) return {};
        // Index 3 is the issue state: mark 0, number 1, issue date 2, state 3. RowColourOf judges
        // the displayed text, and an invalid QColor means that the row sets no colour for the
        // cell.
        switch (RowColourOf(str(row.at(3)))) {
          case TaxRowColour::Red: return QColor(255, 0, 0);
          case TaxRowColour::Blue: return QColor(0, 0, 255);
          case TaxRowColour::Normal: return {};
        }
        return {};
      },
      QColor(0x80, 0xff, 0xff));
  grid_->onCurrentChanged([this] { updateLabel(); });
  grid_->onReread([this] { updateLabel(); });
  root->addWidget(grid_->view(), 1);
  auto* counterRow = grid_->counterRow();
  // The label belongs to the grid's own counter row; updateLabel writes over it whenever the
  // current row changes or the grid is read again.
  recordLabel_ = grid_->counter();
  root->addLayout(counterRow);

  keys_ = new FunctionKeys(this, registerKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 7);
  root->addLayout(buttons);
  keys_->setAction("ButtonNew", [this] { newDocument(); });
  keys_->setAction("ButtonChange", [this] { changeDocument(); });
  keys_->setAction("ButtonSeek", [this] { seekDocument(); });
  keys_->setAction("ButtonSort", [this] { sortOrder(); });
  keys_->setAction("ButtonScope", [this] { setScope(); });
  keys_->setAction("ButtonPrintInvoice", [this] { printInvoices(); });
  keys_->setAction("ButtonPrintStatement", [this] { printStatements(); });
  keys_->setAction("ButtonPeriodList", [this] { printIssueList(false); });
  keys_->setAction("ButtonHistory", [this] { showHistory(); });
  keys_->setAction("ButtonFirmList", [this] { printIssueList(true); });
  keys_->setAction("ButtonAll", [this] { allDocuments(); });
  keys_->setAction("ButtonElectronic", [this] { electronicIssue(); });
  keys_->setAction("ButtonSettings", [this] { settings(); });
  keys_->setAction("ButtonClose", [this] { close(); });
  keys_->watch();
  // formLayout() can give null, so it is tested here and again before the menu resets the column
  // order.
  if (FormLayout* layout = formLayout()) layout->addGrid(grid_->view());
}

// Covers a window destroyed while its tables are still open. After a normal hide closeTables finds
// them closed and neither writes SORT again nor closes twice.
TFormQMTaxMain::~TFormQMTaxMain() { closeTables(); }

// Opens both tables and restores the last order. folder_ is kept because the rights checks and the
// electronic issuers use it later.
void TFormQMTaxMain::openTables() {
  folder_ = GetDataPath();
  OpenTaxInvoiceTable(folder_, headers_, true);
  // SORT is a 1-based tag number. It is checked against the table as now opened: with five tags
  // "3" gives order 3, while "0" or "9" falls back to 1. The check needs tagCount(), so the table
  // must be open first.
  const int order = static_cast<int>(StrToIntSafe(ReadStringIni(kRegisterKey, "SORT", "1")));
  headers_.setIndexOrder(order >= 1 && order <= headers_.tagCount() ? order : 1);
  // The register starts on the last record of the chosen order, so this has to come after the
  // order is set.
  headers_.last();
  OpenTaxInvoiceItemTable(folder_, lines_, true);
  lines_.setIndexOrder(qmtaxb::number);
}

// The order is read from the open table, so SORT is written before close(). The isOpen tests let
// hideEvent and the destructor both call this.
void TFormQMTaxMain::closeTables() {
  if (headers_.isOpen()) {
    WriteStringIni(kRegisterKey, "SORT", std::to_string(headers_.indexOrder()));
    headers_.close();
  }
  if (lines_.isOpen()) lines_.close();
}

void TFormQMTaxMain::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  // Qt can send a show event for a window whose tables are still open, for instance on restoring
  // it from the minimised state. Returning here keeps the marks, the scope and the current row;
  // going on would open the tables twice and reset them.
  if (headers_.isOpen()) return;
  openTables();
  // A new code is drawn for this showing, so the count starts at 0 with it. The scope is reset
  // along with it, because the newly opened table carries no filter from the last showing.
  markCode_ = DrawMarkCode(headers_, kMarkField);
  markCount_ = 0;
  scopeCount_ = 0;
  scoped_ = false;
  scopeFilter_.clear();
  keys_->update(true, folder_);
  LoadTaxSettings();
  // Comes last: the grid and the label need the open tables and the cleared scope state.
  refresh();
}

void TFormQMTaxMain::hideEvent(QHideEvent* event) {
  WindowFrame::hideEvent(event);
  // The tables go with the window; the grid then shows no rows until the next showing reopens them.
  closeTables();
  grid_->model()->reload();
}

// MissingSupplier answers with an empty text when the work may go on; a non-empty text is the
// refusal, shown here so that callers just return.
bool TFormQMTaxMain::supplierSet(std::string_view work) {
  const std::string refusal = MissingSupplier(settings_, work, kTaxSettingsDialogName);
  if (refusal.empty()) return true;
  ShowMessageBox(refusal);
  return false;
}

// Shared path of the invoice and statement prints; Print is the class that does the run and must
// have the members set below. An empty register or a missing supplier ends it before the filter is
// touched.
template <class Print>
void TFormQMTaxMain::printMarkedOrCurrent(const std::string& title) {
  if (!headers_.isOpen() || headers_.recordCount() == 0) return;
  if (!supplierSet("인쇄")) return;
  // Marked rows narrow the data set to themselves for the run; without marks the current row prints.
  std::uint32_t recNo = 0;
  // FilterByValue and RestoreFilter form a pair sharing recNo, scopeFilter_ and scoped_. A return
  // placed between them would leave the register narrowed to the marked rows.
  FilterByValue(headers_, kMarkField, markCode_, markCount_, scopeFilter_, scoped_, recNo);
  // With marks the run starts at the first marked row; without them the position must stay where
  // the user left it, since that row is the one to print.
  if (markCount_ > 0) headers_.first();
  Print print;
  print.TaxTable = &headers_;
  print.TaxItemTable = &lines_;
  print.RangeOption = 1;
  print.AllRecords = markCount_ > 0;
  print.TaxSettings = settings_;
  print.Run(title);
  RestoreFilter(headers_, scopeFilter_, scoped_, recNo);
  // The grid shows the same headers_ that the print has just walked, so it is read again once the
  // filter is back.
  refresh();
}

// Form "5" is drawn through its own preview window; the other values of SGS_SFORM go through
// printMarkedOrCurrent. The branch below repeats that method's checks and its filter and restore
// pair, so a change to one belongs in the other too.
void TFormQMTaxMain::printInvoices() {
  if (settings_.SGS_SFORM != "5") {
    printMarkedOrCurrent<TQMPrt3S>("세금계산서 인쇄");
    return;
  }
  if (!headers_.isOpen() || headers_.recordCount() == 0) return;
  if (!supplierSet("인쇄")) return;
  std::uint32_t recNo = 0;
  FilterByValue(headers_, kMarkField, markCode_, markCount_, scopeFilter_, scoped_, recNo);
  TFormQMPrt3SQuick drawn(this);
  drawn.TaxTable = &headers_;
  drawn.TaxItemTable = &lines_;
  // Three marked rows give WalkRows true and PageCount 3; no marks give false and 1, the current
  // row alone.
  drawn.WalkRows = markCount_ > 0;
  drawn.PageCount = markCount_ > 0 ? markCount_ : 1;
  drawn.TaxSettings = settings_;
  drawn.Preview();
  RestoreFilter(headers_, scopeFilter_, scoped_, recNo);
  refresh();
}

void TFormQMTaxMain::printStatements() { printMarkedOrCurrent<TQMPrt3T>("거래명세서 인쇄"); }

// Prints the issue lists by period or by buyer. For the buyer list the current row supplies the
// business number and firm that the range dialog starts with; at the end of the table, or with the
// table closed, both stay empty.
void TFormQMTaxMain::printIssueList(bool byBuyer) {
  std::string bizNo, firm;
  if (byBuyer && headers_.isOpen() && !headers_.eof()) {
    const TaxRecord current = TaxRecord::read(headers_);
    bizNo = current.bizNo;
    firm = current.firm;
  }
  IssueListRange range;
  {
    // The inner block destroys the dialog before the list runs; its range is copied out first. The
    // result of exec() is not looked at, so the date mode alone decides whether a list follows.
    TFormQMScope43 dialog(byBuyer, bizNo, firm);
    dialog.exec();
    range = dialog.range();
  }
  if (range.dateMode == 0) return;
  // Lets the screen repaint where the dialog stood before the list takes over.
  QCoreApplication::processEvents();
  const std::string title = IssueListTitle(range, byBuyer);
  if (byBuyer) {
    TQMPrt52 list;
    list.BuyerMode = range.buyerMode;
    list.Filter = IssueListFilter(range);
    list.Run(title);
  } else if (range.printForm == 2) {
    // The two period lists follow the register's present order; the buyer list above is given
    // none.
    TQMPrt53 list;
    list.OrderNo = headers_.indexOrder();
    list.Filter = IssueListFilter(range);
    list.Run(title);
  } else {
    TQMPrt51 list;
    list.OrderNo = headers_.indexOrder();
    list.Filter = IssueListFilter(range);
    list.Run(title);
  }
  // Focus returns to the grid so that Space and Ctrl+D work again at once.
  grid_->view()->setFocus();
}

// The history window is created on first use, as a child of the register, and reused afterwards.
// It is shown before it is loaded; Load opens the table itself if need be, so either order finds
// it open.
void TFormQMTaxMain::showHistory() {
  if (!headers_.isOpen() || headers_.eof()) return;
  const TaxRecord current = TaxRecord::read(headers_);
  if (!history_) history_ = new TFormQMTaxPri(this);
  history_->show();
  history_->raise();
  // The business number is passed as the raw field, since Load compares the whole padded value.
  history_->Load(current.firm, headers_.getString(qmtax::bizNo));
}

// The tax:: is needed: inside the class the bare name means this method, not the free function.
void TFormQMTaxMain::LoadTaxSettings() { settings_ = tax::LoadTaxSettings(); }

// Common end of the actions that may have changed the tables, the marks or the scope. The label is
// set after the reload because it may take its text from the grid's counter.
void TFormQMTaxMain::refresh() {
  grid_->reload();
  updateLabel();
}

// With a scope active the label gives the scope's size, otherwise the grid's own counter. A grid
// callback may come while the tables are closed, hence the first test.
void TFormQMTaxMain::updateLabel() {
  if (!headers_.isOpen()) return;
  recordLabel_->setText(scoped_ && scopeCount_ > 0 ? qs(TaxRecordLabel(0, 0, scopeCount_)) : grid_->counterText());
}

// The form works on the register's own two tables, so the list is refreshed whether the form was
// confirmed or left. The text "신규" is what sets this call apart from changeDocument.
void TFormQMTaxMain::newDocument() {
  TFormQMTaxItem form(headers_, lines_, settings_, "신규", this);
  form.exec();
  refresh();
}

void TFormQMTaxMain::changeDocument() {
  // Record number 0 means that there is no current row to change.
  if (headers_.recNo() == 0) return;
  TFormQMTaxItem form(headers_, lines_, settings_, "수정", this);
  form.exec();
  refresh();
}

void TFormQMTaxMain::seekDocument() {
  // A count of 0 tells the search dialog to start on the whole table, so the filter text left from
  // an earlier scope has no effect there.
  TFormQMTaxSeek seek(scoped_ ? scopeCount_ : 0, scopeFilter_, this);
  if (seek.exec() != QDialog::Accepted) return;
  const std::uint32_t recno = seek.foundRecNo();
  // A text search looks through the whole table: a document outside the scope lifts the scope first, so
  // the register can stand on it.
  if (!headers_.go(recno)) {
    // go() fails when the active filter hides the record. The flag and the count are cleared
    // together with the filter; otherwise the label would go on showing the size of a scope that
    // no longer applies.
    headers_.clearFilter();
    scoped_ = false;
    scopeCount_ = 0;
    headers_.go(recno);
  }
  refresh();
}

// The chosen order is not saved here: closeTables writes whatever order headers_ has when the
// window is hidden.
void TFormQMTaxMain::sortOrder() {
  TFormQMTaxSort dialog(headers_, this);
  dialog.exec();
  refresh();
}

void TFormQMTaxMain::setScope() {
  TFormQMScope45 dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  QCoreApplication::processEvents();
  applyScope(dialog.scope());
}

// The filter must be set before counting, and scopeCount_ before scoped_. A scope matching 12
// documents gives scopeCount_ 12 and scoped_ true, and the label then comes from TaxRecordLabel(0,
// 0, 12). The register moves to the last matching row.
void TFormQMTaxMain::applyScope(const TaxScope& scope) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  scopeFilter_ = TaxScopeFilter(scope);
  headers_.setFilter(scopeFilter_);
  scopeCount_ = static_cast<int>(headers_.count());
  scoped_ = scopeCount_ > 0;
  headers_.last();
  // Qt stacks override cursors, so this must match the call above or the wait cursor stays.
  QApplication::restoreOverrideCursor();
  refresh();
}

// Ends the scope. filterActive is a local copy handed to StartMarking; the register's own scoped_
// and scopeCount_ are cleared afterwards, so the label returns to the grid's counter and the next
// search starts on the whole table.
void TFormQMTaxMain::allDocuments() {
  bool filterActive = scoped_;
  StartMarking(headers_, kMarkField, markCode_, markCount_, filterActive);
  scoped_ = false;
  scopeCount_ = 0;
  refresh();
}

// markCount_ is passed along with the code because the prints and the electronic issue decide by
// it whether to take the marked rows or the current one.
void TFormQMTaxMain::toggleMark() {
  if (!headers_.isOpen() || headers_.recNo() == 0) return;
  ToggleMark(headers_, kMarkField, markCode_, markCount_);
  refresh();
}

void TFormQMTaxMain::deleteDocument() {
  // The row count is tested besides the record number, so an empty list answers with the message
  // instead of the question.
  if (!headers_.isOpen() || headers_.recNo() == 0 || headers_.count() == 0) {
    ShowMessageBox(kDeleteNothing);
    return;
  }
  if (!AskYesNo(kDeleteAsk)) return;
  try {
    DeleteTaxDocument(headers_, lines_);
  } catch (const std::exception& e) {
    // Renumbered or deleted elsewhere since it was shown (the list shows it as it now stands), or another desk
    // holds the numbering lock: said here, nothing deleted.
    ShowMessageBox(e.what());
  }
  // Runs after a failure as well, so the list shows the state that caused the refusal.
  refresh();
}

void TFormQMTaxMain::renumber() {
  TFormQMTaxChange dialog(headers_, lines_, this);
  dialog.exec();
  refresh();
}

void TFormQMTaxMain::settings() {
  // The settings are read again only after OK; a cancelled dialog leaves settings_ as it was.
  TFormQMTaxSet dialog(this);
  if (dialog.exec() == QDialog::Accepted) LoadTaxSettings();
}

// One window is made on first use and kept. While it is visible a second click just brings it
// forward and leaves its values alone; while hidden it is given the register's present settings,
// marks and scope before it is shown. Its Closed callback refreshes the register.
void TFormQMTaxMain::electronicIssue() {
  if (!baro_) {
    baro_ = new TFormQMTaxBaro(this);
    baro_->Closed = [this] { refresh(); };
  }
  if (baro_->isVisible()) {
    baro_->activateWindow();
    return;
  }
  baro_->TaxSettings = settings_;
  baro_->MarkCode = markCode_;
  baro_->MarkCount = markCount_;
  baro_->ScopeFilter = scopeFilter_;
  baro_->ScopeCount = scopeCount_;
  baro_->show();
}

void TFormQMTaxMain::cancelCurrentInvoice() {
  if (headers_.eof() || headers_.recNo() == 0) return;
  ETaxIssuer issuer(folder_, settings_, {}, {});
  try {
    // Two kinds of failure end in a message: a refusal returned as text and an exception. An empty
    // text is the success case, and the refresh follows in any case.
    if (const std::string refusal = CancelDocumentInvoice(headers_, issuer); !refusal.empty()) ShowMessageBox(refusal);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  refresh();
}

// Cancels by a typed key for a document not on the screen. It touches neither headers_ nor the
// current row, so no refresh follows. The issuer is built for this one call from the present
// settings.
void TFormQMTaxMain::cancelInvoiceByKey() {
  TFormQMStatGet prompt(QStringLiteral(" 전자세금계산서"), QStringLiteral(" 연동취소할 연동문서번호를 입력하세요"), {}, this);
  if (prompt.exec() != QDialog::Accepted) return;
  ETaxIssuer issuer(folder_, settings_, {}, {});
  try {
    ShowMessageBox(CancelByKeyText(issuer.CancelIssuedInvoice(str(prompt.text().trimmed()))));
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
}

// The menu is built anew at each opening, so the delete and edit rights are asked for at that
// moment.
void TFormQMTaxMain::showMenu(const QPoint& at) {
  QMenu menu(this);
  QAction* cancelRow = menu.addAction(QStringLiteral("&1. 연동취소 - 현재위치의 자료를 연동취소합니다 "));
  QAction* cancelKey = menu.addAction(QStringLiteral("&2. 연동취소 - 화면에 없는 연동문서를 연동취소합니다"));
  connect(cancelRow, &QAction::triggered, this, [this] { cancelCurrentInvoice(); });
  connect(cancelKey, &QAction::triggered, this, [this] { cancelInvoiceByKey(); });
  QAction* del = menu.addAction(QStringLiteral("&3. 현재위치삭제 - 현재위치의 세금계산서 자료를 삭제합니다"), this,
                                [this] { deleteDocument(); });
  // This action lives only as long as the menu. With the menu closed Ctrl+D is handled by
  // eventFilter.
  del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  del->setEnabled(CanDelete(folder_));
  QAction* renumberAction = menu.addAction(QStringLiteral("&4. 문서번호정리 - 세금계산서 문서번호를 새로 부여합니다"),
                                           this, [this] { renumber(); });
  renumberAction->setEnabled(CanEdit(folder_));
  menu.addAction(QStringLiteral("&5. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this, [this] {
    ChooseGridFont(grid_->view());
  });
  menu.addAction(QStringLiteral("&6. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                 [this] {
                   if (FormLayout* layout = formLayout()) layout->resetGrids();
                 });
  menu.addAction(QStringLiteral("&7. 도움말 - 세금계산서/거래명세서에 대한 도움말을 제공합니다"), this,
                 [] { OpenHelpPage("u_diz102", "u"); });
  // The position comes in viewport coordinates, as Qt gives it for scrolling views; mapping from
  // the view itself would shift the menu by the headers.
  menu.exec(grid_->view()->viewport()->mapToGlobal(at));
}

// Returning true consumes the key, so the table view does not also apply its own handling of
// Space. Other keys, and Space with a modifier, go on to the base class.
bool TFormQMTaxMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      toggleMark();
      return true;
    }
    // The right is tested again because this route passes by the menu and its disabled entry.
    if (key->key() == Qt::Key_D && key->modifiers() == Qt::ControlModifier && CanDelete(folder_)) {
      deleteDocument();
      return true;
    }
  }
  return WindowFrame::eventFilter(watched, event);
}

TFormQMScope45::TFormQMScope45(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMScope45",
                           .caption = QStringLiteral(" 범위설정"),
                           .key = kScopeKey,
                           .top = 240,
                           .left = 110,
                           .border = FrameBorder::Dialog,
                           .formFont = true}) {
  auto* root = new QVBoxLayout(this);
  PeriodChoiceBox::Options options;
  options.otherCaption = QStringLiteral("지정안함");
  choice_ = new PeriodChoiceBox(options, this);
  root->addWidget(choice_);
  auto* group = new QGroupBox(this);
  auto* rows = new QVBoxLayout(group);
  const char* choiceCaptions[] = {"전체자료를 대상으로 합니다", "전자세금계산서 발행안한 자료만으로 합니다",
                                  "전자세금계산서를 발행한 자료만으로 합니다"};
  for (int i = 0; i < 3; ++i) {
    choices_[i] = Control<QRadioButton>(QStringLiteral("RadioChoice%1").arg(i + 1), QString::fromUtf8(choiceCaptions[i]));
    rows->addWidget(choices_[i]);
  }
  root->addWidget(group);
  const int choice = static_cast<int>(StrToIntSafe(ReadStringIni(kScopeKey, "SCOPE", "1")));
  // The stored number is 1-based and the array 0-based: "2" checks choices_[1], while "0" or "7"
  // falls back to the first.
  choices_[choice >= 1 && choice <= 3 ? choice - 1 : 0]->setChecked(true);
  AddConfirmKeys(this, root, "설정[F12]");
  // The date kind always starts at one day; only the issue choice is remembered between uses.
  choice_->setKind(PeriodChoiceBox::Day);
}

// The four date texts are copied whatever the kind; mode tells which of them count. With neither
// the third nor the second choice checked, issueChoice is 1.
TaxScope TFormQMScope45::scope() const {
  TaxScope s;
  const PeriodChoiceBox::Kind kind = choice_->kind();
  s.mode = kind == PeriodChoiceBox::Day     ? ScopeMode::Day
           : kind == PeriodChoiceBox::Month ? ScopeMode::Month
           : kind == PeriodChoiceBox::Period ? ScopeMode::Period
                                          : ScopeMode::None;
  s.day = str(editDay()->text());
  s.month = str(editMonth()->text());
  s.from = str(editFrom()->text());
  s.to = str(editTo()->text());
  s.issueChoice = choices_[2]->isChecked() ? 3 : choices_[1]->isChecked() ? 2 : 1;
  return s;
}

// QDialog passes both accept and reject through done, so the issue choice is stored even when the
// dialog is cancelled.
void TFormQMScope45::done(int result) {
  WriteStringIni(kScopeKey, "SCOPE", std::to_string(scope().issueChoice));
  DialogFrame::done(result);
}

TFormQMStatGet::TFormQMStatGet(const QString& caption, const QString& label, const QString& text, QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMStatGet",
                           .caption = QStringLiteral(" ") + caption,
                           .key = "QMStatGet",
                           .top = 200,
                           .left = 200,
                           .border = FrameBorder::Dialog,
                           .formFont = true}) {
  auto* root = new QVBoxLayout(this);
  root->addWidget(new QLabel(label));
  edit_ = Control<QLineEdit>("EditText", text);
  root->addWidget(edit_);
  AddConfirmKeys(this, root, "확인[F12]");
  // F12 comes from AddConfirmKeys; this adds Enter in the edit line as a second way to confirm.
  connect(edit_, &QLineEdit::returnPressed, this, [this] { accept(); });
}

QString TFormQMStatGet::text() const { return edit_->text(); }
