// Table and index files are never mapped shared on a network share, where other workstations' writes would
// not reach a mapping: checked in /proc/self/maps while data sets work on a table and its index. On a local
// disk a shared append writes through a guarded mapping (a file cut by another program is met without a
// signal, tests/xbase/cut_files_test.cpp); there the same work must still read and write the same rows.
#include "support/FileKindParam.h"
#include "support/SkipReason.h"
#include "support/TempDir.h"
#include "xbase/FileSystemKind.h"
#include "xbase/Table.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace xb;

namespace {

// Shared mappings (the 's' of the permissions) of the file at `path`, found by its inode.
int sharedMappingsOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  std::ifstream maps("/proc/self/maps");
  int n = 0;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream in(line);
    std::string range, perms, offset, dev;
    unsigned long long inode = 0;
    if (!(in >> range >> perms >> offset >> dev >> inode)) continue;
    if (inode == st.st_ino && perms.size() == 4 && perms[3] == 's') ++n;
  }
  return n;
}

bool onLocalDisk(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  bool local = fd >= 0 && !isNetworkFile(fd);
  if (fd >= 0) ::close(fd);
  return local;
}

}  // namespace

class SharedMappings : public OnLocalAndNetworkFiles {
protected:
  void expectMappings(const std::string& dbf, const std::string& nsx, const char* when) {
    if (!GetParam()) return;  // local disk: mappings are allowed there
    SCOPED_TRACE(when);
    EXPECT_EQ(sharedMappingsOf(dbf), 0);
    EXPECT_EQ(sharedMappingsOf(nsx), 0);
  }
};
INSTANTIATE_FILE_KINDS(SharedMappings);

TEST_P(SharedMappings, NoneWhileDataSetsReadAndWrite) {
  TempDir dir;
  const std::string dbf = (dir / "NET.DBF").string(), nsx = (dir / "NET.NSX").string();
  Table::create(dbf, {{"CODE", 'C', 8}, {"NUM", 'N', 6}});
  Table::ensureIndex(dbf, {{"CODE", "CODE", ""}});
  xb::testing::forceNetworkFiles(false);
  if (!GetParam() && !onLocalDisk(dbf)) SKIP_FOR_ENVIRONMENT("the temporary folder is not on a local disk");
  xb::testing::forceNetworkFiles(GetParam());
  {
    // The check sees a mapping where one is made.
    const int fd = ::open(dbf.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void* m = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(m, MAP_FAILED);
    EXPECT_EQ(sharedMappingsOf(dbf), 1);
    ::munmap(m, 4096);
    ::close(fd);
  }
  {
    Table a, b;
    a.open(dbf);
    b.open(dbf);
    for (int i = 1; i <= 300; ++i) {
      a.append();
      a.setString("CODE", "c" + std::to_string(1000 - i));
      a.setInt("NUM", i);
      a.post();
    }
    b.refresh();
    b.go(150);  // a jump, as a grid does
    EXPECT_EQ(b.getInt("NUM"), 150);
    b.setIndexOrder("CODE");
    ASSERT_TRUE(b.seek("c900"));
    EXPECT_EQ(b.getInt("NUM"), 100);
    b.edit();
    b.setInt("NUM", 7);
    b.post();
    a.go(100);
    a.refresh();
    EXPECT_EQ(a.getInt("NUM"), 7);
    EXPECT_EQ(a.recordCount(), 300u);
    expectMappings(dbf, nsx, "shared data sets");
  }
  {
    Table t;
    t.open(dbf, OpenMode::Exclusive);
    t.go(1);
    t.edit();
    t.remove();
    t.pack();
    t.setIndexOrder("CODE");
    t.first();
    EXPECT_EQ(t.getInt("NUM"), 300);
    t.go(42);
    EXPECT_EQ(t.getInt("NUM"), 43);
    expectMappings(dbf, nsx, "after a pack");
  }
}
