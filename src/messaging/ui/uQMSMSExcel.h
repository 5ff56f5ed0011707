// " 문자메시지": numbers for a group SMS from an Excel workbook (.xls or .xlsx): the format explained in
// three lines and the limit, the file chosen and read into `Slots`; `Loaded` tells the send form that
// opened it whether there is anything to take.
#pragma once

#include <functional>

#include "base/ui/FormFrame.h"
#include "messaging/SmsSheet.h"
#include <QPushButton>

class QPushButton;

class TFormQMSMSExcel : public DialogFrame {
  Q_OBJECT
public:
  explicit TFormQMSMSExcel(QWidget* owner);

  std::vector<messaging::TSmsExcelSlot> Slots;
  bool Loaded = false;

  // The file dialog; tests put a fixed answer in its place (an empty path: cancelled).
  std::function<QString()> chooseFile;

  // SpeedButtonOpen: choose and read a workbook.
  void Open();

private:
  QPushButton* SpeedButtonOpen_;
  QPushButton* SpeedButtonExit_;
};

// The spreadsheet command of a send form: the window shown modally; true with the block and the list lines
// filled when a workbook was read.
bool LoadSmsNumbers(QWidget* owner, messaging::TSmsRecipientBlock& block, std::vector<std::string>& lines);
