// Solar/lunar date conversion on the Korean lunisolar calendar (years 1901 to 2100), and the texts the
// calendar shows for a lunar date: the Dangi-era line and the sexagenary year name with its animal.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kNoLunarDate = "0000.00.00";
inline constexpr int kFirstLunarYear = 1901;
inline constexpr int kLastLunarYear = 2100;

// Mode "N": `dateText` is a solar "YYYY.MM.DD"; the result is its lunar date and `leap` says whether it
// lies in a leap month. Any other mode: `dateText` is a lunar date of the ordinary month; the result is its
// solar date and `leap` is left alone. Unreadable text, a year outside 1901-2100, and a day the month does
// not have give "0000.00.00".
std::string ConvertDate(std::string_view dateText, bool& leap, std::string_view mode);

// The named entry for callers that only convert: the same as ConvertDate.
std::string ShowCalendarFor(std::string_view dateText, bool& leap, std::string_view mode);

// "갑자(甲子)년" for lunar 1984: the sexagenary name of a lunar year.
std::string SexagenaryYearName(int lunarYear);
// "쥐" for lunar 1984: the zodiac animal of a lunar year.
std::string ZodiacAnimal(int lunarYear);
// "갑자(甲子)년 / 쥐": the calendar's LabelKanJi for a lunar date "YYYY.MM.DD"; empty for "0000.00.00".
std::string KanJiText(std::string_view lunarDate);
// "4357년 04월 08일 (평달)": the calendar's LabelUmDay for a lunar date (the year in the Dangi era);
// empty for "0000.00.00".
std::string UmDayText(std::string_view lunarDate, bool leap);
