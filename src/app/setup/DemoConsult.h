// The demo consultations: telephone inquiries of the last month, from the demo customers and from callers
// typed by hand, some handled and done.
#pragma once

#include <cstdint>
#include <filesystem>

// Appends the consultations to QMFRONT.DBF of `dir`, whose customer table is already filled; the number
// written. Dates count back from the program clock's today.
int WriteDemoConsultations(const std::filesystem::path& dir, std::uint32_t seed);
