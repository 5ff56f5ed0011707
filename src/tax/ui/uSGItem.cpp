// The company-document window: see uSGItem.h.
#include "tax/ui/uSGItem.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/numberinglock.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "tax/CompanyDocSettings.h"
#include "tax/CompanyDocTables.h"
#include "tax/ui/uSGSet.h"
#include "tax/ui/xQMScope41.h"

namespace {

using qtext::qs;
using qtext::str;
using namespace tax;

// One row per button: key, caption, object name, the state it works in and the right it needs. The
// constructor binds actions by object name, so a renamed button must be renamed there too. Cancel
// belongs to editing and Close to browsing, yet both run cancelOrClose().
const std::vector<FunctionKey>& itemKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  // Static, so the returned reference stays valid after the call.
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "신규[F2]", "ButtonNew", W::Browse, N::Add, true},
      {Qt::Key_F3, "수정[F3]", "ButtonChange", W::Browse, N::Change, true},
      {Qt::Key_F4, "삭제[F4]", "ButtonDelete", W::Browse, N::Delete, true},
      {Qt::Key_F7, "세금계산서 인쇄[F7]", "ButtonInvoice", W::Browse, N::Print, true},
      {Qt::Key_F8, "거래명세서 인쇄[F8]", "ButtonStatement", W::Browse, N::Print, true},
      {0, "환경설정", "ButtonSettings", W::Browse, N::Supervisor},
      {Qt::Key_F12, "자료저장[F12]", "ButtonSave", W::Editing, N::Nothing, true},
      {Qt::Key_Escape, "저장취소[Esc]", "ButtonCancel", W::Editing},
      {0, "작업완료[Esc]", "ButtonClose", W::Browse},
  };
  return keys;
}

// A grid format of the amounts ("#,###,###,##0") as the number mask our formatter reads.
TableModel::CellText numberCell(const char* mask) {
  // The lambda keeps the pointer and not the text, so the mask must be a string literal or
  // otherwise outlive the grid.
  return [mask](const xb::Table& t, int field) { return TrimBlanks(FormatByMask(std::to_string(t.getInt(field)), mask)); };
}

std::vector<TableModel::Column> gridColumns() {
  struct Col {
    const char* field;
    const char* heading;
    const char* mask;
  } cols[] = {
      {fxdoclst::document, "문서번호", nullptr}, {fxdoclst::year, "년도", nullptr},
      {fxdoclst::month, "월", nullptr},          {fxdoclst::day, "일", nullptr},
      {fxdoclst::item, "품 목", nullptr},         {fxdoclst::standard, "규 격", nullptr},
      {fxdoclst::price, "단 가", "9,999,999,999"}, {fxdoclst::quantity, "수 량", "9,999,999"},
      {fxdoclst::supply, "공급가액", "9,999,999,999"}, {fxdoclst::vat, "부 가 세", "999,999,999"},
      {fxdoclst::rate, "세율", "99"},
  };
  std::vector<TableModel::Column> out;
  // A column without a mask gets an empty CellText, so only the amounts and the rate go through
  // numberCell().
  for (const Col& c : cols)
    out.emplace_back(c.field, QString::fromUtf8(c.heading), c.mask ? numberCell(c.mask) : TableModel::CellText{});
  return out;
}

// An entry box of the panel. An empty mask or a length of 0 means that setting is not applied; the
// mask must not be null, as its first character is read.
struct PanelBox {
  const char* field;
  const char* mask;
  int maxLength;
};

// A hint to the input method only: Hangul can still be typed where Latin is preferred.
void setInputLanguage(TxEdit* box, bool hangul) { box->setInputMethodHints(hangul ? Qt::ImhNone : Qt::ImhPreferLatin); }

}  // namespace

