// The anniversary list (see uDMMake.h).
#include "callerid/ui/uDMMake.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/handover.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/recordmarking.h"
#include "base/rights.h"
#include "base/sms.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/qtext.h"
#include "books/AnnualEventRecord.h"
#include "callerid/AnniversaryRecord.h"
#include "callerid/uQMPrt04.h"
#include "callerid/ui/uDMMakeDialogs.h"
#include "sheets/sheetentry.h"

using callerid::AnniversaryRecord;
using qtext::qs;
using qtext::str;

namespace {

// Shows the anniversary table in a grid and runs marking, searching, sorting, printing, messaging
// and the yearly birthday run on it. showEvent() opens the customer table through the hooks and
// then the event table; closeEvent() closes both while the window object lives on, so the actions
// return at once when events_ is closed. The grid and the actions share that one table with its
// filter and cursor. Whoever changes the filter for a while must put condition_ back and reload
// the grid. Marks are stored in a field of the table under markCode_, with their number in
// markCount_.
constexpr const char* kKey = "DMMake7";
// Starts with a closing bracket because PopUpAge() puts the opening one and the year before it:
// for 2024 the question begins "올해(2024)를".
constexpr const char* kAgeQuestion1 = ")를 기준으로 생년월일을 다시 계산합니다.";
constexpr const char* kAgeQuestion2 =
    "음력생일의 경우 매년 양력일자가 달라지므로 이 작업을 년초에 반드시 한번 하셔야 합니다";

// The mark column keeps the pointer and reads the code at painting time, since showEvent() draws a
// new code long after the columns are built. The string must therefore outlive the grid's columns.
std::vector<TableModel::Column> listColumns(const std::string* code) {
  using R = AnniversaryRecord;
  std::vector<TableModel::Column> out;
  out.emplace_back(R::kMark, QStringLiteral("선택"),
                   [code](const xb::Table& t, int f) { return callerid::MarkColumnText(t.getString(f), *code); });
  out.emplace_back(R::kMailFlag, QStringLiteral("우편"),
                   [](const xb::Table& t, int f) { return callerid::MailColumnText(t.getString(f)); });
  out.emplace_back(R::kSmsFlag, QStringLiteral("문자"),
                   [](const xb::Table& t, int f) { return callerid::SmsColumnText(t.getString(f)); });
  const std::pair<const char*, const char*> fields[] = {
      {R::kNumber, "관리번호"},          {R::kName, "고객정보"},          {R::kSex, "性"},
      {R::kDate, "기념일자"},            {R::kCalendar, "음"},            {R::kYearly, "연중"},
      {R::kText, "기념내용"},            {R::kNote, "참고사항"},          {R::kAge, "연령"},
      {R::kSolar, "양력일자"},           {R::kLunar, "음력일자"},         {R::kCategory, "고객분류"},
      {R::kMobile, "휴대폰"},            {R::kPhone1, "전화번호1"},       {R::kPhone2, "전화번호2"},
      {R::kHomePost, "자택우편"},        {R::kHomeAddress, "자택(행정주소)"}, {R::kHomeDetail, "자택(상세주소)"},
      {R::kWorkPost, "직장우편"},        {R::kWorkAddress, "직장(행정주소)"}, {R::kWorkDetail, "직장(상세주소)"},
      {R::kCompany, "직장상호"},         {R::kDepartment, "직장부서"},    {R::kPosition, "직장직책"}};
  for (const auto& [field, heading] : fields) out.emplace_back(field, QString::fromUtf8(heading));
  // Index 12 is the three flag columns plus the tenth entry of the table above (3 + 9). A column
  // added or moved before it shifts the number.
  out[12].background = QColor(218, 237, 250);  // the solar date, the list's own order of days
  return out;
}

const std::vector<FunctionKey>& listKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  // The third text of an entry is the name under which the constructor sets its action, so both
  // places must change together. Entries with key 0 have a button but no function key.
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F5, "검색[F5]", "BitBtnSeek"},
      {Qt::Key_F6, "정렬[F6]", "BitBtnSort"},
      {Qt::Key_F7, "고객정보[F7]", "BitBtnInfo", W::Always, N::Nothing, true},
      {Qt::Key_F9, "보고서[F9]", "BitBtnRep", W::Always, N::Print, true},
      {Qt::Key_F10, "범위설정[F10]", "BitBtnScope"},
      {Qt::Key_F11, "전체자료[F11]", "BitBtnScopeClear"},
      {0, "개별문자", "BitBtnSMSOne"},
      {0, "단체문자", "BitBtnSMSAll"},
      {0, "우편라벨(DM)", "BitBtnPrtDM", W::Always, N::Print},
      {Qt::Key_Escape, "완료[Esc]", "BitBtnClose"},
  };
  return keys;
}

}  // namespace

