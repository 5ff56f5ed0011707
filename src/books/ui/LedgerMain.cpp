// The ledger form of the bank, loan and card ledgers: see LedgerMain.h. What differs between the three is
// the design below: fields, columns, keys, order keeping and which pop-up entries act.
#include "books/ui/LedgerMain.h"

#include "base/MessageBox.h"
#include "base/dates.h"
#include "base/layout.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/BoxRules.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/qtext.h"
#include "base/ui/uQMScope92.h"
#include "books/ui/xQMScope91.h"
#include "books/BankLedger.h"
#include "books/LedgerPrints.h"
#include "books/ui/LedgerDialogs.h"
#include "calendar/ui/uQMCalendar.h"
#include "phrases/ui/uQMTable.h"
#include "sheets/sheetentry.h"
#include "xbase/Expr.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using books::LedgerKind;
using books::LedgerRecord;
using qtext::qs;
using qtext::str;

// Decides how a card field is filled: None gives a plain label, while the others turn the label
// into a button and let Enter on an empty field open the matching picker through pick().
enum class LedgerPick { None, Date, Phrase, Name };

// One input of the card. The field string is the table's field name and also the key into edits_,
// so showEntry, typedRow and pick all find the input by it.
struct LedgerEntryField {
  const char* field;
  const char* label;
  const char* format;  // "" plain, ",999" amount, else a mask
  int width;
  LedgerPick pick = LedgerPick::None;
};

// One grid column. A field may appear twice, as the loan's date does in its first and last
// columns, so a column is identified by its position and not by its field.
struct LedgerColumn {
  const char* field;
  const char* heading;
  bool amount = false;
};

// The constant description of one ledger, from which the constructor builds the whole form. A
// field listed here must also be known to showEntry and typedRow, which map field names to the
// members of LedgerRecord.
struct LedgerDesign {
  LedgerKind kind;
  const char* name;
  const char* caption;
  const char* key;
  int top, left;
  const char* sortSection;  // "" for a ledger that always opens in date order
  std::vector<LedgerEntryField> fields;
  std::vector<LedgerColumn> columns;
  // Zero-based index into columns, to be moved along when a column is inserted before it: 5 is the
  // bank's balance, 2 the loan's bank name, 6 the card's total paid.
  int lightBlueColumn;
  // Fields whose text is passed through TrimBlanks before it goes into the card; the others are
  // shown exactly as LedgerRecord::read returned them.
  std::vector<const char*> trimmed;
  // A key may stand here twice if its When differs: Esc cancels while editing and closes while
  // browsing, and the card's F12 saves while editing but shows all cards while browsing.
  std::vector<FunctionKey> keys;
  bool exchange;        // the spreadsheet entries act (bank) or are shown disabled (loan) or absent (card)
  bool exchangeShown;
  std::vector<const char*> notes;  // labels under the card
};

