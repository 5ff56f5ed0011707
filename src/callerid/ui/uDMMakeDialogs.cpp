// The anniversary list's dialogs (see uDMMakeDialogs.h).
#include "callerid/ui/uDMMakeDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/qtext.h"
#include "callerid/AnniversaryRecord.h"
#include "phrases/ui/uQMTable.h"

using callerid::AnniversaryRecord;
using qtext::qs;
using qtext::str;

namespace {

// The sort, search, range and report dialogs of the anniversary list. The sort dialog works
// directly on the list's table, while the search dialog opens the table a second time, so its
// filter and cursor leave the list alone. The others give their outcome through members the caller
// reads after exec(): the found record number, the applied range or the report settings. The
// search field last used and the report settings are stored and read back the next time a dialog
// is built.
constexpr const char* kSeekMemory = "DMMakeSeek";

// ---- sort -----------------------------------------------------------------------------------------------

SortOrderDialog::Config sortConfig() {
  SortOrderDialog::Config c;
  c.title = QStringLiteral(" 정렬순서");
  c.layoutKey = "DMSort";
  c.defaultTop = 290;
  c.defaultLeft = 360;
  // The place in this list is the index keyRule() returns, so caption digit, place and key must
  // agree: "3" is index 2, the customer's name.
  c.items = {{QStringLiteral("1.관리번호순"), AnniversaryRecord::kNumber},
             {QStringLiteral("2.기념일자순"), AnniversaryRecord::kDate},
             {QStringLiteral("3.고객성명순"), AnniversaryRecord::kName},
             {QStringLiteral("4.기념내용순"), AnniversaryRecord::kText},
             {QStringLiteral("5.참고사항순"), AnniversaryRecord::kNote},
             {QStringLiteral("6.고객분류순"), AnniversaryRecord::kCategory},
             {QStringLiteral("7.양력일자순"), AnniversaryRecord::kSolar}};
  c.keyRule = &TFormDMSort::keyRule;
  return c;
}

// ---- search ---------------------------------------------------------------------------------------------

std::vector<TableModel::Column> seekColumns() {
  using R = AnniversaryRecord;
  const std::pair<const char*, const char*> fields[] = {
      {R::kNumber, "관리번호"},     {R::kName, "고객정보"},          {R::kDate, "기념일자"},
      {R::kCalendar, "음"},         {R::kText, "기념내용"},          {R::kNote, "참고사항"},
      {R::kSolar, "양력일자"},      {R::kLunar, "음력일자"},         {R::kCategory, "고객분류"},
      {R::kMobile, "휴대폰"},       {R::kPhone1, "전화번호1"},       {R::kPhone2, "전화번호2"},
      {R::kHomePost, "자택우편"},   {R::kHomeAddress, "자택(행정주소)"}, {R::kHomeDetail, "자택(상세주소)"},
      {R::kMailFlag, "우편"},       {R::kWorkPost, "직장우편"},      {R::kWorkAddress, "직장(행정주소)"},
      {R::kWorkDetail, "직장(상세주소)"}, {R::kCompany, "직장상호"}, {R::kDepartment, "직장부서"},
      {R::kPosition, "직장직책"}};
  std::vector<TableModel::Column> out;
  for (const auto& [field, heading] : fields) out.emplace_back(field, QString::fromUtf8(heading));
  // The numbers are places in the table above: 0 is the customer number and 2 the anniversary
  // date. They must move with their columns.
  out[0].background = QColor(255, 255, 0);
  out[2].background = QColor(218, 237, 250);
  return out;
}

SearchPickDialog::Config seekConfig() {
  SearchPickDialog::Config c;
  c.title = QStringLiteral(" 빠른검색");
  c.layoutKey = "DMSeek2";
  c.defaultTop = 230;
  c.defaultLeft = 180;
  c.columns = seekColumns();
  // The typed text is handed on unchanged; the search itself is made in RunSearch().
  c.searchText = [](const std::string& s) { return s; };
  c.filter = [](const std::string&) { return std::string(); };
  c.keys = {{Qt::Key_F12, "자료선택[F12]", "BitBtnOK"}, {Qt::Key_Escape, "작업취소[Esc]", "BitBtnCancel"}};
  return c;
}

}  // namespace

TFormDMSort::TFormDMSort(xb::Table& events, QWidget* parent) : SortOrderDialog(events, sortConfig(), parent) {
  setObjectName(QStringLiteral("FormDMSort"));
  setWindowBackground(this, GetScreenColor());
}

// Turns a digit into a place in the list of sortConfig(): '1' gives 0 and '7' gives 6, the solar
// date. Other characters get the default answer. An eighth order would need the upper limit raised
// here as well.
SortOrderDialog::KeyAnswer TFormDMSort::keyRule(QChar typed) {
  const char16_t c = typed.unicode();
  if (c >= u'1' && c <= u'7') return {KeyAnswer::Act::Choose, c - u'1'};
  return {};
}

