// Record pictures on disk: see RecordPicture.h. The compound-file reading goes through libgsf.
#include "base/RecordPicture.h"

#include "base/ini.h"
#include "base/memofiles.h"
#include "base/paths.h"
#include "base/textwidth.h"
#include "base/textutil.h"

#include <gsf/gsf.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace record_picture {
namespace {

// Recognises, loads, unpacks and saves record pictures, deciding what a file holds from its bytes
// and not from its name. load passes plain image bytes through unchanged and sends compound files
// to extractFromCompound, where collect walks the storages and gathers up to three candidate
// pictures. A clipboard bitmap found there is rebuilt as a BMP file, so whatever load returns is
// image-file bytes. load reports trouble in its result, while save throws.
constexpr std::string_view kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);
// The stream header that an OLE container writes before the compound file is 12 bytes; allow some slack.
constexpr std::size_t kCompoundSearchLimit = 64;

// Little-endian numbers at `at`; 0 where the data ends before them.
std::uint32_t le32At(std::string_view s, std::size_t at) {
  // Answering 0 for a truncated field lets the callers' own range checks reject it: a missing size
  // or offset then fails as a zero one does.
  return at + 4 > s.size() ? 0 : textutil::le32(s.data() + at);
}
std::uint16_t le16At(std::string_view s, std::size_t at) {
  return at + 2 > s.size() ? 0 : textutil::le16(s.data() + at);
}

bool isImage(Format f) { return f == Format::Png || f == Format::Jpeg || f == Format::Bmp || f == Format::Gif; }

// A BMP file's own header states its size; a "BM" that is not followed by a sane one is not a bitmap.
bool plausibleBmp(std::string_view s) {
  // 26 bytes are the 14-byte file header plus the smallest information header of 12. The pixel
  // offset at byte 10 must therefore lie behind both headers and still inside the data.
  if (s.size() < 26 || s.substr(0, 2) != "BM") return false;
  std::uint32_t offset = le32At(s, 10);
  std::uint32_t header = le32At(s, 14);
  return offset >= 26 && offset < s.size() && (header == 12 || header == 40 || header == 52 || header == 56 ||
                                                  header == 108 || header == 124);
}

// A device-independent bitmap from the clipboard (header, colours, pixels) turned into a BMP file.
std::optional<std::string> bmpFromDib(std::string_view dib) {
  if (dib.size() < 40) return std::nullopt;
  std::uint32_t headerSize = le32At(dib, 0);
  if (headerSize < 40 || headerSize > dib.size()) return std::nullopt;
  std::uint16_t bitCount = le16At(dib, 14);
  std::uint32_t compression = le32At(dib, 16);
  std::uint32_t colorsUsed = le32At(dib, 32);
  // A colour count of 0 means a full palette for depths up to 8 bits and none above. An 8-bit
  // bitmap with a 40-byte header has 256 entries of 4 bytes, so its pixels start at 14 + 40 + 1024
  // = 1078.
  std::uint64_t colors = colorsUsed != 0 ? colorsUsed : (bitCount <= 8 ? (1u << bitCount) : 0);
  // Compression 3 puts three 4-byte colour masks behind a 40-byte header; longer headers hold the
  // masks themselves, so nothing is added for them.
  std::uint64_t offset = 14 + headerSize + colors * 4 + (compression == 3 && headerSize == 40 ? 12 : 0);
  // The offset counts the 14-byte file header, which the DIB lacks, so it is taken off before
  // comparing with the DIB's size.
  if (offset - 14 > dib.size()) return std::nullopt;
  std::string bmp = "BM";
  auto put32 = [&bmp](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp += char((v >> (8 * i)) & 0xFF);
  };
  put32(std::uint32_t(14 + dib.size()));
  put32(0);
  put32(std::uint32_t(offset));
  bmp.append(dib);
  return bmp;
}

// The image a stream holds from its start, or after the 4-byte length of native OLE1 data.
std::optional<std::string> imageAtStart(std::string_view data) {
  // The unshifted reading comes first, so a stream that is already an image file never has its
  // first four bytes taken for a length.
  for (std::size_t skip : {std::size_t(0), std::size_t(4)}) {
    if (data.size() <= skip) continue;
    std::string_view rest = data.substr(skip);
    if (skip == 4) {
      std::uint32_t declared = le32At(data, 0);
      // A believable length cuts off what follows the picture; with a zero or too large one the
      // rest of the stream is kept whole.
      if (declared > 0 && declared <= rest.size()) rest = rest.substr(0, declared);
    }
    Format f = detectFormat(rest);
    if (f == Format::Bmp ? plausibleBmp(rest) : isImage(f)) return std::string(rest);
  }
  return std::nullopt;
}