namespace {

// Windows colour order is blue, green, red from the high byte down, so this is red DA, green ED,
// blue FA; fromWindowsColor turns it into a QColor.
constexpr quint32 kLightBlue = 0xFAEDDA;
using W = FunctionKey::When;
using N = FunctionKey::Need;

// The table is built on the first call and lives until the program ends, so the form can keep a
// reference to its entry in design_ and plain pointers to the strings.
const LedgerDesign& designOf(LedgerKind kind) {
  static const LedgerDesign all[] = {
      {LedgerKind::Bank, "FormBankMain", " 예금관리", "BankMain", 120, 12, "BankMain",
       {{LedgerRecord::kDate, "*적요일자", "9999.99.99", 10, LedgerPick::Date},
        {LedgerRecord::kText, "*적    요", "", 12, LedgerPick::Phrase},
        {LedgerRecord::kAmounts[1], "출 금 액", ",999", 11},
        {LedgerRecord::kAmounts[0], " 입 금 액", ",999", 11},
        {LedgerRecord::kName, "*거래은행", "", 20, LedgerPick::Name},
        {LedgerRecord::kRemark, "비    고", "", 26},
        {LedgerRecord::kOther, "기타사항", "", 26}},
       {{LedgerRecord::kDate, "적요일자"}, {LedgerRecord::kText, "적요"}, {LedgerRecord::kName, "거래은행"}, {LedgerRecord::kAmounts[1], "출금액", true},
        {LedgerRecord::kAmounts[0], "입금액", true}, {LedgerRecord::kAmounts[2], "잔액", true}, {LedgerRecord::kRemark, "비 고"}, {LedgerRecord::kOther, "기타사항"}},
       5,
       {LedgerRecord::kName, LedgerRecord::kRemark, LedgerRecord::kOther},
       {{Qt::Key_F2, "신규입력[F2]", "SpeedButtonAdd", W::Browse, N::Add, true},
        {Qt::Key_F3, "자료수정[F3]", "SpeedButtonRep", W::Browse, N::Change, true},
        {Qt::Key_F4, "자료삭제[F4]", "SpeedButtonDel", W::Browse, N::Delete, true},
        {Qt::Key_F5, "자료찾기[F5]", "SpeedButtonFnd", W::Browse, N::Nothing, true},
        {Qt::Key_F6, "정렬순서[F6]", "SpeedButtonSrt", W::Browse, N::Nothing, true},
        {Qt::Key_F7, "잔액계산[F7]", "SpeedButtonCom", W::Browse, N::Nothing, true},
        {Qt::Key_F8, "기간별 예금현황 보고서[F8]", "SpeedButtonP93", W::Browse, N::Print, true},
        {Qt::Key_F9, "적요별 예금현황 보고서[F9]", "SpeedButtonP94", W::Browse, N::Print, true},
        {Qt::Key_F10, "특정은행[F10]", "SpeedButtonFil", W::Browse, N::Nothing, true},
        {Qt::Key_F11, "전체은행[F11]", "SpeedButtonCls", W::Browse, N::Nothing, true},
        {0, "환경설정", "SpeedButtonSet", W::Browse, N::Supervisor, true},
        {0, "은행자료", "SpeedButtonTab", W::Browse, N::Nothing, true},
        {Qt::Key_F12, "저장[F12]", "BitBtnSaveOk", W::Editing, N::Nothing, true},
        {Qt::Key_Escape, "취소[Esc]", "BitBtnSaveCancel", W::Editing, N::Nothing, true},
        {Qt::Key_Escape, "작업완료[Esc]", "BitBtnExit", W::Browse, N::Nothing, true}},
       true, true,
       {"적요명을 '잔액실사'로 하면 이전잔액을", "반영하지않고 새로 계산합니다."}},
      {LedgerKind::Loan, "FormLentMain", " 대출관리", "LentMain", 170, 170, "",
       {{LedgerRecord::kDate, "*적요일자", "9999.99.99", 10, LedgerPick::Date},
        {LedgerRecord::kText, " 해당년월", "9999.99", 7},
        {LedgerRecord::kAmounts[0], " 상환금액", ",999", 11},
        {LedgerRecord::kAmounts[1], " 미상환액", ",999", 11},
        {LedgerRecord::kName, "*대출은행", "", 18, LedgerPick::Name}},
       {{LedgerRecord::kDate, "적요일자"}, {LedgerRecord::kText, "해당년월"}, {LedgerRecord::kName, "거래은행"}, {LedgerRecord::kAmounts[0], "상환액", true},
        {LedgerRecord::kAmounts[1], "미상환액", true}, {LedgerRecord::kDate, "적요일자"}},
       2,
       {},
       {{Qt::Key_F2, "신규입력[F2]", "SpeedButtonAdd", W::Browse, N::Add, true},
        {Qt::Key_F3, "자료수정[F3]", "SpeedButtonRep", W::Browse, N::Change, true},
        {Qt::Key_F4, "자료삭제[F4]", "SpeedButtonDel", W::Browse, N::Delete, true},
        {Qt::Key_F5, "자료찾기[F5]", "SpeedButtonFnd", W::Browse, N::Nothing, true},
        {Qt::Key_F6, "정렬순서[F6]", "SpeedButtonSrt", W::Browse, N::Nothing, true},
        {Qt::Key_F9, "기간별 대출현황 보고서[F9]", "SpeedButtonPrt", W::Browse, N::Nothing, true},
        {Qt::Key_F10, "특정은행[F10]", "SpeedButtonFil", W::Browse, N::Nothing, true},
        {Qt::Key_F11, "전체은행[F11]", "SpeedButtonCls", W::Browse, N::Nothing, true},
        {0, "은행자료", "SpeedButtonTab", W::Browse, N::Nothing, true},
        {Qt::Key_F12, "저장[F12]", "BitBtnSaveOk", W::Editing, N::Nothing, true},
        {Qt::Key_Escape, "취소[Esc]", "BitBtnSaveCancel", W::Editing, N::Nothing, true},
        {Qt::Key_Escape, "작업완료[Esc]", "BitBtnExit", W::Browse, N::Nothing, true}},
       false, true, {}},
      {LedgerKind::Card, "FormCardMain", " 카드관리", "CardMain", 120, 12, "CardMain",
       {{LedgerRecord::kDate, "*적요일자", "9999.99.99", 10, LedgerPick::Date},
        {LedgerRecord::kText, " 해당년월", "9999.99", 7},
        {LedgerRecord::kAmounts[0], " 일 시 불", ",999", 11},
        {LedgerRecord::kAmounts[1], " 할부금액", ",999", 11},
        {LedgerRecord::kAmounts[2], " 서 비 스", ",999", 11},
        {LedgerRecord::kAmounts[3], " 납입총액", ",999", 11},
        {LedgerRecord::kName, "*거래카드", "", 14, LedgerPick::Name},
        {LedgerRecord::kRemark, " 비    고", "", 26},
        {LedgerRecord::kOther, " 기타사항", "", 26}},
       {{LedgerRecord::kDate, "적요일자"}, {LedgerRecord::kText, "해당년월"}, {LedgerRecord::kName, "거래카드"}, {LedgerRecord::kAmounts[0], "일시불", true},
        {LedgerRecord::kAmounts[1], "할부금", true}, {LedgerRecord::kAmounts[2], "서비스", true}, {LedgerRecord::kAmounts[3], "납입총액", true}, {LedgerRecord::kRemark, "비   고"},
        {LedgerRecord::kOther, "기타사항"}},
       6,
       {LedgerRecord::kName, LedgerRecord::kRemark, LedgerRecord::kOther, LedgerRecord::kAmounts[2]},
       {{Qt::Key_F2, "신규입력[F2]", "SpeedButtonAdd", W::Browse, N::Add, true},
        {Qt::Key_F3, "자료수정[F3]", "SpeedButtonRep", W::Browse, N::Change, true},
        {Qt::Key_F4, "자료삭제[F4]", "SpeedButtonDel", W::Browse, N::Delete, true},
        {Qt::Key_F5, "자료찾기[F5]", "SpeedButtonFnd", W::Browse, N::Nothing, true},
        {Qt::Key_F6, "정렬순서[F6]", "SpeedButtonSrt", W::Browse, N::Nothing, true},
        {Qt::Key_F9, "기간별 내역 보고서[F9]", "SpeedButtonPrt", W::Browse, N::Print, true},
        {Qt::Key_F11, "특정 카드 자료만[F11]", "SpeedButtonFil", W::Browse, N::Nothing, true},
        {Qt::Key_F12, "전체 카드 자료를[F12]", "SpeedButtonCls", W::Browse, N::Nothing, true},
        {0, "카드자료", "SpeedButtonTab", W::Browse, N::Nothing, true},
        {Qt::Key_F12, "저장[F12]", "BitBtnSaveOk", W::Editing, N::Nothing, true},
        {Qt::Key_Escape, "취소[Esc]", "BitBtnSaveCancel", W::Editing, N::Nothing, true},
        {Qt::Key_Escape, "작업완료[Esc]", "BitBtnExit", W::Browse, N::Nothing, true}},
       false, false, {}},
  };
  // The kind's integer value is the index, so the entries above must stand in the order of the
  // LedgerKind enumerators; a new kind needs its entry at the matching place.
  return all[static_cast<int>(kind)];
}

// Turns the design's columns into the grid model's, in the same order. Amount columns get the
// amount formatter, the others an empty one, and the column at lightBlueColumn gets the tint while
// the rest pass an invalid QColor, meaning none.
std::vector<TableModel::Column> gridColumns(const LedgerDesign& d) {
  std::vector<TableModel::Column> columns;
  for (std::size_t i = 0; i < d.columns.size(); ++i) {
    const LedgerColumn& c = d.columns[i];
    columns.emplace_back(c.field, QString::fromUtf8(c.heading), c.amount ? AmountCellText() : TableModel::CellText{},
                         static_cast<int>(i) == d.lightBlueColumn ? fromWindowsColor(kLightBlue) : QColor());
  }
  return columns;
}

// The string_view makes this compare the characters; comparing the two const char* directly would
// compare addresses.
bool amountField(const LedgerEntryField& f) { return std::string_view(f.format) == ",999"; }

}  // namespace