TFormDMMake::TFormDMMake(QWidget* parent)
    : WindowFrame(parent, {.name = "FormDMMake",
                           .caption = QStringLiteral(" 기념일현황/양력일기준"),
                           .key = kKey,
                           .top = 120,
                           .left = 2,
                           .border = FrameBorder::Sizeable,
                           .stayOnTop = true,
                           .onClose = OnClose::Hide,
                           .formFont = true}) {
  books::registerTables();
  resize(1000, 600);
  auto* root = new QVBoxLayout(this);
  title_ = new QLabel(qs(callerid::kAnniversaryHint), this);
  title_->setObjectName(QStringLiteral("LabelTitle"));
  root->addWidget(title_);
  // The table is still closed here and the mark code has its starting value; rows appear once
  // showEvent() has opened the table and reloaded the grid.
  grid_ = new RegisterGrid(events_, listColumns(&markCode_), this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  grid_->counter()->setObjectName(QStringLiteral("StaticTextRec"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->view()->installEventFilter(this);
  root->addWidget(grid_->view(), 1);
  root->addLayout(grid_->counterRow());
  keys_ = new FunctionKeys(this, listKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 10);
  root->addLayout(buttons);

  keys_->setAction("BitBtnSeek", [this] { seek(); });
  keys_->setAction("BitBtnSort", [this] { sort(); });
  keys_->setAction("BitBtnInfo", [this] { customerInfo(); });
  keys_->setAction("BitBtnRep", [this] { report(); });
  keys_->setAction("BitBtnScope", [this] {
    TFormQMScope94 dialog(range_, this);
    // The dialog edits its own copy, so a cancelled dialog leaves range_ as it was.
    if (dialog.exec() != QDialog::Accepted || !dialog.ScopeApplied) return;
    applyRange(dialog.range());
  });
  keys_->setAction("BitBtnScopeClear", [this] { showAll(); });
  keys_->setAction("BitBtnSMSOne", [this] { smsOne(); });
  keys_->setAction("BitBtnSMSAll", [this] { smsAll(); });
  keys_->setAction("BitBtnPrtDM", [this] { labels(); });
  keys_->setAction("BitBtnClose", [this] { close(); });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { customerInfo(); });
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* excel = menu.addAction(QStringLiteral("&1. 엑셀저장 - 화면에 보이는 내용을 엑셀파일로 저장합니다"));
    excel->setObjectName(QStringLiteral("PopUpExcel"));
    QAction* age = menu.addAction(
        QStringLiteral("&2. 올해생일계산 - 생년월일을 기준으로 올해의 생일/나이를 계산합니다 "));
    age->setObjectName(QStringLiteral("PopUpAge"));
    QAction* font = menu.addAction(QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    font->setObjectName(QStringLiteral("PopUpFont"));
    QAction* reset =
        menu.addAction(QStringLiteral("&4. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
    reset->setObjectName(QStringLiteral("PopUpReset"));
    // Without a registered exporter the entry stays visible but greyed out.
    excel->setEnabled(handover::available<sheet::TableExporter>());
    // The position of the request is relative to the viewport, hence the mapping from there. A
    // dismissed menu returns null, which matches none of the four actions.
    QAction* chosen = menu.exec(grid_->view()->viewport()->mapToGlobal(at));
    if (chosen == excel) exportSheet();
    else if (chosen == age) PopUpAge();
    else if (chosen == font) ChooseGridFont(grid_->view());
    else if (chosen == reset && formLayout()) formLayout()->resetGrids();
  });
  if (formLayout()) formLayout()->addGrid(grid_->view());
  keys_->watch();
}

void TFormDMMake::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  setWindowBackground(this, GetScreenColor());
  // Show events also come when the window is restored from being minimised; a table that is still
  // open keeps its filter, marks and position.
  if (events_.isOpen()) return;
  const auto folder = GetDataPath();
  try {
    // Without this hook master_ stays closed, and the birthday run then gets no customer data.
    if (hooks_.OpenMaster) {
      hooks_.OpenMaster(folder, master_);
      if (!hooks_.MasterOrder.empty()) master_.setIndexOrder(hooks_.MasterOrder);
    }
    OpenAnnualEventTable(folder, events_, false);
    markCode_ = DrawMarkCode(events_, AnniversaryRecord::kMark);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
    // A failure may come after the customer table was opened. Closing both lets the next show
    // start again from the beginning.
    closeTables();
    return;
  }
  // The count belongs to the code just drawn, so it starts from zero with it.
  markCount_ = 0;
  const std::int64_t order = StrToIntSafe(ReadStringIni(kKey, "SORT", "1"));
  // A stored number outside 1 to the tag count falls back to the first order: with 4 tags, 7 gives
  // 1 and 3 stays 3.
  events_.setIndexOrder(order >= 1 && order <= events_.tagCount() ? static_cast<int>(order) : 1);
  ShowBaseList();
  ReadRangeSettings();
  ApplyPrintRights();
  ColourSortColumn();
  grid_->view()->setFocus();
}

void TFormDMMake::closeEvent(QCloseEvent* event) {
  closeTables();
  WindowFrame::closeEvent(event);
}

void TFormDMMake::closeTables() {
  if (events_.isOpen()) {
    // Read before close(), while the table still knows its order. Order 0 is saved as 1, the
    // lowest number showEvent() accepts.
    WriteStringIni(kKey, "SORT", std::to_string(events_.indexOrder() == 0 ? 1 : events_.indexOrder()));
    events_.close();
  }
  if (master_.isOpen()) master_.close();
  // Reloaded after closing, so the grid lets go of the rows of the closed table.
  grid_->reload();
}

// Sets the list back to the base condition and drops a range chosen before. The filter has to be
// in place before count(), which supplies the number shown, and the cursor goes to the last row
// before the grid is reloaded.
void TFormDMMake::ShowBaseList() {
  condition_ = std::string(callerid::kAnniversaryBaseCondition);
  events_.setFilter(condition_);
  listCount_ = static_cast<int>(events_.count());
  events_.last();
  grid_->reload();
  showCount();
  title_->setText(qs(callerid::kAnniversaryHint));
}

void TFormDMMake::ColourSortColumn() {
  grid_->model()->paintOrderColumn();
  showCount();
}

void TFormDMMake::ReadRangeSettings() {
  const clock_::Civil today = clock_::toCivil(clock_::now());
  range_ = callerid::ReadRangeSettings(today.year, today.month);
}

void TFormDMMake::WriteRangeSettings() {
  // A failed save is reported and nothing more; applyRange() goes on and filters with the range
  // all the same.
  try {
    callerid::WriteRangeSettings(range_);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
}

void TFormDMMake::ApplyPrintRights() { keys_->update(true, GetDataPath()); }

void TFormDMMake::showCount() { grid_->counter()->setText(QString::number(listCount_)); }

bool TFormDMMake::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Just the plain space bar marks; with Ctrl or Shift it goes on to the view. Returning true
    // keeps the view from handling the same key too.
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      toggleMark();
      return true;
    }
  }
  return WindowFrame::eventFilter(watched, event);
}

