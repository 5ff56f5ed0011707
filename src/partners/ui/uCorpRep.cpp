// The partner register list (see uCorpRep.h).
#include "partners/ui/uCorpRep.h"

#include "partners/ui/uQMMemoScan.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/recordmarking.h"
#include "base/renumbering.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/sms.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/ChangeUniqueNo.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/qtext.h"
#include "partners/PartnerCard.h"
#include "partners/PartnerListPrint.h"
#include "partners/PartnerRegister.h"
#include "partners/PartnerSearch.h"
#include "partners/ui/uCorpMain.h"
#include "partners/ui/uCorpScope.h"
#include "partners/ui/uCorpSeek.h"
#include "sheets/sheetentry.h"
#include "xbase/Expr.h"

namespace qmc = partners::qmc;

using qtext::qs;

namespace {

// A row counts as marked when this field holds the window's current markCode_. The first grid
// column, hand marking, marking by conditions, the working set and the label request all reach the
// field through this constant.
constexpr const char* kMarkField = "QMM99";
const char* const kMenuHint = "마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다";
const char* const kNothingToDelete = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
const char* const kCardBusy =
    "{ 업체관리-업체자료 고객관리 } 창에서 하던 작업을 마무리 하시고\r\r창을 닫으셔야 합니다. 창이 닫힌 상태에서만 "
    "이 기능을 지원합니다.";

// Takes the address of the mark code, not its value, because the columns are built in the
// constructor while showEvent draws a new code later. The mark column's lambda reads the string at
// each call, so the string must live as long as the grid's columns.
std::vector<TableModel::Column> listColumns(const std::string* code) {
  std::vector<TableModel::Column> out;
  out.emplace_back(kMarkField, QStringLiteral("선택"), [code](const xb::Table& t, int f) {
    return partners::MarkColumnText(t.getString(f), *code);
  });
  out.emplace_back(qmc::directMail, QStringLiteral("우편"),
                   [](const xb::Table& t, int f) { return partners::DirectMailColumnText(TrimBlanks(t.getString(f))); });
  out.emplace_back(qmc::sms, QStringLiteral("문자"),
                   [](const xb::Table& t, int f) { return partners::SmsColumnText(TrimBlanks(t.getString(f))); });
  for (const auto& f : partners::kRepGridFields) out.emplace_back(f.field, QString::fromUtf8(f.heading));
  // The index counts the three columns added above the loop, so 12 means entry 9 of kRepGridFields
  // (12 - 3). A column inserted earlier moves the colour to another field, and the list needs at
  // least ten entries for this access to be valid.
  out[12].background = fromWindowsColor(16444890);  // QMM12, the thirteenth column
  return out;
}

const std::vector<FunctionKey>& listKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  // The third value of an entry is the name by which the constructor attaches the action and
  // showEvent finds the mail button, so a renamed entry must be renamed there too. Entries with
  // key 0 have no key in their caption and are reached by their button.
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F2, "관리번호변경[F2]", "BitBtnSeq", W::Always, N::Supervisor, true},
      {Qt::Key_F3, "관리번호자동[F3]", "BitBtnAuto", W::Always, N::Supervisor, true},
      {Qt::Key_F4, " 자료삭제[F4]", "BitBtnDel", W::Always, N::Delete, true},
      {Qt::Key_F5, "자료검색[F5]", "BitBtnSeek"},
      {Qt::Key_F6, "정렬순서[F6]", "BitBtnSrt"},
      {Qt::Key_F7, "고객정보[F7]", "BitBtnInfo"},
      {Qt::Key_F8, "업체카드[F8]", "BitBtnCard", W::Always, N::Print, true},
      {Qt::Key_F9, "관리대장[F9]", "BitBtnReport", W::Always, N::Print, true},
      {Qt::Key_F11, "다중선택[F11]", "BitBtnScope"},
      {Qt::Key_F12, "전체자료[F12]", "BitBtnScopeClear"},
      {0, "환경설정", "BitBtnSet", W::Always, N::Supervisor, true},
      {0, "우편라벨(D.M)인쇄", "BitBtnPrtDM"},
      {0, "문자메시지(S M S)", "BitBtnSMS"},
      {0, " e-메일전송", "BitBtnMail"},
      {Qt::Key_Escape, "완료[Esc]", "BitBtnClose"},
  };
  return keys;
}

}  // namespace

