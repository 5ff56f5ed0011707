// The layouts of the partner's side tables (staff, equipment and its value lists, serial-number
// shipments) and of the member table the staff rows register people in, so the setup creates them; and the
// save of an owner's first row in the tables that hold one row per owner (equipment, documents, business
// registration), which two workstations may both be about to add.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace xb {
class Table;
}

namespace partners {

void registerTables();

// Saves the one row of an owner whose window showed none. `seek` looks for it (leaving the data set on it):
// found, `overFound` merges this save over it; absent, the table's numbering lock is taken, the data set read
// again and, still absent, `add` appends and posts it under the lock (the caller's `add` commits too). A row
// another workstation added between the look and the lock is merged over (`overFound`, with the lock let go,
// so that a question is never read under it). Throws numbering::NumberingLockError (`busy`) when the lock
// is not had within `wait`.
void SaveOwnersFirstRow(xb::Table& rows, const std::function<bool()>& seek, const std::function<void()>& overFound,
                        const std::function<void()>& add, std::chrono::milliseconds wait, const std::string& busy);

}  // namespace partners
