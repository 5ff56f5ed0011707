// Test hook of the file-system decision: tests include this to run the engine as if every file lay on a
// network share. Program code never includes it.
#pragma once

namespace xb::testing {

// While on, isNetworkFile answers true for every file. Forked processes inherit the setting.
void forceNetworkFiles(bool on);

}  // namespace xb::testing
