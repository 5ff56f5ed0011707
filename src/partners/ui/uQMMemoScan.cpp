// The memo search window: see uQMMemoScan.h.
#include "partners/ui/uQMMemoScan.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QTableWidgetItem>

#include "base/rights.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "partners/MemoSearch.h"
#include "sheets/ui/TFormDBF2Excel.h"

using namespace qtext;

namespace {

// Searches the memos of a table for the words typed and lists the hits in a grid, from which a
// hit's record can be opened or the list exported. The table opener, the field names and the
// record opener are members that have to be set beforehand; without a table opener no search
// starts. A search runs on the window's own thread and pumps events from its progress callback, so
// Escape can set CancelRequested while Searching keeps a second run out. LastRow carries the
// position of the last opened row over to the next search.
constexpr int kMemoColumn = 1;
// Each memo item carries two forms: plain text as its display text and the HTML under this role.
// RunMemoSearch() fills both, and the delegate reads this one.
constexpr int kRichText = Qt::UserRole + 1;

// Paints a cell's rich text (the memo with its red words); the plain text stays the cell's display text
// for the export.
class RichTextDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Paints in two passes: the style draws the cell with its text emptied, which keeps the
  // background and selection look, then a text document draws the HTML on top. Leaving the text in
  // would print the plain memo under the rich one.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    o.text.clear();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    QTextDocument doc;
    doc.setDefaultFont(o.font);
    doc.setHtml(index.data(kRichText).toString());
    painter->save();
    painter->translate(o.rect.topLeft());
    // After the translate the cell's corner is the origin, so the clip is moved back by the same
    // amount: a cell at (54, 80) is clipped from (0, 0) at its own size. Without the clip a long
    // memo would run into the neighbouring cells.
    painter->setClipRect(o.rect.translated(-o.rect.topLeft()));
    doc.drawContents(painter);
    painter->restore();
  }
};

}  // namespace

TFormQMMemoScan::TFormQMMemoScan(QWidget* parent)
    : WindowFrame(parent, {"FormQMMemoScan", QStringLiteral(" 메모장 검색"), "QMMemoScan", 170, 10,
                           FrameBorder::Sizeable, true, OnClose::HideOnly, true, false}) {
  resize(1200, 640);
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* label = Control<QLabel>("Label1", QStringLiteral("찾을 단어를 입력하세요(,로 구분) [F10]"), this);
  label->setToolTip(QStringLiteral(
      "찾을 단어를 ,로 구분하여 연속입력하면 ...이면서...인 조건으로 검색합니다. ( 단축키 F10 ]"));
  search_ = Control<TxEdit>("EditSearch", {}, this);
  search_->setKeyEnter(false);
  search_->setMinimumWidth(300);
  auto* run = Control<QPushButton>("ButtonSearch", QStringLiteral(" ▷F5"), this);
  auto* open = Control<QPushButton>("ButtonOpen", QStringLiteral(" 고객정보[F3]"), this);
  open->setToolTip(QStringLiteral("현재위치의 상세고객정보를 보여줍니다"));
  auto* sheet = Control<QPushButton>("ButtonExcel", QStringLiteral(" 엑셀로 저장[F7]"), this);
  sheet->setToolTip(QStringLiteral("화면의 내용을 외부 엑셀파일로 저장합니다"));
  // Kept as a member because showEvent() sets its enabled state from the print right.
  exportButton_ = sheet;
  auto* close = Control<QPushButton>("ButtonClose", QStringLiteral(" 닫기[Esc]  "), this);
  top->addWidget(label);
  top->addWidget(search_);
  for (QPushButton* b : {run, open, sheet, close}) {
    // Clicking a button leaves the keyboard focus where it was, in the search box or the grid.
    b->setFocusPolicy(Qt::NoFocus);
    top->addWidget(b);
  }
  root->addLayout(top);

  grid_ = Control<QTableWidget>("AdvStringGrid1", {}, this);
  grid_->setColumnCount(7);
  grid_->setHorizontalHeaderLabels({QStringLiteral(" 순번"), QStringLiteral("메모장"), QStringLiteral("고객번호"),
                                    QStringLiteral("고객명\n고객정보"), QStringLiteral("전화번호\n휴대폰"),
                                    QStringLiteral("고객주소"), QStringLiteral("자료위치")});
  const int widths[] = {54, 473, 78, 166, 110, 222, 68};
  for (int c = 0; c < 7; ++c) grid_->setColumnWidth(c, widths[c]);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(40);
  grid_->horizontalHeader()->setFixedHeight(40);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A view does not take ownership of its delegate, so the grid is also made its parent and
  // deletes it.
  grid_->setItemDelegateForColumn(kMemoColumn, new RichTextDelegate(grid_));
  root->addWidget(grid_, 1);
  progress_ = Control<QProgressBar>("ProgressBar1", {}, this);
  progress_->hide();
  note_ = Control<QLabel>("LabelNote", {}, this);
  root->addWidget(progress_);
  root->addWidget(note_);

  connect(search_, &QLineEdit::returnPressed, this, [this] { RunMemoSearch(); });
  connect(run, &QPushButton::clicked, this, [this] { RunMemoSearch(); });
  connect(open, &QPushButton::clicked, this, [this] { openCurrent(); });
  connect(sheet, &QPushButton::clicked, this, [this] { exportSheet(); });
  connect(close, &QPushButton::clicked, this, [this] { escape(); });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    if (auto* key = grid_->item(row, 2); key && !key->text().trimmed().isEmpty()) openCurrent();
  });
  WindowKey(this, Qt::Key_F10, [this] {
    search_->selectAll();
    search_->setFocus();
  });
  WindowKey(this, Qt::Key_F5, [this] { RunMemoSearch(); });
  WindowKey(this, Qt::Key_F3, [this] { openCurrent(); });
  WindowKey(this, Qt::Key_F7, sheet);
  WindowKey(this, Qt::Key_Escape, [this] { escape(); });
}

