// The company register: see uSGMain.h.
#include "tax/ui/uSGMain.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/layout.h"
#include "base/numberinglock.h"
#include "base/openers.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "tax/CompanyDocTables.h"
#include "tax/TaxTables.h"
#include "tax/ui/uSGFound.h"
#include "tax/ui/uSGItem.h"
#include "tax/ui/uSGList.h"
#include "tax/ui/uSGSort.h"

namespace {

using qtext::qs;
using qtext::str;
using namespace tax;

// Escape is listed once, on ButtonCancel; ButtonClose carries key 0 although its label names Esc.
// Both run cancelOrClose(), which tells cancelling from closing by the state. The button names
// have to match the setAction calls in the constructor.
const std::vector<FunctionKey>& registerKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "신규업체[F2]", "ButtonNew", W::Browse, N::Add, true},
      {Qt::Key_F3, "업체수정[F3]", "ButtonChange", W::Browse, N::Change, true},
      {Qt::Key_F4, "업체삭제[F4]", "ButtonDelete", W::Browse, N::Delete, true},
      {Qt::Key_F5, "업체찾기[F5]", "ButtonFind", W::Browse, N::Nothing, true},
      {Qt::Key_F6, "정렬순서[F6]", "ButtonSort", W::Browse, N::Nothing, true},
      {Qt::Key_F7, "전체발행내역[F7]", "ButtonList", W::Browse, N::Nothing, true},
      {Qt::Key_F8, "세금계산서/거래명세서 발행[F8]", "ButtonDocuments", W::Browse, N::Nothing, true},
      {Qt::Key_F9, "업체관리에서 업체자료 가져오기[F9]", "ButtonImport", W::Browse, N::Add, true},
      {Qt::Key_F12, "자료저장[F12]", "ButtonSave", W::Editing, N::Nothing, true},
      {Qt::Key_Escape, "저장취소[Esc]", "ButtonCancel", W::Editing},
      {0, "작업완료[Esc]", "ButtonClose", W::Browse},
  };
  return keys;
}

struct PanelField {
  const char* label;
  const char* field;
  int maxLength;
};
const PanelField kPanel[] = {
    {"관리번호", fxdoc::number, 10},        {"등록번호", fxdoc::bizNo, 12},      {"대표자명", fxdoc::representative, 16},
    {"업 체 명", fxdoc::name, 32},          {"사업장 주소", fxdoc::address1, 50}, {"", fxdoc::address2, 50},
    {"업    태", fxdoc::businessType, 32}, {"종    목", fxdoc::businessItem, 32},
};

std::vector<TableModel::Column> gridColumns() {
  const std::pair<const char*, const char*> fields[] = {
      {fxdoc::number, "관리번호"},           {fxdoc::bizNo, "등록번호"},         {fxdoc::representative, "대표자명"},
      {fxdoc::name, "업 체 명"},             {fxdoc::address1, "사업장(행정주소)"}, {fxdoc::address2, "사업장(상세주소)"},
      {fxdoc::businessType, "업태"},         {fxdoc::businessItem, "종목"},      {fxdoc::kind, "구분"},
  };
  std::vector<TableModel::Column> out;
  // The size is taken before the column is added, so 2 means that number and bizNo are already in
  // and the third column, representative, gets the light blue colour. Inserting a column before it
  // moves the colour to another one.
  for (const auto& [field, heading] : fields)
    out.emplace_back(field, QString::fromUtf8(heading), TableModel::CellText{},
                     out.size() == 2 ? QColor(218, 237, 250) : QColor());
  return out;
}

}  // namespace

