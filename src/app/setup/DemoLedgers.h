// The demo data set's bank, loan and card ledgers.
#pragma once

#include <filesystem>

// Two bank accounts with a year of deposits and withdrawals up to today (balances walked per account), a
// truck loan with its monthly repayments and a fuel card with its monthly statements.
void WriteDemoLedgers(const std::filesystem::path& dir);
