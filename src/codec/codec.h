// The one conversion between the program's UTF-8 text and the Korean Windows code page (CP949) used
// by tables, settings files, templates and memo files on disk. Nothing else in the program calls iconv.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace codec {

// A text that cannot be written in CP949 (a character with no CP949 form, or bytes that are not UTF-8).
class EncodingError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// UTF-8 to CP949. Throws EncodingError naming the first character that has no CP949 form.
std::string toCp949(std::string_view utf8);

// UTF-8 to CP949 without throwing: false (and `out` untouched) when the text has no CP949 form.
bool tryToCp949(std::string_view utf8, std::string& out);

// CP949 to UTF-8. Bytes read from disk may be damaged: a byte that starts no character, or a pair (lead
// and trail byte) that has none, becomes one U+FFFD, so reading never fails.
std::string toUtf8(std::string_view cp949);

// CP949 to UTF-8 for text that may be written back (fields and memos of tables): a lead byte alone at the
// end, the half of a character cut by a field's width, is dropped, and any other undecodable byte or pair
// becomes '?', so the result always has a CP949 form.
std::string toUtf8Storable(std::string_view cp949);

// True when every character of the UTF-8 text has a CP949 form.
bool isCp949Text(std::string_view utf8);

// The text with every character that has no CP949 form (an emoji, a byte that is not UTF-8) replaced by
// '?': for text from outside (a server's answer) that is stored or shown, which must never fail on it.
std::string withCp949Form(std::string_view utf8);

// A CP949 lead byte: the byte starts a two-byte character.
constexpr bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Width of the text in CP949 bytes. Characters with no CP949 form count two, so widths of bad input
// stay sensible instead of failing.
std::size_t cp949Width(std::string_view utf8);

// True when `s` is plain ASCII: the two encodings agree on it.
bool isAscii(std::string_view s);

}  // namespace codec
