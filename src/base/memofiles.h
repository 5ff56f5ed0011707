// Memo files kept beside records: one CP949 text file per customer (MEMO/HBM-<number>.TXT) or partner
// (MEMO/QMC-<number>.TXT) in the data folder, one memo line per text line, each ended by CR LF.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kCustomerMemoPrefix = "HBM-";
inline constexpr std::string_view kPartnerMemoPrefix = "QMC-";
inline constexpr std::string_view kDriverMemoPrefix = "HBD-";

// Whose memo a file of the MEMO folder is, as messages name it: "고객" (HBM-), "업체" (QMC-), "기사님" (HBD-),
// and its number (the name between the prefix and ".TXT"); "자료" and the whole name for a name of another form.
struct MemoOwner {
  std::string what, number;
};
MemoOwner MemoOwnerOf(const std::filesystem::path& file);

// A record number (customer, partner, driver) that may name a file of its own: without its surrounding
// blanks it is not empty and holds only what a number field holds: letters, digits, Hangul, "-" and "_". No
// blank inside, no dot, no "/" or "\\" and no other sign, so a number never names a file outside its folder.
bool IsFileNameKey(std::string_view number);
// The message that refuses such a number at a save, naming the box by `caption` ("관리번호").
std::string FileNameKeyMessage(std::string_view caption);

// <data folder>/MEMO/<prefix><number without surrounding blanks>.TXT; an empty path for a number that may
// not name a file (IsFileNameKey): loading it finds no memo, saving it is refused.
std::filesystem::path MemoFilePath(const std::filesystem::path& dataFolder, std::string_view prefix,
                                   std::string_view number);

// The lines of a memo file's CP949 bytes: lines end at CR LF, CR or LF; a final line end does not start
// another line.
std::vector<std::string> MemoLinesFromBytes(std::string_view cp949);
// The file's bytes of these lines: each line in CP949 followed by CR LF. Throws codec::EncodingError when
// a character has no CP949 form.
std::string MemoBytesFromLines(const std::vector<std::string>& lines);

// A memo whose text is empty: no lines, or one empty line.
bool IsEmptyMemo(const std::vector<std::string>& lines);

// Writes the lines to the file, replacing it whole (a new file renamed into place, so a failure leaves the
// old memo); the file's folder is created when missing (one level). An empty memo writes nothing and
// leaves an existing file as it is: false. An empty file name (a number that names no file) is refused with
// std::runtime_error. Throws codec::EncodingError for a character with no CP949 form
// and std::runtime_error (Korean message) when the file cannot be written; nothing is changed then.
bool SaveMemoToFile(const std::vector<std::string>& lines, const std::filesystem::path& fileName);

// Stores a memo the user has edited after it was loaded from this file, with no lock and no comparison: only
// for the compare-and-write under the memo lock (SaveMemoOverStored), which every form's save goes through. As SaveMemoToFile, except that a
// memo edited down to nothing (no lines, or blank lines only) removes the file, so the old text does not
// come back at the next load. True when the file now holds the memo, false when there is no file. Throws
// std::runtime_error (Korean message) when the file cannot be written or removed.
bool SaveEditedMemo(const std::vector<std::string>& lines, const std::filesystem::path& fileName);

// The file's lines, none when the file does not exist. An unreadable existing file throws
// std::runtime_error (Korean message) rather than passing for an empty memo.
std::vector<std::string> LoadMemoFromFile(const std::filesystem::path& fileName);

// Loads the file into `lines`; true when it holds at least one line. A missing file empties the list.
bool LoadListFromFile(std::vector<std::string>& lines, const std::filesystem::path& fileName);
