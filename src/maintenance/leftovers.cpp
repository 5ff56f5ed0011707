// Workstation name and process liveness for leftovers; see leftovers.h.
#include "maintenance/leftovers.h"

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace leftovers {

std::string ThisHost() {
  // The last byte stays zero, so even a truncated name is terminated.
  char buf[257] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return "localhost";
  return buf;
}

// Signal 0 only probes; EPERM means the process exists, so only ESRCH counts as gone.
bool ProcessIsGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

long ParsePid(const std::string& digits) {
  // Nine digits at most keep stol from overflowing.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stol(digits);
}

}  // namespace leftovers
