// The customer ledger " 고객관리대장" with its two dialogs (see uHBGuestRep.h).
#include "customers/ui/uHBGuestRep.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/recordmarking.h"
#include "base/rights.h"
#include "sheets/sheetentry.h"
#include "base/sms.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/ui/ChangeUniqueNo.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/BoxRules.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "phrases/ui/uQMTable.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/RunRecord.h"
#include "xbase/Expr.h"
#include "customers/CustomerRules.h"
#include "customers/uHBPrt02.h"
#include "customers/uHBPrtA0.h"
#include "customers/ui/uHBGuestDialogs.h"
#include "customers/ui/uHBGuestSeek.h"
#include "dispatch/BoardRecord.h"
#include "base/ui/qtext.h"

namespace {

using qtext::qs;
using qtext::str;

// The key serves the saved window layout and the SORT entry that closeTables() writes and
// showEvent() reads.
constexpr const char* kLayoutKey = "HBGuestRep";
constexpr const char* kMarkField = dispatch::kwm::mark;
const char* const kMenuHint = "마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다";

}  // namespace

// ---- registration-date dialog -------------------------------------------------------------------------------

TFormKWScope01::TFormKWScope01(QWidget* owner)
    : TFormQMScope92(owner, "KWScope01", 330, 360, QStringLiteral("등록일자 범위지정")) {
  setObjectName(QStringLiteral("FormKWScope01"));
}

customers::DatePeriod TFormKWScope01::period() const {
  // The dialog's mode number is cast straight to the kind of period, so the enumerators must keep
  // the numbering of TFormQMScope92's modes.
  return {static_cast<customers::DatePeriodKind>(scopeMode()), firstText(), toText()};
}

// ---- condition dialog ----------------------------------------------------------------------------------------

namespace {

// The edit mask of a condition's boxes: dates, the postal code, and counts and amounts.
QString scopeMask(std::string_view field) {
  if (field == dispatch::kwm::registered || field == dispatch::kwm::lastRun) return QStringLiteral("####.##.##");
  if (field == dispatch::kwm::postCode) return QStringLiteral("999-999");
  if (field == dispatch::kwm::runCount || field == dispatch::kwm::runAmount) return QStringLiteral("99,999,999");
  return {};
}

// These are the most characters a box takes. The default of 10 just fits the masks of scopeMask():
// ####.##.## and 99,999,999 have 10 characters each, and the postal code has 7.
int scopeWidth(std::string_view field) {
  if (field == dispatch::kwm::name || field == dispatch::kwm::info || field == dispatch::kwm::note1) return 26;
  if (field == dispatch::kwm::address || field == dispatch::kwm::phone) return 22;
  return 10;
}

// Leaving one of these puts the customer numbers back in their stored, right-aligned form.
bool alignsCustomerNumbers(std::string_view field) {
  return field == dispatch::kwm::number || field == dispatch::kwm::memberNo || field == dispatch::kwm::postCode || field == dispatch::kwm::runCount ||
         field == dispatch::kwm::runAmount;
}

// These rows index customers::kGuestScopeFields as well as the arrays of boxes, so they must
// follow a change of order there.
constexpr int kNumberRow = 0;  // QMM05
constexpr int kClassRow = 6;   // QMM04

}  // namespace

