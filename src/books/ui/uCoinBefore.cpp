// The last-month copy dialog: see uCoinBefore.h.
#include "books/ui/uCoinBefore.h"

#include "base/textwidth.h"
#include "base/ui/FormLayout.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "books/ui/CoinColumns.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Lists the entries of the month before the cash book's and hands back one of them. The
// constructor opens that month's table, seeks the given day and puts the grid on the place found.
// F12, Enter, the select button and a double click lead to takeEntry, which reads the record under
// the table into chosen_ and accepts; the caller then reads chosen(). Esc and the cancel button
// reject and leave chosen_ empty.
TFormCoinBefore::TFormCoinBefore(const std::filesystem::path& dataFolder, books::CashMonth shown,
                                 const std::string& day, QWidget* parent)
    : DialogFrame(parent, {.name = "FormCoinBefore", .caption = QStringLiteral(" 이전달 자료에서 가져오기"),
                           .key = "CoinBefore", .top = 200, .left = 20, .border = FrameBorder::Sizeable,
                           .formFont = true}) {
  resize(860, 480);
  books::OpenCashMonth(dataFolder, previous_, shown.previous());
  previous_.seek(books::PadCashDay(day));
  auto* root = new QVBoxLayout(this);
  grid_ = new RegisterGrid(previous_, CashBookColumns(Qt::yellow), this);
  grid_->view()->setObjectName(QStringLiteral("DBGridBefore"));
  // Just the view goes into the layout, so the navigator and counter that come with the grid are
  // hidden.
  grid_->navigator()->hide();
  grid_->counter()->hide();
  root->addWidget(grid_->view(), 1);
  auto* row = new QHBoxLayout;
  auto* take = Control<QPushButton>("BitBtnSelect", QStringLiteral("자료선택[F12]"), this);
  auto* cancel = Control<QPushButton>("BitBtnCancel", QStringLiteral("선택취소[Esc]"), this);
  row->addStretch(1);
  row->addWidget(take);
  row->addWidget(cancel);
  root->addLayout(row);
  connect(take, &QPushButton::clicked, this, [this] { takeEntry(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid_->view(), &QTableView::doubleClicked, this, [this] { takeEntry(); });
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                   [this] { ChooseGridFont(grid_->view()); });
    menu.addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                   this, [this] { formLayout()->resetGrids(); });
    menu.exec(grid_->view()->viewport()->mapToGlobal(at));
  });
  grid_->reload();
  // With no record under the table, as in an empty month, there is no row to show and the grid
  // stays as reload left it.
  if (!previous_.eof() && previous_.recNo() != 0)
    ShowRecno(grid_->view(), grid_->model(), previous_.recNo(), 0);
  formLayout()->addGrid(grid_->view());
}

TFormCoinBefore::~TFormCoinBefore() = default;

void TFormCoinBefore::takeEntry() {
  // Without an entry under the table nothing is accepted, and the dialog stays open.
  if (previous_.recNo() == 0 || previous_.eof()) return;
  chosen_ = books::CashEntryRecord::read(previous_);
  chosen_.description = TrimBlanks(chosen_.description);
  chosen_.remark = TrimBlanks(chosen_.remark);
  chosen_.other = TrimBlanks(chosen_.other);
  accept();
}

void TFormCoinBefore::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F12:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      takeEntry();
      return;
    case Qt::Key_Escape:
      reject();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Up and Down work even while a button has the focus: the row moves by one and the grid
      // takes the focus. From row 0, Up gives max(0, -1) = 0, so it stays on the first row.
      if (!grid_->view()->hasFocus()) {
        grid_->goToRow(std::max(0, grid_->model()->currentRow() + (event->key() == Qt::Key_Up ? -1 : 1)));
        grid_->view()->setFocus();
        return;
      }
      break;
    default:
      break;
  }
  DialogFrame::keyPressEvent(event);
}
