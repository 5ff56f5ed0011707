// Telephone numbers laid out for a column, and the check digit of business registration numbers.
#pragma once

#include <string>
#include <string_view>

// A telephone number laid out so that the first dash lines up in a column ("0276543210" ->
// "02  -7654-3210"); eight digits or fewer come back unchanged.
std::string FormatPhoneNo(std::string_view text);

// A box that starts with part of a number ("01" of a mobile, an area code) and is then typed into from
// behind that part: the digits kept ahead of the typing and the digits typed. When the typed digits are a
// whole number of their own that begins with the kept ones (the operator typed the number over the preset
// rather than its rest), that number; otherwise empty. A rest is never longer than nine digits (the "0" of
// "010" and eight more), so ten or more typed digits are always a whole number; nine are one only after an
// area code ("02" and seven), not after the mobile "01", where they are the rest.
// A mobile box that still holds only the "01" a new card starts it with: it stands for no number.
bool OnlyMobilePreset(std::string_view mobile);

std::string WholeNumberOverPreset(std::string_view keptDigits, std::string_view typedDigits);

// The check digit of a business registration number; "" and "000-00-00000" count as valid.
bool IsValidBizNo(std::string_view text);