// The base class is initialised before design_, so its arguments call designOf again instead of
// using the member. In the body the order matters too: the edits and the memo must exist before
// CardState is given them, and the keys before the state callback that updates them.
TFormLedgerMain::TFormLedgerMain(LedgerKind kind, QWidget* parent)
    : WindowFrame(parent, {.name = designOf(kind).name, .caption = QString::fromUtf8(designOf(kind).caption),
                           .key = designOf(kind).key, .top = designOf(kind).top, .left = designOf(kind).left,
                           .border = FrameBorder::Sizeable, .stayOnTop = true, .onClose = OnClose::Hide,
                           .formFont = true}),
      kind_(kind),
      design_(designOf(kind)) {
  resize(900, 620);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  grid_ = new RegisterGrid(ledger_, gridColumns(design_), this);
  grid_->view()->setObjectName(QStringLiteral("DBGridMain"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { popUp(at); });
  // The grid can report a row before state_ is created at the end of the constructor, hence the
  // null test. While a row is being edited the card is left alone, since showEntry would overwrite
  // the typed text and replace asRead_.
  grid_->onCurrentChanged([this] {
    if (state_ && state_->browsing()) showEntry();
  });
  root->addWidget(grid_->view(), 1);
  count_ = AddRecordLabel(root, grid_, this);
  grid_->onReread([this] { ShowRecordCount(); });

  card_ = Control<QGroupBox>("GroupBoxItem", {}, this);
  auto* fields = new QGridLayout(card_);
  int n = 0;
  for (const LedgerEntryField& f : design_.fields) {
    auto* e = Control<TxEdit>(QStringLiteral("xEdit") + QString::fromLatin1(f.field), {}, card_);
    if (*f.format) e->setTextFormat(QString::fromLatin1(f.format));
    e->setMaxLength(f.width);  // an amount's width as shown, separators included
    // Five fields to a line, each line taking two grid rows, caption above edit. The seventh field
    // has n = 6: 6 / 5 * 2 gives row 2 and 6 % 5 gives column 1, so its caption is in row 2 and
    // its edit in row 3.
    const int row = n / 5 * 2, col = n % 5;
    if (f.pick != LedgerPick::None) {
      QPushButton* caption = CaptionButton(card_, QString::fromUtf8(f.label));
      const std::string field = f.field;
      connect(caption, &QPushButton::clicked, this, [this, field] { pick(field); });
      fields->addWidget(caption, row, col);
      // Fields with a picker are watched so that eventFilter can open it when Enter is pressed on
      // an empty field.
      e->installEventFilter(this);
    } else {
      fields->addWidget(new QLabel(QString::fromUtf8(f.label), card_), row, col);
    }
    fields->addWidget(e, row + 1, col);
    edits_[f.field] = e;
    ++n;
  }
  memo_ = Control<QPlainTextEdit>("Memo09", {}, card_);
  memo_->setMaximumHeight(60);
  // The first row below the fields, with the number of lines rounded up: 7 fields give 11 / 5 * 2
  // = 4, and 5 fields give 9 / 5 * 2 = 2.
  const int memoRow = (n + 4) / 5 * 2;
  fields->addWidget(memo_, memoRow, 0, 1, 3);
  int noteRow = memoRow;
  // The notes stand to the right of the memo, which takes columns 0 to 2; each note gets a row of
  // its own in columns 3 and 4.
  for (const char* note : design_.notes) fields->addWidget(new QLabel(QString::fromUtf8(note), card_), noteRow++, 3, 1, 2);
  root->addWidget(card_);

  keys_ = new FunctionKeys(this, design_.keys);
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 8);
  root->addLayout(buttons);
  keys_->setAction("SpeedButtonAdd", [this] { NewEntry(); });
  keys_->setAction("SpeedButtonRep", [this] { ChangeEntry(); });
  keys_->setAction("SpeedButtonDel", [this] { DeleteEntry(); });
  keys_->setAction("SpeedButtonFnd", [this] { FindEntry(); });
  keys_->setAction("SpeedButtonSrt", [this] { ChooseOrder(); });
  // Actions are bound by button name, so each branch names just the buttons that this kind's key
  // list holds; the balance and settings buttons exist in the bank's list alone.
  if (kind_ == LedgerKind::Bank) {
    keys_->setAction("SpeedButtonCom", [this] { RecomputeBalances(); });
    keys_->setAction("SpeedButtonSet", [this] { ShowSettings(); });
  }
  if (kind_ == LedgerKind::Bank) {
    keys_->setAction("SpeedButtonP93", [this] { PrintReport(books::LedgerReport::Bank93); });
    keys_->setAction("SpeedButtonP94", [this] { PrintReport(books::LedgerReport::Bank94); });
  } else
    keys_->setAction("SpeedButtonPrt", [this] {
      PrintReport(kind_ == LedgerKind::Loan ? books::LedgerReport::Loan95 : books::LedgerReport::Card96);
    });
  keys_->setAction("SpeedButtonFil", [this] { FilterOneName(); });
  keys_->setAction("SpeedButtonCls", [this] { ClearFilter(); });
  keys_->setAction("SpeedButtonTab", [this] { ShowList(); });
  keys_->setAction("BitBtnSaveOk", [this] { SaveEntry(); });
  keys_->setAction("BitBtnSaveCancel", [this] { CancelOrClose(); });
  keys_->setAction("BitBtnExit", [this] { CancelOrClose(); });

  state_ = std::make_unique<CardState>(card_);
  for (const auto& [field, e] : edits_) state_->addEdit(e);
  state_->setMemo(memo_);
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  // operator[] would insert a null edit if a design had no date field, so every design must list
  // kDate; clearEntry, NewEntry and ChangeEntry rely on it as well.
  state_->setFocusTargets(grid_->view(), edits_[LedgerRecord::kDate]);
  // Runs on each change of the card's state. The browse keys need an open table as well as the
  // Browse state.
  state_->onChange([this](CardState::State s) {
    keys_->update(s == CardState::State::Browse && ledger_.isOpen(), folder_);
    // Comes after update(), which was just told that browsing is off. Without it a form whose
    // table could not be opened would have no enabled exit button.
    if (!ledger_.isOpen()) keys_->button("BitBtnExit")->setEnabled(true);
  });
  keys_->watch();
  formLayout()->addGrid(grid_->view());
}