TFormHBGuestScope::TFormHBGuestScope(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormHBGuestScope"));
  setWindowTitle(QStringLiteral(" 다중선택 조건 ( ...이면서 ...인 )"));
  const customers::GuestScope stored = customers::ReadGuestScope();
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const auto makeBox = [this](const customers::ScopeField& f, const std::string& value, const QString& prefix) {
    auto* box = new TxEdit(this);
    box->setObjectName(prefix + f.field);
    box->setTextFormat(scopeMask(f.field));
    box->setMaxLength(scopeWidth(f.field));
    box->setText(qs(value));
    if (f.kind == customers::ScopeKind::Count) box->setAlignment(Qt::AlignRight);
    box->installEventFilter(this);
    return box;
  };
  for (int i = 0; i < customers::kScopeFields; ++i) {
    const customers::ScopeField& f = customers::kGuestScopeFields[i];
    checks_[i] = new QCheckBox(QString::fromUtf8(f.caption), this);
    checks_[i]->setObjectName(QStringLiteral("Check") + f.field);
    checks_[i]->setChecked(stored[i].used);
    from_[i] = makeBox(f, stored[i].from, QStringLiteral("EditF"));
    grid->addWidget(checks_[i], i, 0);
    grid->addWidget(from_[i], i, 1);
    // Only these two kinds get a second box; for the others to_[i] stays null and done() has to
    // allow for that. alignCustomerNumbers() uses the second box of row 0 without a test, so the
    // customer number must stay one of these kinds.
    if (f.kind == customers::ScopeKind::Range || f.kind == customers::ScopeKind::Count) {
      to_[i] = makeBox(f, stored[i].to, QStringLiteral("EditT"));
      grid->addWidget(new QLabel(QStringLiteral("~"), this), i, 2);
      grid->addWidget(to_[i], i, 3);
    }
  }
  root->addLayout(grid);
  for (const char* line : {"검색항목에 별(*)표가 있는것은 테이블에서", "선택하시면 됩니다.",
                           "검색항목에 퍼센트(%)표시가 있는것은 문자열", "의 일부분만 입력하여도 검색이 가능합니다.",
                           "'까지'를 생략하면 최대값으로 처리됩니다.", "고객주소 입력시 '광주b'를",
                           "입력하면 '광주 광산구'는 해당되고 '경기도 광주시'", "는 제외됩니다."})
    root->addWidget(new QLabel(QString::fromUtf8(line), this));
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("확인"), this);
  ok->setObjectName(QStringLiteral("ButtonOK"));
  auto* cancel = new QPushButton(QStringLiteral("취소"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FormLayout::install(this, "HBGuestScope", 250, 370);
}

// Both number boxes change together. Trimming comes first, so repeated calls don't widen the text:
// a number of 3 digits is padded by 7 places to 10, and aligning it again gives the same 10.
void TFormHBGuestScope::alignCustomerNumbers(bool rightAligned) {
  for (TxEdit* box : {from_[kNumberRow], to_[kNumberRow]}) {
    const std::string trimmed = TrimBlanks(str(box->text()));
    box->setText(qs(rightAligned ? PadLeft(trimmed, 10) : trimmed));
  }
}

// Boxes are told apart by pointer, and objects that are not a TxEdit go straight to the base
// class. Focus events are acted on and then passed on, so the box still handles them itself.
bool TFormHBGuestScope::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<TxEdit*>(watched);
  if (box == nullptr) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress && box == from_[kClassRow]) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // In the empty class box Enter opens the phrase list. Returning true keeps the key from going
    // further, where it could press the dialog's default button. With text in the box Enter takes
    // its normal way.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && TrimBlanks(str(box->text())).empty()) {
      PickPhraseInto(box, "QMM04", this);
      return true;
    }
  } else if (event->type() == QEvent::FocusIn && box == from_[kNumberRow]) {
    // Entering the first number box takes the padding off both number boxes for editing; the
    // focus-out branch puts it back.
    alignCustomerNumbers(false);
  } else if (event->type() == QEvent::FocusOut) {
    for (int i = 0; i < customers::kScopeFields; ++i)
      if ((box == from_[i] || box == to_[i]) && alignsCustomerNumbers(customers::kGuestScopeFields[i].field))
        alignCustomerNumbers(true);
  }
  return QDialog::eventFilter(watched, event);
}