// Builds the grid, the entry panel and the buttons and connects them, but opens no table;
// showEvent() does that. The panel works in two modes held by state_: while browsing it mirrors
// the grid's row, and while editing it holds the operator's text until saveLine() or
// cancelOrClose().
TFormSGItem::TFormSGItem(const std::string& number, const std::string& name, xb::Table& companies, QWidget* parent)
    : DialogFrame(parent, {.name = "FormSGItem",
                           .caption = QStringLiteral(" 세금계산서/거래명세서 발행"),
                           .key = kLayoutKey,
                           .top = 130,
                           .left = 2,
                           .border = FrameBorder::Sizeable,
                           .formFont = true}),
      number_(number),
      name_(name),
      companies_(companies) {
  resize(900, 600);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("마지막 문서번호:"), this));
  lastNumber_ = new QLabel(this);
  lastNumber_->setObjectName(QStringLiteral("LabelLastNumber"));
  top->addWidget(lastNumber_);
  top->addStretch(1);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("LabelCount"));
  top->addWidget(count_);
  root->addLayout(top);

  grid_ = new RegisterGrid(lines_, gridColumns(), this);
  grid_->view()->setObjectName(QStringLiteral("GridSGItem"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ShowGridLayoutMenu(grid_->view(), at, [this] {
      if (FormLayout* layout = formLayout()) layout->resetGrids();
    });
  });
  // A double click goes through the F3 key, so it takes the same path as the button. keys_ is
  // created further down, which is fine because it is read only at the click.
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { keys_->press(Qt::Key_F3); });
  // While a line is being edited a row change must not reload the panel, or the typed text would
  // be lost. state_ does not exist until later in this constructor, so nothing may move the row
  // before then.
  grid_->onCurrentChanged([this] {
    if (state_->browsing()) displayLine();
  });
  root->addWidget(grid_->view(), 1);
  root->addLayout(grid_->counterRow());

  panel_ = new QGroupBox(this);
  panel_->setObjectName(QStringLiteral("PanelEntry"));
  auto* grid = new QGridLayout(panel_);
  // Files each box in edits_ under its field name. A new box must also be added to the field lists
  // in displayLine() and saveLine(), or it would be neither filled nor stored.
  auto box = [this](const PanelBox& b) {
    auto* e = new TxEdit(panel_);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(b.field));
    if (*b.mask) e->setTextFormat(QString::fromLatin1(b.mask));
    if (b.maxLength) e->setMaxLength(b.maxLength);
    edits_[b.field] = e;
    return e;
  };
  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), panel_); };
  grid->addWidget(label("문서번호"), 0, 0);
  grid->addWidget(box({fxdoclst::document, "", 10}), 0, 1);
  auto* date = new QHBoxLayout;
  date->addWidget(box({fxdoclst::year, "9999", 0}));
  date->addWidget(label("년"));
  date->addWidget(box({fxdoclst::month, "99", 0}));
  date->addWidget(label("월"));
  date->addWidget(box({fxdoclst::day, "99", 0}));
  date->addWidget(label("일"));
  grid->addWidget(label("거래일자"), 1, 0);
  grid->addLayout(date, 1, 1);
  grid->addWidget(label("품    목"), 2, 0);
  grid->addWidget(box({fxdoclst::item, "", 20}), 2, 1);
  grid->addWidget(label("규    격"), 3, 0);
  grid->addWidget(box({fxdoclst::standard, "", 12}), 3, 1);
  grid->addWidget(label("단    가"), 0, 2);
  grid->addWidget(box({fxdoclst::price, "9,999,999,999", 0}), 0, 3);
  grid->addWidget(label("(생략가능)"), 0, 4);
  grid->addWidget(label("수    량"), 1, 2);
  grid->addWidget(box({fxdoclst::quantity, "9,999,999", 0}), 1, 3);
  grid->addWidget(label("(생략가능)"), 1, 4);
  grid->addWidget(label("공급가액"), 2, 2);
  grid->addWidget(box({fxdoclst::supply, "9,999,999,999", 0}), 2, 3);
  grid->addWidget(label("부가세율"), 3, 2);
  grid->addWidget(box({fxdoclst::rate, "99", 0}), 3, 3);
  grid->addWidget(label("%"), 3, 4);
  grid->addWidget(label("부가세액"), 4, 2);
  grid->addWidget(box({fxdoclst::vat, "9,999,999,999", 0}), 4, 3);
  included_ = new QCheckBox(QStringLiteral("단가와 공급가액에 부가세가 "), panel_);
  included_->setObjectName(QStringLiteral("CheckBoxIncluded"));
  grid->addWidget(included_, 4, 0, 1, 2);
  grid->addWidget(label("이미 포함되어있습니다."), 5, 0, 1, 2);
  // The rate is not typed: newLine() puts in the default and displayLine() the stored one.
  edits_[fxdoclst::rate]->setReadOnly(true);
  edits_[fxdoclst::document]->setCharCase(TxEdit::CharCase::Upper);
  // The VAT box is left out on purpose of the rule in saveLine(): leaving it must not compute over
  // a VAT typed by hand.
  for (const char* f : {fxdoclst::price, fxdoclst::quantity, fxdoclst::supply, fxdoclst::rate})
    connect(edits_[f], &TxEdit::exited, this, [this] { recalculate(); });
  // clicked, unlike toggled, is not sent when code calls setChecked(), so displayLine() and
  // newLine() can set the tick without starting a calculation.
  connect(included_, &QCheckBox::clicked, this, [this] {
    if (!state_->browsing()) recalculate();
  });
  root->addWidget(panel_);

  keys_ = new FunctionKeys(this, itemKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 9);
  root->addLayout(buttons);
  keys_->setAction("ButtonNew", [this] { newLine(); });
  keys_->setAction("ButtonChange", [this] { changeLine(); });
  keys_->setAction("ButtonDelete", [this] { deleteLine(); });
  keys_->setAction("ButtonInvoice", [this] { askAndPrint(true); });
  keys_->setAction("ButtonStatement", [this] { askAndPrint(false); });
  keys_->setAction("ButtonSettings", [this] { openSettings(); });
  keys_->setAction("ButtonSave", [this] { saveLine(); });
  keys_->setAction("ButtonCancel", [this] { cancelOrClose(); });
  keys_->setAction("ButtonClose", [this] { cancelOrClose(); });

  state_ = std::make_unique<CardState>(panel_);
  for (const auto& [field, e] : edits_) state_->addEdit(e);
  state_->addEdit(included_);
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  state_->setFocusTargets(grid_->view(), edits_[fxdoclst::document]);
  // folder_ is still empty during construction. showEvent() sets it before entering Browse, and
  // that change of state brings the keys up to date with the real folder.
  state_->onChange([this](CardState::State s) { keys_->update(s == CardState::State::Browse, folder_); });

  if (FormLayout* layout = formLayout()) layout->addGrid(grid_->view());
  keys_->watch();
  // Calls state_ directly and so skips displayLine(); the panel is filled once showEvent() has
  // opened the table.
  state_->enter(CardState::State::Browse);
}

