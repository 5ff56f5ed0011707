// A claim on one row of a table for work that lasts longer than an edit (a call to an outside service): one
// data set, window or workstation at a time holds it, the others see it taken and leave the row alone. The
// claim is an OFD lock, so a workstation that dies while holding it lets go of it at once; the row's own
// state word tells the next claimant what the dead one had begun.
#pragma once

#include <cstdint>
#include <filesystem>

class RecordClaim {
public:
  // Tries once; held() says whether the row is now ours. A table file that cannot be opened claims nothing.
  RecordClaim(const std::filesystem::path& tableFile, std::uint32_t recno);
  ~RecordClaim();
  RecordClaim(const RecordClaim&) = delete;
  RecordClaim& operator=(const RecordClaim&) = delete;

  bool held() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};
