// A small file system of its own (tmpfs) for tests of a full disk: mounted when the test runs as root,
// filled to leave a chosen number of bytes free, and emptied again as if space had returned.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class SmallDisk {
public:
  // Mounts `bytes` of tmpfs on a fresh temporary folder; mounted() is false (and why() says why) when the
  // system does not let this process mount.
  explicit SmallDisk(std::uint64_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Takes all room but about `bytes` (whole pages) with a filler file; release() gives it back.
  void leaveFree(std::uint64_t bytes);
  void release();
  // Mounts it again read-only (even root cannot write there then); false when the system refuses.
  bool makeReadOnly();
  std::uint64_t freeBytes() const;

private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string why_;
};
