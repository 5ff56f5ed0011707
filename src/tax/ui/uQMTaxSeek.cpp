// The register's search, order and renumbering dialogs: see uQMTaxSeek.h.
#include "tax/ui/uQMTaxSeek.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/filteredfirst.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/renumbering.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/HelpPage.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormProgressTerm.h"
#include "base/ui/qtext.h"
#include "tax/TaxRegister.h"
#include "tax/TaxRenumber.h"

using qtext::qs;
using qtext::str;
using namespace tax;

namespace {

std::vector<TableModel::Column> seekColumns() {
  const std::pair<const char*, const char*> fields[] = {
      {qmtax::number, "문서번호"}, {qmtax::issueDate, "발행일자"}, {qmtax::partnerNo, "업체번호"}, {qmtax::bizNo, "사업자번호"},
      {qmtax::firm, "업체상호"}, {qmtax::representative, "대표자명"}, {qmtax::address1, "주소1"},    {qmtax::address2, "주소2"},
      {qmtax::businessType, "업태"},     {qmtax::businessItem, "종목"},     {qmtax::supply, "공급가"},   {qmtax::vat, "부가세"},
      {qmtax::total, "합계금액"}, {qmtax::owedBefore, "이전미수"}, {qmtax::received, "입금금액"}, {qmtax::balance, "결제잔액"},
      {qmtax::remark1, "기타사항1"}, {qmtax::remark2, "기타사항2"}, {qmtax::issueKind, "발행"},   {qmtax::payment, "결제"},
      {qmtax::contact, "담당자명"}, {qmtax::mobile, "휴대폰"},   {qmtax::email, "이메일"},   {qmtax::sendResult, "전송결과"},
      {qmtax::linkKey, "연동문서번호"}, {qmtax::state, "발행상태"}, {qmtax::subPlace, "종사업장"},
  };
  std::vector<TableModel::Column> columns;
  for (const auto& [field, heading] : fields) columns.emplace_back(field, QString::fromUtf8(heading));
  // Marks the document number, the first field of the list; putting another field first would move
  // the yellow to it.
  columns[0].background = QColor(Qt::yellow);
  return columns;
}

// Sets up the shared search dialog for this table. The text and filter hooks are left neutral,
// passing the text through and giving an empty filter, because TFormQMTaxSeek::search builds its
// filters itself.
SearchPickDialog::Config seekConfig() {
  SearchPickDialog::Config c;
  c.title = QStringLiteral(" 빠른검색");
  c.layoutKey = kSeekKey;
  c.defaultTop = 230;
  c.defaultLeft = 40;
  c.hints = {QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다")};
  c.columns = seekColumns();
  c.searchText = [](const std::string& s) { return s; };
  c.filter = [](const std::string&) { return std::string(); };
  c.keys = {{Qt::Key_F12, "선택[F12]", "ButtonChoose"}, {Qt::Key_Escape, "취소[Esc]", "ButtonCancel"}};
  return c;
}

}  // namespace

// Opens the table while the base parts are being constructed, so it is ready when the dialog's
// constructor body sets order and filter.
TaxSeekTable::TaxSeekTable() { OpenTaxInvoiceTable(GetDataPath(), seekTable, false); }

TFormQMTaxSeek::TFormQMTaxSeek(int scopeCount, const std::string& scopeFilter, QWidget* parent)
    : SearchPickDialog(seekTable, seekConfig(), parent), scopeCount_(scopeCount), scopeFilter_(scopeFilter) {
  setObjectName(QStringLiteral("FormQMTaxSeek"));
  auto* choice = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  auto* rows = new QHBoxLayout(choice);
  radioText_ = new QRadioButton(QStringLiteral("&1.영수증번호+사업자번호+업체상호+/업체번호"), choice);
  radioDate_ = new QRadioButton(QStringLiteral("&2.발행일자"), choice);
  radioText_->setObjectName(QStringLiteral("RadioText"));
  radioDate_->setObjectName(QStringLiteral("RadioDate"));
  rows->addWidget(radioText_);
  rows->addWidget(radioDate_);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("LabelResult"));
  // Positions 1 and 2 place the choice and the result line inside the base dialog's layout; with
  // another layout type the cast gives null and nothing is inserted.
  if (auto* root = qobject_cast<QVBoxLayout*>(layout())) {
    root->insertWidget(1, choice);
    root->insertWidget(2, result_);
  }
  (ReadFoundIni(kSeekKey) == 1 ? radioDate_ : radioText_)->setChecked(true);
  // clicked comes from the user and not from setChecked, so restoring the stored choice above does
  // not run this. A new choice clears the old result and selects the text for retyping.
  for (QRadioButton* r : {radioText_, radioDate_})
    connect(r, &QRadioButton::clicked, this, [this] {
      result_->clear();
      searchBox()->selectAll();
      searchBox()->setFocus();
    });
  keys()->setAction("ButtonChoose", [this] { choose(); });
  keys()->setAction("ButtonCancel", [this] { reject(); });
  keys()->update(true, {});
  seekTable.setIndexOrder(qmtax::number);
  // A positive count starts the dialog on the register's scope; 0 leaves the whole table.
  if (scopeCount_ > 0) seekTable.setFilter(scopeFilter_);
  seekTable.first();
  grid()->reload();
  // A single blank, selected, so the first typed character replaces it. Enter on it gives the
  // "blank" message, since search trims before testing.
  searchBox()->setText(QStringLiteral(" "));
  searchBox()->selectAll();
  searchBox()->setFocus();
}

