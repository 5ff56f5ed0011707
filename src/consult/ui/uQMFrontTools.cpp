// The consultation register's tools: see uQMFrontTools.h.
#include "consult/ui/uQMFrontTools.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QBoxLayout>
#include <QHBoxLayout>

#include "base/layout.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/text.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"

namespace {

using qtext::qs;
using qtext::str;
using R = consult::ConsultRecord;

// Builds the setup for the picker base class. The field constants become the grid's column keys,
// and the list order is the column order. Two columns carry the same heading 시간, one after 상담일자
// and one after 처리일자, so only their position tells the consultation time from the completion time.
SearchPickDialog::Config seekConfig() {
  SearchPickDialog::Config c;
  c.title = QStringLiteral(" 빠른검색");
  c.layoutKey = TFormQMFrontSeek::kLayoutKey;
  c.defaultTop = 150;
  c.defaultLeft = 200;
  const std::pair<const char*, const char*> titles[] = {
      {R::kDate, "상담일자"},     {R::kTime, "시간"},       {R::kConsultant, "상 담 자"}, {R::kCustomer, "고객정보"},
      {R::kPhone, "전화번호"},    {R::kMobile, "휴대폰번호"}, {R::kSubject, "상담제목"},   {R::kState, "구분"},
      {R::kDoneDate, "처리일자"}, {R::kDoneTime, "시간"},   {R::kHandler, "처 리 자"}};
  for (const auto& [field, title] : titles) c.columns.emplace_back(field, QString::fromUtf8(title));
  // The typed text passes through unchanged and the filter hook ignores it, because
  // TFormQMFrontSeek::search() does the real lookup through RunConsultSeek.
  c.searchText = [](const std::string& s) { return s; };
  c.filter = [](const std::string&) { return std::string(); };
  c.keys = {{Qt::Key_F12, "자료선택[F12]", "ButtonSelect"}, {Qt::Key_Escape, "작업취소[Esc]", "ButtonCancel"}};
  return c;
}


// The OK and cancel buttons of the small dialogs, with F12 and Esc.
void addOkCancel(QDialog* dialog, QLayout* into, const char* ok, const char* cancel, std::function<void()> onOk) {
  auto* row = new QHBoxLayout;
  auto* okButton = new QPushButton(QString::fromUtf8(ok), dialog);
  okButton->setObjectName(QStringLiteral("BitBtnOK"));
  auto* cancelButton = new QPushButton(QString::fromUtf8(cancel), dialog);
  cancelButton->setObjectName(QStringLiteral("BitBtnCancel"));
  row->addStretch(1);
  row->addWidget(okButton);
  row->addWidget(cancelButton);
  // The cast is unchecked, so callers must hand in a box layout; the three dialogs below pass
  // their QVBoxLayout root.
  static_cast<QBoxLayout*>(into)->addLayout(row);
  QObject::connect(okButton, &QPushButton::clicked, dialog, onOk);
  QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
  // Only F12 needs a shortcut of its own: QDialog already turns Esc into reject(), the same slot
  // the cancel button calls.
  auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), dialog);
  QObject::connect(f12, &QShortcut::activated, dialog, onOk);
}

}  // namespace

// ---- quick search -----------------------------------------------------------------------------------