TFormLedgerMain::~TFormLedgerMain() = default;

// The form hides on close and can be shown again, so opening happens here and not in the
// constructor. If tables are missing it shows the message and still goes through endEntry, which
// puts the card into Browse with an empty record.
void TFormLedgerMain::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  accountFilter_.clear();
  folder_ = GetDataPath();
  if (!ledger_.isOpen()) {
    const std::string missing = books::MissingLedgerTable(kind_, folder_);
    if (!missing.empty()) {
      ShowMessageBox(missing);
      endEntry();
      return;
    }
    books::OpenLedger(kind_, folder_, ledger_, true);
    // An empty sortSection means the order is not remembered and tag 1 is used. Otherwise the
    // order stored by closeEvent is read, with "1" as the default.
    const int order = *design_.sortSection ? static_cast<int>(StrToIntSafe(ReadStringIni(design_.sortSection, "SORT", "1"))) : 1;
    // The stored number may not fit the table's tags: with three tags, a stored 0 or 7 falls back
    // to 1.
    ledger_.setIndexOrder(order >= 1 && order <= ledger_.tagCount() ? order : 1);
    grid_->reload();
    // Opens on the last row in the chosen order. An empty ledger passes -1 here.
    grid_->goToRow(grid_->model()->rowCount() - 1);
  }
  ColourColumns();
  endEntry();
}

