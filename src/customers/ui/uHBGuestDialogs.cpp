// The customer register's small dialogs: see uHBGuestDialogs.h.
#include "customers/uHBPrtA0.h"
#include "customers/ui/uHBGuestDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/WindowsColor.h"
#include "customers/CustomerRules.h"
#include "customers/ui/uHBGuestSeek.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/DispatchTables.h"

namespace {

// Puts up the customer register's dialogs: a choice of sort order, a page with two options, a grid
// over all customers and a grid of possible duplicates. The sort and all-customers dialogs work on
// the tables the caller hands in, so a new order, position or deletion takes effect there
// directly. The duplicate list opens a table of its own and hands its result back as a record
// number and a customer number. Both grid dialogs are set up in the same order: grid, keys, frame,
// key actions, key update and a first reload of the grid.
QFont dialogFont() {
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  return f;
}

// Positions count from 1 but the items list counts from 0, so position p ends up at index p - 1.
// keyRule answers with such an index, which means the items must be pushed in position order and
// without gaps.
SortOrderDialog::Config sortConfig() {
  SortOrderDialog::Config c;
  c.title = QStringLiteral(" 정렬순서");
  c.layoutKey = "HBGuestSort";
  c.defaultTop = 290;
  c.defaultLeft = 360;
  for (int p = 1; p <= customers::kSortPositions; ++p)
    c.items.push_back({QString::fromUtf8(customers::SortItemCaption(p)), customers::SortTag(p)});
  // keyRule is static, so it can be handed over here as a plain function before any dialog object
  // exists.
  c.keyRule = &TFormHBGuestSort::keyRule;
  return c;
}

// A grid dialog's frame: the grid, its counter and the key buttons under it, the layout kept by key.
void frameGridDialog(QDialog* dialog, RegisterGrid* grid, FunctionKeys* keys, const char* layoutKey, int top,
                     int left) {
  dialog->setFont(dialogFont());
  dialog->resize(900, 520);
  auto* root = new QVBoxLayout(dialog);
  // The stretch of 1 gives the grid all the extra height when the window grows; the counter row
  // and the key buttons keep theirs.
  root->addWidget(grid->view(), 1);
  auto* counterRow = new QHBoxLayout;
  counterRow->addWidget(grid->navigator());
  counterRow->addWidget(grid->counter());
  counterRow->addStretch();
  root->addLayout(counterRow);
  auto* buttons = new QGridLayout;
  keys->placeButtons(buttons, 6);
  root->addLayout(buttons);
  FormLayout::install(dialog, layoutKey, top, left, Border::Sizeable)->addGrid(grid->view());
  keys->watch();
}

// The order of the list is the order of the columns, and callers may rely on it: the duplicate
// list colours its name column by index. The headings are narrow literals, hence the conversion
// from UTF-8.
std::vector<TableModel::Column> columnsOf(std::initializer_list<std::pair<const char*, const char*>> list) {
  std::vector<TableModel::Column> out;
  for (const auto& [field, heading] : list) out.emplace_back(field, QString::fromUtf8(heading));
  return out;
}

}  // namespace

// ---- sort order -------------------------------------------------------------------------------------------

TFormHBGuestSort::TFormHBGuestSort(xb::Table& customers, QWidget* parent)
    : SortOrderDialog(customers, sortConfig(), parent) {
  setObjectName(QStringLiteral("FormHBGuestSort"));
}

// Turns a typed character into a zero-based item index. "3" gives u'3' - u'1' = 2, which is sort
// position 3; "a" is raised to "A" and gives 9, position 10. "0" and other characters fall through
// to a default KeyAnswer, which carries no choice made here.
SortOrderDialog::KeyAnswer TFormHBGuestSort::keyRule(QChar typed) {
  using Act = KeyAnswer::Act;
  const char16_t c = typed.toUpper().unicode();
  if (c >= u'1' && c <= u'9') return {Act::Choose, c - u'1'};
  if (c == u'A') return {Act::Choose, 9};
  return {};
}

// ---- settings ---------------------------------------------------------------------------------------------