TFormSGMain::TFormSGMain(QWidget* parent)
    : WindowFrame(parent, {.name = "FormSGMain",
                           .caption = QStringLiteral(" 세금계산서/거래명세서 (업체정보)"),
                           .key = kLayoutKey,
                           .top = 130,
                           .left = 12,
                           .border = FrameBorder::Sizeable,
                           .stayOnTop = true,
                           .onClose = OnClose::Hide,
                           .formFont = true}) {
  registerTables();
  resize(1000, 640);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  grid_ = new RegisterGrid(companies_, gridColumns(), this);
  grid_->view()->setObjectName(QStringLiteral("GridSGMain"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ShowGridLayoutMenu(grid_->view(), at, [this] {
      if (FormLayout* layout = formLayout()) layout->resetGrids();
    });
  });
  // While a company is being entered, a row change in the grid must not refill the panel, or the
  // typed text and the row kept for saving would be replaced. state_ is created further down, so
  // no row change may be reported before then.
  grid_->onCurrentChanged([this] {
    if (state_->browsing()) displayCompany();
  });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { keys_->press(Qt::Key_F7); });
  root->addWidget(grid_->view(), 1);
  root->addLayout(grid_->counterRow());

  // The panel of one company beside its memo.
  auto* lower = new QHBoxLayout;
  panel_ = new QGroupBox(this);
  panel_->setObjectName(QStringLiteral("PanelEntry"));
  auto* fields = new QGridLayout(panel_);
  int row = 0;
  for (const PanelField& p : kPanel) {
    auto* e = new TxEdit(panel_);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(p.field));
    e->setMaxLength(p.maxLength);
    if (std::string_view(p.field) == fxdoc::bizNo) {
      bizNoLabel_ = new QLabel(QStringLiteral("사업번호"), panel_);
      bizNoLabel_->setObjectName(QStringLiteral("LabelBizNo"));
      fields->addWidget(new QLabel(QString::fromUtf8(p.label), panel_), row, 0);
      fields->addWidget(e, row, 1);
      fields->addWidget(bizNoLabel_, row, 2);
    } else {
      fields->addWidget(new QLabel(QString::fromUtf8(p.label), panel_), row, 0);
      fields->addWidget(e, row, 1, 1, 2);
    }
    ++row;
    edits_[p.field] = e;
  }
  edits_[fxdoc::number]->setCharCase(TxEdit::CharCase::Upper);
  connect(edits_[fxdoc::number], &TxEdit::exited, this, [this] { leaveNumber(); });
  connect(edits_[fxdoc::bizNo], &TxEdit::exited, this, [this] { checkBizNo(); });
  lower->addWidget(panel_, 3);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("MemoFXDOC88"));
  lower->addWidget(memo_, 2);
  root->addLayout(lower);

  keys_ = new FunctionKeys(this, registerKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 6);
  root->addLayout(buttons);
  keys_->setAction("ButtonNew", [this] { newCompany(); });
  keys_->setAction("ButtonChange", [this] { changeCompany(); });
  keys_->setAction("ButtonDelete", [this] { deleteCompany(); });
  keys_->setAction("ButtonFind", [this] { findCompany(); });
  keys_->setAction("ButtonSort", [this] { sortOrder(); });
  keys_->setAction("ButtonList", [this] { openList(); });
  keys_->setAction("ButtonDocuments", [this] { openDocuments(); });
  keys_->setAction("ButtonImport", [this] { importPartner(); });
  keys_->setAction("ButtonSave", [this] { saveCompany(); });
  keys_->setAction("ButtonCancel", [this] { cancelOrClose(); });
  keys_->setAction("ButtonClose", [this] { cancelOrClose(); });

  // The order of these steps counts: the state object is given the boxes, memo and grid, its
  // callback uses keys_, and updateKeys() reads partnerImport_, which is therefore set before the
  // first enter().
  state_ = std::make_unique<CardState>(panel_);
  for (const auto& [field, e] : edits_) state_->addEdit(e);
  state_->setMemo(memo_);
  state_->addBrowseOnly(grid_->view());
  state_->addBrowseOnly(grid_->navigator());
  state_->setFocusTargets(grid_->view(), edits_[fxdoc::number]);
  state_->onChange([this](CardState::State) { updateKeys(); });

  if (FormLayout* layout = formLayout()) layout->addGrid(grid_->view());
  keys_->watch();
  partnerImport_ = handover::available<PartnerCompanySearch>();
  state_->enter(CardState::State::Browse);
}

