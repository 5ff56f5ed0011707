// The SMS template editor: see uQMSmsMsgGet.h.
#include "messaging/ui/uQMSmsMsgGet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/textwidth.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "messaging/Mail.h"
#include "messaging/SmsTemplates.h"
#include "messaging/ui/uQMSmsMessage.h"
#include "xbase/Table.h"

using qtext::qs;
using qtext::str;

// The short form for SMS callers; all the work is in the constructor below.
TFormQMSMSMsgGet::TFormQMSMSMsgGet(const QString& editMode, xb::Table& editTable, QWidget* owner)
    : TFormQMSMSMsgGet(editMode, editTable, owner, SmsTemplates()) {}

// Takes what it needs from kind and keeps just the mail flag. EditTable is the caller's cursor
// held by reference, so the table must stay open and outlive the editor, as it does in the
// picker's modal calls.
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
  // Without wrapping, the operator sees just the line breaks that are really in the SMS text.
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

  // "REP" without a current row leaves asRead_ empty. The boxes then start blank and Save() adds a
  // template instead of changing one.
  if (EditMode == QStringLiteral("REP") && EditTable.recNo() != 0) {
    // The picker's grid may have left the data set past its last row after reading it: the row is read afresh.
    if (EditTable.eof()) EditTable.go(EditTable.recNo());
    // Taken before the fields are read below, and handed to the save function later so that it has
    // the row as the operator saw it.
    asRead_ = RowAsRead::of(EditTable);
  }
  if (mail_ && !asRead_.empty()) {
    const auto current = messaging::MailTemplateRecord::read(EditTable);
    // The values are kept as read, while the boxes get them trimmed. Save() needs both forms to
    // tell an untouched box from an edited one.
    readGroup_ = current.group;
    readTitle_ = current.title;
    readText_ = current.body;
    xEditGroup_->setText(qs(TrimBlanks(current.group)));
    xEditMSG_->setText(qs(TrimBlanks(current.title)));
    MemoMessage_->setPlainText(qs(current.body));
  } else if (!mail_ && !asRead_.empty()) {
    const auto current = messaging::SmsTemplateRecord::read(EditTable);
    readGroup_ = current.group;
    readText_ = current.text;
    xEditGroup_->setText(qs(TrimBlanks(current.group)));
    MemoMessage_->setPlainText(qs(current.text));
  }
  // Read back from the boxes rather than copied from the record, since a text box may change what
  // it is given, such as its line ends. Save() thus compares box text with box text, and mere
  // display changes don't count as edits.
  shownGroup_ = xEditGroup_->text();
  if (xEditMSG_) shownTitle_ = xEditMSG_->text();
  shownText_ = MemoMessage_->toPlainText();
}

// Builds a record from the boxes, puts back the stored value of each untouched one, and writes it.
// The editor closes only if the write raised no RowGoneError.
void TFormQMSMSMsgGet::Save() {
  const bool add = EditMode != QStringLiteral("REP") || asRead_.empty();
  try {
    if (mail_) {
      auto record = messaging::MailTemplateRecord::Make(str(xEditGroup_->text()), str(xEditMSG_->text()),
                                                        str(MemoMessage_->toPlainText()));
      if (!add) {
        // If a group was stored as "A  " and shown as "A", leaving the box alone writes "A  "
        // back; without this step every save would rewrite the field in its trimmed form.
        if (xEditGroup_->text() == shownGroup_) record.group = readGroup_;
        if (xEditMSG_->text() == shownTitle_) record.title = readTitle_;
        if (MemoMessage_->toPlainText() == shownText_) record.body = readText_;
      }
      messaging::SaveMailTemplate(EditTable, add, record, add ? nullptr : &asRead_);
    } else {
      auto record = messaging::SmsTemplateRecord::FromText(str(xEditGroup_->text()), str(MemoMessage_->toPlainText()));
      if (!add) {
        if (xEditGroup_->text() == shownGroup_) record.group = readGroup_;
        if (MemoMessage_->toPlainText() == shownText_) record.text = readText_;
      }
      // An added template has no earlier row to be held against, hence the null pointer.
      messaging::SaveTemplate(EditTable, add, record, add ? nullptr : &asRead_);
    }
  } catch (const RowGoneError& e) {
    // Nothing written; the editor stays open with what was typed.
    ShowMessageBox(e.what());
    return;
  }
  // Reached after the write alone. The picker takes this result as the sign to move to the row
  // just added.
  accept();
}
