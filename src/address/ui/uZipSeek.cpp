// The address search dialog: see uZipSeek.h.
#include "address/ui/uZipSeek.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QTableWidgetItem>

#include "base/ui/DialogControls.h"
#include "base/ui/FormLayout.h"
#include "xbase/Table.h"
#include "base/ui/qtext.h"

namespace {

using qtext::qs;

// Lets the user search addresses in one of two grids and pick a row. search() reads the text
// field, queries the table of the visible tab and passes the rows to fill(), which keeps them in a
// vector beside the grid; choose() uses the grid's row number as index into that vector, so the
// two must stay in the same order. The pick is stored before the dialog accepts, and the caller
// reads it through chosen(). One event filter on field, grids and dialog handles the keys.
QTableWidget* makeGrid(const char* name, const QStringList& headings, QWidget* parent) {
  auto* g = new QTableWidget(0, headings.size(), parent);
  g->setObjectName(QString::fromLatin1(name));
  g->setHorizontalHeaderLabels(headings);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->setDefaultSectionSize(20);
  g->verticalHeader()->hide();  // 순번 is the numbered title column
  // horizontalHeaderItem() returns null for a column without a header item, so the labels must be
  // set before this loop.
  for (int c = 0; c < headings.size(); ++c) g->horizontalHeaderItem(c)->setData(kFieldNameRole, headings[c]);
  return g;
}

// Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter.
bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

}  // namespace