// The order number is read from the table, so it must be stored before close(). The grid is
// reloaded afterwards so that it does not go on showing rows of a closed table; the next showEvent
// opens the ledger again.
void TFormLedgerMain::closeEvent(QCloseEvent* event) {
  if (ledger_.isOpen()) {
    if (*design_.sortSection) WriteStringIni(design_.sortSection, "SORT", std::to_string(ledger_.indexOrder()));
    ledger_.close();
    grid_->reload();
  }
  WindowFrame::closeEvent(event);
}

void TFormLedgerMain::ColourColumns() {
  grid_->model()->paintOrderColumn();
}

void TFormLedgerMain::ShowRecordCount() {
  count_->setText(grid_->counterText());
}

// Fills the card from the table's current row, or from a default LedgerRecord when the table is
// closed or stands on no row. It overwrites whatever is in the edits, so callers use it when
// nothing typed has to be kept.
void TFormLedgerMain::showEntry() {
  const bool on = ledger_.isOpen() && ledger_.recNo() != 0 && !ledger_.eof();
  const LedgerRecord r = on ? LedgerRecord::read(ledger_) : LedgerRecord{};
  // Taken together with the values put into the card. SaveEntry hands it over with the typed row,
  // so it has to describe the same reading of the record as the one the user sees.
  asRead_ = on ? RowAsRead::of(ledger_) : RowAsRead{};
  const std::map<std::string, std::string> texts = {{LedgerRecord::kDate, r.date}, {LedgerRecord::kText, r.text},   {LedgerRecord::kName, r.name},
                                                    {LedgerRecord::kRemark, r.remark}, {LedgerRecord::kOther, r.other}};
  for (const LedgerEntryField& f : design_.fields) {
    std::string v;
    if (amountField(f)) {
      const std::string_view name = f.field;
      // An amount is found by comparing the design's field name with the kAmounts names and is set
      // as plain digits; separators are left to the edit's format.
      for (std::size_t i = 0; i < LedgerRecord::kAmounts.size(); ++i)
        if (name == LedgerRecord::kAmounts[i]) v = std::to_string(r.amounts[i]);
    } else {
      // at() throws for a name that is not among the five in texts, so a new text field in a
      // design needs an entry there too.
      v = texts.at(f.field);
    }
    const bool trim = std::find_if(design_.trimmed.begin(), design_.trimmed.end(), [&](const char* t) {
                        return std::string_view(t) == f.field;
                      }) != design_.trimmed.end();
    edits_[f.field]->setText(qs(trim ? TrimBlanks(v) : v));
  }
  memo_->setPlainText(qs(r.memo));
  ShowRecordCount();
}

