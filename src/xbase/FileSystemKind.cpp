// Tells network file systems from local ones by the file system's magic number (fstatfs).
#include "xbase/FileSystemKind.h"

#include "xbase/FileSystemKindTesting.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <sys/vfs.h>

namespace xb {

namespace {

std::atomic<bool> forcedNetwork{false};

// Superblock magic numbers of file systems that other machines write to as well. FUSE cannot be told
// apart from its magic alone (sshfs shares it with every FUSE file system), so all of FUSE counts.
constexpr std::uint32_t kNetworkMagic[] = {
    0x6969,      // NFS
    0xFF534D42,  // CIFS
    0x517B,      // SMB
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE (sshfs)
    0x564C,      // NCP (NetWare)
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x73757245,  // Coda
    0x01021997,  // 9P
    0x00C36400,  // Ceph
    0x0BD00BD0,  // Lustre
    0x01161970,  // GFS2
    0x7461636F,  // OCFS2
};

}  // namespace

bool isNetworkFile(int fd) {
  if (forcedNetwork.load(std::memory_order_relaxed)) return true;
  struct statfs fs {};
  int rc;
  do rc = ::fstatfs(fd, &fs);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) return true;  // unknown: the file paths are right everywhere, the mappings only locally
  const auto magic = static_cast<std::uint32_t>(fs.f_type);
  for (std::uint32_t m : kNetworkMagic)
    if (magic == m) return true;
  return false;
}

namespace testing {
void forceNetworkFiles(bool on) { forcedNetwork.store(on, std::memory_order_relaxed); }
}  // namespace testing

}  // namespace xb
