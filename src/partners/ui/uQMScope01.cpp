// The statement's range dialog (see uQMScope01.h).
#include "partners/ui/uQMScope01.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/textwidth.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "phrases/ui/uQMTable.h"

using qtext::qs;
using qtext::str;

// Collects the date range, content phrase and remark fragment for a statement and keeps them in
// scope_, which the caller reads once the dialog has closed. The constructor builds the boxes and
// wires the buttons and the Enter key; nothing reaches scope_ while the operator types. accept()
// copies the boxes into it and reject() resets it. A phrase from the list travels through picked_
// and pickedShown_, because the content box can hold only part of it.
TFormQMScope01::TFormQMScope01(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMScope01",
                           .caption = QStringLiteral(" 범위설정"),
                           .key = "QMScope01",
                           .top = 330,
                           .left = 360,
                           .border = FrameBorder::Dialog,
                           .formFont = true}) {
  auto* root = new QVBoxLayout(this);
  auto* range = Control<QGroupBox>("GroupBoxRange", QStringLiteral("적요일자 범위지정"));
  auto* rg = new QVBoxLayout(range);
  PeriodChoiceBox::Options options;
  options.otherCaption = QStringLiteral("전  체");
  choice_ = new PeriodChoiceBox(options, range);
  rg->addWidget(choice_);
  day_ = choice_->editDay();
  month_ = choice_->editMonth();
  from_ = choice_->editFrom();
  to_ = choice_->editTo();
  root->addWidget(range);

  auto* contentBox = Control<QGroupBox>("GroupBoxContent", QStringLiteral("거래내용*"));
  auto* cg = new QGridLayout(contentBox);
  content_ = Control<TxEdit>("EditContent");
  content_->setMaxLength(10);
  auto* table = Control<QPushButton>("ButtonTable", QStringLiteral("테이블"));
  auto* blank = Control<QPushButton>("ButtonBlank", QStringLiteral("공 백"));
  cg->addWidget(content_, 0, 0);
  cg->addWidget(table, 0, 1);
  cg->addWidget(blank, 0, 2);
  // Row 0 holds the content box and its two buttons, so the four hints take rows 1 to 4, each
  // spanning all three columns.
  int row = 1;
  for (const char* hint : {"거래내용이 공백이면 전체 거래내용을 대상으로 ", "보고서가 작성됩니다.",
                           "거래내용에서 공백으로 엔터를 치거나 테이블", "버튼을 클릭하면 거래내용 테이블이 나타납니다."})
    cg->addWidget(new QLabel(qs(hint)), row++, 0, 1, 3);
  root->addWidget(contentBox);
  connect(table, &QPushButton::clicked, this, [this] { pickContent(); });
  connect(blank, &QPushButton::clicked, this, [this] {
    // Forgets the picked phrase, so that accept() takes the single space from the box.
    picked_.clear();
    content_->setText(QStringLiteral(" "));
  });

  auto* remarkBox = Control<QGroupBox>("GroupBoxRemark", QStringLiteral("비고사항%"));
  auto* mg = new QVBoxLayout(remarkBox);
  remark_ = Control<TxEdit>("EditRemark");
  remark_->setMaxLength(10);
  mg->addWidget(remark_);
  mg->addWidget(new QLabel(QStringLiteral("비고사항은 문자의 일부분만 같아도 됩니다.")));
  root->addWidget(remarkBox);

  auto* buttons = new QHBoxLayout;
  ok_ = Control<QPushButton>("BitBtnOk", QStringLiteral("설정[F12]"));
  auto* cancel = Control<QPushButton>("BitBtnCancel", QStringLiteral("취소[Esc]"));
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  WindowKey(this, Qt::Key_F12, ok_);

  // Enter moves on from the day, the month and the period end to the OK button; in a blank content it
  // opens the phrase list.
  for (TxEdit* e : {day_, month_, to_}) {
    e->setKeyEnter(false);
    connect(e, &QLineEdit::returnPressed, this, [this] { ok_->setFocus(); });
  }
  // The period's start passes Enter to its end rather than to the OK button, so both dates are
  // visited.
  from_->setKeyEnter(false);
  connect(from_, &QLineEdit::returnPressed, this, [this] { to_->setFocus(); });
  content_->setKeyEnter(false);
  connect(content_, &QLineEdit::returnPressed, this, [this] {
    if (IsBlank(str(content_->text())))
      pickContent();
    else
      remark_->setFocus();
  });
  choice_->setKind(PeriodChoiceBox::Day);
}

void TFormQMScope01::pickContent() {
  TxTable table;
  if (!table.Execute("QMLST03", this)) return;
  picked_ = qs(table.ResultText);
  content_->setText(picked_);
  // Read back after setText, since the box cuts the text to ten characters: of a 14-character
  // phrase it shows 10, and accept() must compare with those 10, not with picked_.
  pickedShown_ = content_->text();
  content_->setFocus();
}

void TFormQMScope01::accept() {
  const int mode = choice_->kind();
  scope_.mode = mode;
  // Mode 1 takes the day and 2 the month; any other mode takes the period's start. The period's
  // end is copied in every mode, so it has meaning only together with the mode.
  scope_.first = str(mode == 1 ? day_->text() : mode == 2 ? month_->text() : from_->text());
  scope_.last = str(to_->text());
  // An untouched box stands for the whole picked phrase; once its text differs from what the pick
  // left there, the typed text counts instead.
  const bool pickedKept = !picked_.isEmpty() && content_->text() == pickedShown_;
  scope_.content = str(pickedKept ? picked_ : content_->text());
  scope_.remark = str(remark_->text());
  DialogFrame::accept();
}

// Clears what an earlier accept() may have left, before the base class closes the dialog, so a
// cancelled run cannot pass on an old range.
void TFormQMScope01::reject() {
  scope_ = {};
  DialogFrame::reject();
}
