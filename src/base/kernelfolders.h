// Folders of special files (the kernel's /proc and /sys, the devices of /dev and the like): reading their
// files can block for ever or never end, and nothing can be kept there. No file dialog starts in one and no
// archive or export is put there.
#pragma once

#include <filesystem>

// True when `folder`, or the nearest folder above it that exists, lies on such a file system or under /dev.
bool IsSpecialFileFolder(const std::filesystem::path& folder);

// `folder` when it is an ordinary folder, else `fallback`.
std::filesystem::path OrdinaryFolderOr(const std::filesystem::path& folder, const std::filesystem::path& fallback);