TFormSGMain::~TFormSGMain() {
  if (companies_.isOpen()) companies_.close();
}

TxEdit* TFormSGMain::edit(const std::string& field) const {
  // Looked up with find() so that an unknown name gives null; edits_[field] would add an empty
  // entry, which the loops over edits_ would then call through.
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

void TFormSGMain::setPartnerImport(bool on) {
  partnerImport_ = on;
  updateKeys();
}

void TFormSGMain::updateKeys() {
  // update() knows nothing of partnerImport_, so the switch-off has to follow it; the other way
  // round the import button could come back enabled.
  keys_->update(state_->browsing(), folder_);
  if (!partnerImport_) keys_->button("ButtonImport")->setEnabled(false);
}

void TFormSGMain::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  // The window hides on close and can be shown again, so the table is opened once per showing; a
  // restore from minimised is spontaneous and leaves the table and its row alone.
  if (event->spontaneous() || companies_.isOpen()) return;
  folder_ = GetDataPath();
  OpenCompanyRegTable(folder_, companies_, true);
  const std::int64_t order = StrToIntSafe(ReadStringIni(kLayoutKey, "SORT", "1"));
  // A setting other than the name tag, damaged text included, falls back to number order. The
  // order comes before last(), which depends on it, and the grid is loaded before enter(), because
  // displayCompany() shows a blank panel while the model has no rows.
  companies_.setIndexOrder(order == fxdoc::kTagName ? fxdoc::kTagName : fxdoc::kTagNumber);
  companies_.last();
  grid_->reload();
  enter(CardState::State::Browse);
}

void TFormSGMain::closeEvent(QCloseEvent* event) {
  if (companies_.isOpen()) {
    WriteStringIni(kLayoutKey, "SORT", std::to_string(companies_.indexOrder()));
    companies_.close();
    grid_->model()->reload();
  }
  WindowFrame::closeEvent(event);
}

void TFormSGMain::enter(CardState::State state) {
  // The state changes first, so that what follows sees the new one. Browse forgets the row under
  // change and refills the panel. Entry takes back a "검증오류" left by an earlier check and selects
  // the number for overtyping; it does not touch editing_, which changeCompany() sets beforehand.
  state_->enter(state);
  if (state == CardState::State::Browse) {
    editing_ = 0;
    displayCompany();
  } else {
    bizNoLabel_->setText(QStringLiteral("사업번호"));
    bizNoLabel_->setStyleSheet(QStringLiteral("color: black"));
    edits_[fxdoc::number]->selectAll();
  }
}

void TFormSGMain::displayCompany() {
  // A closed table, no current row, a deleted row or an empty grid each lead to a blank panel and
  // an empty asRead_, which is what makes changeCompany() refuse.
  const bool has = companies_.isOpen() && companies_.recNo() != 0 && !companies_.isDeleted() && grid_->model()->rowCount() > 0;
  // The grid leaves the data set past its last row after reading it; the row is read afresh.
  if (has && companies_.eof()) companies_.go(companies_.recNo());
  const CompanyRecord c = has ? CompanyRecord::read(companies_) : CompanyRecord{};
  // The row is kept as it was at the moment of showing, and saveCompany() hands it on with a
  // change as the state the operator was looking at.
  asRead_ = has ? RowAsRead::of(companies_) : RowAsRead{};
  shown_ = c;
  // The number is shown as stored, blanks included, while the texts below are trimmed.
  // saveCompany() rebuilds both forms to detect an edit, so the two places have to agree.
  edits_[fxdoc::number]->setText(qs(c.number));
  const std::pair<const char*, const std::string*> texts[] = {
      {fxdoc::name, &c.name},         {fxdoc::representative, &c.representative}, {fxdoc::address1, &c.address1},
      {fxdoc::address2, &c.address2}, {fxdoc::businessType, &c.businessType},     {fxdoc::businessItem, &c.businessItem},
      {fxdoc::bizNo, &c.bizNo}};
  for (const auto& [field, value] : texts) edits_[field]->setText(qs(TrimBlanks(*value)));
  memo_->setPlainText(qs(c.memo));
  // Read back from the box because it turns line breaks into its own form: a stored "a\r\nb" comes
  // back as "a\nb", and comparing with the stored text at saving would report an edit nobody made.
  shownMemo_ = memo_->toPlainText();
  grid_->updateCounter();
}

