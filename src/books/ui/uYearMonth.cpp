// The monthly event dialog: see uYearMonth.h.
#include "books/ui/uYearMonth.h"

#include "base/MessageBox.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "books/DayPlanner.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// Asks for a day of the month and a text, and has AddMonthlyEvent write them through the caller's
// own planner table, which has to outlive the dialog. The OK button and F12 lead to accept, which
// writes first and closes only on success. After a refusal the dialog stays open with both entries
// in place, so they can be corrected and sent again.
TFormYearMonth::TFormYearMonth(int year, xb::Table& planner, QWidget* parent)
    : DialogFrame(parent, {.name = "FormYearMonth", .caption = QStringLiteral(" 월간행사등록"), .key = "YearMonth",
                           .top = 300, .left = 360, .border = FrameBorder::Dialog, .formFont = true,
                           .escCloses = true}),
      year_(year),
      planner_(planner) {
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (const char* text : {"매월 같은 날짜에 행해지는 행사내역을", "등록 할 수 있습니다.",
                           "행사일자가 매월 말일인 경우 행사일자", "를 '32'로 입력하면 자동환산됩니다."})
    grid->addWidget(new QLabel(QString::fromUtf8(text), this), row++, 0, 1, 2);
  day_ = Control<TxEdit>("xEditDay");
  day_->setTextFormat(QStringLiteral("99"));
  day_->setMaxLength(2);
  event_ = Control<TxEdit>("xEditEvent");
  event_->setMaxLength(20);
  grid->addWidget(new QLabel(QStringLiteral("행사일자"), this), row, 0);
  grid->addWidget(day_, row++, 1);
  grid->addWidget(new QLabel(QStringLiteral("행사내용"), this), row, 0);
  grid->addWidget(event_, row++, 1);
  auto* ok = Control<QPushButton>("BitBtnOk", QStringLiteral("확인[F12]"), this);
  auto* cancel = Control<QPushButton>("BitBtnCancel", QStringLiteral("취소[Esc]"), this);
  grid->addWidget(ok, row, 0);
  grid->addWidget(cancel, row, 1);
  connect(ok, &QPushButton::clicked, this, &TFormYearMonth::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  WindowKey(this, Qt::Key_F12, ok);
}

// An empty text from AddMonthlyEvent means success. A refusal and a thrown error both end up in
// `refused`, so they are handled alike: a message, the focus back on the day, no closing.
void TFormYearMonth::accept() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::string refused;
  try {
    refused = books::AddMonthlyEvent(planner_, year_, qtext::str(day_->text()), qtext::str(event_->text()));
  } catch (const std::exception& e) {
    // A day another workstation held beyond the wait: the months written so far stay, the dialog stays open.
    refused = e.what();
  }
  // Restored before the message box, which would otherwise open under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (!refused.empty()) {
    ShowMessageBox(refused);
    day_->setFocus();
    return;
  }
  DialogFrame::accept();
}
