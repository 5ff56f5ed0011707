// The route pick lists: see uKWDayAuto.h.
#include "dispatch/ui/uKWDayAuto.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/openers.h"
#include "base/startup.h"
#include "base/text.h"
#include "base/textnumber.h"
#include "base/ui/FormLayout.h"
#include "base/ui/RegisterGrid.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RouteFareRecord.h"

// Lists the route-fare rows that a PickQuery selects and hands back the one picked. The base
// constructor opens a table of its own, applies the query's order and filter and puts the grid
// over it; the two derived dialogs only supply names, captions and the query. Enter in the grid, a
// double click and the OK button all end in choose(), which reads the record the table stands on,
// not the view's selection. Record number and text are copied out before the dialog closes.
RoutePickList::RoutePickList(const char* objectName, const char* caption, const char* layoutKey, bool withFare,
                             const dispatch::PickQuery& query, QWidget* parent)
    : QDialog(parent), destinations_(withFare) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(QString::fromUtf8(caption));
  dispatch::registerTables();
  OpenJZRouteFareTable(GetDataPath(), fares_, false, false, "KWA.DBF");
  fares_.setIndexOrder(query.tag);
  // With an empty filter text the list holds every route, in the order of the query's tag.
  if (!query.filter.empty()) fares_.setFilter(query.filter);
  fares_.first();

  std::vector<TableModel::Column> columns;
  if (withFare) {
    columns.emplace_back(dispatch::RouteFareRecord::kDestination, QStringLiteral("도착지"));
    columns.emplace_back(dispatch::RouteFareRecord::kFare, QStringLiteral("요금"), [](const xb::Table& t, int f) {
      return FormatNumberMask(std::to_string(t.getInt(f)), "9,999,999");
    });
  } else {
    columns.emplace_back(dispatch::RouteFareRecord::kOrigin, QStringLiteral("출발지"));
  }
  grid_ = new RegisterGrid(fares_, std::move(columns), this);
  grid_->view()->setObjectName(QStringLiteral("GridRoute"));
  grid_->view()->installEventFilter(this);
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { choose(); });
  FormLayout* layout = FormLayout::install(this, layoutKey, 120, 320, Border::Sizeable);
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this, layout](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"))->setEnabled(false);
    QAction* reset = menu.addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
    // exec() returns null when the menu is dismissed, which never equals reset, so leaving the
    // menu changes nothing.
    if (menu.exec(grid_->view()->viewport()->mapToGlobal(at)) == reset) layout->resetGrids();
  });

  auto* root = new QVBoxLayout(this);
  root->addWidget(grid_->view(), 1);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("선택[Enter]"), this);
  ok->setObjectName(QStringLiteral("ButtonOK"));
  // Neither button takes the focus, so it stays in the grid and Enter keeps reaching
  // eventFilter().
  ok->setFocusPolicy(Qt::NoFocus);
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  cancel->setFocusPolicy(Qt::NoFocus);
  connect(ok, &QPushButton::clicked, this, [this] { choose(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  root->addLayout(row);
  layout->addGrid(grid_->view());
  resize(360, 420);
  grid_->reload();
  grid_->view()->setFocus();
}

RoutePickList::~RoutePickList() {
  if (fares_.isOpen()) fares_.close();
}

void RoutePickList::choose() {
  // Record number 0 or end of table means there is no row to take; the dialog then stays open and
  // the earlier result stays as it was.
  if (fares_.recNo() == 0 || fares_.eof()) return;
  recno_ = fares_.recNo();
  const dispatch::RouteFareRecord route = dispatch::RouteFareRecord::read(fares_);
  chosenText_ = destinations_ ? route.destination : TrimBlanks(route.origin);
  accept();
}

// Enter is taken before the view can use it, with or without modifier keys. Other keys go on as
// usual, so Esc ends in QDialog's own reject.
bool RoutePickList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      choose();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The false leaves out the fare: the list has the origin column alone and choose() returns the
// trimmed origin. TFormKWDayAutoTo passes true and gets destination and fare.
TFormKWDayAutoFrom::TFormKWDayAutoFrom(const std::string& startText, QWidget* parent)
    : RoutePickList("FormKWDayAutoFrom", " 출발지선택", "KWDayAutoFrom", false, dispatch::OriginPickQuery(startText),
                    parent) {}

TFormKWDayAutoTo::TFormKWDayAutoTo(const std::string& origin, const std::string& startText, QWidget* parent)
    : RoutePickList("FormKWDayAutoTo", " 도착지선택", "KWDayAutoTo", true,
                    dispatch::DestinationPickQuery(origin, startText), parent) {}
