// Who in this process holds each open data set: an opaque tag that the caller puts around the work that
// opens data sets and that the data set keeps while it is open. A program that must tell which of its parts
// has a file open (a restore naming the windows to close) reads it back here; the engine only keeps the tags.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace xb {

class Table;

// Data sets opened while the scope lives take `holder` (null: no holder); the holder before it comes back
// when the scope ends, so that scopes nest.
class HolderScope {
public:
  explicit HolderScope(const void* holder);
  ~HolderScope();
  HolderScope(const HolderScope&) = delete;
  HolderScope& operator=(const HolderScope&) = delete;

private:
  const void* previous_;
};

// The holder a data set opened now takes.
const void* CurrentHolder();

// The holders of this process's open data sets on the file at `path` (the same file however it is named),
// each once; data sets opened with no holder are left out, and a missing file has none.
std::vector<const void*> HoldersOf(const std::string& path);

namespace holders {
// Kept by Table: a data set now open on the file (device, inode), or on another file after a pack.
void noteOpen(const Table* table, const void* holder, dev_t dev, ino_t ino);
void noteClosed(const Table* table);
}  // namespace holders

}  // namespace xb