TFormDMSeek::TFormDMSeek(QWidget* parent) : SearchPickDialog(events, seekConfig(), parent) {
  setObjectName(QStringLiteral("FormDMSeek"));
  setWindowBackground(this, GetScreenColor());
  // A separate opening of the table: the filter set by a search and the moves of the cursor stay
  // inside this dialog until the record number is handed over.
  OpenAnnualEventTable(GetDataPath(), events, false);
  events.setIndexOrder(AnniversaryRecord::kNumber);

  auto* group = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  group->setObjectName(QStringLiteral("RadioGroupScope"));
  auto* row = new QHBoxLayout(group);
  // The place of a caption is the number field() returns, which RunSearch() casts to
  // AnniversarySearch. The order here must therefore follow that enumeration.
  const char* captions[4] = {"1.관리번호", "2.고객성명", "3.참고사항", "4.양력일자"};
  auto* buttons = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    fields_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
    // Without focus on the buttons, a click on one leaves the keyboard in the search box.
    fields_[i]->setFocusPolicy(Qt::NoFocus);
    buttons->addButton(fields_[i], i);
    row->addWidget(fields_[i]);
    // Qt's digit keys have consecutive values, so i = 2 gives Alt+3 for the third field.
    auto* key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), this);
    connect(key, &QShortcut::activated, this, [this, i] { selectField(i); });
  }
  // This signal comes from user clicks and not from setChecked(), so selectField() can check a
  // button without being called again by it.
  connect(buttons, &QButtonGroup::idClicked, this, [this](int id) { selectField(id); });
  auto* go = new QPushButton(QStringLiteral("▷"), this);
  go->setObjectName(QStringLiteral("BitBtnGo"));
  // In a dialog a push button is an auto-default one and could be pressed by Enter in the search
  // box; this turns that off.
  go->setAutoDefault(false);
  go->setFocusPolicy(Qt::NoFocus);
  connect(go, &QPushButton::clicked, this, [this] { RunSearch(); });
  row->addWidget(go);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("LabelRet"));
  // The cast is unchecked and relies on the base dialog using a vertical layout. With the group
  // inserted at 0, the base's first item moves to 1 and the result line goes in right below it at
  // 2.
  auto* root = static_cast<QVBoxLayout*>(layout());
  root->insertWidget(0, group);
  root->insertWidget(2, result_);

  keys()->setAction("BitBtnOK", [this] { choose(); });
  keys()->setAction("BitBtnCancel", [this] { reject(); });
  keys()->update(true, GetDataPath());

  const std::int64_t stored = ReadFoundIni(kSeekMemory);
  // A stored number outside 0 to 3 selects the first field, so 7 gives the customer number.
  fields_[stored >= 0 && stored <= 3 ? stored : 0]->setChecked(true);
  events.last();
  grid()->reload();
  // ResetSearchInput() selects this blank, so the first character typed replaces it.
  searchBox()->setText(QStringLiteral(" "));
  ResetSearchInput();
}

TFormDMSeek::~TFormDMSeek() {
  if (events.isOpen()) events.close();
}

int TFormDMSeek::field() const {
  for (int i = 0; i < 4; ++i)
    if (fields_[i]->isChecked()) return i;
  // Reached when no button is checked; the first field then counts as chosen.
  return 0;
}

void TFormDMSeek::selectField(int f) {
  // The clamp keeps the index inside the four buttons: 9 checks the last one and -1 the first.
  fields_[std::clamp(f, 0, 3)]->setChecked(true);
  ResetSearchInput();
}

// Prepares the box for the next search: the old result text goes, while the typed text stays but
// is selected, so it can be searched again under another field or simply typed over.
void TFormDMSeek::ResetSearchInput() {
  result_->clear();
  searchBox()->selectAll();
  searchBox()->setFocus();
}

void TFormDMSeek::search(const QString&) { RunSearch(); }

// Searches the dialog's own table by the chosen field and lets the outcome decide what comes next:
// a single hit is taken, several are left to the user, and none or a blank text leads back to the
// box.
void TFormDMSeek::RunSearch() {
  using O = callerid::AnniversarySearchResult::Outcome;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  result_->clear();
  callerid::AnniversarySearchResult r;
  try {
    r = callerid::RunAnniversarySearch(events, static_cast<callerid::AnniversarySearch>(field()),
                                       str(searchBox()->text()));
  } catch (const std::exception& e) {
    // The wait cursor goes before the message box opens, so the user does not face it there. The
    // filter is cleared because the search may have stopped with one set.
    QApplication::restoreOverrideCursor();
    events.clearFilter();
    ShowMessageBox(e.what());
    return;
  }
  // The grid has to show the rows found before showCurrent() can place one of them.
  grid()->reload();
  QApplication::restoreOverrideCursor();
  result_->setText(qs(r.message));
  switch (r.outcome) {
    case O::One:
      // With one hit the cursor is put on it and the record is chosen at once, by the same call as
      // the F12 key.
      events.go(r.recno);
      grid()->showCurrent();
      choose();
      break;
    // With the focus in the grid the arrow keys can pick among the hits straight away.
    case O::Many: grid()->view()->setFocus(); break;
    case O::NotFound:
    case O::Blank:
      searchBox()->selectAll();
      searchBox()->setFocus();
      break;
  }
}