TFormQMTaxSeek::~TFormQMTaxSeek() = default;

// Takes one of three ways: blank text gives a message, a text that TaxPartnerSeekKey turns into a
// key is looked up in the partner index, and anything else becomes a filter on the text fields or
// the issue date, as the radio button says.
void TFormQMTaxSeek::search(const QString& typed) {
  const std::string text = str(typed);
  if (TrimBlanks(text).empty()) {
    result_->setText(qs(kSeekBlank));
    return;
  }
  if (const std::string key = TaxPartnerSeekKey(text); !key.empty()) {
    // seek works on the active index, so the order is switched first. The table stays in partner
    // order afterwards.
    seekTable.setIndexOrder(qmtax::partnerNo);
    // The index can lead to a record marked as deleted; that counts as not found.
    if (seekTable.seek(key) && !seekTable.isDeleted()) {
      grid()->reload();
      ShowRecno(grid()->view(), grid()->model(), seekTable.recNo(), 0);
      choose();
    } else {
      result_->setText(qs(kSeekNoPartner));
    }
    return;
  }
  // Takes the place of the scope filter, so the search covers documents outside the scope as well.
  seekTable.setFilter(TaxSearchFilter(text, radioDate_->isChecked()));
  const std::uint32_t count = CountAndGoFirst(seekTable);
  grid()->reload();
  // No hit selects the text for another try, one hit is chosen at once, and several, say 5, show
  // the count and move the focus to the grid for picking.
  if (count == 0) {
    searchBox()->selectAll();
    result_->setText(qs(kSeekNone));
  } else if (count == 1) {
    // The row must be made current first, because choose takes the row the grid stands on.
    grid()->goToRow(0);
    choose();
  } else {
    result_->setText(qs(SeekCountText(count)));
    grid()->view()->setFocus();
  }
}

void TFormQMTaxSeek::restoreFilter() {
  if (scopeCount_ > 0)
    seekTable.setFilter(scopeFilter_);
  else
    seekTable.clearFilter();
}

// Runs for both OK and cancel. The found record is read before restoreFilter, since a document
// outside the scope could no longer be reached afterwards. A record number of 0 means nothing was
// chosen.
void TFormQMTaxSeek::done(int result) {
  if (result == QDialog::Accepted && chosenRecno() != 0 && seekTable.go(chosenRecno()))
    found_ = TaxRecord::read(seekTable);
  restoreFilter();
  // 0 stands for the text search and 1 for the date search, the same values the constructor tests.
  WriteFoundIni(kSeekKey, radioText_->isChecked() ? 0 : 1);
  SearchPickDialog::done(result);
}

namespace {

SortOrderDialog::Config sortConfig() {
  SortOrderDialog::Config c;
  c.title = QStringLiteral(" 정렬순서");
  c.layoutKey = "QMTaxSort";
  c.defaultTop = 220;
  c.defaultLeft = 330;
  c.items = {{QStringLiteral("1.문서번호순"), qmtax::number},
             {QStringLiteral("2.발행일자순"), qmtax::issueDate},
             {QStringLiteral("3.업체번호순"), qmtax::partnerNo},
             {QStringLiteral("4.사업자번호"), qmtax::bizNo},
             {QStringLiteral("5.업체상호순"), qmtax::firm}};
  // The position of the key in the string gives the item, capped at the last one: "3" is at 2 and
  // picks the partner number, "7" is at 6 and picks item 4, the firm. Lower-case letters count as
  // capitals, and other keys return the default answer.
  c.keyRule = [](QChar typed) {
    SortOrderDialog::KeyAnswer a;
    const int at = QStringLiteral("123456789ABCDE").indexOf(typed.toUpper());
    if (at < 0) return a;
    a.act = SortOrderDialog::KeyAnswer::Act::Choose;
    a.item = std::min(at, 4);
    return a;
  };
  return c;
}

// The renumbering's progress window with its stop button.
class ChangeProgress : public RenumberProgress {
public:
  // Title, maximum and position are set before show, so the window appears with the right values;
  // position lets a run begin at a count other than 0.
  void start(const std::string& title, int position, int maximum) override {
    window_.SetTitle(qs(title));
    window_.SetMax(maximum);
    window_.SetCount(position);
    window_.show();
  }
  void advance() override { window_.StepIt(); }
  bool stopRequested() override { return window_.cancelled(); }
  void hide() override { window_.hide(); }
  // Without this the click on the stop button would not be handled during the run, and
  // stopRequested would not see it.
  void letEventsThrough() override { QCoreApplication::processEvents(); }

private:
  TFormProgressTerm window_;
};

}  // namespace