// Covers a window destroyed without passing through done(), which otherwise closes the table.
TFormSGItem::~TFormSGItem() {
  if (lines_.isOpen()) lines_.close();
}

// An unknown field gives null here, whereas edits_[field] would quietly add an empty entry.
TxEdit* TFormSGItem::edit(const std::string& field) const {
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

// Runs on opening and again after the settings dialog is accepted, so that printing and the input
// language follow the new values without reopening the window.
void TFormSGItem::readSettings() {
  settings_ = LoadCompanyDocSettings();
  setInputLanguage(edits_[fxdoclst::item], settings_.SGS_HANName == "Y");
  setInputLanguage(edits_[fxdoclst::standard], settings_.SGS_HANSpec == "Y");
}

void TFormSGItem::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  // Spontaneous events come from the window system, for instance on restoring a minimized window,
  // and must not reload anything. Since done() closes the table, showing the window again after
  // that does open it afresh.
  if (event->spontaneous() || lines_.isOpen()) return;
  folder_ = GetDataPath();
  readSettings();
  setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 발행 - ") + qs(TrimBlanks(name_)));
  OpenCompanyDocLineTable(folder_, lines_, true);
  lastNumber_->setText(qs(LastDocumentNumber(lines_)));
  ShowCompanyLines(lines_, number_);
  // Starts on the company's last line; the grid is loaded next, and only then does enter() fill
  // the panel from the current row.
  lines_.last();
  reloadLines();
  enter(CardState::State::Browse);
}

