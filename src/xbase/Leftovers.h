// Temporary files written beside shared files (a table being packed, an index being built, a memo being
// saved) carry their writer's host and process id in their names, so that whoever comes next can tell a
// dead writer's leftover from a live one's and remove only the former.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xb {

// ".~<host>-<pid>" of this process: appended to the name of every temporary file it writes.
std::string leftoverMark();

// Removes the files of `folder` named "<base>.~<host>-<pid>" for one of `bases` (every base when empty),
// where the host is this one and the process is gone. Workstations share the folder, and only this host
// can tell whether one of its processes lives: other hosts' files are left alone.
void removeDeadLeftovers(const std::string& folder, const std::vector<std::string>& bases = {});

}  // namespace xb
