// The layouts of the partner's side tables (staff, equipment and its value lists, serial-number
// shipments) and of the member table the staff rows register people in, so the setup creates them.
#pragma once

namespace partners {

void registerTables();

}  // namespace partners