// Both accept() and reject() end here. The table is closed first, so that the model's reload finds
// it closed.
void TFormSGItem::done(int result) {
  if (lines_.isOpen()) {
    lines_.close();
    grid_->model()->reload();
  }
  DialogFrame::done(result);
}

void TFormSGItem::reloadLines() {
  grid_->reload();
  count_->setText(QString::number(grid_->model()->rowCount()));
}

// Going back to Browse forgets the record being edited and overwrites the panel from the table.
// Whoever still needs editing_ must therefore use it before this call.
void TFormSGItem::enter(CardState::State state) {
  state_->enter(state);
  if (state == CardState::State::Browse) {
    editing_ = 0;
    displayLine();
  }
}

void TFormSGItem::displayLine() {
  // Without a usable row the panel shows a default line and asRead_ is left empty, which is how
  // changeLine() knows there is nothing to edit.
  const bool has = lines_.isOpen() && lines_.recNo() != 0 && !lines_.isDeleted() && grid_->model()->rowCount() > 0;
  // The grid leaves the data set past its last row after reading it; the row is read afresh.
  if (has && lines_.eof()) lines_.go(lines_.recNo());
  const CompanyDocLine l = has ? CompanyDocLine::read(lines_) : CompanyDocLine{};
  // Kept with shown_ as the starting point of a change: the record number tells which row is
  // edited, and the row as read goes along with the save.
  asRead_ = has ? RowAsRead::of(lines_) : RowAsRead{};
  shown_ = l;
  const std::pair<const char*, std::string> texts[] = {
      {fxdoclst::document, l.document}, {fxdoclst::year, l.year}, {fxdoclst::month, l.month},
      {fxdoclst::day, l.day},           {fxdoclst::item, l.item}, {fxdoclst::standard, l.standard},
      {fxdoclst::price, std::to_string(l.price)},   {fxdoclst::quantity, std::to_string(l.quantity)},
      {fxdoclst::supply, std::to_string(l.supply)}, {fxdoclst::rate, std::to_string(l.rate)},
      {fxdoclst::vat, std::to_string(l.vat)}};
  for (const auto& [field, value] : texts) edits_[field]->setText(qs(value));
  included_->setChecked(l.vatIncluded);
  shownTexts_.clear();
  // The text is read back from the box because a mask may alter it: if 1234567 is shown as
  // 1,234,567, comparing with the raw digits would make an untouched box look typed over.
  for (const auto& [field, value] : texts) shownTexts_[field] = edits_[field]->text();
}

// Reads the three amounts, the rate and the tick, and writes back price, quantity, supply value
// and VAT; the rate box is left alone. Messages come first, so the operator still sees the old
// numbers behind them.
void TFormSGItem::recalculate() {
  auto value = [this](const char* f) { return StrToIntSafe(str(edits_[f]->text())); };
  const LineAmounts a = RecalculateLine(value(fxdoclst::price), value(fxdoclst::quantity), value(fxdoclst::supply),
                                        value(fxdoclst::rate), included_->isChecked());
  for (const std::string& m : a.messages) ShowMessageBox(m);
  edits_[fxdoclst::price]->setText(QString::number(a.price));
  edits_[fxdoclst::quantity]->setText(QString::number(a.quantity));
  edits_[fxdoclst::supply]->setText(QString::number(a.supply));
  edits_[fxdoclst::vat]->setText(QString::number(a.vat));
}