// A presentation stream ("\2OlePres000"): a clipboard format, a target device, the aspect, then the
// data. Only the bitmap format (CF_DIB) can be shown; metafiles cannot.
std::optional<std::string> imageFromPresentation(std::string_view data) {
  constexpr std::uint32_t kCfDib = 8;
  std::uint32_t marker = le32At(data, 0);
  // Either marker value says that a numeric clipboard format follows; other values, including the
  // 0 of a stream that is too short, are refused.
  if (marker != 0xFFFFFFFFu && marker != 0xFFFFFFFEu) return std::nullopt;
  if (le32At(data, 4) != kCfDib) return std::nullopt;
  std::uint32_t deviceSize = le32At(data, 8);
  if (deviceSize < 4) return std::nullopt;
  // With the smallest device size, 4, this gives 12; the six fields move it to 36, where the data
  // size stands, and the bitmap starts at 40. The sum is 64-bit so that a huge device size cannot
  // wrap round.
  std::uint64_t at = 8 + std::uint64_t(deviceSize);  // the size counts its own four bytes
  at += 4 * 6;                                          // aspect, lindex, advf, reserved, width, height
  if (at + 4 > data.size()) return std::nullopt;
  std::uint32_t size = le32At(data, at);
  at += 4;
  if (size == 0 || at + size > data.size()) return std::nullopt;
  return bmpFromDib(data.substr(at, size));
}

// Owns one GObject reference and drops it on every way out of a scope. Copying is disabled because
// two owners would release the same reference twice; a null pointer is allowed and must be tested
// by the user.
struct GsfRef {
  explicit GsfRef(gpointer p) : p(p) {}
  ~GsfRef() {
    if (p) g_object_unref(p);
  }
  GsfRef(const GsfRef&) = delete;
  GsfRef& operator=(const GsfRef&) = delete;
  gpointer p;
};

// An empty stream and a failed read both give an empty string, in which the image checks find
// nothing.
std::string readAll(GsfInput* input) {
  gsf_off_t size = gsf_input_size(input);
  std::string out;
  if (size <= 0) return out;
  out.resize(std::size_t(size));
  if (!gsf_input_read(input, std::size_t(size), reinterpret_cast<guint8*>(out.data()))) out.clear();
  return out;
}

// The finds are kept apart because the order of preference is not the order in which the streams
// are met. Each slot keeps the first usable picture of its sort across all nested storages.
struct Candidates {
  std::optional<std::string> native;        // "\1Ole10Native": the object's own picture
  std::optional<std::string> plain;         // another stream that is an image file
  std::optional<std::string> presentation;  // the cached bitmap of the object
};

void collect(GsfInfile* storage, Candidates& found, int depth) {
  // Bounds the recursion on deeply nested or damaged files; storages nested deeper than eight
  // levels below the root are ignored.
  if (depth > 8) return;
  int n = gsf_infile_num_children(storage);
  for (int i = 0; i < n; ++i) {
    GsfRef child(gsf_infile_child_by_index(storage, i));
    if (!child.p) continue;
    GsfInput* input = GSF_INPUT(child.p);
    const char* rawName = gsf_input_name(input);
    std::string name = rawName ? rawName : "";
    // libgsf may present a plain stream as a GsfInfile too, with a negative child count, so the
    // type alone does not tell a storage from a stream.
    if (GSF_IS_INFILE(child.p) && gsf_infile_num_children(GSF_INFILE(child.p)) >= 0) {
      collect(GSF_INFILE(child.p), found, depth + 1);
      continue;
    }
    std::string data = readAll(input);
    if (name == "\x01Ole10Native") {
      // A native stream without a recognisable image leaves the slot empty, so a later one can
      // still fill it.
      if (!found.native) found.native = imageAtStart(data);
    } else if (name.rfind("\x02OlePres", 0) == 0) {
      if (!found.presentation) found.presentation = imageFromPresentation(data);
    } else if (!found.plain) {
      found.plain = imageAtStart(data);
    }
  }
}

}  // namespace

