// The holders of open data sets: see Holders.h.
#include "xbase/Holders.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace xb {

namespace {

thread_local const void* current = nullptr;

struct Held {
  const void* holder;
  dev_t dev;
  ino_t ino;
};

struct Registry {
  std::mutex mutex;
  std::unordered_map<const Table*, Held> open;
};

// Never destroyed: a data set kept in a static object closes after every other static has gone.
Registry& registry() {
  static auto* r = new Registry;
  return *r;
}

}  // namespace

HolderScope::HolderScope(const void* holder) : previous_(current) { current = holder; }
HolderScope::~HolderScope() { current = previous_; }

const void* CurrentHolder() { return current; }

std::vector<const void*> HoldersOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::vector<const void*> found;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (const auto& [table, held] : r.open)
    if (held.holder && held.dev == st.st_dev && held.ino == st.st_ino &&
        std::find(found.begin(), found.end(), held.holder) == found.end())
      found.push_back(held.holder);
  return found;
}

namespace holders {

void noteOpen(const Table* table, const void* holder, dev_t dev, ino_t ino) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.open[table] = Held{holder, dev, ino};
}

void noteClosed(const Table* table) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.open.erase(table);
}

}  // namespace holders

}  // namespace xb
