// Dates and times as every table stores them ("YYYY.MM.DD", "HH:MM" or "HH:MM:SS") and the routines that
// read, write, step and compare them. "Today" and "now" come from the program clock.
#pragma once

#include "base/clock.h"

#include <string>
#include <string_view>

// A date value: a moment in local time (a date read from text is its midnight).
using DateValue = clock_::TimePoint;

// The date as "YYYY.MM.DD".
std::string DateToText(DateValue date);

// The date of "YYYY.MM.DD" (year from characters 1-4, month 6-7, day 9-10, whatever the separators). A day
// past the month's end reads as its last day (2023.02.30 is 28 February 2023); an unreadable date is now.
DateValue StrToDateSafe(std::string_view text);

int YearOfDate(DateValue date);
int MonthOfDate(DateValue date);  // 1-12
int DayOfDate(DateValue date);    // 1-31

// The weekday as one syllable: "일" for Sunday, then "월", "화", "수", "목", "금", "토".
std::string DayOfWeekName(DateValue date);

// The last day of the text's month as two characters ("28" to "31"); empty for a month outside 1-12.
std::string DaysInMonthText(std::string_view text);

// "YYYY.MM.DD" of the day before / after StrToDateSafe(text).
std::string PrevDayText(std::string_view text);
std::string NextDayText(std::string_view text);

// The time from `from` to `to` as "HH:MM:SS", across midnight when `to` is earlier; "12:00:00" when
// either time is shorter than four characters.
std::string TimeDiff(std::string_view from, std::string_view to);

// a - b as "HH:MM:SS" without wrapping at midnight; a negative difference is shown as "-HH:MM:SS".
std::string TimeDiffSigned(std::string_view a, std::string_view b);

// A date typed by a user or read from a spreadsheet ("3.5", "2024-3-15", "2024년3월5일", "24.03.05",
// "2024.03", ...) in the stored form "YYYY.MM.DD"; text of no known layout comes back unchanged.
std::string NormalizeDate(std::string_view text);
