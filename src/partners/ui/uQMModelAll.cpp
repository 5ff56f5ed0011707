// The all-partners shipment list (see uQMModelAll.h).
#include "partners/ui/uQMModelAll.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/qtext.h"
#include "partners/ShipmentRecord.h"
#include "partners/ui/uQMModelSeek.h"
#include "partners/ui/uQMModelSet.h"
#include "sheets/sheetentry.h"

using qtext::qs;

namespace {

// Shows the shipments of the whole table in a modal dialog over its own table object, `rows_`,
// separate from the one the opener passes in. The first show opens the table, restores the saved
// sort order and goes to the last row; closing saves the order and closes the table again. In
// between, the function keys and a double click call the methods below, which act on the current
// row of `rows_` and then refresh the counter, reloading the grid first where rows or their order
// may have changed. The opener's table is only handed on to the import.
const std::vector<FunctionKey>& allKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F4, "자료삭제[F4]", "SpeedButtonDel", W::Always, N::Delete, true},
      {Qt::Key_F5, "자료검색[F5]", "SpeedButtonSeek", W::Always, N::Nothing, false},
      {Qt::Key_F6, "정렬순서[F6]", "SpeedButtonSort", W::Always, N::Nothing, false},
      {Qt::Key_F7, "엑셀로 저장하기[F7]", "SpeedButtonExcel", W::Always, N::Print, true},
      {Qt::Key_F8, "엑셀을 붙여넣기[F8]", "SpeedButtonImport", W::Always, N::Change, true},
      {Qt::Key_Escape, "작업완료[Esc]", "BitBtnExit", W::Always, N::Nothing, false},
  };
  return keys;
}

}  // namespace

TFormQMModelAll::TFormQMModelAll(xb::Table* callerDataSet, QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMModelAll", .caption = QStringLiteral(" 전체 일련번호 출고현황 "),
                           .key = kPositionKey, .top = 100, .left = 2, .formFont = true}),
      caller_(callerDataSet) {
  resize(900, 600);
  auto* root = new QVBoxLayout(this);
  // `rows_` is still closed here; the grid gets its rows from the reload in showEvent().
  grid_ = new RegisterGrid(rows_,
                           {{partners::qmmodel::serialFrom, QStringLiteral("일련번호(부터)")},
                            {partners::qmmodel::serialTo, QStringLiteral("일련번호(까지)")},
                            {partners::qmmodel::shipDate, QStringLiteral("출고일자")},
                            {partners::qmmodel::mapSerial, QStringLiteral("맵시리얼"), {}, fromWindowsColor(16444890)},
                            {partners::qmmodel::dealerCode, QStringLiteral("판매점코드")},
                            {partners::qmmodel::dealerName, QStringLiteral("판 매 점")}},
                           this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  grid_->onCurrentChanged([this] { updateCounter(); });
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ShowGridLayoutMenu(grid_->view(), at, [this] {
      if (formLayout()) formLayout()->resetGrids();
    });
  });
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { accept(); });
  // The grid's own navigator and counter, laid out: left free they float over the top of the window.
  counter_ = grid_->counter();
  counter_->setObjectName(QStringLiteral("LabelCount"));
  root->addLayout(grid_->counterRow());
  root->addWidget(grid_->view(), 1);
  auto* buttons = new QGridLayout;
  keys_ = new FunctionKeys(this, allKeys());
  keys_->placeButtons(buttons, 6);
  root->addLayout(buttons);
  keys_->setAction("SpeedButtonDel", [this] { deleteRow(); });
  keys_->setAction("SpeedButtonSeek", [this] { search(); });
  keys_->setAction("SpeedButtonSort", [this] { sort(); });
  keys_->setAction("SpeedButtonExcel", [this] { exportList(); });
  keys_->setAction("SpeedButtonImport", [this] { importList(); });
  keys_->setAction("BitBtnExit", [this] { accept(); });
  if (formLayout()) formLayout()->addGrid(grid_->view(), kPositionKey);
  keys_->watch();
}

TFormQMModelAll::~TFormQMModelAll() = default;

void TFormQMModelAll::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. They, and a show while the table is open, must not open it again or move the current
  // row.
  if (event->spontaneous() || rows_.isOpen()) return;
  OpenSerialShipmentTable(GetDataPath(), rows_, IsAutoSave());
  // The order is set before last(), so that the last row is the one at the end of the restored
  // order.
  rows_.setIndexOrder(partners::ReadShipmentSort("ModelAll1"));
  rows_.last();
  grid_->reload();
  keys_->update(true, GetDataPath());
  updateCounter();
}

void TFormQMModelAll::closeEvent(QCloseEvent* event) {
  // The order can only be read while the table is open, so it is saved before the close below.
  if (rows_.isOpen()) partners::WriteShipmentSort("ModelAll1", rows_.indexOrder());
  DialogFrame::closeEvent(event);
  if (rows_.isOpen()) rows_.close();
  // Reloaded after the table is closed, so that the grid does not go on showing rows it can no
  // longer read.
  grid_->model()->reload();
}

void TFormQMModelAll::updateCounter() {
  if (!rows_.isOpen()) return;
  grid_->updateCounter();
}

void TFormQMModelAll::deleteRow() {
  // Record number 0 means that there is no current row, as in an empty table.
  if (rows_.recNo() == 0) {
    ShowMessageBox("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    return;
  }
  // Read before the removal, because the question names the row by its serial range and date.
  const partners::ShipmentRecord r = partners::ShipmentRecord::read(rows_);
  if (!AskYesNo(r.serialFrom + "~" + r.serialTo + "\r" + r.shipDate + "\r\r확실히 삭제하겠습니까 ?")) return;
  rows_.remove();
  rows_.commit();
  grid_->reload();
  updateCounter();
}

void TFormQMModelAll::search() {
  TFormQMModelSeek seek(0, "", this);
  // If the picked record cannot be reached, go() returns false and the grid is left where it is.
  if (seek.exec() == QDialog::Accepted && rows_.go(seek.PickRecNo())) grid_->showCurrent();
  updateCounter();
}

void TFormQMModelAll::sort() {
  RunShipmentSort(rows_, this);
  grid_->reload();
  updateCounter();
}

void TFormQMModelAll::exportList() {
  sheet::ExportTable({&rows_, partners::ShipmentExportColumns(), "QMModelAll", {}});
  updateCounter();
}

void TFormQMModelAll::importList() {
  // The import works on `rows_` itself, so the current order is kept here and set again
  // afterwards, provided the table is open then.
  const int tag = rows_.indexOrder();
  sheet::ImportSheet({"표준 엑셀포맷을 지원합니다.",
                      [this](std::string_view policy, const sheet::RowCells& cells) {
                        // Called with the cells of a sheet row. The titles passed below come from
                        // the same column list that exportList() writes, so the two formats stay
                        // in step.
                        return partners::ImportShipmentRow(rows_, policy, cells);
                      },
                      &rows_, caller_, sheet::ExportTitles(partners::ShipmentExportColumns())});
  if (rows_.isOpen()) rows_.setIndexOrder(tag);
  grid_->reload();
  updateCounter();
}
