// The board grid's model: the shared grid model over the KWD data set with the board's 25 columns, their
// amounts formatted and padded texts, and the tinted order number, time and departure-date cells. Its
// refresh keeps the grid's current row and scroll position, so the live refresh never makes the grid jump
// or flicker.
#pragma once

#include "base/ui/TableModel.h"

class BoardModel : public TableModel {
public:
  explicit BoardModel(xb::Table& board, QObject* parent = nullptr);
};
