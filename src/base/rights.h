// The rights in force on this workstation and the signed-in operator, from [PASS] of the workstation's
// QMSTRING.INI; the data folder's LOG/QMUSER.INI [PASS] PassNoUse switches checking off (every right
// granted), which is also what happens when the switch or the keys are missing. Checks never fail.
#pragma once

#include <filesystem>
#include <string>

// True when rights are not checked: PassNoUse of <data folder>/LOG/QMUSER.INI is "Y" or missing, or the
// data folder has no LOG folder. The data folder is GetDataPath's.
bool IsPassNoUse();
bool IsPassNoUse(const std::filesystem::path& dataFolder);

// The operator's name ("사용자" when none is recorded) and ID ("VELDOR").
std::string GetCurrentUserName();
std::string GetCurrentUserId();

// The rights: granted when IsPassNoUse, else unless the workstation's key says "N" (either case).
bool CanAdd();
bool CanEdit();
bool CanDelete();
bool CanPrint();
bool IsSupervisor();
bool CanUseMoney();
bool CanAdd(const std::filesystem::path& dataFolder);
bool CanEdit(const std::filesystem::path& dataFolder);
bool CanDelete(const std::filesystem::path& dataFolder);
bool CanPrint(const std::filesystem::path& dataFolder);
bool IsSupervisor(const std::filesystem::path& dataFolder);
bool CanUseMoney(const std::filesystem::path& dataFolder);

// The two refusals that callers show when the supervisor or the money right is missing.
void ShowNoAdminRight();
void ShowNoMoneyRight();