void TFormHBGuestScope::done(int result) {
  // What was typed is kept for the next time whichever way the dialog closes.
  customers::GuestScope typed;
  for (int i = 0; i < customers::kScopeFields; ++i)
    typed[i] = {checks_[i]->isChecked(), str(from_[i]->text()), to_[i] ? str(to_[i]->text()) : std::string()};
  // A failed save is reported, and the selection still goes ahead with what was typed.
  try {
    customers::WriteGuestScope(typed);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  // Normalising affects what goes into the expression, while the values were stored as typed. The
  // expression must be ready before QDialog::done(), since the caller reads it once exec() has
  // returned.
  expression_ = customers::GuestScopeExpression(customers::NormaliseGuestScope(typed));
  QDialog::done(result);
}

// ---- the ledger ----------------------------------------------------------------------------------------------

std::vector<TableModel::Column> CustomerListColumns() {
  std::vector<TableModel::Column> out;
  for (const auto& [field, heading] : customers::kGuestGridFields) {
    const bool figure = std::string_view(field) == dispatch::kwm::runCount || std::string_view(field) == dispatch::kwm::runAmount;
    out.emplace_back(field, QString::fromUtf8(heading), figure ? AmountCellText() : TableModel::CellText{});
  }
  return out;
}

namespace {

// The columns are built once in the constructor, but showEvent() draws a new mark code later. The
// lambda therefore holds a pointer and reads the code for each cell, so the string must stay in
// place while the grid is in use.
std::vector<TableModel::Column> ledgerColumns(const std::string* code) {
  std::vector<TableModel::Column> out;
  out.emplace_back(dispatch::kwm::mark, QStringLiteral("선택"), [code](const xb::Table& t, int f) {
    // A row counts as marked just when its field equals the current code. With the code 0417, a
    // row holding 0417 shows the word and one holding 0416 from another marking stays blank.
    return t.getString(f) == *code ? std::string("선택") : std::string();
  });
  out.emplace_back(dispatch::kwm::mailing, QStringLiteral("우편"), [](const xb::Table& t, int f) {
    return TrimBlanks(t.getString(f)) == "0" ? std::string("제외") : std::string();
  });
  out.emplace_back(dispatch::kwm::sms, QStringLiteral("문자"), [](const xb::Table& t, int f) {
    return TrimBlanks(t.getString(f)) == "0" ? std::string("제외") : std::string();
  });
  for (TableModel::Column& c : CustomerListColumns()) out.push_back(std::move(c));
  // The mobile has index 6 in CustomerListColumns(), and the three columns above move it to 9.
  // Another column put in front changes this number.
  out[9].background = fromWindowsColor(16444890);  // the mobile, the column the group SMS goes to
  return out;
}

const std::vector<FunctionKey>& ledgerKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  // An entry with key 0 is reached by its button alone. The names tie the entries to the
  // setAction() calls of the constructor.
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "고객번호변경[F2]", "ButtonChangeNo", W::Always, N::Change, true},
      {Qt::Key_F3, "고객번호자동[F3]", "ButtonChangeNoAuto", W::Always, N::Change, true},
      {Qt::Key_F5, "자료검색[F5]", "ButtonSearch"},
      {Qt::Key_F6, "정렬순서[F6]", "ButtonSort"},
      {Qt::Key_F7, "고객정보[F7]", "ButtonGuest"},
      {Qt::Key_F8, "신상카드[F8]", "ButtonCard", W::Always, N::Print, true},
      {Qt::Key_F9, "보 고 서[F9]", "ButtonPrint", W::Always, N::Print, true},
      {Qt::Key_F10, "범위설정[F10]", "ButtonScope"},
      {Qt::Key_F11, "다중선택[F11]", "ButtonMulti"},
      {Qt::Key_F12, "전체자료[F12]", "ButtonAll"},
      {0, "우편라벨(D.M)", "ButtonLabel", W::Always, N::Print, true},
      {0, "단체문자(SMS)", "ButtonSms"},
      {Qt::Key_Escape, "완료[Esc]", "ButtonClose"},
  };
  return keys;
}

}  // namespace

