// Rules that every edit box of a kind follows beyond its mask, kept free of windows: a zero amount that a
// typed figure replaces, the message that refuses an impossible date or time, and the telephone box's preset
// ("01" of a mobile) with a whole number typed over it, and the start of a box filled from a setting.
#pragma once

#include <string>
#include <string_view>

#include "base/editformat.h"

namespace boxrules {

// A setting as the box filled from it starts: the "_" the settings reader answers for a key never written
// is nobody's text, so the box starts empty and no "_" reaches what the box stores.
std::string settingText(std::string_view setting);

// An amount box that shows a value of zero ("0", "    0", "-0"): typing a figure into it replaces it.
bool holdsZeroAmount(std::string_view shown);

// The message that refuses a date or time no calendar or clock has, in the box captioned `caption`
// ("출발일자의 날짜가 올바르지 않습니다 (2026.02.30). ..."), the same in every form.
std::string impossibleDateTimeMessage(std::string_view caption, std::string_view text, editformat::Calendar kind);

// The message that refuses a period whose start comes after its end, the same in every range dialog.
std::string reversedPeriodMessage(std::string_view from, std::string_view to);

// The same refusal said by the box itself when the focus leaves it, where no save is under way.
std::string impossibleDateTimeEntryMessage(std::string_view text, editformat::Calendar kind);

// A telephone box takes digits and the blanks and hyphens that lay them out: the first other character of
// a typed or pasted text (empty when there is none), and the message that refuses it.
std::string NotTelephoneCharacter(std::string_view typed);
std::string telephoneCharacterMessage(std::string_view character);
// A number box (a customer number) takes digits alone: the first other character, and its message.
std::string NotDigit(std::string_view typed);
std::string digitCharacterMessage(std::string_view character);

// The digits of a text in order, empty when it has none.
std::string Digits(std::string_view text);

// A mobile box that still holds only the "01" a new card starts it with: it stands for no number.
bool OnlyMobilePreset(std::string_view mobile);

// A box that starts with part of a number ("01" of a mobile, an area code) and is then typed into from
// behind that part: the digits kept ahead of the typing and the digits typed. When the typed digits are a
// whole number of their own that begins with the kept ones (the operator typed the number over the preset
// rather than its rest), that number; otherwise empty. A rest is never longer than nine digits (the "0" of
// "010" and eight more), so ten or more typed digits are always a whole number; nine are one only after an
// area code ("02" and seven), not after the mobile "01", where they are the rest.
std::string WholeNumberOverPreset(std::string_view keptDigits, std::string_view typedDigits);

// Where the typing of a masked box ends: the position behind the last character in an input position of
// `cells` (CP949, one byte a position), 0 when nothing is typed. A box is typed on from there wherever a click
// left the caret behind it, and its text ends there.
int TypedEnd(const editformat::PatternMask& mask, std::string_view cells);

}  // namespace boxrules
