// The serial-number shipment register (see uQMModelMain.h).
#include "partners/ui/uQMModelMain.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "calendar/ui/uQMCalendar.h"
#include "partners/PartnerSearch.h"
#include "partners/ShipmentRecord.h"
#include "partners/uQMPrt3A.h"
#include "partners/ui/uCorpSeek.h"
#include "partners/ui/uQMModelAll.h"
#include "partners/ui/uQMModelSeek.h"
#include "partners/ui/uQMModelSet.h"
#include "partners/ui/xQMScope44.h"
#include "partners/ui/ShownRow.h"
#include "phrases/ui/uQMTable.h"
#include "xbase/CursorGuard.h"

using qtext::qs;
using qtext::str;

namespace {

// Keeps the shipments of one partner in a grid with a panel of entry boxes beneath it. `state_`
// decides what the panel means: while browsing it mirrors the current row through ShowShipment(),
// and during a new entry or a change it holds typed text until saveRow() writes it or
// cancelOrClose() drops it. enter() is the way between these states, and returning to browsing
// reloads the grid and refills the boxes. `PartnerNo` and `PartnerName` must be set before the
// window is shown, since showEvent() builds the title and the row filter from them.
const std::vector<FunctionKey>& modelKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "신규[F2]", "SpeedButtonNew", W::Browse, N::Add, true},
      {Qt::Key_F3, "수정[F3]", "SpeedButtonRep", W::Browse, N::Change, true},
      {Qt::Key_F4, "삭제[F4]", "SpeedButtonDel", W::Browse, N::Delete, true},
      {Qt::Key_F5, "검색[F5]", "SpeedButtonSeek", W::Always, N::Nothing, false},
      {Qt::Key_F6, "정렬[F6]", "SpeedButtonSort", W::Browse, N::Nothing, false},
      {Qt::Key_F7, "전체자료[F7]", "SpeedButtonAll", W::Browse, N::Nothing, true},
      {Qt::Key_F9, "보고서[F9]", "SpeedButtonPrt", W::Browse, N::Print, true},
      {0, "환경설정", "SpeedButtonSet", W::Browse, N::Supervisor, true},
      {Qt::Key_F12, "저장[F12]", "BitBtnSaveOk", W::Editing, N::Nothing, true},
      {Qt::Key_Escape, "취소/종료[Esc]", "BitBtnCancel", W::Always, N::Nothing, false},
  };
  return keys;
}

// One entry box and the grid column for the same field. A leading '*' in the caption marks a box
// whose caption button opens a picker; the grid heading drops the star. `width` is the longest
// text accepted; it is 0 for the date, which gets a format instead.
struct EntryBox {
  const char* field;
  const char* caption;
  int width;
};
// In grid order; the captions of the model, options and importer follow the column settings.
const EntryBox kBoxes[] = {
    {partners::qmmodel::serialFrom, "일련번호(부터)", 22}, {partners::qmmodel::serialTo, "일련번호(까지)", 22}, {partners::qmmodel::shipDate, "*출고일자", 0},
    {partners::qmmodel::model, "*모 델 명", 44},      {partners::qmmodel::options, "*제품사양", 22},      {partners::qmmodel::importer, "*수 입 원", 22},
    {partners::qmmodel::mapSerial, "맵시리얼", 22},       {partners::qmmodel::dealerCode, "판매점코드", 10},     {partners::qmmodel::dealerName, "판 매 점", 40},
};
// Runs parallel to the three boxes from `kRenamedColumn` on: index 1 means kBoxes[4], the options,
// with phrase code FXM04. Reordering `kBoxes` breaks this pairing and the grid headings set in
// applyColumnSettings().
const char* const kPhraseCodes[] = {"FXM03", "FXM04", "FXM08"};  // model, options, importer
constexpr int kRenamedColumn = 3;                                // the grid column of the model

