// The all-runs register: see uHBBuffer.h.
#include "dispatch/ui/uHBBuffer.h"

#include <QGridLayout>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include "base/ui/BoxRules.h"
#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/openers.h"
#include "sheets/sheetentry.h"
#include "base/startup.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/WindowsColor.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunBuffer.h"
#include "dispatch/RunHistory.h"
#include "dispatch/RunRecord.h"

namespace {

// Shows the run history in a modal grid and acts on its current record. The constructor opens the
// board and history tables, builds the grid over the history and binds the function keys to the
// methods. Those methods work on the record the history table stands on, ask before they change
// anything by put-back or deletion, leave the rules to the dispatch functions and then reload the
// grid. When the dialog ends, done() closes both tables.
std::vector<TableModel::Column> bufferColumns() {
  const std::pair<const char*, const char*> fields[] = {
      {dispatch::kwh::orderNo, "접수번호"},       {dispatch::kwh::customerNo, "고객번호"},
      {dispatch::kwh::name, "고객성명"},          {dispatch::kwh::info, "고객정보"},
      {dispatch::kwh::mobile, "고객휴대폰번호"},  {dispatch::kwh::receivedDate, "접수일자"},
      {dispatch::kwh::receivedTime, "접수"},      {dispatch::kwh::departDate, "출발일자"},
      {dispatch::kwh::departTime, "출발"},        {dispatch::kwh::origin, "출발지"},
      {dispatch::kwh::arrivalDate, "도착일자"},   {dispatch::kwh::arrivalTime, "도착"},
      {dispatch::kwh::destination, "도착지"},     {dispatch::kwh::driver, "기사님"},
      {dispatch::kwh::fare, "운행요금"},          {dispatch::kwh::cargo, "화물내용"},
      {dispatch::kwh::vehicleType, "차 종"},      {dispatch::kwh::tonnage, "톤 수"},
      {dispatch::kwh::callSerial, "cid일련번호"},
  };
  std::vector<TableModel::Column> columns;
  for (const auto& [field, heading] : fields) columns.emplace_back(field, QString::fromUtf8(heading));
  ShowAmounts(columns, dispatch::kwh::amounts);
  // Index 7, counted from zero, is the departure date, the eighth entry of the list above. A
  // column inserted before it shifts the tint to a neighbour unless this number changes too.
  columns[7].background = fromWindowsColor(dispatch::kDepartureDateColor);
  return columns;
}

// The button names tie this table to the constructor, which binds an action to each by the same
// string; a name changed here has to change there as well.
const std::vector<FunctionKey>& bufferKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F4, "운행일보에 다시 보이게 합니다[F4]", "ButtonPutBack", W::Always, N::Delete, true},
      {Qt::Key_F7, "현재위치 기록삭제[F7]", "ButtonDelete", W::Always, N::Delete, true},
      {Qt::Key_F8, "문자메시지[F8]", "ButtonSms", W::Always, N::Nothing, true},
      {Qt::Key_F11, "고객정보[F11]", "ButtonCustomer", W::Always, N::Nothing, true},
      {Qt::Key_Escape, "작업완료[Esc]", "ButtonClose"},
  };
  return keys;
}

}  // namespace

TFormHBBuffer::TFormHBBuffer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormHBBuffer"));
  setWindowTitle(QStringLiteral(" 모든운행자료"));
  resize(1000, 560);
  dispatch::registerTables();
  folder_ = GetDataPath();
  OpenHBOrderBoardTable(folder_, board_, true, false, "KWD.DBF");
  board_.setIndexOrder(dispatch::BoardRecord::kOrderNo);
  OpenHBRunHistoryTable(folder_, runs_, true, false, "KWH.DBF");
  runs_.setIndexOrder(dispatch::kwh::orderNo);
  // The number order must be set before this move: last() then lands on the run with the highest
  // order number and not on the last record written.
  runs_.last();

  auto* root = new QVBoxLayout(this);
  grid_ = new RegisterGrid(runs_, bufferColumns(), this);
  grid_->view()->setObjectName(QStringLiteral("GridBuffer"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showMenu(at); });
  root->addWidget(grid_->view(), 1);
  root->addLayout(grid_->counterRow());

  keys_ = new FunctionKeys(this, bufferKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 5);
  root->addLayout(buttons);
  keys_->setAction("ButtonPutBack", [this] { putBack(); });
  keys_->setAction("ButtonDelete", [this] { deleteRun(); });
  keys_->setAction("ButtonSms", [this] { sendSms(); });
  // The key gets its action only where a customer card is available to open.
  if (handover::available<handover::CustomerCard>()) keys_->setAction("ButtonCustomer", [this] { showCustomer(); });
  keys_->setAction("ButtonClose", [this] { accept(); });
  keys_->update(true, folder_);
  keys_->watch();

  FormLayout* layout = FormLayout::install(this, kLayoutKey, 100, 2, Border::Sizeable);
  layout->addGrid(grid_->view());
  grid_->reload();
}