void TFormSGMain::leaveNumber() {
  const QString typed = edits_[fxdoc::number]->text();
  const QString aligned = qs(CompanyNumberText(str(typed)));
  if (aligned != typed) edits_[fxdoc::number]->setText(aligned);
}

void TFormSGMain::checkBizNo() {
  // The verdict changes the label alone; it neither keeps the operator in the box nor stores
  // anything for saveCompany().
  const bool valid = IsValidBizNo(str(edits_[fxdoc::bizNo]->text()));
  bizNoLabel_->setText(valid ? QStringLiteral("사업번호") : QStringLiteral("검증오류"));
  bizNoLabel_->setStyleSheet(valid ? QStringLiteral("color: black") : QStringLiteral("color: red"));
}

void TFormSGMain::newCompany() {
  if (!companies_.isOpen()) return;
  enter(CardState::State::NewEntry);
  for (const auto& [field, e] : edits_) e->clear();
  memo_->clear();
}

void TFormSGMain::changeCompany() {
  if (!companies_.isOpen() || asRead_.empty()) return;
  // The company the panel shows, whatever row the grid left the data set on.
  editing_ = asRead_.recno;
  // The number before the change is kept apart, since the box is about to be edited; saveCompany()
  // passes it on as oldNumber.
  editingNumber_ = shown_.number;
  enter(CardState::State::Change);
}

void TFormSGMain::deleteCompany() {
  if (!companies_.isOpen()) return;
  if (companies_.recNo() == 0 || grid_->model()->rowCount() == 0) {
    ShowMessageBox(kNothingToDelete);
    return;
  }
  if (!AskYesNo(kAskDeleteCompany)) return;
  DeleteCompanyWithLines(companies_);
  // The grid is reloaded before the panel is filled, because displayCompany() relies on the
  // model's row count and on the row companies_ is left on.
  grid_->reload();
  displayCompany();
}

void TFormSGMain::findCompany() {
  if (!companies_.isOpen()) return;
  TFormSGFound dialog(companies_, this);
  dialog.exec();
  grid_->showCurrent();
  displayCompany();
}

void TFormSGMain::sortOrder() {
  if (!companies_.isOpen()) return;
  TFormSGSort dialog(companies_, this);
  dialog.exec();
  grid_->reload();
  displayCompany();
}

void TFormSGMain::openDocuments() {
  if (!companies_.isOpen() || companies_.recNo() == 0) return;
  // The number goes over as stored, without trimming, and the window works on this same companies_
  // table, which therefore has to stay open until exec() returns.
  TFormSGItem documents(companies_.getString(fxdoc::number), companies_.getString(fxdoc::name), companies_, this);
  documents.exec();
}

void TFormSGMain::openList() {
  if (!companies_.isOpen()) return;
  // The list opens company and line tables of its own, so moving about in it leaves the row and
  // order of companies_ as they were.
  TFormSGList list(this);
  list.exec();
  grid_->showCurrent();
  displayCompany();
}

