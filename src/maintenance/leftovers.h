// Telling what a killed process of this workstation left in the shared data folder from what a live process
// (here or on another workstation) is still using: only this workstation can tell whether its process ids
// are gone, so a leftover names the workstation and the process that made it.
#pragma once

#include <string>

namespace leftovers {

// This workstation's name as leftovers carry it.
std::string ThisHost();

// True when no process of that id runs on this workstation.
bool ProcessIsGone(long pid);

// Reads "<digits>" as a process id; 0 when the text is not one.
long ParsePid(const std::string& digits);

}  // namespace leftovers
