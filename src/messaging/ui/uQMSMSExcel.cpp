// The spreadsheet numbers window: see uQMSMSExcel.h.
#include "messaging/ui/uQMSMSExcel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/qtext.h"

using qtext::qs;

// Builds the window and leaves all file work to Open, which fills Slots and sets Loaded before
// closing with accept. Cancelling clears Loaded and rejects. The caller looks at Loaded after the
// modal loop, so both ways out must leave it correct.
TFormQMSMSExcel::TFormQMSMSExcel(QWidget* owner)
    : DialogFrame(owner, {.name = "FormQMSMSExcel",
                          .caption = QStringLiteral(" 문자메시지"),
                          .key = "SMSExcel",
                          .top = 200,
                          .left = 200,
                          .formFont = true,
                          .escCloses = true}) {
  auto* root = new QVBoxLayout(this);
  for (const char* line : messaging::kSheetFormatLines) root->addWidget(new QLabel(qs(line)));
  auto* limit = Control<QLabel>("LabelLimit", qs(messaging::kSheetLimitLine));
  limit->setStyleSheet(QStringLiteral("color: red"));
  root->addWidget(limit);
  auto* buttons = new QHBoxLayout;
  SpeedButtonOpen_ = Control<QPushButton>("SpeedButtonOpen", QStringLiteral("엑셀불러오기[F12]"));
  SpeedButtonExit_ = Control<QPushButton>("SpeedButtonExit", QStringLiteral("취소[Esc]"));
  buttons->addStretch(1);
  buttons->addWidget(SpeedButtonOpen_);
  buttons->addWidget(SpeedButtonExit_);
  root->addLayout(buttons);
  connect(SpeedButtonOpen_, &QPushButton::clicked, this, [this] { Open(); });
  connect(SpeedButtonExit_, &QPushButton::clicked, this, [this] {
    Loaded = false;
    reject();
  });
  WindowKey(this, Qt::Key_F12, SpeedButtonOpen_);
  chooseFile = [this] {
    return ChooseOpenFile(this, QString(), QStringLiteral("Excel Files (*.XLS *.xls *.XLSX *.xlsx)"));
  };
}

void TFormQMSMSExcel::Open() {
  const QString file = chooseFile();
  // Lets the windows under the closed file dialog repaint before the read blocks this thread.
  QApplication::processEvents();
  // Cleared before the first return, so a cancelled choice or a failed read can never pass as a
  // loaded workbook.
  Loaded = false;
  if (file.isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SpeedButtonOpen_->setEnabled(false);
  SpeedButtonExit_->setEnabled(false);
  messaging::SheetNumbers read = messaging::ReadSheetNumbers(file.toStdString());
  QApplication::restoreOverrideCursor();
  if (!read.Loaded) {
    ShowMessageBox(read.failure);
    return;
  }
  // Truncation is a notice, not a failure: the numbers that were read are still taken.
  if (read.Truncated) ShowMessageBox(messaging::SheetTruncatedText());
  // Slots and Loaded are set before accept(), because the caller reads them as soon as exec()
  // returns.
  Slots = std::move(read.Slots);
  Loaded = true;
  accept();
}

// Decides by Loaded and not by the result of exec(). When it returns false, block and lines have
// not been touched. The slots belong to the local form, so they are used before it goes out of
// scope.
bool LoadSmsNumbers(QWidget* owner, messaging::TSmsRecipientBlock& block, std::vector<std::string>& lines) {
  TFormQMSMSExcel form(owner);
  form.exec();
  if (!form.Loaded) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  messaging::FillFromSlots(block, lines, form.Slots);
  QApplication::restoreOverrideCursor();
  return true;
}