TFormHBGuestRep::TFormHBGuestRep(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormHBGuestRep"));
  setWindowTitle(QStringLiteral(" 고객관리대장"));
  resize(1000, 600);
  auto* root = new QVBoxLayout(this);
  title_ = new QLabel(QString::fromUtf8(kMenuHint), this);
  title_->setObjectName(QStringLiteral("LabelTitle"));
  root->addWidget(title_);
  grid_ = new RegisterGrid(customers_, ledgerColumns(&markCode_), this);
  grid_->view()->setObjectName(QStringLiteral("GridLedger"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->view()->installEventFilter(this);
  root->addWidget(grid_->view(), 1);
  root->addLayout(grid_->counterRow());
  keys_ = new FunctionKeys(this, ledgerKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 7);
  root->addLayout(buttons);

  keys_->setAction("ButtonChangeNo", [this] { renumber(false); });
  keys_->setAction("ButtonChangeNoAuto", [this] { renumber(true); });
  keys_->setAction("ButtonSearch", [this] {
    CustomerSearchChoice choice;
    if (ShowCustomerSearch(restrictCount_, filterActive_ ? filterText_ : std::string(), choice, this))
      customers_.go(choice.recno);
    refresh();
  });
  keys_->setAction("ButtonSort", [this] {
    TFormHBGuestSort dialog(customers_, this);
    dialog.exec();
    refresh();
  });
  keys_->setAction("ButtonGuest", [this] { openInRegister(); });
  keys_->setAction("ButtonCard", [this] {
    PrintCustomerCards(customers_, runs_, true);
    refresh();
  });
  keys_->setAction("ButtonPrint", [this] { printList(); });
  keys_->setAction("ButtonScope", [this] {
    TFormKWScope01 dialog(this);
    if (dialog.exec() == QDialog::Accepted) restrictByDate(dialog.period());
  });
  keys_->setAction("ButtonMulti", [this] {
    TFormHBGuestScope dialog(this);
    if (dialog.exec() == QDialog::Accepted) selectByExpression(dialog.expression());
  });
  keys_->setAction("ButtonAll", [this] { dropSelection(); });
  keys_->setAction("ButtonSms", [this] { sendGroupSms(); });
  if (handover::available<handover::MailLabels>()) keys_->setAction("ButtonLabel", [this] { printLabels(); });
  keys_->setAction("ButtonClose", [this] { close(); });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { openInRegister(); });
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const auto folder = GetDataPath();
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
    QAction* load = menu.addAction(QStringLiteral("&2. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"));
    QAction* remove =
        menu.addAction(QStringLiteral("&3. 현재위치삭제 - 현재위치의 고객정보와 관련된 정보를 삭제합니다."));
    QAction* font = menu.addAction(QStringLiteral("&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    QAction* reset =
        menu.addAction(QStringLiteral("&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
    // This menu lives only until the handler returns, so Ctrl+D is shown here while eventFilter()
    // is what acts on it at other times.
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // The rights and the handed-over services are checked each time the menu opens. Export needs
    // the right to print; import needs the right to delete, as the removal does.
    save->setEnabled(CanPrint(folder) && handover::available<sheet::TableExporter>());
    load->setEnabled(CanDelete(folder) && handover::available<sheet::SheetImporter>());
    remove->setEnabled(CanDelete(folder));
    QAction* chosen = menu.exec(grid_->view()->viewport()->mapToGlobal(at));
    if (chosen == save) exportSheet();
    else if (chosen == load) importSheet();
    else if (chosen == remove) deleteCurrent();
    else if (chosen == font) ChooseGridFont(grid_->view());
    else if (chosen == reset) layout_->resetGrids();
  });
  layout_ = FormLayout::install(this, kLayoutKey, 100, 2, Border::Sizeable);
  layout_->addGrid(grid_->view());
  keys_->watch();
}

void TFormHBGuestRep::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event for a window already open must not draw a new code or drop the restriction, so
  // setup runs just when the customer table is closed.
  if (customers_.isOpen()) return;
  const auto folder = GetDataPath();
  markCount_ = 0;
  OpenEventLogTable(folder, events_, true);
  OpenHBCustomerTable(folder, customers_, false);
  // The draw works on the customer table, so it has to follow the opening. Marks under other codes
  // no longer count for the ledger's mark column.
  markCode_ = DrawMarkCode(customers_, kMarkField);
  restrictCount_ = 0;
  filterText_.clear();
  filterActive_ = false;
  // A missing entry gives 1. Text that isn't a number becomes 0 and is raised to 1, and a number
  // above kSortPositions is lowered to it, so SortTag() gets a position within range.
  const int position = std::clamp(std::atoi(ReadStringIni(kLayoutKey, "SORT", "1").c_str()), 1, customers::kSortPositions);
  customers_.setIndexOrder(customers::SortTag(position));
  customers_.last();
  OpenHBRunHistoryTable(folder, runs_, false, false, "KWH.DBF");
  runs_.setIndexOrder(dispatch::kwh::customerNo);
  keys_->update(true, folder);
  refresh();
}

void TFormHBGuestRep::closeEvent(QCloseEvent* event) {
  closeTables();
  QWidget::closeEvent(event);
}

void TFormHBGuestRep::closeTables() {
  // The order name is read before the tables close, and position 0 is stored as 1. This check
  // keeps a second call from overwriting SORT after the table has closed.
  if (!customers_.isOpen()) return;
  const int position = customers::SortPositionOfTag(customers_.indexOrderName());
  WriteStringIni(kLayoutKey, "SORT", std::to_string(position == 0 ? 1 : position));
  runs_.close();
  customers_.close();
  events_.close();
  grid_->reload();
}

void TFormHBGuestRep::refresh() {
  grid_->reload();
  grid_->view()->setFocus();
}

bool TFormHBGuestRep::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Space marks the row and is kept from the view, which has its own use for the key. The
    // modifiers are compared exactly, so Shift+Space goes on to the view.
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      toggleMark();
      return true;
    }
    // Without the right to delete, the key falls through to the base class. deleteCurrent() does
    // not check the right itself, so its callers must.
    if (key->key() == Qt::Key_D && key->modifiers() == Qt::ControlModifier && CanDelete(GetDataPath())) {
      deleteCurrent();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFormHBGuestRep::toggleMark() {
  if (!customers_.isOpen() || customers_.recNo() == 0) return;
  ToggleMark(customers_, kMarkField, markCode_, markCount_);
  refresh();
}

void TFormHBGuestRep::restrictByDate(const customers::DatePeriod& period) {
  if (!customers_.isOpen()) return;
  title_->setText(qs(customers::RegistrationDateLabel(period)));
  // Text, flag and count describe one restriction and are set together. Marks are left alone, so
  // customers marked outside the period keep their mark.
  filterText_ = customers::RegistrationDateFilter(period);
  filterActive_ = true;
  customers_.setFilter(filterText_);
  restrictCount_ = static_cast<int>(customers_.count());
  customers_.last();
  refresh();
}

void TFormHBGuestRep::selectByExpression(const std::string& expression) {
  if (!customers_.isOpen()) return;
  // Count and text of the current restriction go along with the conditions. The flag is set
  // afterwards whether or not a restriction was active before, so later calls treat filterText_ as
  // in force.
  MarkAll(customers_, kMarkField, expression, restrictCount_, filterText_, markCount_, markCode_);
  filterActive_ = true;
  customers_.last();
  refresh();
}

void TFormHBGuestRep::dropSelection() {
  if (!customers_.isOpen()) return;
  // StartMarking() must still see whether a filter was active, so the flag is cleared after the
  // call and not before it.
  StartMarking(customers_, kMarkField, markCode_, markCount_, filterActive_);
  filterText_.clear();
  filterActive_ = false;
  restrictCount_ = 0;
  refresh();
}

// recNo carries the place in the table from FilterByValue() to RestoreFilter(). The work has to
// return normally, since an exception would skip the restoring, and it must leave the table open.
// The template is defined here, so it can be used in this file alone.
template <class Work>
void TFormHBGuestRep::withWorkingSet(Work work) {
  if (!customers_.isOpen()) return;
  std::uint32_t recNo = 0;
  FilterByValue(customers_, kMarkField, markCode_, markCount_, filterText_, filterActive_, recNo);
  work();
  RestoreFilter(customers_, filterText_, filterActive_, recNo);
  refresh();
}

void TFormHBGuestRep::printList() {
  withWorkingSet([this] {
    // The filter is in place by now, so first() goes to the first customer of the working set.
    // With 3 customers marked FromStartOnly is true; with none it is false.
    customers_.first();
    THBPrt02 print;
    print.Customers = &customers_;
    print.RangeSelectable = true;
    print.FromStartOnly = markCount_ > 0;
    print.Run("고 객 관 리 대 장");
  });
}

void TFormHBGuestRep::printLabels() {
  if (!customers_.isOpen()) return;
  MailLabelRequest request;
  request.dataSet = &customers_;
  // The labels bring their own filter and so do not run in withWorkingSet(). The code is quoted
  // since QMM99 is compared as text: for the code 0417 the condition keeps the rows holding 0417.
  request.filter = "QMM99 = " + xb::quote(markCode_);
  request.mailFlagField = dispatch::kwm::mailing;
  request.postCodeField = dispatch::kwm::postCode;
  request.addressField = dispatch::kwm::address;
  request.detailField = dispatch::kwm::detail;
  request.nameField = dispatch::kwm::name;
  request.secondNameField = dispatch::kwm::info;
  request.numberField = dispatch::kwm::number;
  PrintMailLabels(request);
  refresh();
}

void TFormHBGuestRep::sendGroupSms() {
  withWorkingSet([this] { customers::SendGroupSms(customers_); });
}

void TFormHBGuestRep::exportSheet() {
  // The request is filled inside the work, so the table is already filtered when ExportTable()
  // gets it.
  withWorkingSet([this] {
    sheet::TableExport request;
    request.table = &customers_;
    request.columns = customers::GuestRepExportColumns();
    request.settingsKey = customers::kGuestRepExportKey;
    sheet::ExportTable(request);
  });
}

void TFormHBGuestRep::importSheet() {
  if (!customers_.isOpen()) return;
  try {
    // A failed import is reported and the grid is still reloaded, so rows written before the
    // failure show up.
    customers::THBMimport(customers_);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  refresh();
}

void TFormHBGuestRep::deleteCurrent() {
  if (!customers_.isOpen() || customers_.recNo() == 0) return;
  if (!AskYesNo(customers::kDeleteCustomerQuestion)) return;
  // A range left on the runs could hide some of this customer's runs from the deletion, so it is
  // lifted first.
  runs_.clearRange();
  customers::DeleteCustomer(customers_, runs_, events_);
  refresh();
}

void TFormHBGuestRep::renumber(bool automatic) {
  if (!customers_.isOpen() || customers_.recNo() == 0) return;
  const auto folder = GetDataPath();
  xb::Table board, documents;
  OpenHBOrderBoardTable(folder, board, false);
  board.setIndexOrder(dispatch::BoardRecord::kCustomerNo);
  OpenDocumentTable(folder, documents, false);
  documents.setIndexOrder("QMDOC01");
  // links points to tables that live in this method. That is enough because the lambda holding it
  // by reference is meant to be called while ChangeUniqueNo() or ChangeUniqueNoAuto() runs; change
  // must not be kept beyond the method.
  const customers::RenumberTables links{&runs_, &board, &documents, folder};
  TLibProcChange change;
  change.Table = &customers_;
  change.EventTable = &events_;
  change.KeyField = dispatch::kwm::number;
  // This callback hands over the old and the new number together with the runs, the order board
  // and the documents. Without it their records would still carry the old number.
  change.OnChange = [&links](const std::string& oldNo, const std::string& newNo) {
    customers::MoveCustomerLinks(links, oldNo, newNo);
  };
  try {
    if (automatic)
      ChangeUniqueNoAuto(change, this);
    else
      ChangeUniqueNo(change, this);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  refresh();
}

void TFormHBGuestRep::openInRegister() {
  // The number is read from the row at the cursor, so with record number 0 there is none to hand
  // over.
  if (!customers_.isOpen() || customers_.recNo() == 0) return;
  handover::GotoCustomer(customers_.getString(dispatch::kwm::number), handover::kCustomerRegisterBusyForLedger);
}
