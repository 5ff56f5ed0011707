// The cases of two workstations on one row, in the order two desks act: both show the row (the one a window
// shows when it opens, or one chosen first), desk B saves, then desk A saves its own change.
#pragma once

#include <string>
#include <vector>

// What desk B did to the row before desk A's save.
enum class DeskB {
  OtherField,       // saved another field than A's: both stay
  SameFieldMine,    // saved A's field too: A is asked and answers yes, A's value is stored
  SameFieldTheirs,  // the same, answered no: B's value stays, A's other changes are stored
  Removed,          // removed the row: A's save is refused naming it, nothing written
};

struct TwoDeskCase {
  bool chosenFirst;  // A moved to another row before changing it
  DeskB b;
};

inline std::vector<TwoDeskCase> TwoDeskCases() {
  std::vector<TwoDeskCase> cases;
  for (const bool chosen : {false, true})
    for (const DeskB b : {DeskB::OtherField, DeskB::SameFieldMine, DeskB::SameFieldTheirs, DeskB::Removed})
      cases.push_back({chosen, b});
  return cases;
}

inline std::string Describe(const TwoDeskCase& c) {
  static const char* const kB[] = {"B saved another field", "both changed one field, yes",
                                   "both changed one field, no", "B removed the row"};
  return std::string(c.chosenFirst ? "a row chosen first: " : "the row shown on opening: ") +
         kB[static_cast<int>(c.b)];
}
