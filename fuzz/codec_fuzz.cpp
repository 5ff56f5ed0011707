// libFuzzer target for the CP949 codec: any bytes read as CP949 give well-formed UTF-8 without touching
// memory outside them, the storable reading always writes back as itself, and the same bytes taken as
// UTF-8 are either refused or converted consistently by every entry point.
#include "codec/codec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool wellFormedUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    const auto c = static_cast<unsigned char>(n > 1 ? s[i + 1] : 0x80);
    if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c > 0x9F) || (b == 0xF0 && c < 0x90) || (b == 0xF4 && c > 0x8F))
      return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly the input's length on the heap, so that a read past its end is caught.
  const std::vector<char> bytes(data, data + size);
  const std::string_view in(bytes.data(), bytes.size());

  // As CP949 from disk.
  const std::string text = codec::toUtf8(in);
  if (!wellFormedUtf8(text)) __builtin_trap();
  const std::string storable = codec::toUtf8Storable(in);
  if (!wellFormedUtf8(storable)) __builtin_trap();
  std::string back;
  if (!codec::tryToCp949(storable, back)) __builtin_trap();
  if (back.size() > in.size() || codec::toUtf8Storable(back) != storable) __builtin_trap();
  if (codec::cp949Width(storable) != back.size()) __builtin_trap();

  // As UTF-8 typed by a user: every entry point agrees on whether it has a CP949 form.
  std::string cp;
  const bool convertible = codec::tryToCp949(in, cp);
  if (codec::isCp949Text(in) != convertible) __builtin_trap();
  try {
    if (codec::toCp949(in) != cp || !convertible) __builtin_trap();
  } catch (const codec::EncodingError&) {
    if (convertible) __builtin_trap();
  }
  if (convertible && (codec::cp949Width(in) != cp.size() || codec::toUtf8(cp) != in)) __builtin_trap();
  return 0;
}
