// The lock that serialises choosing a record's number (or testing that a number is free) with the append or
// rewrite that takes it, between data sets, windows and workstations of one data folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace numbering {

// The reason a numbering lock was not had, worded for the user by the caller.
class NumberingLockError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// An OFD write lock on the section byte of the table file `tableFile`, which no read or write of the table
// itself waits for: while held, no other save of the same register can choose a number. Each register says
// in `busyMessage` what the user is told when another workstation keeps the lock beyond `wait`; a file that
// cannot be opened for writing gets a message naming it.
class NumberingLock {
public:
  NumberingLock(const std::filesystem::path& tableFile, std::chrono::milliseconds wait,
                const std::string& busyMessage);
  ~NumberingLock();
  NumberingLock(const NumberingLock&) = delete;
  NumberingLock& operator=(const NumberingLock&) = delete;

private:
  int fd_ = -1;
};

}  // namespace numbering
