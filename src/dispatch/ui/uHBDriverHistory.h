// A driver's run history " 운행이력": every run of one driver in departure order, with the change and
// deletion of a run, an SMS to its customer, the print of the driver's runs and its layout setting.
#pragma once

#include <string>

#include "runs/ui/RunListWindows.h"

class TFormHBDriverHistory : public RunHistoryWindow {
public:
  // `name` as shown or as stored: it is trimmed.
  TFormHBDriverHistory(const std::string& name, QWidget* parent = nullptr);

  void changeRun();
  void deleteRun();
  void printRuns();
  void sendSms();
  void layoutSetting();

  static constexpr const char* kLayoutKey = "HBDriverHistory3";

private:
  std::string name_;
};