void TFormSGItem::newLine() {
  if (!lines_.isOpen()) return;
  // NewEntry does not reload the panel, so the boxes still hold the previous line and are cleared
  // here. editing_ stays 0, which marks the line as new for saveLine().
  enter(CardState::State::NewEntry);
  const DateValue today = clock_::now();
  for (const auto& [field, e] : edits_) e->clear();
  edits_[fxdoclst::year]->setText(qs(IntToStrPad(YearOfDate(today), 4, '0')));
  // Padded to the two places of the box: March gives "03".
  edits_[fxdoclst::month]->setText(qs(IntToStrPad(MonthOfDate(today), 2, '0')));
  edits_[fxdoclst::day]->setText(qs(IntToStrPad(DayOfDate(today), 2, '0')));
  for (const char* f : {fxdoclst::price, fxdoclst::quantity, fxdoclst::supply, fxdoclst::vat})
    edits_[f]->setText(QStringLiteral("0"));
  edits_[fxdoclst::rate]->setText(QString::number(kDefaultLineRate));
  included_->setChecked(false);
  edits_[fxdoclst::document]->setFocus();
}

void TFormSGItem::changeLine() {
  if (!lines_.isOpen() || asRead_.empty() || grid_->model()->rowCount() == 0) return;
  // The line the panel shows, whatever row the grid left the data set on.
  editing_ = asRead_.recno;
  // Entering Change leaves the boxes as they are, so shown_, asRead_ and shownTexts_ still
  // describe the line on the panel when it is saved.
  enter(CardState::State::Change);
}

void TFormSGItem::deleteLine() {
  if (!lines_.isOpen()) return;
  if (grid_->model()->rowCount() == 0 || lines_.recNo() == 0) {
    ShowMessageBox(kNothingToDelete);
    return;
  }
  if (!AskYesNo(kAskDeleteLine)) return;
  panel_->setTitle(QStringLiteral("자료삭제"));
  DeleteCompanyDocLine(lines_);
  // The deleted line may have held the last number, so it is looked up again. The grid is then
  // reloaded before enter(), which fills the panel from the row now current.
  lastNumber_->setText(qs(LastDocumentNumber(lines_)));
  reloadLines();
  enter(CardState::State::Browse);
}

void TFormSGItem::openSettings() {
  TFormSGSet dialog(this);
  if (dialog.exec() == QDialog::Accepted) readSettings();
}

