// Whether an open file lies on a network file system, where shared memory mappings of it are not kept
// coherent with other workstations and every read under a lock has to go to the file itself.
#pragma once

namespace xb {

// True for NFS, SMB/CIFS, FUSE (sshfs and the like) and the other network or cluster file systems we know,
// and when the file system cannot be told (the safe answer). Local disks answer false.
bool isNetworkFile(int fd);

}  // namespace xb
