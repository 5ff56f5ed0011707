// The partner search, sort, all-records and duplicate windows (see uCorpSeek.h).
#include "partners/ui/uCorpSeek.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/qtext.h"
#include "partners/PartnerCard.h"
#include "partners/PartnerListPrint.h"
#include "partners/PartnerRegister.h"

namespace qmc = partners::qmc;

using qtext::qs;
using qtext::str;

namespace {

// The heading of a partner field, as the register list names it.
QString headingOf(const char* field) {
  // The comparison goes through string_view to compare the text and not the pointers. A field that
  // the register list does not contain gets its own field name as heading.
  for (const auto& f : partners::kRepGridFields)
    if (std::string_view(f.field) == field) return QString::fromUtf8(f.heading);
  return QString::fromUtf8(field);
}

std::vector<TableModel::Column> columnsOf(std::initializer_list<const char*> fields) {
  std::vector<TableModel::Column> out;
  for (const char* field : fields) out.emplace_back(field, headingOf(field));
  return out;
}

SearchPickDialog::Config seekConfig() {
  SearchPickDialog::Config c;
  c.title = QStringLiteral(" 빠른검색");
  c.layoutKey = partners::kCorpSeekKey;
  c.defaultTop = 230;
  c.defaultLeft = 2;
  c.columns = columnsOf({qmc::number, qmc::name, qmc::representative, qmc::representativeMobile, qmc::contact, qmc::contactMobile, qmc::sitePhone, qmc::sitePhone2, qmc::headPhone, qmc::headPhone2,
                         qmc::sitePostCode, qmc::siteAddress, qmc::siteDetail, qmc::headPostCode, qmc::headAddress, qmc::headDetail, qmc::groupCode, qmc::category, qmc::date, qmc::opened,
                         "QMC11", qmc::sales, qmc::staff, qmc::remark2, qmc::remark3, qmc::position, qmc::siteFax, qmc::headFax});
  // These two hooks are left neutral, the text unchanged and the filter empty, because
  // TFormCorpSeek::search builds and runs the query through RunPartnerSearch.
  c.searchText = [](const std::string& s) { return s; };
  c.filter = [](const std::string&) { return std::string(); };
  c.orderCaption = QStringLiteral("관리번호순이 아닌 업체명순으로 정렬합니다.");
  // The same pair, name when ticked and number when not, is applied in search() and when the
  // window is restored, so a change here has to be made there too.
  c.tagTicked = qmc::name;
  c.tagUnticked = qmc::number;
  c.keys = {{Qt::Key_F12, "선 택[F12]", "BitBtnOK"}, {Qt::Key_Escape, "취 소[Esc]", "BitBtnCancel"}};
  return c;
}

// The pop-up of the list windows: font and layout reset.
void addLayoutMenu(QTableView* view, FormLayout* layout) {
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  // The view is the context of the connection, so the connection ends with the view. The layout is
  // a plain pointer that may be null, in which case the reset does nothing.
  QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, layout](const QPoint& at) {
    ShowGridLayoutMenu(view, at, [layout] {
      if (layout) layout->resetGrids();
    });
  });
}

// A grid dialog's frame: the grid, its counter and the key buttons under it, position and grid kept apart.
FormLayout* frameGridDialog(QDialog* dialog, RegisterGrid* grid, FunctionKeys* keys, const char* positionKey,
                            const char* gridKey, int top, int left) {
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  dialog->setFont(f);
  dialog->resize(900, 520);
  auto* root = new QVBoxLayout(dialog);
  root->addWidget(grid->view(), 1);
  root->addLayout(grid->counterRow());
  auto* buttons = new QGridLayout;
  keys->placeButtons(buttons, 6);
  root->addLayout(buttons);
  FormLayout* layout = FormLayout::install(dialog, positionKey, top, left, Border::Sizeable);
  // The window's position and the grid's layout are stored under separate keys. The grid and the
  // keys must exist before this function is called, while the actions may be attached afterwards.
  layout->addGrid(grid->view(), gridKey);
  addLayoutMenu(grid->view(), layout);
  keys->watch();
  return layout;
}

// The layout a frame installed on the window (the search dialog keeps its own out of sight).
FormLayout* installedLayout(QWidget* window) {
  // Looks at the direct children only and takes the first layout found. The result may be null,
  // which addLayoutMenu allows for.
  for (QObject* child : window->children())
    if (auto* layout = dynamic_cast<FormLayout*>(child)) return layout;
  return nullptr;
}

// The sort column yellow: the grid paints the column of the active tag.
void recolour(RegisterGrid* grid) { grid->reload(); }

}  // namespace

// ---- quick search ----------------------------------------------------------------------------------------

