// Holding table files to this process alone, as an exclusive open does, without opening them as tables:
// the restore and the system check take every table they replace or whose index they delete this way.
#pragma once

#include <filesystem>
#include <vector>

class TableHolds {
public:
  TableHolds() = default;
  ~TableHolds();
  TableHolds(const TableHolds&) = delete;
  TableHolds& operator=(const TableHolds&) = delete;

  // Takes `table` exclusively; false when another data set (here or elsewhere) has it open. A missing
  // file counts as held.
  bool hold(const std::filesystem::path& table);
  void releaseAll();

  // Whether this process itself has `table` open (through any descriptor).
  static bool OpenHere(const std::filesystem::path& table);

private:
  std::vector<int> fds_;
};
