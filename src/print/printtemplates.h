// Print templates: the text files in the data folder's sys folder that draw a report's lines with dot
// markers, loaded line by line and filled with the values of the moment.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One marker of a template line with its value and its spreadsheet column caption.
struct TemplateEntry {
  std::string name;     // ".PG", ".KWH01"
  std::string value;
  std::string caption;  // column heading of the spreadsheet output; the printed line ignores it
};

// "98": the cut markers are set for the printers this program drives (see LoadPrintForm).
std::string GetWinVersion();

// <data folder>/sys/<key>, ".TXT" added when the key holds no dot; an existing file is found without
// regard to case.
std::filesystem::path PrintFormPath(const std::filesystem::path& dataFolder, std::string_view key);

// Reads template lines 0 to lastIndex of the key's file (CP949, CR LF) into `lines` as UTF-8; lines past
// the end of the file are empty, a line of 255 or more bytes keeps its first 254 (a character cut in half
// becomes a blank). ".FCUT" and ".WCUT" turn into "#FCUT" 5 lines and "#WCUT" 4 lines further down; a cut
// whose target lies beyond lastIndex is dropped. When the file is missing the user is told where it was
// looked for, `lines` is left alone and false is returned.
bool LoadPrintForm(const std::filesystem::path& dataFolder, std::string_view key, std::vector<std::string>& lines,
                   int lastIndex);
bool LoadPrintForm(std::string_view key, std::vector<std::string>& lines, int lastIndex);

// The widest line of the key's template as it prints (markup taken out, trailing blanks not counted), in
// CP949 columns; 0 when the file is missing or empty. Nothing is shown to the user.
int TemplateWidth(const std::filesystem::path& dataFolder, std::string_view key);

// The message of a missing template.
std::string MissingPrintFormText(const std::filesystem::path& file);

// The line with each entry's marker replaced by its value, markers matched without regard to ASCII case in
// the template line as written. A marker's column is the marker and the blanks after it up to the next text
// of the line, less the last of those blanks, which keeps the columns apart; so every value stands where its
// marker stands whatever the other values are. A value narrower than its marker is padded with blanks to
// the marker's width (the blanks after it stay), a wider one covers as many of the following blanks as it
// needs, and one wider than its column is cut at the column, never inside a character. Only the last
// column of a line, with nothing after it, may run past its blanks. Widths count CP949 bytes (Hangul 2).
// Where markers overlap the earlier entry wins, so a marker that begins a longer one is listed after it.
// Entries with an empty marker are skipped. With `blankOut` every replaced stretch becomes blanks of its
// width.
std::string FillTemplate(std::string_view line, std::span<const TemplateEntry> entries, bool blankOut = false);

// Copies every file of `from` that the data folder's sys folder lacks (names compared without regard to
// case), making the sys folder when missing; a template that is there, perhaps edited by the user, is never
// overwritten. Returns the names copied.
std::vector<std::string> InstallPrintTemplates(const std::filesystem::path& from,
                                               const std::filesystem::path& dataFolder);