TFormCorpSeek::TFormCorpSeek(int baseFilterOn, const std::string& baseFilter, QWidget* parent)
    : SearchPickDialog(partners, seekConfig(), parent), baseFilterOn_(baseFilterOn), baseFilter_(baseFilter) {
  setObjectName(QStringLiteral("FormCorpSeek"));
  // The window opens a table object of its own, so its filter, order and position do not disturb
  // the caller's list. What the caller gets back is the pick with its record number.
  OpenPartnerTable(GetDataPath(), partners, false);

  auto* group = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  group->setObjectName(QStringLiteral("GroupBoxScope"));
  auto* rows = new QVBoxLayout(group);
  const char* captions[3] = {"1.업체명+대표자+담당자+전화번호+/관리번호 ( 2,3,4번 연속검색 )", "2.사업부주소+본사주소",
                             "3.기타사항"};
  auto* buttons = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    scopes_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
    scopes_[i]->setObjectName(QStringLiteral("RadioButtonR%1").arg(i));
    // Without keyboard focus on the buttons, a click on a scope leaves the cursor in the search
    // box and typing can go on.
    scopes_[i]->setFocusPolicy(Qt::NoFocus);
    buttons->addButton(scopes_[i], i);
    rows->addWidget(scopes_[i]);
    // The shortcuts follow the button index: i = 0 gives Alt+1 and i = 2 gives Alt+3, matching the
    // numbers in the captions.
    auto* key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), this);
    connect(key, &QShortcut::activated, this, [this, i] { selectScope(i); });
  }
  // idClicked comes from clicks and not from setChecked, so selectScope can tick the button itself
  // without being called again.
  connect(buttons, &QButtonGroup::idClicked, this, [this](int id) { selectScope(id); });
  next_ = new QCheckBox(QStringLiteral("1번 검색항목에 연속검색 기능을 사용합니다."), group);
  next_->setObjectName(QStringLiteral("CheckBoxNext"));
  next_->setFocusPolicy(Qt::NoFocus);
  rows->addWidget(next_);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LabelMsg"));
  // The cast relies on the base dialog having a QVBoxLayout. The index 2 already counts the group
  // inserted at 0, so the message lands below the first item that the base dialog placed.
  auto* root = static_cast<QVBoxLayout*>(layout());
  root->insertWidget(0, group);
  root->insertWidget(2, message_);
  addLayoutMenu(grid()->view(), installedLayout(this));

  keys()->setAction("BitBtnOK", [this] { choose(); });
  keys()->setAction("BitBtnCancel", [this] { reject(); });
  keys()->update(true, GetDataPath());

  // The member table and the namespace share the name partners. In front of :: the compiler looks
  // only for namespaces and types, so partners::X means the namespace, while partners.x() means
  // the table.
  const partners::PartnerSeekMemory m = partners::ReadPartnerSeekMemory(partners.indexOrder());
  // A remembered scope of 3 stands for no button ticked, as scope() reports it, so it and any
  // other value outside 0 to 2 tick nothing.
  if (m.scope >= 0 && m.scope <= 2) scopes_[m.scope]->setChecked(true);
  next_->setChecked(m.continuous);
  {
    // The box is set quietly, so that code listening to it does not act on a change the user did
    // not make while the window is still being restored.
    const QSignalBlocker quiet(orderBox());
    orderBox()->setChecked(m.byName);
  }
  partners.setIndexOrder(m.byName ? qmc::name : qmc::number);
  try {
    // Without remembered hits the window starts on the caller's base filter, or on all partners
    // when there is none, at the last row. With hits, the remembered order replaces the one set
    // above.
    if (m.count <= 0) {
      if (baseFilterOn_ > 0) partners.setFilter(baseFilter_);
      searchQuery_ = baseFilterOn_ > 0 ? baseFilter_ : "";
      partners.last();
    } else {
      // The previous hits come back, the query as it was written (a previous caller's base filter too).
      partners.setIndexOrder(m.order);
      searchQuery_ = m.query;
      if (!m.query.empty()) partners.setFilter(m.query);
      // The remembered record may no longer be reachable, and then the first hit becomes current.
      // The count is taken over last, so a query that fails above does not bring its old count
      // along.
      if (!partners.go(m.recno)) partners.first();
      hitCount_ = m.count;
    }
  } catch (const std::exception& e) {
    // A stored query that cannot be run must not keep the search from opening. The filter is
    // dropped, the query forgotten, and the window goes on with the whole table.
    partners.clearFilter();
    searchQuery_.clear();
    ShowMessageBox(e.what());
  }
  grid()->reload();
  searchBox()->setText(qs(m.text));
  ResetPrompt();
}

TFormCorpSeek::~TFormCorpSeek() {
  if (partners.isOpen()) partners.close();
}

