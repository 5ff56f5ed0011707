// Holding table files to this process alone, as an exclusive open does, without opening them as tables:
// the restore and the system check take every table they replace or whose index they delete this way. And,
// for a table that cannot be held, who on this workstation keeps it open.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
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

  // Whether this process itself has `table` open as a table: a descriptor of it that holds a lock, as every
  // open data set's does. Descriptors the engine keeps of closed tables (its shared mappings) hold none and
  // do not count.
  static bool OpenHere(const std::filesystem::path& table);

  // Who keeps `table` open, as far as this workstation can tell.
  struct Holder {
    enum class Kind {
      Nobody,            // no one: the table can be held
      ThisProgram,       // this process
      CallerIdProgram,   // the caller-ID companion running on this workstation
      OtherProgram,      // another program on this workstation (`program`, `pid`)
      OtherWorkstation,  // no process here: another workstation, through the share (or its file server here)
    };
    Kind kind = Kind::Nobody;
    std::string program;
    pid_t pid = 0;
  };
  static Holder WhoHolds(const std::filesystem::path& table);

private:
  std::vector<int> fds_;
};