void TFormSGItem::saveLine() {
  if (!lines_.isOpen() || state_->browsing()) return;
  // F12 pressed inside an amount box saves what leaving it would have made of it; a VAT the operator
  // typed over stands while the supply value is the computed one.
  {
    auto value = [this](const char* f) { return StrToIntSafe(str(edits_[f]->text())); };
    // A trial run that leaves the boxes alone. If it computes a supply value of 3000 while the box
    // says 2000, recalculate() rewrites the amounts and the VAT; if both say 3000 and there is no
    // message, a typed VAT stays.
    const LineAmounts a = RecalculateLine(value(fxdoclst::price), value(fxdoclst::quantity), value(fxdoclst::supply),
                                          value(fxdoclst::rate), included_->isChecked());
    if (a.supply != value(fxdoclst::supply) || !a.messages.empty()) recalculate();
  }
  // A change needs both a remembered record and a state that does not append; otherwise the line
  // starts from defaults.
  const bool change = editing_ != 0 && !state_->appendsOnSave();
  // A change starts from the line as shown: a box left as it was shown stands for the value read.
  CompanyDocLine l = change ? shown_ : CompanyDocLine{};
  // The line always belongs to the company this window was opened for.
  l.company = number_;
  // For a new line each box counts. For a change only boxes whose text differs do, so a stored
  // value is not altered by a trip through its mask or length limit.
  auto typed = [&](const char* field) { return !change || edits_[field]->text() != shownTexts_[field]; };
  const std::pair<const char*, std::string*> texts[] = {
      {fxdoclst::document, &l.document}, {fxdoclst::year, &l.year}, {fxdoclst::month, &l.month},
      {fxdoclst::day, &l.day},           {fxdoclst::item, &l.item}, {fxdoclst::standard, &l.standard}};
  for (const auto& [field, value] : texts)
    if (typed(field)) *value = str(edits_[field]->text());
  const std::pair<const char*, std::int64_t*> numbers[] = {
      {fxdoclst::price, &l.price},   {fxdoclst::quantity, &l.quantity}, {fxdoclst::supply, &l.supply},
      {fxdoclst::rate, &l.rate},     {fxdoclst::vat, &l.vat}};
  for (const auto& [field, value] : numbers)
    if (typed(field)) *value = StrToIntSafe(str(edits_[field]->text()));
  l.vatIncluded = included_->isChecked();
  LineSaveRequest request;
  request.newLine = state_->appendsOnSave();
  request.own = editing_;
  // The row as read is passed only for a change; a new line has none, and its own record number is
  // 0.
  request.asRead = change ? &asRead_ : nullptr;
  LineSaveResult r;
  // On either exception the company's view is restored and the method returns without enter(). The
  // window stays in editing with the typed text, so the operator can save again or cancel.
  try {
    r = SaveCompanyDocLine(lines_, l, request);
  } catch (const RowGoneError& e) {
    ShowMessageBox(e.what());
    ShowCompanyLines(lines_, number_);
    return;
  } catch (const numbering::NumberingLockError& e) {
    // Said in the window; the save stays available.
    ShowCompanyLines(lines_, number_);
    ShowMessageBox(e.what());
    return;
  }
  // The save looks at every company's lines, which leaves the data set unbounded.
  ShowCompanyLines(lines_, number_);
  // A save that was turned down also keeps the panel in editing, with the typed text in place.
  if (!r.saved) return;
  lastNumber_->setText(qs(LastDocumentNumber(lines_)));
  // Moves to the saved record before the reload, so that the grid and then the panel show the line
  // as it was stored.
  lines_.go(r.recno);
  reloadLines();
  enter(CardState::State::Browse);
}

// The supplier's details are checked before a number is asked for; an empty refusal means printing
// may go on. The flag only passes through to choose between tax invoice and statement.
void TFormSGItem::askAndPrint(bool invoice) {
  if (const std::string refusal = MissingSupplier(settings_, "인쇄", kCompanyDocSettingsName); !refusal.empty()) {
    ShowMessageBox(refusal);
    return;
  }
  const bool has = lines_.recNo() != 0 && grid_->model()->rowCount() > 0;
  if (has && lines_.eof()) lines_.go(lines_.recNo());
  // Offers the current line's document number as the starting answer, or an empty one when the
  // company has no lines.
  TFormQMScope41 dialog(has ? CompanyDocLine::read(lines_).document : std::string());
  if (dialog.exec() != QDialog::Accepted) return;
  printDocument(invoice, dialog.answer());
}

void TFormSGItem::printDocument(bool invoice, const tax::DocumentNumberAnswer& answer) {
  PrintCompanyDocument(companies_, lines_, number_, settings_, invoice, answer);
  // Reloading the grid can move the data set, so the record is noted first and returned to
  // afterwards; 0 means there is none. displayLine() then renews asRead_ from the row as it stands
  // after printing.
  const std::uint32_t current = lines_.recNo();
  reloadLines();
  if (current != 0) lines_.go(current);
  displayLine();
}

// While browsing this closes the window by way of reject() and done(); while editing it only drops
// the typed text.
void TFormSGItem::cancelOrClose() {
  if (state_->browsing()) {
    reject();
    return;
  }
  // Must come before enter(), which sets editing_ to 0 and loads the panel from the current row. A
  // new entry has no record to return to.
  if (editing_ != 0) lines_.go(editing_);
  enter(CardState::State::Browse);
}