TFormQMFrontSeek::TFormQMFrontSeek(std::uint32_t filterCount, const std::string& filterText, QWidget* parent)
    : SearchPickDialog(consults, seekConfig(), parent), filterCount_(filterCount), filterText_(filterText) {
  setObjectName(QStringLiteral("FormQMFrontSeek"));
  // The tables are registered before the open. The dialog opens the table itself and its
  // destructor closes it.
  consult::registerTables();
  OpenConsultationTable(GetDataPath(), consults, false);
  consults.setIndexOrder(R::kDate);
  // A count of 0 means the register has no filter on. Otherwise the picker starts with the
  // register's filter, and search() passes the same count and text on to RunConsultSeek.
  if (filterCount_ > 0) consults.setFilter(filterText_);

  auto* group = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  group->setObjectName(QStringLiteral("RadioGroupScope"));
  auto* rows = new QHBoxLayout(group);
  const char* captions[4] = {"1. 고객정보+전화번호+상담제목", "2. 상담일자", "3. 상 담 자", "4. 상담내용"};
  auto* buttons = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    scopes_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
    scopes_[i]->setObjectName(QStringLiteral("RadioScope%1").arg(i + 1));
    // Without focus on the radio buttons, a click on one does not take the keyboard away from the
    // search box.
    scopes_[i]->setFocusPolicy(Qt::NoFocus);
    buttons->addButton(scopes_[i], i);
    rows->addWidget(scopes_[i]);
    // Alt+1 to Alt+4 select scopes 0 to 3, matching the numbers in the captions: i = 2 gives Alt+3
    // and the consultant scope.
    auto* key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), this);
    connect(key, &QShortcut::activated, this, [this, i] { selectScope(i); });
  }
  // idClicked fires for user clicks only, so the setChecked() inside selectScope() does not call
  // back into it.
  connect(buttons, &QButtonGroup::idClicked, this, [this](int id) { selectScope(id); });
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LabelMessage"));
  // The base dialog's layout must be a QVBoxLayout for this cast. Inserting the group at 0 moves
  // the base's first item to 1, so the message label at 2 lands directly below that item.
  auto* root = static_cast<QVBoxLayout*>(layout());
  root->insertWidget(0, group);
  root->insertWidget(2, message_);

  keys()->setAction("ButtonSelect", [this] { choose(); });
  keys()->setAction("ButtonCancel", [this] { reject(); });
  keys()->update(true, GetDataPath());

  // The scope saved by the last run is clamped before use, so a stored 7 selects index 3 instead
  // of reading past the four buttons.
  selectScope(static_cast<int>(std::clamp<std::int64_t>(ReadFoundIni(consult::kSeekScopeKey), 0, 3)));
  consults.first();
  grid()->reload();
  // The box starts with one selected blank, so the first key typed replaces it.
  searchBox()->setText(QStringLiteral(" "));
  searchBox()->selectAll();
  message_->clear();
}

TFormQMFrontSeek::~TFormQMFrontSeek() {
  if (consults.isOpen()) consults.close();
}

// Turns the checked button into the 0-based scope that RunConsultSeek and the saved setting use; 0
// also stands for no button checked.
int TFormQMFrontSeek::scope() const {
  for (int i = 0; i < 4; ++i)
    if (scopes_[i]->isChecked()) return i;
  return 0;
}

// Shared by the buttons, the Alt keys and the constructor. A change of scope drops the old message
// and selects the text, so the operator can type over it at once.
void TFormQMFrontSeek::selectScope(int scope) {
  scopes_[std::clamp(scope, 0, 3)]->setChecked(true);
  if (message_) message_->clear();
  searchBox()->selectAll();
  searchBox()->setFocus();
}

// Runs the seek over the dialog's own table and then acts on the outcome: a single hit is chosen
// at once, several leave the choice to the operator in the grid, and none returns to the search
// box.
void TFormQMFrontSeek::search(const QString& typed) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string text = str(typed);
  const consult::SeekResult r = consult::RunConsultSeek(consults, scope(), text, filterCount_, filterText_);
  grid()->reload();
  QApplication::restoreOverrideCursor();
  // Blank input shows the fixed blank message in place of the seek's own, unless exactly one
  // record was found. Two spaces with outcome Many therefore show kSeekBlankMessage.
  message_->setText(qs(TrimBlanks(text).empty() && r.outcome != consult::SeekResult::Outcome::One
                           ? std::string(consult::kSeekBlankMessage)
                           : r.message));
  using O = consult::SeekResult::Outcome;
  switch (r.outcome) {
    case O::One:
      // The table has to stand on the found record before choose() runs, which is the same action
      // F12 triggers on the current row.
      consults.go(r.recno);
      grid()->showCurrent();
      choose();
      break;
    case O::Many:
      grid()->view()->setFocus();
      break;
    case O::None:
      searchBox()->selectAll();
      searchBox()->setFocus();
      break;
  }
}

// Both accept() and reject() end in done(), so the scope is remembered after a cancel too. The
// constructor reads the same key next time.
void TFormQMFrontSeek::done(int result) {
  WriteFoundIni(consult::kSeekScopeKey, scope());
  SearchPickDialog::done(result);
}

// ---- sort order -------------------------------------------------------------------------------------

