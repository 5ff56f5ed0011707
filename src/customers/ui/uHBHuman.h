// The dormant-customer list " 휴면고객 - 거래가 중단된 고객": every customer registered by the end of a period
// with its run count and fare total of that period, so that those whose business stopped can be found,
// printed and sent a group SMS; and its range dialog.
#pragma once

#include "customers/ui/uHBWoosu.h"
#include <QPushButton>

class QPushButton;

// " 범위설정" of the dormant list: the first and last day of the runs counted.
class TFormKWScope36 : public QDialog {
public:
  explicit TFormKWScope36(QWidget* owner = nullptr);
  std::string fromText() const;
  std::string toText() const;
  TxEdit* editFrom() const { return from_; }
  TxEdit* editTo() const { return to_; }
  QPushButton* buttonOK() const { return ok_; }

protected:
  void keyPressEvent(QKeyEvent* e) override;

private:
  TxEdit* from_ = nullptr;
  TxEdit* to_ = nullptr;
  QPushButton* ok_ = nullptr;
};

class TFormKWHuman : public CustomerFigureList {
public:
  explicit TFormKWHuman(QWidget* owner = nullptr);

  // Computes the period's figures and lists every customer registered by `to`.
  void computeRange(const std::string& from, const std::string& to);

  void chooseRange() override;
  void print() override;
};
