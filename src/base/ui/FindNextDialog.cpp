// The registers' find-next dialog: see FindNextDialog.h.
#include "base/ui/FindNextDialog.h"

#include "base/MessageBox.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

FindNextDialog::FindNextDialog(FindNextDesign design, QWidget* parent)
    : DialogFrame(parent, {.name = design.name, .caption = design.caption, .key = design.key, .top = design.top,
                           .left = design.left, .border = FrameBorder::Dialog, .formFont = true,
                           .escCloses = true}),
      design_(std::move(design)) {
  auto* grid = new QGridLayout(this);
  text_ = Control<TxEdit>("xEditFind");
  text_->setToolTip(design_.textHint);
  text_->setKeyEnter(false);
  auto* go = Control<QPushButton>("BitBtnFind", QStringLiteral("▷"), this);
  grid->addWidget(text_, 0, 0, 1, 2);
  grid->addWidget(go, 0, 2);
  case_ = Control<QCheckBox>("CheckBoxCase", QStringLiteral("대소문자구분"), this);
  anywhere_ = Control<QCheckBox>("CheckBoxAnywhere", QStringLiteral("중간문자검색"), this);
  anywhere_->setChecked(true);
  grid->addWidget(case_, 1, 0);
  grid->addWidget(anywhere_, 1, 1);
  fromCurrent_ = Control<QRadioButton>("RadioCurrent", QStringLiteral("현재부터"), this);
  fromStart_ = Control<QRadioButton>("RadioStart", QStringLiteral("처음부터"), this);
  fromStart_->setChecked(true);
  grid->addWidget(fromCurrent_, 2, 0);
  grid->addWidget(fromStart_, 2, 1);
  result_ = Control<QLabel>("LabelResult", {}, this);
  result_->setToolTip(design_.fieldsHint);
  grid->addWidget(result_, 3, 0, 1, 3);
  auto* close = Control<QPushButton>("BitBtnClose", QStringLiteral("종료[Esc]"), this);
  grid->addWidget(close, 4, 2);
  connect(go, &QPushButton::clicked, this, [this] { findNext(); });
  connect(text_, &QLineEdit::returnPressed, this, [this] { findNext(); });
  connect(text_, &QLineEdit::textEdited, this, [this] { fromStart_->setChecked(true); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  WindowKey(this, Qt::Key_F8, [this] { text_->setFocus(); });
  text_->setFocus();
}

void FindNextDialog::findNext() {
  const FindRequest request{qtext::str(text_->text()), case_->isChecked(), anywhere_->isChecked(),
                            fromStart_->isChecked()};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::optional<std::string> line = design_.find ? design_.find(request) : std::nullopt;
  QApplication::restoreOverrideCursor();
  if (line) result_->setText(qtext::qs(*line));
  else ShowMessageBox(design_.notFound);
  QApplication::beep();
  fromCurrent_->setChecked(true);
}