// Prepares the card for a new row. The date must be set after the loop, which blanks it along with
// the other text fields.
void TFormLedgerMain::clearEntry() {
  for (const LedgerEntryField& f : design_.fields) edits_[f.field]->setText(amountField(f) ? QStringLiteral("0") : QString());
  edits_[LedgerRecord::kDate]->setText(qs(DateToText(clock_::now())));
  memo_->clear();
}

// The common way back to browsing after saving, cancelling, deleting or searching. It forgets the
// row being edited and rereads the current one, so unsaved typing is dropped.
void TFormLedgerMain::endEntry() {
  editing_ = 0;
  state_->enter(CardState::State::Browse);
  showEntry();
}

// Rereads the grid and brings the given record into view. Record number 0 stands for no record and
// leaves the position to reload().
void TFormLedgerMain::reloadAt(std::uint32_t recno) {
  grid_->reload();
  if (recno) ShowRecno(grid_->view(), grid_->model(), recno, 0);
  ColourColumns();
}

// Collects the card's texts into a record. A ledger without some field yields an empty text for
// it: the loan has no remark, and the bank's balance, kAmounts[2], has no edit, so its amount is
// what StrToIntSafe makes of an empty string.
LedgerRecord TFormLedgerMain::typedRow() const {
  LedgerRecord r;
  auto text = [this](const char* field) {
    auto it = edits_.find(field);
    return it == edits_.end() ? std::string() : str(it->second->text());
  };
  r.date = text(LedgerRecord::kDate);
  r.text = text(LedgerRecord::kText);
  r.name = text(LedgerRecord::kName);
  r.remark = text(LedgerRecord::kRemark);
  r.other = text(LedgerRecord::kOther);
  r.memo = str(memo_->toPlainText());
  for (std::size_t i = 0; i < LedgerRecord::kAmounts.size(); ++i) r.amounts[i] = StrToIntSafe(text(LedgerRecord::kAmounts[i]));
  return r;
}

// editing_ is 0 while browsing, so a new entry starts with it at 0, and cancelling just shows the
// table's current row again.
void TFormLedgerMain::NewEntry() {
  if (!ledger_.isOpen()) return;
  state_->enter(CardState::State::NewEntry);
  clearEntry();
  edits_[LedgerRecord::kDate]->selectAll();
}

// Remembers the record number so that saving and cancelling address this row even if the table
// moves. showEntry runs before the state changes, so the edit starts from a fresh reading and a
// fresh asRead_.
void TFormLedgerMain::ChangeEntry() {
  if (!ledger_.isOpen() || ledger_.recNo() == 0 || ledger_.eof()) return;
  editing_ = ledger_.recNo();
  showEntry();
  state_->enter(CardState::State::Change);
  edits_[LedgerRecord::kDate]->selectAll();
}

// Writes the card and returns to browsing on the written row. If the write throws, the message is
// shown and the card stays in its editing state with the typed text, so the user can correct it
// and save again.
void TFormLedgerMain::SaveEntry() {
  if (!ledger_.isOpen() || state_->browsing()) return;
  // Record number 0 asks the save functions to append; otherwise the row remembered by ChangeEntry
  // is rewritten.
  const std::uint32_t recno = state_->appendsOnSave() ? 0 : editing_;
  std::uint32_t written = 0;
  try {
    if (kind_ == LedgerKind::Bank)
      written = books::SaveBankRow(folder_, recno, typedRow(), books::CurrentBankBalanceMode(folder_), &asRead_);
    else
      written = books::SaveLedgerRow(ledger_, recno, typedRow(), &asRead_);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
    edits_[LedgerRecord::kDate]->setFocus();
    return;
  }
  // The bank's save is given the folder and not ledger_, so this table object has to be refreshed
  // before the grid rereads it.
  ledger_.refresh();
  // The card is still in an editing state here, so moving the grid does not refill it; endEntry
  // then shows the written row.
  reloadAt(written);
  endEntry();
}

// Serves both Esc buttons: while browsing it closes the form, while editing it drops the entry.
// After a change the table is first put back on the edited row, so that endEntry shows that one.
void TFormLedgerMain::CancelOrClose() {
  if (state_->browsing()) {
    close();
    return;
  }
  if (editing_ != 0) ledger_.go(editing_);
  endEntry();
}