// The lowest byte is red and the third is blue, the reverse of the usual RGB notation. 16444890 is
// 0xFAEDDA, which gives red 218, green 237, blue 250: a light blue.
QColor tColor(unsigned v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

TFormQMModelMain::TFormQMModelMain(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMModelMain", .caption = {}, .key = kPositionKey, .top = 140, .left = 130,
                           .formFont = true}) {
  resize(1000, 620);
  auto* root = new QVBoxLayout(this);
  // The renamed columns take their titles from the settings whenever they are applied.
  std::vector<TableModel::Column> columns;
  for (const EntryBox& b : kBoxes) {
    // columns.size() is taken before the new column is added, so it equals that column's index,
    // and only index 3, the model, is tinted.
    columns.emplace_back(b.field, qs(b.caption[0] == '*' ? b.caption + 1 : b.caption), TableModel::CellText{},
                         columns.size() == kRenamedColumn ? tColor(16444890) : QColor());
  }
  grid_ = new RegisterGrid(rows_, columns, this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ShowGridLayoutMenu(grid_->view(), at, [this] {
      if (formLayout()) formLayout()->resetGrids();
    });
  });
  // The grid exists before `state_` does, hence the null test. While a row is being entered or
  // changed, a move in the grid must not overwrite the typed text.
  grid_->onCurrentChanged([this] {
    if (state_ && state_->browsing()) ShowShipment();
  });
  shown_ = new ShownRow(grid_, rows_, asRead_,
                        {partners::ShipmentRecord::saveRule().what,
                         [](const xb::Table& t, const RowAsRead& row) {
                           return TextAsRead(t, row, partners::qmmodel::serialFrom);
                         },
                         [this] { ShowShipment(); }, [this] { return state_ && state_->browsing(); }});
  root->addLayout(grid_->counterRow());
  root->addWidget(grid_->view(), 1);

  auto* lower = new QHBoxLayout;
  entry_ = Control<QGroupBox>("GroupBoxEntry", QStringLiteral("자료조회"));
  auto* g = new QGridLayout(entry_);
  int row = 0;
  for (const EntryBox& b : kBoxes) {
    auto* e = Control<TxEdit>(b.field);
    if (std::string(b.field) == partners::qmmodel::shipDate)
      e->setTextFormat(QStringLiteral("9999.99.99"));
    else
      e->setMaxLength(b.width);
    // Lets eventFilter() see Enter in a box before the box handles it.
    e->installEventFilter(this);
    edits_[b.field] = e;
    auto* caption = CaptionButton(entry_, qs(b.caption));
    caption->setEnabled(b.caption[0] == '*');
    captions_[b.field] = caption;
    const std::string field = b.field;
    if (field == partners::qmmodel::shipDate) connect(caption, &QPushButton::clicked, this, [this] { pickDate(); });
    // `i` is captured by value because the click comes long after the loop has ended. The field
    // name is taken from `kBoxes`, which outlives the window.
    for (int i = 0; i < 3; ++i)
      if (field == kBoxes[kRenamedColumn + i].field)
        connect(caption, &QPushButton::clicked, this,
                [this, i] { pickPhrase(kBoxes[kRenamedColumn + i].field, kPhraseCodes[i]); });
    // Five boxes to a column, each taking a caption cell and an edit cell. Box 7, the dealer code,
    // lands in row 2, column 2. The nine boxes leave row 4 of the second half free, and the
    // partner lookup button goes there; a tenth box would collide with it.
    const int r = row % 5, c = (row / 5) * 2;
    g->addWidget(caption, r, c);
    g->addWidget(e, r, c + 1);
    ++row;
  }
  lookup_ = Control<QPushButton>("ButtonCorp", QStringLiteral("업체관리에서 검색"));
  g->addWidget(lookup_, 4, 2, 1, 2);
  connect(lookup_, &QPushButton::clicked, this, [this] { lookUpPartner(); });
  lower->addWidget(entry_, 1);

  auto* buttons = new QGridLayout;
  keys_ = new FunctionKeys(this, modelKeys());
  keys_->placeButtons(buttons, 2);
  lower->addLayout(buttons);
  root->addLayout(lower);
  keys_->setAction("SpeedButtonNew", [this] { newRow(); });
  keys_->setAction("SpeedButtonRep", [this] { changeRow(); });
  keys_->setAction("SpeedButtonDel", [this] { deleteRow(); });
  keys_->setAction("SpeedButtonSeek", [this] { search(); });
  keys_->setAction("SpeedButtonSort", [this] { sort(); });
  keys_->setAction("SpeedButtonAll", [this] { openAll(); });
  keys_->setAction("SpeedButtonPrt", [this] { report(); });
  keys_->setAction("SpeedButtonSet", [this] { openSettings(); });
  keys_->setAction("BitBtnSaveOk", [this] { saveRow(); });
  keys_->setAction("BitBtnCancel", [this] { cancelOrClose(); });

  // Created once the boxes exist, because they are registered with it right below.
  state_ = std::make_unique<CardState>(entry_);
  for (const auto& [field, e] : edits_) state_->addEdit(e);
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  state_->setFocusTargets(grid_->view(), edits_[partners::qmmodel::serialFrom]);
  // Both the available keys and the panel depend on the state: the boxes can be used only outside
  // browsing.
  state_->onChange([this](CardState::State s) {
    keys_->update(s == CardState::State::Browse, folder_);
    entry_->setEnabled(s != CardState::State::Browse);
  });
  if (formLayout()) formLayout()->addGrid(grid_->view(), kGridKey);
  keys_->watch();
}

