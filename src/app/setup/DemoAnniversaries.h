// The demo data set's anniversaries: birthdays and wedding anniversaries linked to demo customers.
#pragma once

#include <filesystem>

// Links about thirty annual events to the first customers of KWM and runs the birthday run over them,
// so that the anniversary list shows this year's dates, ages and the customers' data at once.
void WriteDemoAnniversaries(const std::filesystem::path& dir);
