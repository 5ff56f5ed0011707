// Test hook of the engine's syncs: tests include this to make every sync fail as a failing disk would.
// Program code never includes it.
#pragma once

namespace xb::testing {

// While `err` is not 0, every sync of the engine fails with that errno (0 restores real syncs).
void failSyncs(int err);

}  // namespace xb::testing