int TFormCorpSeek::scope() const {
  for (int i = 0; i < 3; ++i)
    if (scopes_[i]->isChecked()) return i;
  // The value 3 means that no scope is ticked. search() treats it as scope 0, while done() stores
  // it unchanged.
  return 3;
}

void TFormCorpSeek::selectScope(int s) {
  // Values outside the range end at the nearest button: -1 ticks the first, 7 the last.
  scopes_[std::clamp(s, 0, 2)]->setChecked(true);
  ResetPrompt();
}

void TFormCorpSeek::ResetPrompt() {
  message_->setText(QString::fromUtf8(partners::kSeekPrompt));
  // The text is selected as well as focused, so the next typing replaces the previous search.
  searchBox()->selectAll();
  searchBox()->setFocus();
}

void TFormCorpSeek::search(const QString& typed) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The order is chosen from the box before the search runs, so the hits come in the order the
  // user sees ticked.
  partners.setIndexOrder(orderBox()->isChecked() ? qmc::name : qmc::number);
  partners::PartnerSearchResult r;
  try {
    r = partners::RunPartnerSearch(partners, {scope() == 3 ? 0 : scope(), str(typed), next_->isChecked(),
                                              baseFilterOn_, baseFilter_});
  } catch (const std::exception& e) {
    // The override cursor is put back on both ways out, here before the message box so that the
    // box does not appear under the wait cursor. The early return keeps the previous query and
    // count, which done() would otherwise lose.
    QApplication::restoreOverrideCursor();
    ShowMessageBox(e.what());
    return;
  }
  searchQuery_ = r.query;
  hitCount_ = static_cast<int>(r.count);
  grid()->reload();
  QApplication::restoreOverrideCursor();
  using O = partners::PartnerSearchResult::Outcome;
  message_->setText(qs(r.message));
  switch (r.outcome) {
    // A single hit or a found number is made current and taken at once through choose(), the same
    // way as F12. Several hits put the focus on the grid for choosing, and no hit selects the text
    // for a new try.
    case O::NumberFound:
    case O::One:
      partners.go(r.recno);
      grid()->showCurrent();
      choose();
      break;
    case O::Many: grid()->view()->setFocus(); break;
    case O::NoMatch:
    case O::NumberNotFound:
      searchBox()->selectAll();
      searchBox()->setFocus();
      break;
  }
}

void TFormCorpSeek::done(int result) {
  if (partners.isOpen()) {
    // The pick is taken only on acceptance with a current record, while the search is still open;
    // after a cancel it is left as it was.
    if (result == QDialog::Accepted && partners.recNo() != 0) pick_ = partners::PickOf(partners);
    // The memory is written on each close with the table open, cancel included. Order, query,
    // count and record belong together: the next window restores the hits only when the count is
    // above zero.
    partners::PartnerSeekMemory m;
    m.order = partners.indexOrder();
    m.query = searchQuery_;
    m.count = hitCount_;
    m.text = str(searchBox()->text());
    m.recno = partners.recNo();
    m.byName = orderBox()->isChecked();
    m.continuous = next_->isChecked();
    m.scope = scope();
    partners::WritePartnerSeekMemory(m);
  }
  SearchPickDialog::done(result);
}

bool ShowPartnerSearch(int baseFilterOn, const std::string& baseFilter, partners::PartnerPick& pick, QWidget* parent) {
  // The pick is cleared first, so a return of false leaves no earlier choice in it. Accepting on
  // an empty list also gives false, because the record number is then 0.
  pick = {};
  TFormCorpSeek seek(baseFilterOn, baseFilter, parent);
  if (seek.exec() != QDialog::Accepted || seek.pick().recno == 0) return false;
  pick = seek.pick();
  return true;
}

// ---- sort order --------------------------------------------------------------------------------------------

namespace {

SortOrderDialog::Config sortConfig() {
  SortOrderDialog::Config c;
  c.title = QStringLiteral(" 정렬순서");
  c.layoutKey = "QMCorpSort";
  c.defaultTop = 290;
  c.defaultLeft = 360;
  // The sort items are numbered from 1 while positions in c.items start at 0, so item 1 is
  // position 0. keyRule makes the same shift.
  for (int i = 1; i <= partners::kSortItems; ++i)
    c.items.push_back({QString::fromUtf8(partners::SortItemCaption(i)), partners::SortItemTag(i)});
  c.keyRule = &TFormCorpSort::keyRule;
  return c;
}

}  // namespace

TFormCorpSort::TFormCorpSort(xb::Table& partners, QWidget* parent) : SortOrderDialog(partners, sortConfig(), parent) {
  setObjectName(QStringLiteral("FormCorpSort"));
}