SortOrderDialog::KeyAnswer QMFrontSortKey(QChar typed) {
  using Act = SortOrderDialog::KeyAnswer::Act;
  // Maps a typed character to an item index: '1' to '5' give 0 to 4, so '3' picks index 2. '6' to
  // '9' and 'A' to 'E' all pick the last item, index 4. The characters between '9' and 'A', such
  // as ':' or '@', close the dialog. Anything else, lowercase letters included, gets the default
  // answer.
  const char16_t c = typed.unicode();
  if (c >= u'1' && c <= u'5') return {Act::Choose, c - u'1'};
  if ((c >= u'6' && c <= u'9') || (c >= u'A' && c <= u'E')) return {Act::Choose, 4};
  if (c > u'9' && c < u'A') return {Act::Close, 0};
  return {};
}

SortOrderDialog::Config QMFrontSortConfig() {
  SortOrderDialog::Config c;
  c.title = QStringLiteral(" 정렬순서");
  c.layoutKey = "QMFrontSort";
  c.defaultTop = 250;
  c.defaultLeft = 420;
  // The position of an item is the index QMFrontSortKey returns, so adding or reordering items
  // means changing that function and the numbers in the captions as well.
  c.items = {{QStringLiteral("1. 상담일자+시간순"), R::kDate},
             {QStringLiteral("2. 상담자+상담일자순"), R::kConsultant},
             {QStringLiteral("3. 고객번호순"), R::kCustomerNo},
             {QStringLiteral("4. 고객정보순"), R::kCustomer},
             {QStringLiteral("5. 처리자+처리일자순"), R::kHandler}};
  c.keyRule = &QMFrontSortKey;
  return c;
}

// ---- multiple-condition filter ----------------------------------------------------------------------

TFormQMFrontScope::TFormQMFrontScope(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormQMFrontScope"));
  setWindowTitle(QStringLiteral(" 다중선택 조건 ( ...이면서 ...인 )"));
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // The rows open with the ticks and values that done() wrote last time.
  const consult::ScopeSettings saved = consult::ScopeSettings::read();
  for (std::size_t i = 0; i < consult::kScopeConditions; ++i) {
    const consult::ScopeCondition& c = consult::kScope[i];
    ticks_[i] = new QCheckBox(QString::fromUtf8(c.caption), this);
    ticks_[i]->setObjectName(QStringLiteral("CheckBox") + QString::fromLatin1(c.code));
    ticks_[i]->setChecked(saved.ticked[i]);
    grid->addWidget(ticks_[i], static_cast<int>(i), 0);
    from_[i] = new TxEdit(this);
    from_[i]->setObjectName(QStringLiteral("EditFF") + QString::fromLatin1(c.code));
    if (c.range) from_[i]->setTextFormat(QStringLiteral("####.##.##"));
    from_[i]->setMaxLength(c.length);
    from_[i]->setText(qs(saved.from[i]));
    grid->addWidget(from_[i], static_cast<int>(i), 1);
    // Only range conditions get a second field. For the others to_[i] has no editor, which is why
    // done() tests the pointer before reading it.
    if (c.range) {
      to_[i] = new TxEdit(this);
      to_[i]->setObjectName(QStringLiteral("EditTF") + QString::fromLatin1(c.code));
      to_[i]->setTextFormat(QStringLiteral("####.##.##"));
      to_[i]->setMaxLength(c.length);
      to_[i]->setText(qs(saved.to[i]));
      grid->addWidget(to_[i], static_cast<int>(i), 2);
    }
  }
  root->addLayout(grid);
  for (const char* hint : {"검색항목에 별(*)표가 있는것은 공백상태에서", "엔터(Enter)를 치면 테이블이 나타납니다.",
                           "검색항목에 퍼센트(%)표시가 있는것은 문자열", "의 일부분만 입력하여도 검색이 가능합니다."})
    root->addWidget(new QLabel(QString::fromUtf8(hint), this));
  addOkCancel(this, root, "확인[F12]", "취소[Esc]", [this] { accept(); });
  FormLayout::install(this, "QMFrontScope", 200, 300);
}

// Collects the rows, stores them and builds FilterExpression whatever the result. A cancelled
// dialog has therefore also saved its entries and set the expression, and only the dialog result
// tells the caller whether to apply it.
void TFormQMFrontScope::done(int result) {
  consult::ScopeSettings s;
  for (std::size_t i = 0; i < consult::kScopeConditions; ++i) {
    s.ticked[i] = ticks_[i]->isChecked();
    // Range values are kept exactly as the masked field returns them, while free text loses its
    // surrounding blanks.
    s.from[i] = consult::kScope[i].range ? str(from_[i]->text()) : TrimBlanks(str(from_[i]->text()));
    if (to_[i]) s.to[i] = str(to_[i]->text());
  }
  s.write();
  FilterExpression = s.expression();
  QDialog::done(result);
}