TFormZipSeek::TFormZipSeek(bool roadName, const QString& startText, const std::string& callerDetail, QWidget* parent)
    : QDialog(parent), startText_(startText), callerDetail_(callerDetail) {
  setObjectName(QStringLiteral("FormZipSeek"));
  setWindowTitle(QStringLiteral(" 주소찾기"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  resize(760, 520);
  auto* root = new QVBoxLayout(this);

  auto* top = new QGridLayout;
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("xEditData"));
  auto* go = NoFocusButton("ButtonSearch", " ▷F5");
  hint_ = new QLabel(QString::fromUtf8(kHint), this);
  hint_->setObjectName(QStringLiteral("LabelMsg"));
  top->addWidget(field_, 0, 0);
  top->addWidget(go, 0, 1);
  top->addWidget(hint_, 1, 0, 1, 2);
  root->addLayout(top);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PageControl"));
  // The headings must follow the cell order in fill(): seven common columns, three for the road
  // name, then DDD, 11 in all.
  roadGrid_ = makeGrid("AdvStringGridZip",
                       {QStringLiteral("순번"), QStringLiteral("우편번호"), QStringLiteral("도로명주소"),
                        QStringLiteral("자료위치"), QStringLiteral("시도"), QStringLiteral("구군"),
                        QStringLiteral("동"), QStringLiteral("도로명"), QStringLiteral("대량배달처"),
                        QStringLiteral("법정동"), QStringLiteral("DDD")},
                       this);
  // The same order without the three road-name columns, which makes 8.
  parcelGrid_ = makeGrid("AdvStringGridPost",
                         {QStringLiteral("순번"), QStringLiteral("우편번호"), QStringLiteral("지번주소"),
                          QStringLiteral("자료위치"), QStringLiteral("시도"), QStringLiteral("구군"),
                          QStringLiteral("동"), QStringLiteral("DDD")},
                         this);
  // The road grid must stay the first tab, because roadTab() tests for index 0.
  tabs_->addTab(roadGrid_, QStringLiteral(" 도로명 "));
  tabs_->addTab(parcelGrid_, QStringLiteral(" 지번주소 "));
  tabs_->setCurrentIndex(roadName ? 0 : 1);
  root->addWidget(tabs_, 1);

  auto* buttons = new QHBoxLayout;
  auto* ok = NoFocusButton("ButtonOK", " 자료선택[F12]");
  auto* cancel = NoFocusButton("ButtonCancel", "   취소[Esc]");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);

  connect(go, &QPushButton::clicked, this, [this] { search(true); });
  connect(ok, &QPushButton::clicked, this, [this] { choose(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  for (QTableWidget* g : {roadGrid_, parcelGrid_}) {
    connect(g, &QTableWidget::cellDoubleClicked, this, [this](int row) {
      if (row >= 0) choose();
    });
    // The filter sees a key before the grid does, so Enter can choose a row instead of being
    // handled by the table or the dialog.
    g->installEventFilter(this);
  }
  field_->installEventFilter(this);
  installEventFilter(this);

  auto* layout = FormLayout::install(this, "ZipSeek2", 130, 250);
  layout->addGrid(roadGrid_, "ZipSeek2Road");
  layout->addGrid(parcelGrid_, "ZipSeek2Post");
}

bool TFormZipSeek::roadTab() const { return tabs_->currentIndex() == 0; }

void TFormZipSeek::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog gets a show event each time it is shown again; the flag keeps the start search from
  // running twice and replacing the user's own.
  if (started_) return;
  started_ = true;
  field_->setFocus();
  if (!startText_.isEmpty()) {
    field_->setText(startText_);
    search(false);
  }
}

void TFormZipSeek::search(bool refuseBlank) {
  const std::string text = field_->text().toStdString();
  // A refused blank returns before fill(), so the earlier result stays listed and can still be
  // chosen.
  if (refuseBlank && field_->text().trimmed().isEmpty()) {
    hint_->setText(QString::fromUtf8(kBlank));
    return;
  }
  hint_->setText(QString::fromUtf8(kHint));
  const bool road = roadTab();
  // Either tab may be searched whatever the caller's mode; the road-name table may not be installed.
  if (road && !zipcode::RoadTableExists()) {
    hint_->setText(QString::fromUtf8(zipcode::kNoRoadTable));
    // Empties grid and vector together; otherwise choose() could still take a row from an earlier
    // search.
    fill(road, {});
    return;
  }
  // Override cursors form a stack, so this call needs exactly one restore on the normal path and
  // one on the exception path.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<zipcode::FoundRow> rows;
  try {
    // Local to the try block, so the table is gone before the grid is filled; the rows are copies
    // and outlive it.
    xb::Table table;
    zipcode::OpenSource(road ? zipcode::Source::Road : zipcode::Source::Parcel, table);
    rows = zipcode::Search(table, text);
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  fill(road, rows);
}

void TFormZipSeek::fill(bool road, const std::vector<zipcode::FoundRow>& rows) {
  QTableWidget* g = grid(road);
  (road ? roadRows_ : parcelRows_) = rows;
  g->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const auto& r = rows[i];
    // The number is padded to four places, so row 7 shows as "   7" and numbers line up on the
    // right.
    QStringList cells = {QStringLiteral("%1").arg(i + 1, 4), qs(r.zipCode), qs(r.etc), QString::number(r.recno),
                         qs(r.sido), qs(r.gugun), qs(r.dong)};
    if (road) cells << qs(r.dname) << qs(r.dr) << qs(r.bname);
    cells << qs(r.ddd);
    // The grid takes ownership of each item and deletes the one it replaces.
    for (int c = 0; c < cells.size(); ++c) g->setItem(i, c, new QTableWidgetItem(cells[c]));
  }
  g->resizeColumnsToContents();
  for (int c = 0; c < g->columnCount(); ++c) g->setColumnWidth(c, g->columnWidth(c) + 4);
  // With no hits the focus stays where it was, so the user can correct the text at once.
  if (!rows.empty()) {
    // Selecting also makes row 0 the current row, which is what choose() reads; Enter right after
    // a search takes the first hit.
    g->selectRow(0);
    g->setFocus();
  }
}

void TFormZipSeek::choose() {
  const bool road = roadTab();
  const auto& rows = road ? roadRows_ : parcelRows_;
  const int row = grid(road)->currentRow();
  // An empty grid has current row -1; the dialog then stays open.
  if (rows.empty() || row < 0 || row >= static_cast<int>(rows.size())) return;
  // The caller's detail text matters only for a parcel pick; a road pick builds its own.
  result_ = road ? zipcode::PickRoad(rows[row]) : zipcode::PickParcel(rows[row], callerDetail_);
  accept();
}

bool TFormZipSeek::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Keys that IsPlainKey() turns down keep their normal handling.
  if (!IsPlainKey(key)) return QDialog::eventFilter(watched, event);
  switch (key->key()) {
    case Qt::Key_F5:
      search(true);
      // Returning true ends the event here; otherwise it could pass from the field up to the
      // dialog and start the search a second time.
      return true;
    case Qt::Key_F8:
      field_->selectAll();
      field_->setFocus();
      return true;
    case Qt::Key_F12:
      choose();
      return true;
    default:
      break;
  }
  // Enter depends on where it was pressed: it searches in the field, chooses in a grid, and
  // elsewhere is left to QDialog.
  if (isEnter(key)) {
    if (watched == field_) {
      search(false);
      return true;
    }
    if (watched == roadGrid_ || watched == parcelGrid_) {
      choose();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