SortOrderDialog::KeyAnswer TFormCorpSort::keyRule(QChar typed) {
  const char16_t c = typed.unicode();
  // The digit typed is turned into a position: '3' gives 2. Zero, letters and other characters
  // return the default answer.
  if (c >= u'1' && c <= u'9') return {KeyAnswer::Act::Choose, c - u'1'};
  return {};
}

// ---- all records -------------------------------------------------------------------------------------------

TFormCorpAll::TFormCorpAll(xb::Table& partners, QWidget* parent) : QDialog(parent), partners_(partners) {
  // This dialog works directly on the caller's table, so the sort order and the position reached
  // here are still in force after it closes.
  setObjectName(QStringLiteral("FormCorpAll"));
  setWindowTitle(QStringLiteral(" 전체자료보기"));
  std::vector<TableModel::Column> columns;
  for (const auto& f : partners::kRepGridFields) columns.emplace_back(f.field, QString::fromUtf8(f.heading));
  grid_ = new RegisterGrid(partners_, std::move(columns), this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  grid_->counter()->setObjectName(QStringLiteral("StaticTextRec"));
  using N = FunctionKey::Need;
  using W = FunctionKey::When;
  keys_ = new FunctionKeys(this, {{Qt::Key_F5, "자료검색[F5]", "BitBtnSeek"},
                                  {Qt::Key_F6, "정렬순서[F6]", "BitBtnSort"},
                                  {Qt::Key_F9, "업체카드[F9]", "BitBtnPrt", W::Always, N::Print, true},
                                  {Qt::Key_Escape, "작업완료[Esc]", "BitBtnOK"}});
  frameGridDialog(this, grid_, keys_, "QMCorpAll", "CorpAll", 100, 2);
  keys_->setAction("BitBtnSeek", [this] {
    partners::PartnerPick pick;
    // The search gets no base filter here, so it covers all partners. It runs on its own table,
    // and the chosen record number is then applied to the shared one.
    if (ShowPartnerSearch(0, "", pick, this)) {
      partners_.refresh();
      partners_.go(pick.recno);
    }
    grid_->reload();
  });
  keys_->setAction("BitBtnSort", [this] {
    TFormCorpSort dialog(partners_, this);
    dialog.exec();
    recolour(grid_);
  });
  keys_->setAction("BitBtnPrt", [this] {
    partners::TQMPrt21 print;
    print.Partners = &partners_;
    print.RangeSelectable = true;
    print.Run("업체카드 인쇄");
    grid_->reload();
  });
  // Esc accepts here just as a double click does. The result is the row on which the shared table
  // stands, so there is nothing to hand back separately.
  keys_->setAction("BitBtnOK", [this] { accept(); });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { accept(); });
  keys_->update(true, GetDataPath());
  grid_->reload();
}

// ---- duplicates ------------------------------------------------------------------------------------------

TFormCorpDupe::TFormCorpDupe(const std::string& dupeText, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormCorpDupe"));
  setWindowTitle(QStringLiteral(" 자료중복확인"));
  // The duplicates are listed from a separate table object, so the filter below does not touch the
  // caller's view of the partners.
  OpenPartnerTable(GetDataPath(), partners, true);
  partners.setIndexOrder(qmc::number);
  partners.setFilter(partners::DuplicateListQuery(dupeText));
  partners.first();
  std::vector<TableModel::Column> columns;
  for (const auto& f : partners::kRepGridFields) columns.emplace_back(f.field, QString::fromUtf8(f.heading));
  // No extra columns precede the fields here, so index 1 is simply the second entry of
  // kRepGridFields, unlike the register list with its three leading columns.
  columns[1].background = fromWindowsColor(16444890);
  grid_ = new RegisterGrid(partners, std::move(columns), this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  keys_ = new FunctionKeys(this, {{Qt::Key_F12, "해당자료로 이동[F12]", "BitBtnGO"},
                                  {Qt::Key_Escape, "확인[Esc]", "BitBtnClose"}});
  frameGridDialog(this, grid_, keys_, "QMCorpDupe", "CorpDupe", 160, 12);
  keys_->setAction("BitBtnGO", [this] { accept(); });
  keys_->setAction("BitBtnClose", [this] { reject(); });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { accept(); });
  grid_->view()->installEventFilter(this);
  keys_->update(true, GetDataPath());
  grid_->reload();
}

TFormCorpDupe::~TFormCorpDupe() {
  if (partners.isOpen()) partners.close();
}

void TFormCorpDupe::done(int result) {
  // The record number is kept while the table is still open, because the destructor closes it. 0
  // tells the caller to stay where it is, after a cancel or when the list had no current record.
  pickRecNo_ = result == QDialog::Accepted ? partners.recNo() : 0;
  QDialog::done(result);
}
