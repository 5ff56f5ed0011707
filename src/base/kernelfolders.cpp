// Folders of special files; see kernelfolders.h.
#include "base/kernelfolders.h"

#include <sys/vfs.h>

#include <algorithm>
#include <cstdint>

namespace fs = std::filesystem;

namespace {

// The kernel's pseudo file systems (statfs f_type).
constexpr std::uint32_t kPseudoFileSystems[] = {
    0x9FA0,      // proc
    0x62656572,  // sysfs
    0x1CD1,      // devpts
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x27E0EB,    // cgroup
    0x63677270,  // cgroup2
    0xCAFE4A11,  // bpf
    0x6165676C,  // pstore
    0x62656570,  // configfs
    0xDE5E81E4,  // efivarfs
    0x65735543,  // fusectl
    0x42494E4D,  // binfmt_misc
    0x19800202,  // mqueue
};

bool under(const fs::path& p, const fs::path& root) {
  auto a = p.begin();
  for (auto b = root.begin(); b != root.end(); ++b, ++a)
    if (a == p.end() || *a != *b) return false;
  return true;
}

}  // namespace

bool IsSpecialFileFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::absolute(folder, ec);
  if (ec) return false;
  p = p.lexically_normal();
  // The nearest folder that exists tells the file system a folder not made yet would be on.
  while (!fs::exists(p, ec) && p.has_relative_path()) p = p.parent_path();
  const fs::path real = fs::canonical(p, ec);
  if (!ec) p = real;
  for (const char* root : {"/proc", "/sys", "/dev"})
    if (under(p, root)) return true;
  struct statfs st {};
  if (::statfs(p.c_str(), &st) != 0) return false;
  const auto type = static_cast<std::uint32_t>(st.f_type);
  return std::find(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems), type) != std::end(kPseudoFileSystems);
}

fs::path OrdinaryFolderOr(const fs::path& folder, const fs::path& fallback) {
  return folder.empty() || IsSpecialFileFolder(folder) ? fallback : folder;
}