// In Qt accept(), reject() and closing the window end here, so this one place covers the ways out.
void TFormDMSeek::done(int result) {
  if (events.isOpen()) {
    // Read before the filter is cleared, since that may move the cursor off the chosen record.
    // After a cancel FoundRecNo is not set.
    if (result == QDialog::Accepted) FoundRecNo = events.recNo();
    events.clearFilter();
    // The field is remembered after a cancel as well, and the constructor selects it the next
    // time.
    WriteFoundIni(kSeekMemory, field());
  }
  SearchPickDialog::done(result);
}

// ---- range ------------------------------------------------------------------------------------------------

TFormQMScope94::TFormQMScope94(const callerid::AnniversaryRange& range, QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMScope94",
                           .caption = QStringLiteral(" 기념일현황 범위설정"),
                           .key = "QMScope94",
                           .top = 300,
                           .left = 360,
                           .border = FrameBorder::Dialog,
                           .stayOnTop = true,
                           .formFont = true}),
      range_(range) {
  setWindowBackground(this, GetScreenColor());
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto makeEdit = [this](const char* name, const std::string& text, int width) {
    auto* e = new TxEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    // A width of 0 or less would leave the box at its own maximum length.
    if (width > 0) e->setMaxLength(width);
    e->setText(qs(text));
    return e;
  };
  content_ = makeEdit("xEdit_Desc", range.content, 20);
  category_ = makeEdit("xEdit_Bunru", range.category, 10);
  from_ = new TxEdit(this);
  from_->setObjectName(QStringLiteral("xEdit_FDate"));
  from_->setTextFormat(QStringLiteral("9999.99.99"));
  from_->setText(qs(range.from));
  to_ = new TxEdit(this);
  to_->setObjectName(QStringLiteral("xEdit_TDate"));
  to_->setTextFormat(QStringLiteral("9999.99.99"));
  to_->setText(qs(range.to));

  QPushButton* contentCaption = CaptionButton(this, QStringLiteral("*기념내용"));
  QPushButton* categoryCaption = CaptionButton(this, QStringLiteral("*고객분류"));
  // The phrase codes appear again in eventFilter(), where Enter opens the same lists; a changed
  // code must be changed in both places.
  connect(contentCaption, &QPushButton::clicked, this, [this] { pickPhrase(content_, "QMMS04"); });
  connect(categoryCaption, &QPushButton::clicked, this, [this] { pickPhrase(category_, "QMM04"); });
  grid->addWidget(new QLabel(QStringLiteral("해당년월일"), this), 0, 0);
  auto* dates = new QHBoxLayout;
  dates->addWidget(from_);
  dates->addWidget(new QLabel(QStringLiteral("~"), this));
  dates->addWidget(to_);
  grid->addLayout(dates, 0, 1);
  grid->addWidget(contentCaption, 1, 0);
  grid->addWidget(content_, 1, 1);
  grid->addWidget(categoryCaption, 2, 0);
  grid->addWidget(category_, 2, 1);
  root->addLayout(grid);
  for (const char* note : {"나이계산과 음력환산으로 인하여\n동일한 년도만 처리가 가능합니다.",
                           "기념내역을 공백으로 하면\n전체기념을 대상으로 합니다.",
                           "고객분류를 지정하면 해당\n자료만으로 한정합니다."}) {
    auto* label = new QLabel(QString::fromUtf8(note), this);
    label->setStyleSheet(QStringLiteral("color: navy"));
    root->addWidget(label);
  }
  keys_ = new FunctionKeys(this, {{Qt::Key_F12, "설정[F12]", "BitBtnOK"}, {Qt::Key_Escape, "취소[Esc]", "BitBtnCancel"}});
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 2);
  root->addLayout(buttons);
  keys_->setAction("BitBtnOK", [this] { apply(); });
  keys_->setAction("BitBtnCancel", [this] { reject(); });
  keys_->update(true, GetDataPath());
  keys_->watch();
  // The date boxes are left out, as no phrase list belongs to them.
  for (TxEdit* edit : {content_, category_}) edit->installEventFilter(this);
}

