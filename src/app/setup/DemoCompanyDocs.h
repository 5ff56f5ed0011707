// The demo data set's company documents (DemoCompanyDocs.cpp).
#pragma once

#include <cstdint>
#include <filesystem>

// About 50 companies in FXDOC.DBF, a few documents of one to three lines each in FXDOCLST.DBF.
void WriteDemoCompanyDocs(const std::filesystem::path& dir, std::uint32_t seed);
