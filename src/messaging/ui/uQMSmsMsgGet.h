// The SMS template editor " 이모티콘-등록": a template's group and text, added ("ADD") or changed ("REP")
// in the picker's cursor, written under the row's lock; configured as the e-mail editor " 메일보내기-등록"
// it edits a group, a subject and an HTML body.
#pragma once

#include "base/rowsave.h"
#include "base/ui/FormFrame.h"
#include <QPlainTextEdit>

class QPlainTextEdit;
class TxEdit;
namespace xb {
class Table;
}

struct TemplateKind;

class TFormQMSMSMsgGet : public DialogFrame {
  Q_OBJECT
public:
  TFormQMSMSMsgGet(const QString& editMode, xb::Table& editTable, QWidget* owner);
  TFormQMSMSMsgGet(const QString& editMode, xb::Table& editTable, QWidget* owner, const TemplateKind& kind);

  TxEdit* editGroup() const { return xEditGroup_; }
  QPlainTextEdit* memoMessage() const { return MemoMessage_; }
  TxEdit* editTitle() const { return xEditMSG_; }  // the e-mail editor's subject
  // BitBtnOk: saves and closes with OK.
  void Save();

private:
  QString EditMode;
  xb::Table& EditTable;
  bool mail_;
  TxEdit* xEditGroup_;
  TxEdit* xEditMSG_ = nullptr;
  QPlainTextEdit* MemoMessage_;
  // A change's row as the editor showed it, and its boxes as shown: a box left as shown stands for the value
  // read.
  RowAsRead asRead_;
  std::string readGroup_, readTitle_, readText_;
  QString shownGroup_, shownTitle_, shownText_;
};