// Enter in an empty content or class box opens its phrase list. Returning true uses the key up, so
// it does nothing further. A box with text in it, or a different key, goes on to the base class.
bool TFormQMScope94::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      for (auto [edit, code] : {std::pair{content_, "QMMS04"}, std::pair{category_, "QMM04"}})
        if (watched == edit && IsBlank(str(edit->text()))) {
          pickPhrase(edit, code);
          return true;
        }
    }
  }
  return DialogFrame::eventFilter(watched, event);
}

void TFormQMScope94::pickPhrase(TxEdit* edit, const char* code) {
  PickPhraseInto(edit, code, this);
}

void TFormQMScope94::apply() {
  range_.from = str(from_->text());
  range_.to = str(to_->text());
  // Surrounding blanks are cut from content and class, while the dates are taken as the boxes give
  // them.
  range_.content = TrimBlanks(str(content_->text()));
  range_.category = TrimBlanks(str(category_->text()));
  // Set before accept(), because the caller applies the range only when the dialog was accepted
  // and this flag is true.
  ScopeApplied = true;
  accept();
}

// ---- report settings ------------------------------------------------------------------------------------

TFormDMMakePSet::TFormDMMakePSet(const std::string& defaultTitle, QWidget* parent)
    : DialogFrame(parent, {.name = "FormDMMakePSet",
                           .caption = QStringLiteral(" 보고서 환경설정"),
                           .key = "DMMakePSet",
                           .top = 300,
                           .left = 450,
                           .border = FrameBorder::Dialog,
                           .formFont = true}),
      settings_(callerid::ReadReportSettings(defaultTitle)) {
  setWindowBackground(this, GetScreenColor());
  auto* root = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral(" 출력양식 "), this);
  auto* rows = new QVBoxLayout(group);
  rows->addWidget(new QLabel(QStringLiteral("1. 보고서에 사용할 양식을 선택하세요."), group));
  formWith_ = Control<QRadioButton>(
      "RadioButtonM1",
      QStringLiteral("1.고객정보,고객분류,성,연령,참고사항,생일,전화번호,휴대폰번호,고객주소   ( QMPRT#04 )"), group);
  formWithout_ = Control<QRadioButton>(
      "RadioButtonM2",
      QStringLiteral("2.고객정보,성,참고사항,연령,생일,전화번호                                ( QMPRT#05 )"), group);
  rows->addWidget(formWith_);
  rows->addWidget(formWithout_);
  titleOk_ = Control<QCheckBox>("CheckBoxRepTitleOK", QStringLiteral("2. 보고서 제목을 다음과 같이 변경합니다."), group);
  title_ = new TxEdit(group);
  title_->setObjectName(QStringLiteral("xEditRepTitle"));
  noScope_ = Control<QCheckBox>("CheckBoxRepNoScope",
                                QStringLiteral("3. 보고서 제목에 범위설정기간을 명시하지 않습니다."), group);
  noLine_ = Control<QCheckBox>("CheckBoxRepNoLine", QStringLiteral("4. 자료사이의 경계선을 사용하지 않습니다."), group);
  // The element type is spelled out because the pointers are of different classes and a plain
  // braced list would have no common type.
  for (QWidget* w : std::initializer_list<QWidget*>{titleOk_, title_, noScope_, noLine_}) rows->addWidget(w);
  root->addWidget(group);
  (settings_.form == "1" ? formWith_ : formWithout_)->setChecked(true);
  titleOk_->setChecked(settings_.titleOk);
  // The title box is filled whether or not its check box is ticked, so a title kept from before is
  // not lost while it is switched off.
  title_->setText(qs(settings_.title));
  noScope_->setChecked(settings_.noScope);
  noLine_->setChecked(settings_.noLine);
  keys_ = new FunctionKeys(this, {{Qt::Key_F12, "작업진행[F12]", "BitBtnOK"}, {Qt::Key_Escape, "인쇄취소[Esc]", "BitBtnCancel"}});
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 2);
  root->addLayout(buttons);
  keys_->setAction("BitBtnOK", [this] { confirm(); });
  keys_->setAction("BitBtnCancel", [this] { reject(); });
  keys_->update(true, GetDataPath());
  keys_->watch();
}

void TFormDMMakePSet::confirm() {
  // The constructor reads this back: "1" checks the first form and a different value the second,
  // so one of the two is checked from the start.
  settings_.form = formWith_->isChecked() ? "1" : "2";
  settings_.titleOk = titleOk_->isChecked();
  settings_.title = str(title_->text());
  settings_.noScope = noScope_->isChecked();
  settings_.noLine = noLine_->isChecked();
  // A failed save is reported but does not stop the report: the dialog is still accepted, and the
  // caller takes the choices from settings() and not from the stored copy.
  try {
    callerid::WriteReportSettings(settings_);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  accept();
}
