// The row the panel of a partner's side register shows beside its grid (staff, related persons,
// transactions, serial shipments): while browsing, the panel follows what the grid holds whenever the rows
// are read again (a row removed on another workstation leaves the panel with the grid), and a change begun on
// a row removed meanwhile is refused naming it, as its save would be.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "base/rowsave.h"

class RegisterGrid;

namespace xb {
class Table;
}

class ShownRow : public QObject {
public:
  struct Setup {
    std::string what;  // the kind of row, as messages name it ("사원")
    // The row's name in messages, from the row as the panel read it.
    std::function<std::string(const xb::Table& table, const RowAsRead& row)> name;
    std::function<void()> show;        // the window shows the data set's current row in its panel
    std::function<bool()> browsing;    // the window is browsing (not entering a row)
  };
  // `asRead` is the window's own row as its panel shows it, kept by its `show`.
  ShownRow(RegisterGrid* grid, xb::Table& table, const RowAsRead& asRead, Setup setup);

  // Before a change: true when the panel shows a row still stored among the window's rows, the data set left
  // on it. A row removed meanwhile is refused with the message naming it and the panel then shows what the
  // grid holds; a panel showing no row (an empty list) refuses silently.
  bool changeable();
  // The panel shows the grid's current row again (nearest the one it showed when that one went).
  void follow();

private:
  RegisterGrid* grid_;
  xb::Table& table_;
  const RowAsRead& asRead_;
  Setup setup_;
  int lastRow_ = 0;
};