TFormHBGuestSet::TFormHBGuestSet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormHBGuestSet"));
  setWindowTitle(QStringLiteral(" 환경설정"));
  setFont(dialogFont());
  auto* root = new QVBoxLayout(this);
  auto* page = new QGroupBox(QStringLiteral(" 1.기본설정 "), this);
  auto* rows = new QVBoxLayout(page);
  goMemo_ = new QCheckBox(QStringLiteral("1. 고객정보를 입력하다가 ALT+M을 누르면 메모장으로 이동합니다."), page);
  goMemo_->setObjectName(QStringLiteral("CheckBoxGoMemo"));
  rows->addWidget(goMemo_);
  rows->addWidget(new QLabel(QStringLiteral("    이때 자료의 마지막이 아니라 첫 번째 줄로 이동하게 합니다."), page));
  addPic_ = new QCheckBox(QStringLiteral("2. 그림참조 화면을 같이 보여줍니다."), page);
  addPic_->setObjectName(QStringLiteral("CheckBoxAddPic"));
  rows->addWidget(addPic_);
  root->addWidget(page);
  keys_ = new FunctionKeys(this, {{Qt::Key_F12, "저장[F12]", "ButtonSave"}, {Qt::Key_Escape, "취소[Esc]", "ButtonCancel"}});
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 2);
  root->addLayout(buttons);
  keys_->setAction("ButtonSave", [this] { save(); });
  keys_->setAction("ButtonCancel", [this] { reject(); });
  keys_->update(true, GetDataPath());
  keys_->watch();
  FormLayout::install(this, "HBGuestSet", 270, 330);
  // The boxes are filled from the stored options each time the dialog is built. Nothing is written
  // back until save() runs, so leaving by ButtonCancel keeps the stored options as they were.
  const customers::RegisterOptions options = customers::ReadRegisterOptions();
  goMemo_->setChecked(options.goMemo);
  addPic_->setChecked(options.addPic);
}

void TFormHBGuestSet::save() {
  // The two values are matched to the fields of RegisterOptions by position. Both are plain
  // booleans, so exchanging them would still compile and would swap the options. Writing comes
  // before accept(), so a caller that reads the options after an accepted dialog gets the new
  // ones.
  customers::WriteRegisterOptions({goMemo_->isChecked(), addPic_->isChecked()});
  accept();
}

// ---- all customers ----------------------------------------------------------------------------------------

TFormHBGuestAll::TFormHBGuestAll(xb::Table& customers, xb::Table& runs, xb::Table& events, QWidget* parent)
    : QDialog(parent), customers_(customers), runs_(runs), events_(events) {
  setObjectName(QStringLiteral("FormHBGuestAll"));
  setWindowTitle(QStringLiteral(" 전체자료보기"));
  grid_ = new RegisterGrid(customers_,
                           columnsOf({{dispatch::kwm::number, "고객번호"},
                                      {dispatch::kwm::name, "고객성명"},
                                      {dispatch::kwm::info, "고객정보"},
                                      {dispatch::kwm::category, "고객분류"},
                                      {dispatch::kwm::memberNo, "회원번호"},
                                      {dispatch::kwm::registered, "등록일자"},
                                      {dispatch::kwm::phone, "전화번호"},
                                      {dispatch::kwm::mobile, "휴대폰"},
                                      {dispatch::kwm::phone1, "기타전화1"},
                                      {dispatch::kwm::phone2, "기타전화2"},
                                      {dispatch::kwm::phone3, "기타전화3"},
                                      {dispatch::kwm::postCode, "우편번호"},
                                      {dispatch::kwm::address, "주소"},
                                      {dispatch::kwm::detail, "상세주소"},
                                      {dispatch::kwm::note1, "기타사항1"},
                                      {dispatch::kwm::note2, "기타사항2"}}),
                           this);
  grid_->view()->setObjectName(QStringLiteral("GridAll"));
  using N = FunctionKey::Need;
  using W = FunctionKey::When;
  // Only deletion and printing name a Need here; search, sort and close take the defaults. The
  // button names are what the setAction calls below refer to, so the two must be changed together.
  keys_ = new FunctionKeys(this, {{Qt::Key_F4, "고객삭제[F4]", "ButtonDelete", W::Always, N::Delete, true},
                                  {Qt::Key_F5, "고객검색[F5]", "ButtonSearch"},
                                  {Qt::Key_F6, "정렬순서[F6]", "ButtonSort"},
                                  {Qt::Key_F9, "자료출력[F9]", "ButtonPrint", W::Always, N::Print, true},
                                  {Qt::Key_Escape, "작업완료[Esc]", "ButtonClose"}});
  frameGridDialog(this, grid_, keys_, "HBGuestAll", 100, 2);
  keys_->setAction("ButtonDelete", [this] { deleteCustomer(); });
  keys_->setAction("ButtonSearch", [this] { searchCustomer(); });
  keys_->setAction("ButtonSort", [this] { sortOrder(); });
  keys_->setAction("ButtonPrint", [this] {
    // The print is given the same tables the grid shows, so the grid is reloaded as soon as it
    // returns.
    PrintCustomerCards(customers_, runs_, true);
    grid_->reload();
  });
  keys_->setAction("ButtonClose", [this] { accept(); });
  // A double click ends the dialog just as ButtonClose does, with accept(). The result code
  // therefore doesn't tell a picked row from a plain close; what the caller gets is the position
  // left in the shared customers table.
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { accept(); });
  keys_->update(true, GetDataPath());
  grid_->reload();
}

