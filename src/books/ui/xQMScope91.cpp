// The bank ledger's range dialog: see xQMScope91.h.
#include "books/ui/xQMScope91.h"

#include "base/textwidth.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "phrases/ui/uQMTable.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using qtext::qs;
using qtext::str;

// Adds a description box to the period dialog. The text is typed or comes from pickText, which
// opens the phrase list on a click on the caption or on Enter in a blank box. It reaches text_,
// and so scopeText, only when the dialog closes with OK.
TFormQMScope91::TFormQMScope91(QWidget* owner) : TFormQMScope92(owner, "QMScope91", 330, 360, {}) {
  setWindowTitle(QStringLiteral(" 예금관리 범위설정"));
  setObjectName(QStringLiteral("FormQMScope91"));
  auto* group = new QGroupBox(QStringLiteral("적요"), this);
  captionText_ = CaptionButton(group, QStringLiteral("*적   요"));
  captionText_->setObjectName(QStringLiteral("LabelText"));
  editText_ = new TxEdit(group);
  editText_->setObjectName(QStringLiteral("xEditText"));
  editText_->setMaxLength(12);  // QMB02 of the bank ledger
  auto* grid = new QGridLayout(group);
  grid->addWidget(captionText_, 0, 0);
  grid->addWidget(editText_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("적요를 공백으로 하면 전체적요를 대상으로 합니다."), group), 1, 0, 1, 2);
  addGroupAboveButton(group, editText_);
  connect(captionText_, &QPushButton::clicked, this, [this] { pickText(); });
  editText_->installEventFilter(this);
}

void TFormQMScope91::pickText() {
  TxTable phrases;
  if (phrases.Execute("QMB022", this)) editText_->setText(qs(phrases.ResultText));
}

bool TFormQMScope91::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editText_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter in a blank box opens the list, then moves to OK whether or not a phrase was picked, so
    // a second Enter can confirm a blank description. Returning true keeps the key from being
    // handled again.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && IsBlank(str(editText_->text()))) {
      pickText();
      buttonOK()->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return TFormQMScope92::eventFilter(watched, event);
}

void TFormQMScope91::done(int result) {
  // Stored before the base class finishes the dialog; a cancel leaves the earlier text.
  if (result == QDialog::Accepted) text_ = str(editText_->text());
  TFormQMScope92::done(result);
}