// Every showing reads the data folder and the print right anew and starts with an empty search
// box. The grid's rows are not cleared here; they stay until the next search.
void TFormQMMemoScan::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  folder_ = GetDataPath();
  exportButton_->setEnabled(CanPrint(folder_));
  Searching = false;
  CancelRequested = false;
  search_->clear();
  search_->setFocus();
}

// Escape has two meanings: during a search it only asks the run to stop and the window stays open;
// otherwise it closes the window.
void TFormQMMemoScan::escape() {
  if (Searching)
    CancelRequested = true;
  else
    close();
}

void TFormQMMemoScan::RunMemoSearch() {
  // The Searching test matters because the progress callback processes events, so F5 or Enter can
  // arrive here in the middle of a run. Blank text or a missing table opener also ends the call
  // before anything on screen is changed.
  if (Searching || search_->text().trimmed().isEmpty() || !TableOpener) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Searching = true;
  CancelRequested = false;
  note_->clear();
  grid_->setUpdatesEnabled(false);
  grid_->setRowCount(0);
  progress_->setValue(0);
  progress_->show();

  // The members are filled by position, so this order must match the declaration of
  // MemoSearchSource.
  partners::MemoSearchSource source{folder_,    TableOpener,   TableCode,   KeyField,      NameField1,
                                    NameField2, PhoneField1, PhoneField2, AddressField1, AddressField2};
  const partners::MemoSearchRun run =
      partners::RunMemoSearch(source, partners::MemoSearchWords(str(search_->text())),
                              [this](std::size_t done, std::size_t total) {
                                progress_->setMaximum(static_cast<int>(total));
                                progress_->setValue(static_cast<int>(done) + 1);
                                // Repaints the bar and delivers key presses during the run.
                                // CancelRequested is read after this call, so an Escape handled
                                // here takes effect in the same step.
                                QApplication::processEvents();
                                return !CancelRequested;
                              });

  grid_->setRowCount(static_cast<int>(run.rows.size()));
  for (int r = 0; r < static_cast<int>(run.rows.size()); ++r) {
    const partners::MemoSearchResult& m = run.rows[static_cast<std::size_t>(r)];
    char number[16];
    std::snprintf(number, sizeof number, "%6d", r + 1);
    // Passing the HTML through a document strips the markup, which leaves readable text for the
    // cell's display value.
    QTextDocument plain;
    plain.setHtml(qs(m.memo));
    auto* memo = new QTableWidgetItem(plain.toPlainText());
    memo->setData(kRichText, qs(m.memo));
    grid_->setItem(r, 0, new QTableWidgetItem(QString::fromLatin1(number)));
    grid_->setItem(r, kMemoColumn, memo);
    grid_->setItem(r, 2, new QTableWidgetItem(qs(m.key)));
    grid_->setItem(r, 3, new QTableWidgetItem(qs(m.names)));
    grid_->setItem(r, 4, new QTableWidgetItem(qs(m.phones)));
    grid_->setItem(r, 5, new QTableWidgetItem(qs(m.addresses)));
    grid_->setItem(r, 6, new QTableWidgetItem(QString::number(m.recNo)));
    grid_->setRowHeight(r, partners::MemoRowHeight(m.lines));
  }
  grid_->setUpdatesEnabled(true);
  if (!run.rows.empty()) {
    const int rows = static_cast<int>(run.rows.size());
    // LastRow counts from 1, with 0 for none. With 10 hits, LastRow 3 selects index 2, while 0 or
    // 12 falls back to the last row, index 9. It is a position and not a record, so after a
    // different search it may point at another partner.
    grid_->setCurrentCell(LastRow > 0 && LastRow <= rows ? LastRow - 1 : rows - 1, kMemoColumn);
    grid_->setFocus();
  }
  // A run stopped by the limit or by Escape still lists the rows found so far, and the note tells
  // which it was. After a full run the note stays empty, as cleared at the start.
  if (run.capped)
    note_->setText(QStringLiteral("검색결과가 50,000건이 되어 검색을 멈추었습니다."));
  else if (run.cancelled)
    note_->setText(QStringLiteral("검색을 중단하였습니다. 그때까지 찾은 자료입니다."));
  progress_->hide();
  Searching = false;
  // Override cursors form a stack, so this must match the one set at the start of the run; the
  // early return comes before that call.
  QApplication::restoreOverrideCursor();
}

void TFormQMMemoScan::openCurrent() {
  const int row = grid_->currentRow();
  if (row < 0 || row >= grid_->rowCount()) return;
  // Remembered before the key is checked, so a row with a blank key also becomes the position for
  // the next search.
  LastRow = row + 1;
  auto* key = grid_->item(row, 2);
  if (!key || key->text().trimmed().isEmpty() || !OpenRecord) return;
  // The cell's key is trimmed and then padded on the left to a width of 10, so "123" gets seven
  // pad characters in front.
  OpenRecord(this, PadLeft(trimmedStr(key->text()), 10));
}

void TFormQMMemoScan::exportSheet() {
  // The right is asked again here, since the button's state dates from the last showing.
  if (!CanPrint(folder_)) return;
  const std::filesystem::path target = partners::MemoSearchSheetPath();
  std::error_code ec;
  // The overload with an error code reports a failure through ec instead of throwing out of the
  // click handler.
  std::filesystem::create_directories(target.parent_path(), ec);
  TFormDBF2Excel excel(this);
  excel.SourceMode = "ADV";
  excel.SettingsKey = "QMMEMOSCAN";
  excel.SourceGrid = grid_->model();
  excel.OutputFileName = target.string();
  excel.exec();
}
