// The SMS template editor " 이모티콘-등록": a template's group and text, added ("ADD") or changed ("REP")
// in the picker's cursor, written under the row's lock.
#pragma once

#include "base/ui/FormFrame.h"

class QPlainTextEdit;
class TxEdit;
namespace xb {
class Table;
}

class TFormQMSMSMsgGet : public DialogFrame {
  Q_OBJECT
public:
  TFormQMSMSMsgGet(const QString& editMode, xb::Table& editTable, QWidget* owner);

  TxEdit* editGroup() const { return xEditGroup_; }
  QPlainTextEdit* memoMessage() const { return MemoMessage_; }
  // BitBtnOk: saves and closes with OK.
  void Save();

private:
  QString EditMode;
  xb::Table& EditTable;
  TxEdit* xEditGroup_;
  QPlainTextEdit* MemoMessage_;
};
