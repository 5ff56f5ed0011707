// The demo data set's annual events and planner days.
#pragma once

#include <filesystem>

// The national holidays (solar and lunar) and a few anniversaries as annual events, copied into this
// year's planner, and a few planned days around today with timed slots and a memo.
void WriteDemoPlanner(const std::filesystem::path& dir);
