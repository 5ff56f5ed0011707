// The deletion of the calls of a date range " 일괄삭제": from the recent-call table (mode "T") or the
// older-call table (any other mode).
#pragma once

#include <filesystem>
#include <string>

#include "base/ui/FormFrame.h"

class QPushButton;
class TxEdit;

class TFormQMCallerComp : public DialogFrame {
public:
  TFormQMCallerComp(QWidget* owner, std::filesystem::path dataFolder, std::string mode);

  // Deletes the range and closes with OK; an impossible date is told and nothing is deleted.
  void BitBtnOKClick();
  void xEditFromExit();

  TxEdit* editFrom() const { return from_; }
  TxEdit* editTo() const { return to_; }
  int deleted() const { return deleted_; }

private:
  std::filesystem::path folder_;
  std::string mode_;
  TxEdit* from_;
  TxEdit* to_;
  int deleted_ = 0;
};