// ---- bulk deletion ----------------------------------------------------------------------------------

TFormQMFrontComp::TFormQMFrontComp(xb::Table& consults, QWidget* parent) : QDialog(parent), consults_(consults) {
  setObjectName(QStringLiteral("FormQMFrontComp"));
  setWindowTitle(QStringLiteral(" 일괄삭제"));
  auto* root = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral(" 상담일자 범위지정 "), this);
  auto* grid = new QGridLayout(group);
  from_ = new TxEdit(group);
  from_->setObjectName(QStringLiteral("xEditFrom"));
  from_->setTextFormat(QStringLiteral("9999.99.99"));
  to_ = new TxEdit(group);
  to_->setObjectName(QStringLiteral("xEditTo"));
  to_->setTextFormat(QStringLiteral("9999.99.99"));
  grid->addWidget(new QLabel(QStringLiteral("시작일자"), group), 0, 0);
  grid->addWidget(from_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("종료일자"), group), 1, 0);
  grid->addWidget(to_, 1, 1);
  root->addWidget(group);
  // When the operator leaves the start date, ToDateAfterFrom works out the end date from both
  // fields. The field is rewritten only if the result differs from what it shows.
  connect(from_, &TxEdit::exited, this, [this] {
    const std::string to = consult::ToDateAfterFrom(str(from_->text()), str(to_->text()));
    if (qs(to) != to_->text()) to_->setText(qs(to));
  });
  addOkCancel(this, root, "확인[F12]", "취소[Esc]", [this] { confirm(); });
  FormLayout::install(this, "QMFrontComp", 250, 400);
}

// The deletion runs here, on the table handed to the constructor, before the dialog closes. An
// accepted result means the range has already been processed, so the caller must not delete again.
void TFormQMFrontComp::confirm() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  consult::DeleteConsultationRange(consults_, str(from_->text()), str(to_->text()));
  QApplication::restoreOverrideCursor();
  accept();
}

// ---- settings ---------------------------------------------------------------------------------------

TFormQMFrontSet::TFormQMFrontSet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormQMFrontSet"));
  setWindowTitle(QStringLiteral(" 환경설정"));
  auto* root = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  auto* page = new QWidget(tabs);
  auto* rows = new QVBoxLayout(page);
  rows->addWidget(new QLabel(QStringLiteral("1. 보고서에 사용할 양식을 선택하세요"), page));
  layouts_[0] = new QRadioButton(QStringLiteral("상담일자,고객정보,전화번호,상담제목,처리일자,상담자, 처리자,메모장 6줄 "), page);
  layouts_[0]->setObjectName(QStringLiteral("RadioButtonR1"));
  layouts_[1] = new QRadioButton(QStringLiteral("고객명,고객주소,기타사항1,기타사항2,상담제목,접수일,처리일,휴대폰,전화번호 2줄"), page);
  layouts_[1]->setObjectName(QStringLiteral("RadioButtonR2"));
  auto* group = new QButtonGroup(this);
  for (QRadioButton* b : layouts_) {
    group->addButton(b);
    rows->addWidget(b);
  }
  rows->addStretch(1);
  tabs->addTab(page, QStringLiteral(" 보 고 서 "));
  root->addWidget(tabs);
  const consult::RegisterSettings settings = consult::LoadRegisterSettings();
  // A stored value other than "1" or "2" leaves both buttons unchecked, and save() then writes an
  // empty layout unless the operator picks one.
  if (settings.reportLayout == "1") layouts_[0]->setChecked(true);
  if (settings.reportLayout == "2") layouts_[1]->setChecked(true);
  // Saving hangs on the OK action alone, so a cancel here leaves the stored layout as it was,
  // unlike the condition dialog, which saves in done().
  addOkCancel(this, root, "저장[F12]", "취소[Esc]", [this] {
    save();
    accept();
  });
  FormLayout::install(this, "QMFrontSet", 200, 300);
}

void TFormQMFrontSet::save() {
  consult::SaveReportLayout(layouts_[0]->isChecked() ? "1" : layouts_[1]->isChecked() ? "2" : "");
}
