// Bytes as the engine's files and keys hold them: little-endian integers, and ASCII letters and digits
// (Korean text has no case, and its bytes are never taken for Latin letters or digits).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xb {

inline std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint16_t le16(const char* p) { return le16(reinterpret_cast<const unsigned char*>(p)); }

inline std::uint32_t le32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::uint32_t le32(const char* p) { return le32(reinterpret_cast<const unsigned char*>(p)); }

inline void putLe16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
inline void putLe16(char* p, std::uint32_t v) { putLe16(reinterpret_cast<unsigned char*>(p), v); }

inline void putLe32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
inline void putLe32(char* p, std::uint32_t v) { putLe32(reinterpret_cast<unsigned char*>(p), v); }

inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperAscii(c);
  return out;
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace xb
