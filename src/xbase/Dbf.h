// The dBase III+ file layout: the table header with its field descriptors, and the coding of field values
// inside a record's bytes. Pure byte work: no files, so the reader can be fed any bytes.
#pragma once

#include "xbase/Field.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace xb {

struct DbfHeader {
  std::uint8_t version = 0x03;  // 0x03 plain, 0x83 with a memo file
  int year = 2000, month = 1, day = 1;  // date of the last update
  std::uint32_t recordCount = 0;
  std::uint32_t headerLength = 0;  // bytes before the first record
  std::uint32_t recordLength = 0;  // deleted flag + every field
  bool encrypted = false;          // the records are enciphered (the field list stays readable)
  FieldList fields;
  std::string extra;  // bytes between the descriptor terminator (0x0D) and the first record
};

constexpr std::size_t kDbfPrefix = 32;  // fixed part of the header; the header length sits at bytes 8-9
constexpr char kDeletedMark = '*';
constexpr char kLiveMark = ' ';
constexpr char kEndMark = 0x1A;

// Header length stored in the first 32 bytes (0 when fewer bytes are given).
std::uint32_t headerLengthOf(std::string_view prefix);

// Parses a table header. `bytes` holds the first headerLength bytes of the file (or fewer, which is an
// error). `fileName` names the table in the messages of the xb::Error thrown for a damaged header.
DbfHeader parseHeader(std::string_view bytes, const std::string& fileName);

// Checks a field list for a new table and fills in the offsets; returns the record length.
// Throws xb::Error naming the faulty field.
std::uint32_t layoutFields(FieldList& fields);

// The header bytes (prefix, descriptors, terminator, extra) of `h`; fields must be laid out.
std::string buildHeader(const DbfHeader& h);

// Just the 32-byte prefix (date, count, lengths), for updating a header in place.
std::string buildPrefix(const DbfHeader& h);

// --- field values inside a record (offset 0 of `rec` is the deleted flag) ---

// UTF-8 text as CP949 for storing; xb::Error (not the codec's own exception) when it has no CP949 form.
std::string storableCp949(std::string_view utf8);

// Character field as UTF-8, trailing blanks (and NULs) removed, leading blanks kept. Damaged bytes read so
// that the text always writes back (codec::toUtf8Storable): a half character at the end is dropped.
std::string readText(const char* rec, const FieldDef& f);
// Stores UTF-8 text: converted to CP949 (xb::Error when it has no CP949 form), cut at a
// character boundary when longer than the field (a split double-byte character leaves a blank) and padded.
void writeText(char* rec, const FieldDef& f, std::string_view utf8);
// The same for text that already is CP949.
void writeBytes(char* rec, const FieldDef& f, std::string_view cp949);

// Numeric (N, F, I) as a whole number, rounded half away from zero; a blank or unreadable field is 0.
std::int64_t readInt(const char* rec, const FieldDef& f);
double readDouble(const char* rec, const FieldDef& f);
// Stores a whole number right-aligned with the field's decimals; xb::Error when it does not fit.
void writeInt(char* rec, const FieldDef& f, std::int64_t v, const std::string& fileName);
// Stores decimal text ("-12.5"), rounded to the field's decimals; xb::Error when it is no number or
// does not fit. An empty text blanks the field.
void writeDecimal(char* rec, const FieldDef& f, std::string_view text, const std::string& fileName);

// Date as "YYYYMMDD", or "" when blank.
std::string readDate(const char* rec, const FieldDef& f);
// Accepts "YYYYMMDD" (a real calendar date) or "" ; xb::Error otherwise.
void writeDate(char* rec, const FieldDef& f, std::string_view yyyymmdd, const std::string& fileName);

bool readBool(const char* rec, const FieldDef& f);
void writeBool(char* rec, const FieldDef& f, bool v);

// Memo reference: the block number, 0 when none. xb::Error when the field holds no number.
std::uint32_t readMemoRef(const char* rec, const FieldDef& f, const std::string& fileName);
void writeMemoRef(char* rec, const FieldDef& f, std::uint32_t block);

// A blank record: live mark and every field blank.
void blankRecord(char* rec, std::uint32_t recordLength);

// Cuts CP949 bytes to at most `width` bytes without splitting a double-byte character.
std::size_t cp949CutLength(std::string_view cp949, std::size_t width);

}  // namespace xb