TFormCorpRep::TFormCorpRep(QWidget* parent)
    : WindowFrame(parent, {.name = "FormCorpRep",
                           .caption = QStringLiteral(" 업체자료 관리대장"),
                           .key = partners::kCorpRepKey,
                           .top = 100,
                           .left = 2,
                           .border = FrameBorder::Sizeable,
                           .stayOnTop = true,
                           .onClose = OnClose::Hide,
                           .formFont = true}) {
  // The constructor builds the window over a table that is still closed; showEvent opens it. As
  // closing hides the window and keeps the object, one window goes through several rounds of
  // opening and closing its tables.
  resize(1000, 600);
  auto* root = new QVBoxLayout(this);
  auto* hint = new QLabel(QString::fromUtf8(kMenuHint), this);
  hint->setObjectName(QStringLiteral("LabelHint"));
  // The grid keeps a reference to partners_ and the address of markCode_, both members, so
  // reopening the table or drawing a new code needs no new columns.
  grid_ = new RegisterGrid(partners_, listColumns(&markCode_), this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  grid_->counter()->setObjectName(QStringLiteral("StaticTextRec"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The window watches the view's events so that Space reaches eventFilter before the table view
  // handles the key itself.
  grid_->view()->installEventFilter(this);
  // Both callbacks run ShowRecordPosition, because a move or a reread may leave the grid's own
  // text in the counter while a condition filter needs its hit count there.
  grid_->onCurrentChanged([this] { ShowRecordPosition(); });
  grid_->onReread([this] { ShowRecordPosition(); });
  root->addWidget(grid_->view(), 1);
  auto* counterRow = new QHBoxLayout;
  counterRow->addWidget(grid_->navigator());
  counterRow->addWidget(grid_->counter());
  counterRow->addStretch();
  counterRow->addWidget(hint);
  root->addLayout(counterRow);
  keys_ = new FunctionKeys(this, listKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 8);
  root->addLayout(buttons);

  keys_->setAction("BitBtnSeq", [this] { ChangeNumber(false); });
  keys_->setAction("BitBtnAuto", [this] { ChangeNumber(true); });
  keys_->setAction("BitBtnDel", [this] { deleteCurrent(); });
  keys_->setAction("BitBtnSeek", [this] {
    partners::PartnerPick pick;
    // The search works on a table object of its own, so its choice comes back as a record number
    // and is looked up again here. A scopeCount_ above zero makes scopeFilter_ the base filter of
    // that search.
    if (ShowPartnerSearch(scopeCount_, scopeFilter_, pick, this)) {
      partners_.refresh();
      partners_.go(pick.recno);
    }
    refresh();
  });
  keys_->setAction("BitBtnSrt", [this] {
    TFormCorpSort dialog(partners_, this);
    dialog.exec();
    refresh();
  });
  keys_->setAction("BitBtnInfo", [this] { openCard(); });
  keys_->setAction("BitBtnCard", [this] { printCards(); });
  keys_->setAction("BitBtnReport", [this] { printList(); });
  keys_->setAction("BitBtnScope", [this] {
    TFormCorpScope dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The grid is painted at once, before the marking keeps the event loop busy; otherwise the
    // area the dialog covered could stay unpainted until the marking ends.
    grid_->view()->repaint();
    markByConditions(dialog.ScopeFilter());
  });
  keys_->setAction("BitBtnScopeClear", [this] { liftFilter(); });
  keys_->setAction("BitBtnSet", [this] {
    TFormCorpRepForm dialog(this);
    dialog.exec();
  });
  if (handover::available<handover::MailLabels>()) keys_->setAction("BitBtnPrtDM", [this] { printLabels(); });
  keys_->setAction("BitBtnSMS", [this] { sendSms(); });
  keys_->setAction("BitBtnMail", [this] { sendMail(); });
  keys_->setAction("BitBtnClose", [this] { close(); });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { openCard(); });
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* memo = menu.addAction(QStringLiteral("&1. 메모장검색 - 특정 단어가 들어간 메모장을 검색합니다"));
    QAction* save = menu.addAction(QStringLiteral("&2. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
    QAction* load = menu.addAction(QStringLiteral("&3. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"));
    QAction* font = menu.addAction(QStringLiteral("&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    QAction* reset =
        menu.addAction(QStringLiteral("&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
    memo->setEnabled(memoSearch_ != nullptr);
    const bool canEdit = CanEdit(GetDataPath());
    save->setEnabled(canEdit && handover::available<sheet::TableExporter>());
    load->setEnabled(canEdit && handover::available<sheet::SheetImporter>());
    // The position comes in the coordinates of the viewport, as Qt gives it for scroll areas, so
    // it is mapped from there. A menu closed without a choice gives a null pointer, which equals
    // none of the five actions, so nothing runs.
    QAction* chosen = menu.exec(grid_->view()->viewport()->mapToGlobal(at));
    if (chosen == memo) showMemoSearch();
    else if (chosen == save) exportSheet();
    else if (chosen == load) importSheet();
    else if (chosen == font) ChooseGridFont(grid_->view());
    else if (chosen == reset && formLayout()) formLayout()->resetGrids();
  });
  if (formLayout()) formLayout()->addGrid(grid_->view());
  keys_->watch();
}

void TFormCorpRep::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  // Show events also arrive when the window comes back from being minimised. With the table still
  // open the rest is skipped, which keeps the marks, the filter and the position.
  if (partners_.isOpen()) return;
  const auto folder = GetDataPath();
  OpenEventLogTable(folder, events_, true);
  OpenPartnerTable(folder, partners_, false);
  // The code and the counters are set together: both counts describe marks made under the code of
  // this opening, and carrying them over would report marks for the new code that it did not make.
  markCode_ = DrawMarkCode(partners_, kMarkField);
  markCount_ = 0;
  scopeCount_ = 0;
  scopeFilter_.clear();
  const std::int64_t order = StrToIntSafe(ReadStringIni(partners::kCorpRepKey, "SORT", "1"));
  // Only a number that names an existing tag is accepted. With five tags a stored 3 is used as it
  // is, while 0 or 9 falls back to tag 1.
  partners_.setIndexOrder(order >= 1 && order <= partners_.tagCount() ? static_cast<int>(order) : 1);
  partners_.last();
  keys_->update(true, folder);
  // The e-mail form belongs to another part of the program, which may not be there.
  QPushButton* mail = keys_->button("BitBtnMail");
  // This has to follow keys_->update, which decides the button's state first. The test can then
  // switch the button off when there is no mail form, but cannot switch on a button that update
  // left disabled.
  mail->setEnabled(mail->isEnabled() && handover::available<handover::MailForm>());
  refresh();
}

void TFormCorpRep::closeEvent(QCloseEvent* event) {
  closeTables();
  WindowFrame::closeEvent(event);
}

// Does nothing when the table is already closed, so a second close does not write the setting
// again. The marks' counters keep their values until showEvent sets them anew.
void TFormCorpRep::closeTables() {
  if (!partners_.isOpen()) return;
  // The order has to be read before the table is closed. Order 0, which is no tag, is stored as 1
  // because showEvent accepts tags from 1 up.
  WriteStringIni(partners::kCorpRepKey, "SORT", std::to_string(partners_.indexOrder() == 0 ? 1 : partners_.indexOrder()));
  partners_.close();
  events_.close();
  // Reloading after the close makes the grid let go of the rows of the closed table.
  grid_->reload();
}

void TFormCorpRep::ShowRecordPosition() {
  // With a condition filter on, the number of hits replaces the grid's own counter text. With
  // scopeCount_ at zero the label is left as the grid wrote it.
  if (scopeCount_ > 0) grid_->counter()->setText(QString::number(scopeCount_));
}

// The common end of the actions: the grid rereads the table, the counter is set after that, and
// the focus returns to the view, since Space marks a partner only while the view receives the
// keys.
void TFormCorpRep::refresh() {
  grid_->reload();
  ShowRecordPosition();
  grid_->view()->setFocus();
}

bool TFormCorpRep::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only Space without modifiers marks; Shift+Space, for example, goes on to the view. Returning
    // true keeps the view from using the same key for its selection.
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      toggleMark();
      return true;
    }
  }
  return WindowFrame::eventFilter(watched, event);
}

void TFormCorpRep::toggleMark() {
  // Record number 0 stands for no current record, as in an empty list, and then there is nothing
  // to mark.
  if (!partners_.isOpen() || partners_.recNo() == 0) return;
  ToggleMark(partners_, kMarkField, markCode_, markCount_);
  refresh();
}

void TFormCorpRep::markByConditions(const std::string& scopeFilter) {
  if (!partners_.isOpen()) return;
  // The hit count and the filter text are collected in locals and taken over after MarkAll has
  // returned, so a failed run cannot leave half-made values in scopeCount_ and scopeFilter_.
  int count = 0;
  std::string filterText;
  try {
    MarkAll(partners_, kMarkField, scopeFilter, count, filterText, markCount_, markCode_);
  } catch (const std::exception& e) {
    // The marking stopped half-way: the list shows every partner again and nothing counts as marked.
    ShowMessageBox(e.what());
    // The text in scopeFilter_ may stay as it was, because its readers here receive it together
    // with scopeCount_ or a flag made from it, and zero means that the filter is off.
    partners_.clearFilter();
    scopeCount_ = 0;
    markCount_ = 0;
    refresh();
    return;
  }
  scopeFilter_ = filterText;
  scopeCount_ = count;
  partners_.first();
  refresh();
}

void TFormCorpRep::liftFilter() {
  if (!partners_.isOpen()) return;
  // StartMarking is told whether a condition filter is on, so this must be worked out before
  // scopeCount_ goes back to zero. From then on the counter belongs to the grid again and working
  // sets are built without the condition filter.
  bool filterActive = scopeCount_ > 0;
  StartMarking(partners_, kMarkField, markCode_, markCount_, filterActive);
  scopeCount_ = 0;
  refresh();
}

// FilterByValue narrows the table, the work runs on it, and RestoreFilter puts the list back. The
// work must finish with the table before it returns, since the filter changes straight after. The
// group actions of this window that read partners_ under a filter, such as prints, SMS, e-mail and
// export, go through here.
template <class Work>
void TFormCorpRep::withWorkingSet(Work work) {
  if (!partners_.isOpen()) return;
  std::uint32_t recNo = 0;
  // The flag is fixed before the work starts, so narrowing and restoring are given the same
  // answer. recNo starts at 0 and is handed to both calls to carry the position across the work.
  const bool filterActive = scopeCount_ > 0;
  FilterByValue(partners_, kMarkField, markCode_, markCount_, scopeFilter_, filterActive, recNo);
  // An error in the work is shown here and not passed on, so that RestoreFilter still runs and the
  // list does not stay narrowed to the working set.
  try {
    work();
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  RestoreFilter(partners_, scopeFilter_, filterActive, recNo);
  refresh();
}

void TFormCorpRep::printCards() {
  withWorkingSet([this] {
    partners::TQMPrt21 print;
    print.Partners = &partners_;
    print.RangeSelectable = true;
    // With marked partners the working set is exactly the choice made by hand, so the print is
    // told to run from the start; without marks this stays off.
    print.FromStartOnly = markCount_ > 0;
    print.Run("업체카드 인쇄");
  });
}

void TFormCorpRep::printList() {
  withWorkingSet([this] { partners::PrintPartnerList(true, markCount_ > 0, partners_); });
}

void TFormCorpRep::sendSms() {
  withWorkingSet([this] { partners::SendPartnerSms(partners_); });
  // The gateway's form comes up as the group request filled it, now that the list shows all it showed before.
  ShowSmsGatewayForm();
}

// The label window reads the business site first and the head office second, and names the firm with its
// representative (or, by its option, the contact with the contact's position).
void TFormCorpRep::printLabels() {
  if (!partners_.isOpen()) return;
  MailLabelRequest request;
  request.dataSet = &partners_;
  // Labels do not go through withWorkingSet: the request carries its own condition on the mark
  // field. With mark code 0007, for example, it selects the rows whose QMM99 equals that text.
  request.filter = std::string(kMarkField) + " = " + xb::quote(markCode_);
  request.mailFlagField = qmc::directMail;
  request.postCodeField = qmc::sitePostCode;
  request.addressField = qmc::siteAddress;
  request.detailField = qmc::siteDetail;
  request.secondPostCodeField = qmc::headPostCode;
  request.secondAddressField = qmc::headAddress;
  request.secondDetailField = qmc::headDetail;
  request.companyField = qmc::name;
  request.titleField = qmc::position;
  request.bossField = qmc::representative;
  request.contactField = qmc::contact;
  request.numberField = qmc::number;
  PrintMailLabels(request);
  refresh();
}

void TFormCorpRep::sendMail() {
  // This method can be called without the button, so it asks the button's state itself. That state
  // joins the user's rights and the presence of the mail form, and handover::entry must not be
  // used when no form is there.
  if (!keys_->button("BitBtnMail")->isEnabled()) return;
  // The form copies its recipients before the call returns, so the view can be put back right after.
  withWorkingSet([this] { handover::entry<handover::MailForm>()({"A", &partners_, qmc::name, qmc::email}); });
}

void TFormCorpRep::exportSheet() {
  withWorkingSet([this] {
    sheet::TableExport request;
    // The request holds a pointer to the table, not a copy of its rows, so the export sees the
    // filter of the working set and has to run inside this call.
    request.table = &partners_;
    request.columns = partners::PartnerExportColumns();
    request.settingsKey = partners::kCorpRepKey;
    sheet::ExportTable(request);
  });
}

void TFormCorpRep::importSheet() {
  if (!partners_.isOpen()) return;
  try {
    // The list is refreshed after a failure as well, since rows may have been added before the
    // error came.
    partners::TQMCimport(partners_);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  refresh();
}

void TFormCorpRep::deleteCurrent() {
  if (!partners_.isOpen()) return;
  if (partners_.recNo() == 0 || partners_.count() == 0) {
    ShowMessageBox(kNothingToDelete);
    return;
  }
  // The question comes before the position is moved or anything is written, so the answer no
  // leaves the table and the current partner as they were.
  if (!AskYesNo(partners::DeletePartnerQuestion(partners_))) return;
  // The partner after the deleted one becomes current (the last one when it was the last).
  const std::uint32_t deleted = partners_.recNo();
  partners_.next();
  const std::uint32_t following = partners_.eof() ? 0 : partners_.recNo();
  // The step to the next row was only a look ahead. DeletePartner receives the tables without a
  // record number and works on the current row, so the position must be back on the partner in
  // question.
  partners_.go(deleted);
  partners::PartnerTables tables{partners_, events_};
  partners::DeletePartner(tables);
  // If the list runs 5, 8, 3 by record number, deleting 8 leads to 3. Deleting 3 meets the end of
  // the table, following is 0, and the last remaining row becomes current. The last row is also
  // taken when go() cannot reach the noted record.
  if (following == 0 || !partners_.go(following)) partners_.last();
  refresh();
}

void TFormCorpRep::ChangeNumber(bool automatic) {
  if (!partners_.isOpen() || partners_.recNo() == 0) return;
  // Declared outside the try block so that close() below is reached on success and on failure
  // alike, and ahead of the change object, whose callback refers to it.
  partners::CascadeTables side;
  try {
    // The side tables are opened before any number changes. If that fails, the message appears and
    // the renumbering does not start.
    side.open(GetDataPath());
    TLibProcChange change;
    change.Table = &partners_;
    change.EventTable = &events_;
    change.KeyField = partners::qmc::number;
    // The callback receives the old and the new number and carries the change into the side
    // tables. It holds side by reference, so it may be called only while this method runs.
    change.OnChange = [&side](const std::string& oldNo, const std::string& newNo) {
      partners::CascadeNumber(side, oldNo, newNo);
    };
    if (automatic)
      ChangeUniqueNoAuto(change, this);
    else
      ChangeUniqueNo(change, this);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  side.close();
  refresh();
}

void TFormCorpRep::openCard() {
  if (!partners_.isOpen() || partners_.recNo() == 0) return;
  openCardOn(this, partners_.getString(partners::qmc::number));
}

void TFormCorpRep::openCardOn(QWidget* caller, const std::string& partnerNo) {
  // card_ is empty until setCard has been called, and the function itself may give a null pointer.
  // In both cases the request ends without a message.
  if (!card_) return;
  TFormCorpMain* card = card_();
  if (!card) return;
  // A visible card that was not opened for a caller holds work the user started there, so it is
  // left alone and the user is asked to close it first. A card already open for a caller is used
  // again for the next partner.
  if (card->isVisible() && !card->openedForCaller()) {
    ShowMessageBox(kCardBusy);
    return;
  }
  card->show();
  card->raise();
  card->GotoPartner(caller, "", "", partnerNo);
}

void TFormCorpRep::showMemoSearch() {
  if (!memoSearch_) return;
  // The memo window is handed in from outside, so its table, fields and callbacks are all set
  // again before each show and do not depend on an earlier use.
  memoSearch_->TableOpener = [](const std::filesystem::path& folder, xb::Table& t) { OpenPartnerTable(folder, t, false); };
  memoSearch_->TableCode = "QMC";
  memoSearch_->KeyField = qmc::number;
  memoSearch_->NameField1 = qmc::name;
  memoSearch_->NameField2 = qmc::representative;
  memoSearch_->PhoneField1 = qmc::sitePhone;
  memoSearch_->PhoneField2 = qmc::representativeMobile;
  memoSearch_->AddressField1 = qmc::siteAddress;
  memoSearch_->AddressField2 = qmc::siteDetail;
  // The callback keeps a pointer to this list, which must therefore outlive any use of the memo
  // window's results. The caller is passed on so that the card knows which window asked.
  memoSearch_->OpenRecord = [this](QWidget* caller, const std::string& partnerNo) { openCardOn(caller, partnerNo); };
  memoSearch_->show();
  memoSearch_->raise();
  memoSearch_->activateWindow();
}
