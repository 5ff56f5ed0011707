// The deletion of a date range of calls: see uQMCallerComp.h.
#include "callerid/ui/uQMCallerComp.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/ui/TxEdit.h"
#include "callerid/CallHistory.h"
#include "xbase/Table.h"

namespace {

// Both fields share the year-first, fixed-width mask, so comparing two full dates as text also
// orders them by time.
TxEdit* dateEdit(QWidget* parent, const char* name) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setTextFormat(QStringLiteral("9999.99.99"));
  e->setMaxLength(10);
  return e;
}

}  // namespace

TFormQMCallerComp::TFormQMCallerComp(QWidget* owner, std::filesystem::path dataFolder, std::string mode)
    : DialogFrame(owner, {.name = "FormQMCallerComp",
                          .caption = QStringLiteral(" 일괄삭제"),
                          .key = "QMCallerComp",
                          .top = 270,
                          .left = 310,
                          .border = FrameBorder::Dialog,
                          .formFont = true,
                          .escCloses = true}),
      folder_(std::move(dataFolder)),
      mode_(std::move(mode)) {
  auto* root = new QVBoxLayout(this);
  auto* group = Control<QGroupBox>("GroupBox1", QStringLiteral("수신일자 범위지정"), this);
  auto* grid = new QGridLayout(group);
  from_ = dateEdit(group, "xEditFrom");
  to_ = dateEdit(group, "xEditTo");
  grid->addWidget(new QLabel(QStringLiteral("시작일자"), group), 0, 0);
  grid->addWidget(from_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("종료일자"), group), 1, 0);
  grid->addWidget(to_, 1, 1);
  auto* note = new QLabel(QStringLiteral("수신일자 범위를 YYYY.MM.DD 형식으로<br>입력하면 해당범위내의 수신자료를<br>"
                                         "<span style=\"color:#ff0000\">삭제</span>합니다."),
                          group);
  grid->addWidget(note, 0, 2, 2, 1);
  root->addWidget(group);
  // Leaving the From field is the only trigger for filling the To field, and nothing copies a date
  // the other way.
  connect(from_, &TxEdit::exited, this, [this] { xEditFromExit(); });

  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  auto* ok = Control<QPushButton>("BitBtnOK", QStringLiteral("확인[F12]"), this);
  auto* cancel = Control<QPushButton>("BitBtnCancel", QStringLiteral("취소[Esc]"), this);
  connect(ok, &QPushButton::clicked, this, [this] { BitBtnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  WindowKey(this, Qt::Key_F12, ok);
  bar->addWidget(ok);
  bar->addWidget(cancel);
  root->addLayout(bar);
}

// Works by plain text comparison: an empty text or one beginning with a blank sorts before the
// digit 0 and is replaced, while 2024.03.31 sorts after 0000.00.00 and is kept.
void TFormQMCallerComp::xEditFromExit() {
  // The To field still holding its empty mask takes the From date.
  if (to_->text() < QStringLiteral("0000.00.00")) to_->setText(from_->text());
}

// Passes the two field texts on unchecked and relies on DeleteCallRange to report a problem
// through result.error. The dialog then stays open for another try. deleted_ is set only on
// success, so it remains 0 after a cancel or an error.
void TFormQMCallerComp::BitBtnOKClick() {
  const std::string from = from_->text().toStdString();
  const std::string to = to_->text().toStdString();
  callerid::RangeDeletion result;
  {
    // The inner block ends before the result is examined, so the table object is gone and the wait
    // cursor is taken back before a message box can appear. The guard also restores the cursor if
    // opening or deleting throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack {
      ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } back;
    xb::Table table;
    if (mode_ == "T")
      OpenCallLogTable(folder_, table, false);
    else
      OpenCallArchiveTable(folder_, table, false);
    result = callerid::DeleteCallRange(table, from, to);
  }
  if (!result.error.empty()) {
    ShowMessageBox(result.error);
    return;
  }
  // Stored before accept() so that the caller finds the count ready when the dialog returns.
  deleted_ = result.deleted;
  accept();
}
