// " 기사님 문자전송": sends the current order's job text by SMS to one driver, to every driver not on leave,
// or to the drivers of a garage, vehicle type and tonnage. It keeps its own driver data set while open.
#pragma once

#include <string>

#include "runs/ui/BoardDialogs.h"
#include "xbase/Table.h"
#include <QCheckBox>

class TFormHBDayBDCall : public BoardDialog {
public:
  struct Values {
    std::string driver, mobile;             // KWD10 KWD18
    std::string garage, type, tonnage;      // KWD06 KWD42 KWD43
    std::string text;                       // the driver text
  };
  explicit TFormHBDayBDCall(const Values& values, QWidget* parent = nullptr);
  ~TFormHBDayBDCall() override;

  // " 개별문자전송", "단체문자전송" and "그룹문자전송".
  void sendOne();
  void sendAll();
  void sendGroup();

  xb::Table& drivers() { return drivers_; }

protected:
  void ok() override {}
  void done(int r) override;

private:
  void sendFiltered(const std::string& filter);

  xb::Table drivers_;
  std::string text_;
  TxEdit* name_;
  TxEdit* mobile_;
  QCheckBox* checks_[3];
  TxEdit* group_[3];
};
