// The SMS template editor: see uQMSmsMsgGet.h.
#include "messaging/ui/uQMSmsMsgGet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/textwidth.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "messaging/SmsTemplates.h"
#include "xbase/Table.h"

using qtext::qs;
using qtext::str;

TFormQMSMSMsgGet::TFormQMSMSMsgGet(const QString& editMode, xb::Table& editTable, QWidget* owner)
    : DialogFrame(owner, {.name = "FormQMSMSMsgGet",
                          .caption = QStringLiteral(" 이모티콘-등록"),
                          .key = "SMSMsgGet",
                          .top = 120,
                          .left = 120,
                          .formFont = true}),
      EditMode(editMode),
      EditTable(editTable) {
  auto* root = new QVBoxLayout(this);
  auto* groupRow = new QHBoxLayout;
  xEditGroup_ = Control<TxEdit>("xEditGroup");
  xEditGroup_->setMaxLength(messaging::SmsTemplateRecord::kGroupBytes);
  groupRow->addWidget(new QLabel(QStringLiteral("메시지 그룹")));
  groupRow->addWidget(xEditGroup_, 1);
  root->addLayout(groupRow);
  MemoMessage_ = Control<QPlainTextEdit>("MemoMessage");
  MemoMessage_->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoMessage_->setMinimumSize(260, 180);
  root->addWidget(MemoMessage_, 1);
  auto* buttons = new QHBoxLayout;
  auto* ok = Control<QPushButton>("BitBtnOk", QStringLiteral("자료저장[F12]"));
  auto* cancel = Control<QPushButton>("BitBtnCancel", QStringLiteral("저장취소[Esc]"));
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { Save(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  WindowKey(this, Qt::Key_F12, ok);

  if (EditMode == QStringLiteral("REP") && EditTable.recNo() != 0) {
    const auto current = messaging::SmsTemplateRecord::read(EditTable);
    xEditGroup_->setText(qs(TrimBlanks(current.group)));
    MemoMessage_->setPlainText(qs(current.text));
  }
}

void TFormQMSMSMsgGet::Save() {
  const bool add = EditMode != QStringLiteral("REP") || EditTable.recNo() == 0;
  messaging::SaveTemplate(EditTable, add,
                          messaging::SmsTemplateRecord::FromText(str(xEditGroup_->text()), str(MemoMessage_->toPlainText())));
  accept();
}
