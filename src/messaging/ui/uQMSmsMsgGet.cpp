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
#include "messaging/Mail.h"
#include "messaging/SmsTemplates.h"
#include "messaging/ui/uQMSmsMessage.h"
#include "xbase/Table.h"

using qtext::qs;
using qtext::str;

TFormQMSMSMsgGet::TFormQMSMSMsgGet(const QString& editMode, xb::Table& editTable, QWidget* owner)
    : TFormQMSMSMsgGet(editMode, editTable, owner, SmsTemplates()) {}

TFormQMSMSMsgGet::TFormQMSMSMsgGet(const QString& editMode, xb::Table& editTable, QWidget* owner,
                                   const TemplateKind& kind)
    : DialogFrame(owner, {.name = kind.editorName,
                          .caption = QString::fromUtf8(kind.editorCaption),
                          .key = kind.editorKey,
                          .top = 120,
                          .left = 120,
                          .formFont = true}),
      EditMode(editMode),
      EditTable(editTable),
      mail_(kind.mail) {
  auto* root = new QVBoxLayout(this);
  auto* groupRow = new QHBoxLayout;
  xEditGroup_ = Control<TxEdit>(mail_ ? "xEditGRP" : "xEditGroup");
  xEditGroup_->setMaxLength(messaging::SmsTemplateRecord::kGroupBytes);
  groupRow->addWidget(new QLabel(QStringLiteral("메시지 그룹")));
  groupRow->addWidget(xEditGroup_, 1);
  root->addLayout(groupRow);
  if (mail_) {
    auto* titleRow = new QHBoxLayout;
    xEditMSG_ = Control<TxEdit>("xEditMSG");
    titleRow->addWidget(new QLabel(QStringLiteral("메시지 제목")));
    titleRow->addWidget(xEditMSG_, 1);
    root->addLayout(titleRow);
  }
  MemoMessage_ = Control<QPlainTextEdit>(mail_ ? "MemoMail" : "MemoMessage");
  if (!mail_) MemoMessage_->setLineWrapMode(QPlainTextEdit::NoWrap);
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

  if (mail_ && EditMode == QStringLiteral("REP") && EditTable.recNo() != 0) {
    const auto current = messaging::MailTemplateRecord::read(EditTable);
    xEditGroup_->setText(qs(TrimBlanks(current.group)));
    xEditMSG_->setText(qs(TrimBlanks(current.title)));
    MemoMessage_->setPlainText(qs(current.body));
  } else if (!mail_ && EditMode == QStringLiteral("REP") && EditTable.recNo() != 0) {
    const auto current = messaging::SmsTemplateRecord::read(EditTable);
    xEditGroup_->setText(qs(TrimBlanks(current.group)));
    MemoMessage_->setPlainText(qs(current.text));
  }
}

void TFormQMSMSMsgGet::Save() {
  const bool add = EditMode != QStringLiteral("REP") || EditTable.recNo() == 0;
  if (mail_) {
    messaging::SaveMailTemplate(EditTable, add,
                                messaging::MailTemplateRecord::Make(str(xEditGroup_->text()), str(xEditMSG_->text()),
                                                                    str(MemoMessage_->toPlainText())));
    accept();
    return;
  }
  messaging::SaveTemplate(EditTable, add,
                          messaging::SmsTemplateRecord::FromText(str(xEditGroup_->text()), str(MemoMessage_->toPlainText())));
  accept();
}
