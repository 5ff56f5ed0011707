// Telephone numbers laid out for a column, and the check digit of business registration numbers.
#pragma once

#include <string>
#include <string_view>

// A telephone number laid out so that the first dash lines up in a column ("0276543210" ->
// "02  -7654-3210"); eight digits or fewer come back unchanged.
std::string FormatPhoneNo(std::string_view text);

// The check digit of a business registration number; "" and "000-00-00000" count as valid.
bool IsValidBizNo(std::string_view text);
