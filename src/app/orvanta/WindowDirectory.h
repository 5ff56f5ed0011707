// Orvanta's window directory: which window each menu entry (and the tool buttons that run it) opens, as a
// table of rows beside the menus. A window kept once made is made at its first use, or at start when it
// must take a hand-over while still hidden; a later use brings the open window forward. A dialog is made,
// run and freed on each use. An entry without a row stays disabled.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QWidget;
class TFormMainHB;

namespace orvanta {

// A row names only the members it has: each has a default, so one left out is meant.
struct WindowRow {
  std::string entry;  // object name of the menu entry
  // The entry's window, kept once made: its owner is the main window, which shows it on each use.
  std::function<QWidget*(TFormMainHB& mainWindow)> make{};
  // Made at start, not at its first use: it takes a hand-over while hidden.
  bool atStart = false;
  // What a use does instead of showing the kept window (without one: the dialog made, run and freed).
  std::function<void(TFormMainHB& mainWindow)> run{};
};

// Every row of the program, the windows made at start in the order they are made.
std::vector<WindowRow> windowDirectory();
// The rows of the given entries only, for a main window with part of the program.
std::vector<WindowRow> windowRows(std::initializer_list<const char*> entries);

}  // namespace orvanta
