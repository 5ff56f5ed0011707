// The shipment search (see uQMModelSeek.h).
#include "partners/ui/uQMModelSeek.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "base/openers.h"
#include "base/startup.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/qtext.h"
#include "partners/ShipmentRecord.h"

using qtext::qs;

namespace {

// Searches the shipment table and lets the user pick one row. The constructor opens the table,
// puts it in serial order, applies the caller's filter if there is one and fills the grid;
// search() then swaps in a filter built from the typed text and acts on the number of rows left.
// The table sits in a private base listed before SearchPickDialog, so it exists before that base
// receives it and is destroyed after it.
constexpr const char* kHint =
    "일련번호,모델명,제품사양,수입원,판매점상호,맬시리얼을 입력하고 [Enter]를 누르면 검색을 시작합니다";

SearchPickDialog::Config seekConfig() {
  SearchPickDialog::Config c;
  c.title = QStringLiteral(" 업체자료-일련번호검색");
  c.layoutKey = "QMModelSeek1";
  c.defaultTop = 230;
  c.defaultLeft = 30;
  c.searchCaption = QStringLiteral(" 찾을 자료는 [F8] ");
  c.columns = {{partners::qmmodel::serialFrom, QStringLiteral("일련번호(부터)"), {}, QColor(Qt::yellow)},
               {partners::qmmodel::serialTo, QStringLiteral("일련번호(까지)")},
               {partners::qmmodel::shipDate, QStringLiteral("출고일자")},
               {partners::qmmodel::model, QStringLiteral("모 델 명"), {}, fromWindowsColor(16444890)},
               {partners::qmmodel::options, QStringLiteral("제품사양")},
               {partners::qmmodel::importer, QStringLiteral("수 입 원")},
               {partners::qmmodel::mapSerial, QStringLiteral("맵시리얼")},
               {partners::qmmodel::dealerCode, QStringLiteral("판매점코드")},
               {partners::qmmodel::dealerName, QStringLiteral("판 매 점")}};
  c.searchText = [](const std::string& s) { return s; };
  c.filter = [](const std::string& s) { return partners::ShipmentSearchFilter(s); };
  c.keys = {{Qt::Key_F12, "선택[F12]", "BitBtnOK"}, {Qt::Key_Escape, "취소[Esc]", "BitBtnCancel"}};
  return c;
}

}  // namespace

TFormQMModelSeek::TFormQMModelSeek(int baseFilterOn, const std::string& baseFilter, QWidget* parent)
    : SearchPickDialog(shipments, seekConfig(), parent), baseFilterOn_(baseFilterOn), baseFilter_(baseFilter) {
  setObjectName(QStringLiteral("FormQMModelSeek"));
  OpenSerialShipmentTable(GetDataPath(), shipments, false);
  shipments.setIndexOrder(partners::qmmodel::serialFrom);
  hint_ = new QLabel(qs(kHint), this);
  hint_->setObjectName(QStringLiteral("LabelHint"));
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, hint_);
  grid()->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid()->view(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowGridLayoutMenu(grid()->view(), at, [] {}); });
  keys()->setAction("BitBtnOK", [this] { choose(); });
  keys()->setAction("BitBtnCancel", [this] { reject(); });
  keys()->update(true, GetDataPath());
  // The filter has to be in place before first() and reload(), so that the cursor and the listed
  // rows both belong to the filtered set.
  if (baseFilterOn_ > 0) shipments.setFilter(baseFilter_);
  shipments.first();
  grid()->reload();
  // The box starts with one blank, which is selected so that the first key typed replaces it.
  searchBox()->setText(QStringLiteral(" "));
  searchBox()->selectAll();
  searchBox()->setFocus();
}

TFormQMModelSeek::~TFormQMModelSeek() {
  if (shipments.isOpen()) shipments.close();
}

// The typed filter replaces the caller's filter and is not combined with it, so a search opened on
// one partner's rows can also find rows outside them.
void TFormQMModelSeek::search(const QString& typed) {
  const std::string filter = partners::ShipmentSearchFilter(typed.toStdString());
  if (filter.empty()) {
    // A text that yields no filter goes back to the starting rows, and the return skips the hit
    // count, so even a starting set of one row is not chosen here.
    shipments.setFilter(baseFilterOn_ > 0 ? baseFilter_ : std::string());
    shipments.first();
    grid()->reload();
    hint_->setText(QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요"));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  shipments.setFilter(filter);
  shipments.first();
  grid()->reload();
  // The grid counted the rows as it reloaded: a second count would scan the table again.
  const int count = grid()->model()->rowCount();
  QApplication::restoreOverrideCursor();
  if (count == 0) {
    searchBox()->selectAll();
    hint_->setText(QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요"));
  } else if (count == 1) {
    grid()->showCurrent();
    choose();
  } else {
    // With several hits the focus moves to the grid for picking a row; with none it stays with the
    // search text, which is selected for retyping.
    hint_->setText(qs("해당자료가 " + std::to_string(count) + "개 존재합니다."));
    grid()->view()->setFocus();
  }
}
