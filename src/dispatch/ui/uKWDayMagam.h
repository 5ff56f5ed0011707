// " 화면에서 지움": takes the current order off the board, or every order of a departure-date range (the
// arrived ones only, or all). The dialog only chooses; the board does the removal.
#pragma once

#include <string>

#include "runs/ui/BoardDialogs.h"
#include <QRadioButton>

class QRadioButton;

class TFormKWDayMagam : public BoardDialog {
public:
  // `name` and `info`: the current order's customer name KWD02 and customer info KWD03.
  TFormKWDayMagam(const std::string& name, const std::string& info, QWidget* parent = nullptr);

  // After OK: "1" the current order, "2" the arrived orders of the range, "3" every order of the range.
  std::string mode() const;
  // The chosen button's range, as the boxes show it.
  std::string fromDate() const;
  std::string toDate() const;

protected:
  void ok() override { accept(); }

private:
  QRadioButton* buttons_[3];
  TxEdit* from_[2];
  TxEdit* to_[2];
};