void TFormLedgerMain::DeleteEntry() {
  if (!ledger_.isOpen()) return;
  if (ledger_.recNo() == 0 || ledger_.eof() || grid_->model()->rowCount() == 0) {
    ShowMessageBox(std::string(books::kNothingToDelete));
    return;
  }
  const LedgerRecord r = LedgerRecord::read(ledger_);
  if (!AskYesNo(books::DeleteQuestion(PadRight(r.date, 10), r.text))) return;
  const std::uint32_t recno = ledger_.recNo();
  try {
    if (kind_ == LedgerKind::Bank) {
      books::DeleteBankRow(folder_, recno, books::CurrentBankBalanceMode(folder_));
      ledger_.refresh();
    } else {
      books::DeleteLedgerRow(ledger_, recno);
    }
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
    return;
  }
  // The grid position is read before the reload, since the deleted record can no longer be looked
  // up afterwards. Deleting the last of ten rows gives min(9, 8) = 8, the new last row; deleting
  // the only row gives -1.
  const int row = std::max(0, grid_->model()->currentRow());
  grid_->reload();
  grid_->goToRow(std::min(row, grid_->model()->rowCount() - 1));
  endEntry();
}

void TFormLedgerMain::FindEntry() {
  if (!ledger_.isOpen()) return;
  card_->setTitle(QStringLiteral("자료찾기"));
  // The search moves the same table the grid shows, so the grid is disabled while the dialog is
  // open.
  grid_->view()->setEnabled(false);
  {
    TFormLedgerFound dialog(kind_, ledger_, this, [this] {
      grid_->showCurrent();
      showEntry();  // the card follows each match with the grid
    });
    dialog.exec();
  }
  // A search may leave the table past its end. That becomes 0, so reloadAt does not look for a
  // record that is not there.
  const std::uint32_t here = ledger_.eof() ? 0 : ledger_.recNo();
  reloadAt(here);
  endEntry();
}

void TFormLedgerMain::ChooseOrder() {
  if (!ledger_.isOpen()) return;
  // The record number does not depend on the index order, so the same row is shown again at its
  // new place after sorting.
  const std::uint32_t here = ledger_.recNo();
  {
    TFormLedgerSort dialog(kind_, ledger_, this);
    dialog.exec();
  }
  reloadAt(here);
}