TFormQMModelMain::~TFormQMModelMain() = default;

void TFormQMModelMain::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  // Setup runs once per opening. A show event from the window system, or one while the table is
  // open, would otherwise move the user back to the last row.
  if (event->spontaneous() || rows_.isOpen()) return;
  folder_ = GetDataPath();
  setWindowTitle(qs(" 일련번호 출고현황 - " + TrimBlanks(PartnerName)));
  OpenSerialShipmentTable(folder_, rows_, IsAutoSave());
  // The filter and the order both come before last(), so that it picks this partner's last row in
  // the saved order.
  applyPartnerFilter();
  rows_.setIndexOrder(partners::ReadShipmentSort("QMModelMain"));
  rows_.last();
  applyColumnSettings();
  // Comes last because it reloads the grid and fills the boxes, which needs the table open and
  // filtered.
  enter(CardState::State::Browse);
}

void TFormQMModelMain::closeEvent(QCloseEvent* event) {
  // An unfinished entry keeps the window open; it has to be saved or cancelled first.
  if (!state_->browsing()) {
    event->ignore();
    return;
  }
  if (rows_.isOpen()) partners::WriteShipmentSort("QMModelMain", rows_.indexOrder());
  DialogFrame::closeEvent(event);
  if (rows_.isOpen()) rows_.close();
  grid_->model()->reload();
}

// Enter in an empty box opens its picker, outside browsing only. The date is compared with its
// separators in place, since a plain blank test would trip over the dots. Returning true consumes
// the key; Enter in a filled box goes on to the base class.
bool TFormQMModelMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && !state_->browsing() && isEnter(static_cast<QKeyEvent*>(event))) {
    if (watched == edits_[partners::qmmodel::shipDate] && str(edits_[partners::qmmodel::shipDate]->text()) == "    .  .  ") return pickDate(), true;
    for (int i = 0; i < 3; ++i) {
      const char* field = kBoxes[kRenamedColumn + i].field;
      if (watched == edits_[field] && IsBlank(str(edits_[field]->text()))) return pickPhrase(field, kPhraseCodes[i]), true;
    }
  }
  return DialogFrame::eventFilter(watched, event);
}

void TFormQMModelMain::applyPartnerFilter() { partners::ShowPartnerShipments(rows_, PartnerNo); }

// The state changes first, so that browsing() already answers true when the reload makes the grid
// report a current row. Back in browsing, ShowShipment() overwrites the boxes with the stored row,
// and this is how a cancelled entry is discarded.
void TFormQMModelMain::enter(CardState::State state) {
  state_->enter(state);
  if (state == CardState::State::Browse) {
    editing_ = 0;
    grid_->reload();
    ShowShipment();
  }
}

QString TFormQMModelMain::mode() const { return entry_->title(); }