void TFormHBGuestAll::deleteCustomer() {
  // Record number 0 means there is no current customer, and the test comes first so that the
  // question isn't asked for an empty grid. A declined question leaves both the tables and the
  // grid untouched.
  if (customers_.recNo() == 0 || !AskYesNo(customers::kDeleteCustomerQuestion)) return;
  customers::DeleteCustomer(customers_, runs_, events_);
  grid_->reload();
}

void TFormHBGuestAll::searchCustomer() {
  CustomerSearchChoice choice;
  if (ShowCustomerSearch(0, "", choice, this)) {
    // The search returns a record number instead of moving this table, so the table is refreshed
    // first and then positioned on that record. After a cancelled search the position stays, and
    // only the reload below runs.
    customers_.refresh();
    customers_.go(choice.recno);
  }
  grid_->reload();
}

void TFormHBGuestAll::sortOrder() {
  TFormHBGuestSort dialog(customers_, this);
  // The result of exec() isn't needed: the dialog was given customers_ itself, so the reload shows
  // whatever order the table has afterwards.
  dialog.exec();
  grid_->reload();
}

// ---- duplicates -------------------------------------------------------------------------------------------

TFormHBGuestDupe::TFormHBGuestDupe(const std::string& text, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormHBGuestDupe"));
  setWindowTitle(QStringLiteral(" 자료중복확인"));
  dispatch::registerTables();
  // This is a separate opening of the customer table, so the order, filter and position set below
  // don't disturb the register's own table. The member comes from the base DuplicateListTable,
  // listed before QDialog: it is constructed earlier and destroyed later than the dialog's child
  // widgets, so the grid's table outlives the grid.
  OpenHBCustomerTable(GetDataPath(), customers, true);
  customers.setIndexOrder(dispatch::kwm::number);
  // Before "::" the name customers means the namespace, elsewhere in this class the inherited
  // table. The filter is set before first(), so that the list starts on the first matching
  // customer.
  customers.setFilter(customers::CustomerDuplicateListQuery(text));
  customers.first();
  auto columns = columnsOf({{dispatch::kwm::number, "고객번호"},
                            {dispatch::kwm::name, "고객성명"},
                            {dispatch::kwm::info, "고객정보"},
                            {dispatch::kwm::registered, "등록일자"},
                            {dispatch::kwm::phone, "전화번호"},
                            {dispatch::kwm::mobile, "휴대폰"},
                            {dispatch::kwm::phone1, "기타전화1"},
                            {dispatch::kwm::phone2, "기타전화2"},
                            {dispatch::kwm::phone3, "기타전화3"},
                            {dispatch::kwm::address, "주소"},
                            {dispatch::kwm::detail, "상세주소"},
                            {dispatch::kwm::note1, "기타사항1"},
                            {dispatch::kwm::note2, "기타사항2"}});
  // Index 1 is the customer name in the list above. The colour has to be set before the columns
  // are moved into the grid on the next statement.
  columns[1].background = fromWindowsColor(16444890);
  grid_ = new RegisterGrid(customers, std::move(columns), this);
  grid_->view()->setObjectName(QStringLiteral("GridDupe"));
  keys_ = new FunctionKeys(this, {{Qt::Key_F12, "해당 고객정보로 이동 [F12]", "ButtonGoto"},
                                  {Qt::Key_Escape, "해당 자료없음 [ESC]", "ButtonCancel"}});
  frameGridDialog(this, grid_, keys_, "HBGuestDupe", 160, 12);
  keys_->setAction("ButtonGoto", [this] { accept(); });
  keys_->setAction("ButtonCancel", [this] { reject(); });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { accept(); });
  keys_->update(true, GetDataPath());
  grid_->reload();
}

TFormHBGuestDupe::~TFormHBGuestDupe() {
  if (customers.isOpen()) customers.close();
}

// QDialog's accept() and reject() both end here, so the current row is recorded however the user
// answers, while the table is still open. A record number alone thus doesn't mean that the user
// chose it; the caller has to look at the dialog's result as well.
void TFormHBGuestDupe::done(int result) {
  chosen_ = customers.recNo();
  // Without a current row the record number is 0, and the customer number is left empty instead of
  // being read from the table.
  chosenNumber_ = chosen_ != 0 ? customers.getString(dispatch::kwm::number) : std::string();
  QDialog::done(result);
}