// Passes the current row's bank name, or an empty string when there is no current row, along with
// the per-account setting. Refresh and reload also run after an error, so the grid shows what the
// table then holds.
void TFormLedgerMain::RecomputeBalances() {
  if (!ledger_.isOpen()) return;
  const std::string bank = ledger_.recNo() && !ledger_.eof() ? ledger_.getString(LedgerRecord::kName) : std::string();
  try {
    books::RecomputeBankBalances(folder_, books::IsBankStatPerAccount(folder_), bank);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  ledger_.refresh();
  grid_->reload();
  grid_->goToRow(0);
  ColourColumns();
  showEntry();
}

// Narrows the grid to one picked name and goes to its last row. The name is also kept in
// accountFilter_, which PrintReport passes on so that the reports cover the same rows.
void TFormLedgerMain::FilterOneName() {
  if (!ledger_.isOpen()) return;
  const auto name = PickLedgerName(kind_, this);
  if (!name) return;
  accountFilter_ = *name;
  if (IsBlank(accountFilter_)) return;
  // The name goes into the expression with its padding, unlike in pick(), which trims it for the
  // edit; quote() makes it a string literal.
  ledger_.setFilter(xb::quote(accountFilter_) + " = " + LedgerRecord::kName);
  grid_->reload();
  grid_->goToRow(grid_->model()->rowCount() - 1);
  showEntry();
}

void TFormLedgerMain::ClearFilter() {
  if (!ledger_.isOpen()) return;
  // The reports follow the grid: with the query cleared they cover every name again.
  accountFilter_.clear();
  // Noted before the filter goes, so that the same row stays in view among all the names.
  const std::uint32_t here = ledger_.recNo();
  ledger_.clearFilter();
  reloadAt(here);
  showEntry();
}

// Asks for the scope, then builds the title and the filter from it and runs the print. The Bank94
// report has its own print class; the others share TLedgerListPrint and are told which report to
// print.
void TFormLedgerMain::PrintReport(books::LedgerReport report) {
  if (!ledger_.isOpen()) return;
  books::ReportScope scope;
  {
    // The bank's period list alone also takes a description.
    TFormQMScope91* withText = nullptr;
    std::unique_ptr<TFormQMScope92> dialog;
    // withText points to the same object that dialog owns, so it is valid only inside this block;
    // scope takes over the values before the dialog is destroyed.
    if (report == books::LedgerReport::Bank93)
      dialog.reset(withText = new TFormQMScope91);
    else
      dialog = std::make_unique<TFormQMScope92>();
    // An accepted dialog whose scope mode is 0 prints nothing, just like a cancelled one.
    if (dialog->exec() != QDialog::Accepted || dialog->scopeMode() == 0) return;
    scope = {dialog->scopeMode(), dialog->firstText(), dialog->toText(), withText ? withText->scopeText() : ""};
  }
  const std::string title = books::ReportTitle(report, scope);
  if (report == books::LedgerReport::Bank94) {
    TQMPrt94 print;
    print.PrintFilter = books::ReportFilter(report, scope, accountFilter_);
    print.DataFolder = folder_;
    print.Run(title);
    return;
  }
  TLedgerListPrint print(report);
  print.PrintFilter = books::ReportFilter(report, scope, accountFilter_);
  // The list is printed in the order the grid is using at that moment.
  print.PrintOrder = ledger_.indexOrder();
  print.DataFolder = folder_;
  print.Run(title);
}

// Closing the dialog recalculates nothing here. SaveEntry, DeleteEntry and RecomputeBalances read
// the bank settings from the folder each time, so a change takes effect at the next of these.
void TFormLedgerMain::ShowSettings() {
  {
    TFormBankStat dialog(folder_, this);
    dialog.exec();
  }
}

void TFormLedgerMain::ShowList() {
  TFormLedgerData list(kind_, this);
  list.exec();
}

// Opens the picker of one field, from its caption button or from eventFilter. While browsing it
// does nothing, so a click on a caption cannot alter the row on display.
void TFormLedgerMain::pick(const std::string& field) {
  if (state_->browsing()) return;
  TxEdit* e = edits_.at(field);
  const LedgerEntryField& f = *std::find_if(design_.fields.begin(), design_.fields.end(),
                                      [&](const LedgerEntryField& x) { return field == x.field; });
  if (f.pick == LedgerPick::Date) {
    PickDateInto(e);
  } else if (f.pick == LedgerPick::Phrase) {
    PickPhraseInto(e, "QMB022", this);
  } else if (f.pick == LedgerPick::Name) {
    // The picked name arrives padded to the key's width and is trimmed for the edit; on cancel the
    // edit keeps its text.
    if (const auto name = PickLedgerName(kind_, this)) TakeChosen(e, qs(TrimBlanks(*name)));
  }
}

// Returning true swallows the Enter that opened the picker. With text in the field, or from any
// other widget, the key goes on to the base class.
bool TFormLedgerMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && state_ && !state_->browsing()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      for (const auto& [field, e] : edits_) {
        if (e != watched) continue;
        const std::string text = str(e->text());
        // A masked date can contain its separators without any digit, so it counts as empty when
        // no digits are left; other fields are empty when blank.
        const bool empty = field == LedgerRecord::kDate ? DigitsOnly(text, false).empty() : IsBlank(text);
        if (!empty) break;
        pick(field);
        return true;
      }
    }
  }
  return WindowFrame::eventFilter(watched, event);
}

void TFormLedgerMain::popUp(const QPoint& at) {
  QMenu menu(this);
  if (design_.exchangeShown) {
    QAction* exportRows = menu.addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
    QAction* importRows = menu.addAction(QStringLiteral("&2. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"));
    exportRows->setEnabled(design_.exchange && ledger_.isOpen());
    importRows->setEnabled(design_.exchange && ledger_.isOpen());
    // Both exchange actions use the bank's columns, title and row handler directly, so setting
    // exchange for another ledger would need its own versions here.
    connect(exportRows, &QAction::triggered, this, [this] {
      sheet::ExportTable({&ledger_, books::BankSheetColumns(), "BankMain", {}});
    });
    connect(importRows, &QAction::triggered, this, [this] {
      // The import works on ledger_ itself and can move it, so the current record is noted first
      // and shown again afterwards.
      const std::uint32_t here = ledger_.recNo();
      sheet::ImportSheetByTag(ledger_, LedgerRecord::kText, std::string(books::kBankImportTitle), books::BankRowHandler(ledger_),
                              books::BankSheetColumns());
      if (ledger_.isOpen()) reloadAt(here);
    });
  }
  // The numbers continue after the spreadsheet entries: 3 and 4 where these are shown, 1 and 2 for
  // the card ledger.
  const int n = design_.exchangeShown ? 3 : 1;
  QAction* font = menu.addAction(QStringLiteral("&%1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다").arg(n));
  QAction* reset =
      menu.addAction(QStringLiteral("&%1. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다").arg(n + 1));
  connect(font, &QAction::triggered, this, [this] { ChooseGridFont(grid_->view()); });
  connect(reset, &QAction::triggered, this, [this] { formLayout()->resetGrids(); });
  menu.exec(grid_->view()->viewport()->mapToGlobal(at));
}