void TFormSGMain::importPartner() {
  if (!companies_.isOpen() || !partnerImport_) return;
  PartnerCompany p;
  // provider_ takes the place of the handover when it is set. Availability is asked again because
  // setPartnerImport() can switch the import on without an entry being there. Either source
  // returning false leaves the window browsing.
  if (provider_) {
    if (!provider_(p)) return;
  } else {
    if (!handover::available<PartnerCompanySearch>()) return;
    if (!handover::entry<PartnerCompanySearch>()(this, p)) return;
  }
  enter(CardState::State::NewEntry);
  editing_ = 0;
  edits_[fxdoc::number]->setText(qs(p.number));
  edits_[fxdoc::representative]->setText(qs(TrimBlanks(p.representative)));
  edits_[fxdoc::name]->setText(qs(TrimBlanks(p.name)));
  edits_[fxdoc::address1]->setText(qs(TrimBlanks(p.address1)));
  edits_[fxdoc::address2]->setText(qs(TrimBlanks(p.address2)));
  // The registration number, 업태 and 종목 are the partner's own registration row's, or blank: never
  // the company shown before.
  const std::optional<CompanyRecord> registration = PartnerRegistration(companies_, p.number);
  edits_[fxdoc::bizNo]->setText(registration ? qs(registration->bizNo) : QString());
  edits_[fxdoc::businessType]->setText(registration ? qs(TrimBlanks(registration->businessType)) : QString());
  edits_[fxdoc::businessItem]->setText(registration ? qs(TrimBlanks(registration->businessItem)) : QString());
}

void TFormSGMain::saveCompany() {
  if (!companies_.isOpen() || state_->browsing()) return;
  // A change needs both a row and a state that does not append. Otherwise the record starts blank,
  // each box is taken as it stands and no earlier row goes with the request.
  const bool change = editing_ != 0 && !state_->appendsOnSave();
  // A change starts from the company as shown: a box the operator left as it was shown stands for the value
  // read, whatever the box made of it (trimmed blanks, line breaks).
  CompanyRecord c = change ? shown_ : CompanyRecord{};
  const std::pair<const char*, std::string*> texts[] = {
      {fxdoc::number, &c.number},     {fxdoc::name, &c.name},         {fxdoc::representative, &c.representative},
      {fxdoc::address1, &c.address1}, {fxdoc::address2, &c.address2}, {fxdoc::businessType, &c.businessType},
      {fxdoc::businessItem, &c.businessItem}, {fxdoc::bizNo, &c.bizNo}};
  for (const auto& [field, value] : texts) {
    const QString typed = edits_[field]->text();
    // This has to be the text displayCompany() put in the box. A name stored as "ABC  " was shown
    // as "ABC": left alone, typed equals shown and the stored blanks stay; changed to "ABD", the
    // typed text replaces the value.
    const QString shown = field == std::string_view(fxdoc::number) ? qs(*value) : qs(TrimBlanks(*value));
    if (!change || typed != shown) *value = str(typed);
  }
  if (!change || memo_->toPlainText() != shownMemo_) c.memo = str(memo_->toPlainText());
  CompanySaveRequest request;
  request.newCompany = state_->appendsOnSave();
  request.own = editing_;
  request.oldNumber = editingNumber_;
  request.asRead = change ? &asRead_ : nullptr;
  CompanySaveResult r;
  try {
    r = SaveCompany(companies_, c, request);
  } catch (const RowGoneError& e) {
    ShowMessageBox(e.what());
    return;
  } catch (const numbering::NumberingLockError& e) {
    // Said in the window; the save stays available.
    ShowMessageBox(e.what());
    return;
  }
  // Done before the outcome is looked at, so the box shows the number c holds after the call even
  // when nothing was saved; an empty one leaves the typed text.
  if (!c.number.empty()) edits_[fxdoc::number]->setText(qs(c.number));
  if (r.outcome != CompanySaveResult::Outcome::Saved) {
    edits_[fxdoc::number]->setFocus();
    return;
  }
  // The record number comes from the result because a new company has none before the save. The
  // table stands on it before the reload and enter(), so that the panel is filled from the saved
  // company.
  companies_.go(r.recno);
  grid_->reload();
  enter(CardState::State::Browse);
}

void TFormSGMain::cancelOrClose() {
  if (state_->browsing()) {
    close();
    return;
  }
  // Read before enter(), which sets editing_ to 0. A change goes back to the row it began on; a
  // new entry has 0 here and leaves the table where it stands.
  if (editing_ != 0) companies_.go(editing_);
  enter(CardState::State::Browse);
}