TFormQMTaxSort::TFormQMTaxSort(xb::Table& taxTable, QWidget* parent) : SortOrderDialog(taxTable, sortConfig(), parent) {
  setObjectName(QStringLiteral("FormQMTaxSort"));
}

// Delegates the layout to the other constructor and then sets the two tables. renumber
// dereferences both pointers, and the other constructor does not set them.
TFormQMTaxChange::TFormQMTaxChange(xb::Table& taxTable, xb::Table& taxItemTable, QWidget* parent)
    : TFormQMTaxChange("QMTaxChange", parent) {
  headers_ = &taxTable;
  lines_ = &taxItemTable;
}

// Builds the dialog under a given name, which also serves as its layout key; "QMTaxChange" gives
// the object name "FormQMTaxChange". The joined string is a temporary that lasts through the base
// constructor's call.
TFormQMTaxChange::TFormQMTaxChange(const char* name, QWidget* parent)
    : DialogFrame(parent, {.name = (std::string("Form") + name).c_str(),
                           .caption = QStringLiteral(" 문서번호정리"),
                           .key = name,
                           .top = 200,
                           .left = 200,
                           .border = FrameBorder::Dialog,
                           .formFont = true}) {
  auto* root = new QVBoxLayout(this);
  for (const char* text : {"문서번호는 숫자가 아닌 문자형식으로 저장되므로 이 작업이 필요합니다.",
                           "10, 500, 9, 2000 등의 문서번호가 있는 경우 가장 마지막 문서번호는 9입니다",
                           "2000을 가장 마지막 문서로 정하고 싶다면 0010, 0500, 0009, 2000 등의 형식으로",
                           "전체 자릿수를 동일하게 새로 정리하셔야 합니다.",
                           "자릿수를 4로 지정하면 10→0010, 500→0500, 9→0009, 2000→2000"})
    root->addWidget(new QLabel(QString::fromUtf8(text)));
  auto* line = new QHBoxLayout;
  digits_ = Control<QComboBox>("ComboDigits");
  // Editable, so run reads the text and not the list index, and a width outside the listed 5 to 10
  // can be typed.
  digits_->setEditable(true);
  digits_->addItems({"5", "6", "7", "8", "9", "10"});
  digits_->setCurrentText(QStringLiteral("10"));
  line->addWidget(new QLabel(QStringLiteral("자릿수를")));
  line->addWidget(digits_);
  line->addWidget(new QLabel(QStringLiteral("자리로 정리합니다. ( 최대 10자리까지 가능 )")));
  root->addLayout(line);
  auto* keys = new FunctionKeys(this, {{Qt::Key_F12, "진행[F12]", "ButtonRun"},
                                       {Qt::Key_Escape, "취소[Esc]", "ButtonCancel"},
                                       {Qt::Key_F1, "도움말[F1]", "ButtonHelp"}});
  auto* buttons = new QGridLayout;
  keys->placeButtons(buttons, 3);
  root->addLayout(buttons);
  keys->setAction("ButtonRun", [this] { run(); });
  keys->setAction("ButtonCancel", [this] { reject(); });
  keys->setAction("ButtonHelp", [] { OpenHelpPage("u_diz161", "u"); });
  keys->update(true, {});
  keys->watch();
}

// The message is shown for every outcome; the dialog then closes only if the outcome says so, and
// otherwise stays open for another width.
void TFormQMTaxChange::run() {
  const int d = static_cast<int>(StrToIntSafe(str(digits_->currentText())));
  ChangeProgress progress;
  const Outcome o = renumber(d, progress);
  ShowMessageBox(o.message);
  if (o.close) accept();
}

// Does the work without showing a message, reporting through the progress object it is given.
// Completed and stopped runs close the dialog; other outcomes leave it open. The lock wait is
// taken from the header table.
TFormQMTaxChange::Outcome TFormQMTaxChange::renumber(int digits, RenumberProgress& progress) {
  const TaxRenumberResult r = RenumberTaxDocuments(*headers_, *lines_, digits, progress, headers_->lockWait());
  return {r.message, r.outcome == TaxRenumberResult::Outcome::Completed ||
                         r.outcome == TaxRenumberResult::Outcome::Stopped};
}