// Uses find() because operator[] would add a null box for an unknown name, and the loops over
// `edits_` would then dereference it. An unknown field gives nullptr.
TxEdit* TFormQMModelMain::edit(const char* field) const {
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

QAbstractButton* TFormQMModelMain::caption(const char* field) const {
  auto it = captions_.find(field);
  return it == captions_.end() ? nullptr : it->second;
}

// Works by reloading the grid, which also brings the rows into the new order after sort().
void TFormQMModelMain::colourColumns() { grid_->reload(); }

// Setting i belongs to grid column 3 + i, as the columns were built in the order of `kBoxes`. Runs
// at opening and again after the settings dialog is accepted, so a new title shows at once.
void TFormQMModelMain::applyColumnSettings() {
  const partners::ShipmentColumnSettings s = partners::LoadShipmentColumnSettings();
  for (int i = 0; i < 3; ++i) {
    const char* field = kBoxes[kRenamedColumn + i].field;
    captions_[field]->setText(qs(s.entryCaption(i)));
    grid_->model()->setHeading(kRenamedColumn + i, qs(s.gridTitle(i)));
    edits_[field]->setInputMethodHints(s.latinInput[i] ? Qt::ImhPreferLatin : Qt::ImhNone);
  }
}

void TFormQMModelMain::ShowShipment() {
  const bool any = rows_.isOpen() && rows_.recNo() != 0;
  const partners::ShipmentRecord r = any ? partners::ShipmentRecord::read(rows_) : partners::ShipmentRecord{};
  // Taken together with the texts, so that saveRow() can hand over the row as the user saw it.
  // With no current row, both the boxes and this copy are empty.
  asRead_ = any ? RowAsRead::of(rows_) : RowAsRead{};
  edits_[partners::qmmodel::serialFrom]->setText(qs(r.serialFrom));
  edits_[partners::qmmodel::serialTo]->setText(qs(r.serialTo));
  edits_[partners::qmmodel::shipDate]->setText(qs(r.shipDate));
  edits_[partners::qmmodel::model]->setText(qs(TrimBlanks(r.model)));
  edits_[partners::qmmodel::options]->setText(qs(TrimBlanks(r.options)));
  edits_[partners::qmmodel::importer]->setText(qs(TrimBlanks(r.importer)));
  edits_[partners::qmmodel::dealerCode]->setText(qs(r.dealerCode));
  edits_[partners::qmmodel::dealerName]->setText(qs(r.dealerName));
  edits_[partners::qmmodel::mapSerial]->setText(qs(r.mapSerial));
  grid_->updateCounter();
}

// The state is entered before the boxes are filled. All of them are cleared first, since they
// still hold the row last shown; then today's date and this partner's number and name are put in
// as defaults, which the user may alter.
void TFormQMModelMain::newRow() {
  enter(CardState::State::NewEntry);
  for (auto& [field, e] : edits_) e->clear();
  edits_[partners::qmmodel::shipDate]->setText(qs(DateToText(clock_::now())));
  edits_[partners::qmmodel::dealerCode]->setText(qs(PartnerNo));
  edits_[partners::qmmodel::dealerName]->setText(qs(TrimBlanks(PartnerName)));
  edits_[partners::qmmodel::serialFrom]->selectAll();
}

void TFormQMModelMain::changeRow() {
  if (!shown_->changeable()) return;
  // Remembered before the state changes; enter() resets it only on the return to browsing.
  editing_ = rows_.recNo();
  enter(CardState::State::Change);
  // Fills the boxes from the table again, so that the typed changes and `asRead_` start from the
  // same reading of the row.
  ShowShipment();
  edits_[partners::qmmodel::serialFrom]->selectAll();
}

void TFormQMModelMain::deleteRow() {
  if (rows_.recNo() == 0) {
    ShowMessageBox("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    return;
  }
  const partners::ShipmentRecord r = partners::ShipmentRecord::read(rows_);
  if (!AskYesNo(r.serialFrom + "~" + r.serialTo + "\r" + r.shipDate + "\r\r 확실히 삭제하겠습니까 ?")) return;
  rows_.remove();
  rows_.commit();
  grid_->reload();
  // The boxes still show the removed row, so they are filled from whichever row is current now, or
  // emptied if none is left.
  ShowShipment();
}

void TFormQMModelMain::saveRow() {
  if (state_->browsing()) return;
  partners::ShipmentRecord r;
  r.serialFrom = str(edits_[partners::qmmodel::serialFrom]->text());
  r.serialTo = str(edits_[partners::qmmodel::serialTo]->text());
  r.shipDate = str(edits_[partners::qmmodel::shipDate]->text());
  r.model = str(edits_[partners::qmmodel::model]->text());
  r.options = str(edits_[partners::qmmodel::options]->text());
  r.importer = str(edits_[partners::qmmodel::importer]->text());
  r.dealerCode = str(edits_[partners::qmmodel::dealerCode]->text());
  r.dealerName = str(edits_[partners::qmmodel::dealerName]->text());
  r.mapSerial = str(edits_[partners::qmmodel::mapSerial]->text());
  // 0 asks for a new row, any other value for the record being changed. If record 12 is changed,
  // `own` is 12, and `asRead_` goes along only if it was taken from record 12 too.
  const std::uint32_t own = state_->appendsOnSave() ? 0 : editing_;
  try {
    partners::SaveShipment(rows_, own, r, own != 0 && asRead_.recno == own ? &asRead_ : nullptr);
  } catch (const RowGoneError& gone) {
    // The state is left as it is, so the typed text stays in the boxes after the message.
    ShowMessageBox(gone.what());
    return;
  }
  // Taken before enter(), which reloads the grid, so that the saved row can be made current again.
  // If go() cannot reach it, the boxes show the row that is current.
  const std::uint32_t at = rows_.recNo();
  enter(CardState::State::Browse);
  if (rows_.go(at)) grid_->showCurrent();
  ShowShipment();
}

void TFormQMModelMain::cancelOrClose() {
  if (state_->browsing())
    close();
  else
    enter(CardState::State::Browse);
}

void TFormQMModelMain::search() {
  TFormQMModelSeek seek(static_cast<int>(rows_.count()), rows_.filter(), this);
  // A row of another partner lies outside the register, which stays on its own rows.
  if (seek.exec() == QDialog::Accepted && seek.PickRecNo() != 0) {
    const std::uint32_t here = rows_.recNo();
    // Goes back to the earlier row when the picked one cannot be reached: from record 7, a failed
    // go(40) ends on 7 again. With no earlier row there is nothing to go back to.
    if (!rows_.go(seek.PickRecNo()) && here != 0) rows_.go(here);
    grid_->showCurrent();
  }
  ShowShipment();
}

void TFormQMModelMain::sort() {
  RunShipmentSort(rows_, this);
  colourColumns();
  ShowShipment();
}

void TFormQMModelMain::openAll() {
  if (!state_->browsing()) return;
  // The list gets this register's table because an import there closes it. The table may therefore
  // come back closed.
  TFormQMModelAll all(&rows_, nullptr);
  all.exec();
  if (!rows_.isOpen()) OpenSerialShipmentTable(folder_, rows_, IsAutoSave());
  // A table opened afresh has no partner filter yet, so it is set before the move to the last row.
  applyPartnerFilter();
  rows_.last();
  grid_->reload();
  ShowShipment();
}

void TFormQMModelMain::report() {
  TFormQMScope44 scope(this);
  // Scope mode 0 counts as no choice, so nothing is printed even if the dialog was accepted.
  if (scope.exec() != QDialog::Accepted || scope.scopeMode() == 0) return;
  const partners::ShipmentReportRange range{scope.scopeMode(), scope.firstText(), scope.toText()};
  // The printing runs inside the call, while the grid's table is narrowed to the chosen range. The
  // same `range` gives both the filter and the title, so the two agree.
  grid_->runFiltered(partners::ShipmentReportFilter(PartnerNo, range), [&] {
    TQMPrt3A print;
    print.DataSet = &rows_;
    print.DataFolder = folder_;
    print.RangeFlag = true;
    print.Print(partners::ShipmentReportTitle(PartnerName, range));
  });
  ShowShipment();
}

void TFormQMModelMain::openSettings() {
  TFormQMModelSet dialog(this);
  if (dialog.exec() == QDialog::Accepted) applyColumnSettings();
}

void TFormQMModelMain::lookUpPartner() {
  partners::PartnerPick pick;
  // Without a pick the dealer boxes keep their text. A pick fills only the boxes; the table
  // changes when the row is saved.
  if (!ShowPartnerSearch(0, "", pick, this)) return;
  edits_[partners::qmmodel::dealerCode]->setText(qs(pick.number));
  edits_[partners::qmmodel::dealerName]->setText(qs(TrimBlanks(pick.name)));
}

void TFormQMModelMain::pickDate() {
  // Reached from the caption button and from Enter in the empty box. While browsing, the box
  // mirrors a stored row and must not be altered.
  if (state_->browsing()) return;
  PickDateInto(edits_[partners::qmmodel::shipDate]);
}

void TFormQMModelMain::pickPhrase(const char* field, const char* code) {
  // The same rule as for the date: a phrase goes into a box only during an entry or a change.
  if (state_->browsing()) return;
  PickPhraseInto(edits_[field], code, this);
}
