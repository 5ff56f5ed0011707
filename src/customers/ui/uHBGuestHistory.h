// A customer's run history " 운행이력": the customer's runs in date order, with the change and deletion of a
// run, an SMS to its driver, the print of the customer's runs of a period and its layout setting; and the
// run editor " 운행내역" and layout setting " 환경설정" it opens.
#pragma once

#include "runs/ui/RunListWindows.h"

class TFormHBGuestHistory : public RunHistoryWindow {
public:
  struct Customer {
    std::string name, number, info, phone, mobile;  // number as stored (ten characters)
  };
  explicit TFormHBGuestHistory(const Customer& customer, QWidget* parent = nullptr);

  void changeRun();
  void deleteRun();
  void printRuns();
  void sendSms();
  void layoutSetting();

  static constexpr const char* kLayoutKey = "HBGuestHistory3";

private:
  Customer customer_;
};

// The run editor: the customer's name and second line as handed in, the driver with its picker, vehicle
// type and tonnage besides the run change's boxes.
class TFormHBGuestHistoryRep : public TFormHBDriverHistoryRep {
public:
  TFormHBGuestHistoryRep(xb::Table& runs, const std::string& name, const std::string& info, QWidget* parent = nullptr);
};

// The print layout setting CFORM.
class TFormHBGuestHistorySet : public TFormHBDriverHistorySet {
public:
  explicit TFormHBGuestHistorySet(QWidget* parent = nullptr);
};