TFormHBBuffer::~TFormHBBuffer() { closeTables(); }

// Runs once from done() and again from the destructor, so each table is closed only if it is still
// open.
void TFormHBBuffer::closeTables() {
  if (runs_.isOpen()) runs_.close();
  if (board_.isOpen()) board_.close();
}

// Accepting and rejecting both end here. The tables are opened in the constructor alone, so a
// dialog that has ended cannot be shown again with data; a new one has to be made.
void TFormHBBuffer::done(int result) {
  QDialog::done(result);
  // The layout is saved as the window hides; the tables go with it.
  grid_->model()->reload();
  closeTables();
}

// The open test comes first because the other two ask the table itself. Record number 0 means that
// no record is current.
bool TFormHBBuffer::hasRun() { return runs_.isOpen() && runs_.recNo() != 0 && runs_.count() != 0; }

void TFormHBBuffer::putBack() {
  if (!hasRun()) {
    ShowMessageBox(dispatch::kNoRunToPutBack);
    return;
  }
  // Tested before the question, so the user is not asked to confirm a put-back that would be
  // refused anyway.
  if (dispatch::RunIsOnBoard(board_, runs_)) {
    ShowMessageBox(dispatch::kRunAlreadyOnBoard);
    return;
  }
  if (!AskYesNo(dispatch::PutBackQuestion(runs_))) return;
  const dispatch::PutBackResult r = dispatch::PutRunBack(board_, runs_);
  // A successful put-back shows no message; any other outcome brings its own text. Either way the
  // steps below return to the run named by the result and reload the grid.
  if (r.outcome != dispatch::PutBackResult::Outcome::PutBack) ShowMessageBox(r.message);
  // A run given a number now stands elsewhere in the number order.
  runs_.go(r.runRecord);
  grid_->reload();
}

void TFormHBBuffer::deleteRun() {
  if (!hasRun()) {
    ShowMessageBox(dispatch::kNoRunToRemove);
    return;
  }
  if (!AskYesNo(dispatch::RemoveRunQuestion(runs_))) return;
  // Deletes the record the history stands on, the same one the question above described, so
  // nothing may move the table between the two.
  dispatch::DeleteCurrentRun(runs_);
  grid_->reload();
}

void TFormHBBuffer::sendSms() { dispatch::RunCustomerSmsRequest(runs_).Send(); }

void TFormHBBuffer::showCustomer() {
  // Without a run there is no customer number to pass on, and the key does nothing, without a
  // message.
  if (!hasRun()) return;
  handover::GotoCustomer(runs_.getString(dispatch::kwh::customerNo));
}

void TFormHBBuffer::showMenu(const QPoint& at) {
  QMenu menu(this);
  QAction* toFile = menu.addAction(
      QStringLiteral("&1. 운행자료 엑셀저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), this, [this] { exportRuns(); });
  // Both entries stay in the menu and are merely disabled while no exporter or importer is
  // available.
  toFile->setEnabled(handover::available<sheet::TableExporter>());
  QAction* fromFile = menu.addAction(QStringLiteral("&2. 운행자료 엑셀붙여넣기 - 외부의 엑셀파일을 불러옵니다"), this,
                                     [this] { importRuns(); });
  fromFile->setEnabled(handover::available<sheet::SheetImporter>());
  // The view reports the click relative to its viewport, so the viewport and not the view converts
  // it to screen coordinates; otherwise the menu would be off by the size of the headers.
  menu.exec(grid_->view()->viewport()->mapToGlobal(at));
}

void TFormHBBuffer::exportRuns() {
  sheet::ExportTable({&runs_, dispatch::RunExportColumns(), std::string(dispatch::kRunExportKey), {}});
  grid_->reload();
}

void TFormHBBuffer::importRuns() {
  // The import gets this window's own table, so the grid is reloaded to show the added runs.
  dispatch::THBHimport(runs_);
  grid_->reload();
}