void TFormDMMake::toggleMark() {
  // Record number 0 means that there is no current record, as with an empty list.
  if (!events_.isOpen() || events_.recNo() == 0) return;
  // Read before the toggle, so the row repainted is the one that was current when the key came,
  // wherever the cursor stands afterwards.
  const int row = grid_->model()->currentRow();
  ToggleMark(events_, AnniversaryRecord::kMark, markCode_, markCount_);
  if (row >= 0) grid_->model()->rowChanged(row);
  grid_->showCurrent();
  showCount();
}

void TFormDMMake::applyRange(const callerid::AnniversaryRange& range) {
  if (!events_.isOpen()) return;
  range_ = range;
  WriteRangeSettings();
  title_->setText(qs(callerid::RangeCaption(range_)));
  // Built from the condition in force, which may already hold an earlier range; ShowBaseList() is
  // what leads back to the full list.
  const std::string narrowed = callerid::NarrowCondition(condition_, range_);
  try {
    events_.setFilter(narrowed);
    // Taken over only once the table has accepted the filter. When setFilter() throws, condition_
    // still holds the last working text and the handler puts it back.
    condition_ = narrowed;
  } catch (const std::exception& e) {
    events_.setFilter(condition_);
    ShowMessageBox(e.what());
  }
  listCount_ = static_cast<int>(events_.count());
  // A narrowed list opens at its top, unlike the base list, which opens at its end.
  events_.first();
  grid_->reload();
  showCount();
}

