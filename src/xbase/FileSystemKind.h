// Whether an open file lies on a network file system, where a read without the lock may be answered from a
// cache that other workstations' writes have not reached: there every read under a lock goes to the file.
#pragma once

namespace xb {

// True for NFS, SMB/CIFS, FUSE (sshfs and the like) and the other network or cluster file systems we know,
// and when the file system cannot be told (the safe answer). Local disks answer false.
bool isNetworkFile(int fd);

}  // namespace xb
