// The small tmpfs of full-disk tests: see SmallDisk.h.
#include "support/SmallDisk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Puts a size-limited tmpfs on a fresh temporary folder and controls its free room through a
// single file named filler. The constructor stops at the first step that fails, leaving mounted_
// false and the reason in why_, so a caller checks mounted() before using the disk. The destructor
// detaches the mount, if there is one, before it deletes the folder.
SmallDisk::SmallDisk(std::uint64_t bytes) {
  std::string tmpl = (fs::temp_directory_path() / "orv-disk-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    why_ = std::string("no temporary folder: ") + std::strerror(errno);
    return;
  }
  path_ = tmpl;
  if (::geteuid() != 0) {
    why_ = "mounting a small tmpfs needs root";
    return;
  }
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // The lazy unmount succeeds even while a file on the disk is still open.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  if (!path_.empty()) {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
}

std::uint64_t SmallDisk::freeBytes() const {
  struct statvfs st {};
  if (::statvfs(path_.c_str(), &st) != 0) return 0;
  return std::uint64_t(st.f_bavail) * st.f_frsize;
}

void SmallDisk::leaveFree(std::uint64_t bytes) {
  // An earlier filler goes first, so the room is measured without it: with 1,000,000 bytes free
  // and 4,096 to leave, the filler takes 995,904.
  release();
  const std::uint64_t have = freeBytes();
  if (have <= bytes) return;
  const int fd = ::open((path_ / "filler").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // Allocated, not sparse: the pages are taken from the file system at once.
  if (::fallocate(fd, 0, 0, static_cast<off_t>(have - bytes)) != 0) {
  }
  ::close(fd);
}

void SmallDisk::release() {
  std::error_code ec;
  fs::remove(path_ / "filler", ec);
}

bool SmallDisk::makeReadOnly() {
  return mounted_ && ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}