void TFormDMMake::showAll() {
  if (!events_.isOpen()) return;
  bool filterActive = true;
  try {
    // Marking starts over along with the list. If that fails, the message appears and the base
    // list is shown nonetheless.
    StartMarking(events_, AnniversaryRecord::kMark, markCode_, markCount_, filterActive);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  ShowBaseList();
}

void TFormDMMake::seek() {
  if (!events_.isOpen()) return;
  // The range is dropped first, because the dialog searches its own opening of the table and may
  // return a record that the range would hide.
  ShowBaseList();
  TFormDMSeek dialog(this);
  if (dialog.exec() == QDialog::Accepted && dialog.FoundRecNo != 0) {
    // The result is a record number, not a row, so it can be looked up here under a different
    // order and filter. If go() cannot reach it, the grid is not moved.
    events_.refresh();
    if (events_.go(dialog.FoundRecNo)) grid_->showCurrent();
  }
  grid_->view()->setFocus();
}

void TFormDMMake::sort() {
  if (!events_.isOpen()) return;
  // The record number survives a change of order, while its row in the grid does not; it brings
  // the user back to the same record after the sort.
  const std::uint32_t here = events_.recNo();
  {
    TFormDMSort dialog(events_, this);
    dialog.exec();
  }
  grid_->reload();
  if (here != 0 && events_.go(here)) grid_->showCurrent();
  ColourSortColumn();
}

void TFormDMMake::customerInfo() {
  // Showing a customer is optional for the host, so without the hook both the key and a double
  // click do nothing.
  if (!events_.isOpen() || events_.recNo() == 0 || !hooks_.OnCustomerInfo) return;
  hooks_.OnCustomerInfo(this, events_.getString(AnniversaryRecord::kNumber), events_.getString(AnniversaryRecord::kKind));
}

void TFormDMMake::report() {
  if (!events_.isOpen()) return;
  TFormDMMakePSet settingsDialog(std::string(callerid::kAnniversaryDefaultTitle), this);
  if (settingsDialog.exec() != QDialog::Accepted) return;
  // The reference stays good because the dialog object lives until the end of this method.
  const callerid::ReportSettings& s = settingsDialog.settings();
  // The marked rows wherever they are, or the list as it stands when none is marked.
  const std::uint32_t recNo = events_.recNo();
  // With marks, their filter replaces the list's condition, so marked rows outside the present
  // range are printed too. If it finds no record, the list's own condition and position come back
  // and the list is printed instead.
  if (markCount_ > 0) {
    events_.setFilter(MarkFilterText(AnniversaryRecord::kMark, markCode_, ""));
    if (events_.count() == 0) {
      events_.setFilter(condition_);
      events_.go(recNo);
    }
  }
  // The print run moves through the same table that the grid shows, so painting is held until the
  // filter is restored.
  grid_->view()->setUpdatesEnabled(false);
  try {
    const std::string title = callerid::AnniversaryReportTitle(s, str(title_->text()));
    // Both report forms are filled through their common base, so the settings are written once.
    auto run = [&](AnniversaryListPrint& print) {
      print.DataSet = &events_;
      print.RangeSelectable = true;
      print.NoLine = s.noLine;
      print.Execute(title);
    };
    if (s.reportForm() == TQMPrt04::kReportKey) {
      TQMPrt04 print;
      run(print);
    } else {
      TQMPrt05 print;
      run(print);
    }
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  // Placed after the handler so that a failed print also gets the list's filter and record back,
  // and painting is switched on again.
  RestoreFilter(events_, condition_, listCount_ > 0, recNo);
  grid_->view()->setUpdatesEnabled(true);
  grid_->reload();
  showCount();
}

void TFormDMMake::smsOne() {
  if (!events_.isOpen() || events_.recNo() == 0) return;
  // Neither the mark code nor the count is passed: this works on the current record, and marks
  // play no part.
  callerid::SendAnniversarySmsOne(events_);
}

void TFormDMMake::smsAll() {
  if (!events_.isOpen()) return;
  try {
    callerid::SendAnniversarySms(events_, markCode_, markCount_, condition_, listCount_);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  // Runs after a failure as well, since the group request works on the table the grid shows.
  grid_->reload();
  showCount();
  // The gateway's form comes up over the list as the group request filled it.
  ShowSmsGatewayForm();
}

void TFormDMMake::labels() {
  if (!events_.isOpen()) return;
  callerid::PrintAnniversaryLabels(events_, markCode_);
  grid_->view()->setFocus();
  showCount();
}

void TFormDMMake::PopUpAge() {
  if (!events_.isOpen()) return;
  const int year = clock_::toCivil(clock_::now()).year;
  const std::string question = "올해(" + std::to_string(year) + kAgeQuestion1 + "\r" + kAgeQuestion2 +
                               "\r\r작업을 진행하겠습니까 ?";
  if (!AskYesNo(question)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Back to the base condition, so the run is not limited to a range the user had chosen.
  ShowBaseList();
  grid_->view()->setUpdatesEnabled(false);
  // The run asks for a customer's data through this function. A missing hook or a closed customer
  // table gives an empty answer instead of a call on a table that is not open.
  const auto reader = [this](const std::string& number) -> std::optional<callerid::DMRecord> {
    if (!hooks_.GetMasterRecord || !master_.isOpen()) return std::nullopt;
    return hooks_.GetMasterRecord(master_, number);
  };
  try {
    callerid::RunBirthdays(events_, year, reader, callerid::CalendarConversion, [this](int row, int total) {
      grid_->counter()->setText(QStringLiteral("%1 / %2").arg(row).arg(total));
      // At rows 200, 400 and so on pending events are let through so that the counter repaints.
      // User input is held back, or a key could start another action on the table in the middle of
      // the run.
      if (row % 200 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  // Reached after a failed run too; painting must come back on before the reload, and the override
  // cursor needs one restore for the one set above.
  grid_->view()->setUpdatesEnabled(true);
  grid_->reload();
  showCount();
  QApplication::restoreOverrideCursor();
}

void TFormDMMake::exportSheet() {
  if (!events_.isOpen()) return;
  sheet::TableExport request;
  request.table = &events_;
  // The columns come from the export's own list, not from those of the grid.
  for (const auto& [field, caption] : callerid::AnniversaryExportFields()) request.columns.push_back({field, caption});
  request.settingsKey = kKey;
  try {
    sheet::ExportTable(request);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  grid_->reload();
}
