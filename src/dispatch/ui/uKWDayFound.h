// The order search " 접수고객찾기": finds an order on the board by customer name, customer info, origin or
// destination, moving the board's data set to it so that the board shows it.
#pragma once

#include <QDialog>
#include <QLabel>
#include <cstdint>

#include "xbase/Table.h"

class QLabel;
class FormLayout;
class TxEdit;

class TFormKWDayFound : public QDialog {
  Q_OBJECT
public:
  explicit TFormKWDayFound(xb::Table& board, QWidget* parent = nullptr);

signals:
  // The board's data set stands on the order found (record number `recno`).
  void orderFound(std::uint32_t recno);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void find(bool fromFirst);

  xb::Table& board_;
  FormLayout* layout_;
  TxEdit* searchBox_;
  QLabel* message_;
  bool fromFirst_ = true;
  // Where the last search stopped: the board repaints its grid while the search is open, which moves the
  // shared data set, so "continue" starts again from here.
  std::uint32_t lastFound_ = 0;
};