Format detectFormat(std::string_view b) {
  if (b.substr(0, 8) == kPngSignature) return Format::Png;
  if (b.size() >= 3 && b.substr(0, 3) == "\xFF\xD8\xFF") return Format::Jpeg;
  if (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a") return Format::Gif;
  if (b.substr(0, 2) == "BM" && plausibleBmp(b)) return Format::Bmp;
  // The window is 64 + 8 = 72 bytes, so the signature may begin at offsets 0 to 64. This looser
  // search comes last, after the formats that must match at the very start.
  if (b.substr(0, kCompoundSearchLimit + kCompoundSignature.size()).find(kCompoundSignature) != std::string_view::npos)
    return Format::OleCompound;
  return Format::Unknown;
}

std::filesystem::path imageFolder(const std::filesystem::path& dataFolder) {
  return paths::join(dataFolder, "IMAGE");
}

std::filesystem::path settingsFile(const std::filesystem::path& dataFolder) {
  return paths::join(dataFolder, "IMAGE/QMIMAGE.INI");
}

std::filesystem::path pictureFile(const std::filesystem::path& dataFolder, std::string_view recordNo) {
  // The empty path works with both users: load finds no file there, and save refuses it with a
  // message.
  if (!IsFileNameKey(recordNo)) return {};
  return paths::join(dataFolder, "IMAGE/M" + TrimBlanks(recordNo) + ".OLE");
}

bool readStretch(const std::filesystem::path& dataFolder, std::string_view recordNo) {
  return ini::readString(settingsFile(dataFolder), "STAT", TrimBlanks(recordNo), "S") == "S";
}

void writeStretch(const std::filesystem::path& dataFolder, std::string_view recordNo, bool stretch) {
  ini::writeString(settingsFile(dataFolder), "STAT", TrimBlanks(recordNo), stretch ? "S" : "C");
}

std::optional<std::string> extractFromCompound(std::string_view bytes) {
  std::size_t start = bytes.substr(0, kCompoundSearchLimit + kCompoundSignature.size()).find(kCompoundSignature);
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view compound = bytes.substr(start);
  // FALSE leaves the buffer with the caller, so `bytes` must outlive this input. Both references
  // are released before the function returns.
  GsfRef input(gsf_input_memory_new(reinterpret_cast<const guint8*>(compound.data()), gsf_off_t(compound.size()),
                                    FALSE));
  GError* error = nullptr;
  GsfRef storage(gsf_infile_msole_new(GSF_INPUT(input.p), &error));
  // The error object is only freed; a null storage is what signals the failure.
  if (error) g_error_free(error);
  if (!storage.p) return std::nullopt;
  Candidates found;
  collect(GSF_INFILE(storage.p), found, 0);
  // The object's own data is preferred to another image stream, and the cached presentation bitmap
  // is the last resort.
  if (found.native) return found.native;
  if (found.plain) return found.plain;
  return found.presentation;
}

Loaded load(const std::filesystem::path& file) {
  Loaded result;
  std::error_code ec;
  // A missing file is not a problem: the result keeps `exists` false and both texts empty.
  if (!std::filesystem::is_regular_file(file, ec)) return result;
  result.exists = true;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  // The input stream is tested, not `content`, which also reports failure when an empty file gives
  // it nothing to insert. An empty file thus ends below as an unknown format.
  if (!in) {
    result.problem = "그림 파일을 읽을 수 없습니다.\r" + file.string();
    return result;
  }
  std::string bytes = content.str();
  Format format = detectFormat(bytes);
  if (isImage(format)) {
    result.image = std::move(bytes);
  } else if (format == Format::OleCompound) {
    if (auto image = extractFromCompound(bytes))
      result.image = std::move(*image);
    else
      result.problem = "이전 프로그램의 OLE 개체로 저장된 그림이어서 이 화면에 표시할 수 없습니다.\r" + file.string();
  } else {
    result.problem = "그림 파일의 형식을 알 수 없어 표시할 수 없습니다.\r" + file.string();
  }
  return result;
}

void save(const std::filesystem::path& file, std::string_view imageBytes) {
  if (file.empty()) throw std::runtime_error("그림 파일의 이름이 될 수 없는 번호입니다. 그림을 저장하지 않았습니다.");
  std::error_code ec;
  // A failure here is not tested, because opening the temporary file then fails and is reported.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  // The process number keeps two running programs from writing the same temporary file. Staying in
  // the target's folder keeps the rename within one folder.
  temp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(imageBytes.data(), std::streamsize(imageBytes.size()));
    // Flushing brings out a late write error, such as a full disk, before the test and so before
    // the old picture is replaced.
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      throw std::runtime_error("그림 파일을 저장할 수 없습니다.\r" + file.string());
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    throw std::runtime_error("그림 파일을 저장할 수 없습니다.\r" + file.string());
  }
}

}  // namespace record_picture
