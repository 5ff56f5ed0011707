// Leftover temporaries of dead processes: see Leftovers.h.
#include "xbase/Leftovers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <unistd.h>

namespace xb {

namespace {

// Writers and the sweep build the same mark from host and process id, so the sweep deletes a file
// only when its name carries this host's mark and its process no longer exists.
std::string hostName() {
  char host[64] = {};
  ::gethostname(host, sizeof host - 1);
  return host;
}

// Signal 0 delivers nothing and only tests for the process; EPERM means it lives under another
// user, so ESRCH alone counts as gone.
bool processIsGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

std::string leftoverMark() { return ".~" + hostName() + "-" + std::to_string(::getpid()); }

void removeDeadLeftovers(const std::string& folder, const std::vector<std::string>& bases) {
  namespace fs = std::filesystem;
  const std::string mark = ".~" + hostName() + "-";
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The last mark splits the name: on host pc1, "a.tbl.~pc1-4321" gives base "a.tbl" and digits
    // "4321".
    const std::size_t at = name.rfind(mark);
    if (at == std::string::npos) continue;
    if (!bases.empty() && std::find(bases.begin(), bases.end(), std::string_view(name).substr(0, at)) == bases.end())
      continue;
    const std::string digits = name.substr(at + mark.size());
    // At most nine digits, so stol cannot overflow and the number fits pid_t.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::stol(digits);
    if (pid == static_cast<long>(::getpid()) || !processIsGone(pid)) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

}  // namespace xb
