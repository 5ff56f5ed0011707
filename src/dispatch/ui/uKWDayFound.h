// The order search " 접수고객찾기": finds an order on the board by customer name, customer info, origin or
// destination, moving the board's data set to it so that the board shows it.
#pragma once

#include <QDialog>

#include "xbase/Table.h"

class QLabel;
class FormLayout;
class TxEdit;

class TFormKWDayFound : public QDialog {
  Q_OBJECT
public:
  explicit TFormKWDayFound(xb::Table& board, QWidget* parent = nullptr);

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
};
