// Byte-range locks on open file descriptions (OFD locks): a lock belongs to one open() of a file, so two
// data sets of one process exclude each other exactly as two processes do, and closing one descriptor
// never drops the locks of another.
#pragma once

#include <chrono>
#include <cstdint>

namespace xb {

enum class LockKind { Read, Write };

// Takes the lock on [start, start+len), waiting up to `wait` for others to let go (0: try once).
// False when it is still held by someone else after the wait; xb::Error for any other failure.
bool lockRange(int fd, std::int64_t start, std::int64_t len, LockKind kind, std::chrono::milliseconds wait);
void unlockRange(int fd, std::int64_t start, std::int64_t len);

// Lock bytes of a table file, far beyond any data so they never collide with reads and writes:
// every open data set holds a read lock on kOpenLock (an exclusive one a write lock), appends and header
// updates take kHeaderLock, and record n is locked at kRecordLockBase + n. The engine never takes
// kSectionLock: a caller locks it on its own descriptor of the file to keep a section of work on the table
// to one data set at a time. kIndexBuildLock is held while a missing index is built with the table to oneself.
constexpr std::int64_t kOpenLock = std::int64_t(1) << 40;
constexpr std::int64_t kHeaderLock = kOpenLock + 1;
constexpr std::int64_t kSectionLock = kOpenLock + 2;
constexpr std::int64_t kIndexBuildLock = kOpenLock + 3;
constexpr std::int64_t kRecordLockBase = kOpenLock + 16;
// Record n's claim at kClaimLockBase + n, never taken by the engine: a caller holds it on its own descriptor
// across long work on the row outside the table (a call to a service), so other data sets see the row is
// being worked on without waiting on its record lock; a process that dies lets go of it.
constexpr std::int64_t kClaimLockBase = kOpenLock + (std::int64_t(1) << 33);

}  // namespace xb
