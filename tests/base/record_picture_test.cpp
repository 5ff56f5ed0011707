// Record pictures on disk: format detection, file and settings names, the display mode, saving, and
// getting the picture out of compound files that older installations wrote.
#include "base/RecordPicture.h"

#include "support/TempDir.h"

#include <gsf/gsf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <vector>

namespace rp = record_picture;

namespace {

// The signature contains both \r\n and a lone \n, so these bytes survive only if files are written
// and read in binary mode.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "rest of a png";
const std::string kJpeg = "\xFF\xD8\xFF\xE0 jpeg data";

// A 2x1 bitmap, 24 bits per pixel, as the device-independent part (header and pixels).
std::string dib() {
  // Starts with all 40 header bytes zero, so only fields with another value need setting. The two
  // 16-bit fields below get just their low byte; the high byte is already zero.
  std::string d(40, '\0');
  // Stores the value least significant byte first, as bitmap headers require, whatever the byte
  // order of the machine.
  auto put32 = [&d](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  put32(0, 40);
  put32(4, 2);
  put32(8, 1);
  d[12] = 1;   // planes
  d[14] = 24;  // bits per pixel
  // Two pixels take six bytes and are padded to eight. The explicit length matters because the
  // data begins with a zero byte, which would otherwise end the string at once.
  d += std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);  // two pixels, rows padded to four bytes
  return d;
}

// Puts the 14-byte file header in front of dib(). The total size is 14 + 48 = 62, and the pixels
// begin at 14 + 40 = 54.
std::string bmpFile() {
  std::string d = dib();
  std::string b = "BM";
  for (std::uint32_t v : {std::uint32_t(14 + d.size()), 0u, 54u})
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
  return b + d;
}

// Least significant byte first: 62 becomes the bytes 3E 00 00 00.
std::string le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

// Writes a compound file with the given streams through libgsf.
std::string compound(const std::vector<std::pair<std::string, std::string>>& streams) {
  GsfOutput* memory = gsf_output_memory_new();
  GsfOutfile* storage = gsf_outfile_msole_new(memory);
  for (const auto& [name, data] : streams) {
    GsfOutput* s = gsf_outfile_new_child(storage, name.c_str(), FALSE);
    gsf_output_write(s, data.size(), reinterpret_cast<const guint8*>(data.data()));
    // Each child stream has to be closed before the storage that contains it.
    gsf_output_close(s);
    g_object_unref(s);
  }
  // Closing the storage completes the container in memory, so the bytes may be fetched only after
  // this.
  gsf_output_close(GSF_OUTPUT(storage));
  g_object_unref(storage);
  const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
  // Copies the bytes out, because the pointer belongs to the memory output and dies with the unref
  // below.
  std::string out(reinterpret_cast<const char*>(bytes), std::size_t(gsf_output_size(memory)));
  g_object_unref(memory);
  return out;
}

// A presentation stream carrying a bitmap (clipboard format 8), with an empty target device.
std::string presentation(std::uint32_t clipboardFormat, const std::string& data) {
  // Ten 32-bit values, 40 bytes in all, come before the data. The last of them is the data length,
  // so a reader knows where the picture ends.
  return le32(0xFFFFFFFF) + le32(clipboardFormat) + le32(4) + le32(1) + le32(0xFFFFFFFF) + le32(2) + le32(0) +
         le32(100) + le32(50) + le32(std::uint32_t(data.size())) + data;
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream is closed at the end of this statement, so the file is complete when the
  // caller loads it.
  std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

TEST(RecordPicture, DetectsFormatsByContent) {
  const std::string cfb = compound({{"CONTENTS", "x"}});
  // Letters alone do not decide: text that merely begins with "BM" is Unknown, while the complete
  // bitmap is recognised. A compound file must also be found behind twelve leading bytes, "BDOC"
  // and eight more.
  const std::pair<std::string, rp::Format> cases[] = {
      {kPng, rp::Format::Png},
      {kJpeg, rp::Format::Jpeg},
      {"GIF89a....", rp::Format::Gif},
      {bmpFile(), rp::Format::Bmp},
      {"BM but not a bitmap", rp::Format::Unknown},
      {cfb, rp::Format::OleCompound},
      {"BDOC" + std::string(8, '\0') + cfb, rp::Format::OleCompound},  // behind an OLE container's stream header
      {"", rp::Format::Unknown},
      {"plain text", rp::Format::Unknown},
  };
  for (const auto& [bytes, format] : cases) {
    SCOPED_TRACE(bytes.substr(0, 8));
    EXPECT_EQ(rp::detectFormat(bytes), format);
  }
}

TEST(RecordPicture, FileNamesUseTheTrimmedRecordNumber) {
  TempDir dir;
  // The record number comes padded from the table; the padding must not reach the file name.
  EXPECT_EQ(rp::pictureFile(dir.path(), "        12"), dir.path() / "IMAGE" / "M12.OLE");
  EXPECT_EQ(rp::settingsFile(dir.path()), dir.path() / "IMAGE" / "QMIMAGE.INI");
  std::filesystem::create_directories(dir.path() / "Image");  // an existing folder in another case is used
  EXPECT_EQ(rp::pictureFile(dir.path(), "7"), dir.path() / "Image" / "M7.OLE");
}

TEST(RecordPicture, DisplayModeDefaultsToStretchAndStoresSOrC) {
  TempDir dir;
  // There is no settings file yet, so this is the default and not a stored value.
  EXPECT_TRUE(rp::readStretch(dir.path(), "         5"));
  rp::writeStretch(dir.path(), "         5", false);
  // Written with the padded number and read with the bare one: both must lead to the same key, or
  // a setting would be lost depending on who asks.
  EXPECT_FALSE(rp::readStretch(dir.path(), "5"));
  rp::writeStretch(dir.path(), "5", true);
  EXPECT_TRUE(rp::readStretch(dir.path(), "         5"));
  rp::writeStretch(dir.path(), "6", false);
  std::ifstream in(rp::settingsFile(dir.path()));
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("[STAT]"), std::string::npos);
  // Record 5 was first stored as C and then as S. The other entry is written to the same section
  // without disturbing it.
  EXPECT_NE(all.find("5=S"), std::string::npos);
  EXPECT_NE(all.find("6=C"), std::string::npos);
}

TEST(RecordPicture, LoadsPlainImagesAndSaysWhyOthersCannotBeShown) {
  TempDir dir;
  // A missing file is a normal state, a record without a picture, and therefore carries no problem
  // text. A file that exists but cannot be shown does carry one.
  rp::Loaded missing = rp::load(dir / "M1.OLE");
  EXPECT_FALSE(missing.exists);
  EXPECT_TRUE(missing.image.empty());
  EXPECT_TRUE(missing.problem.empty());

  writeFile(dir / "M2.OLE", kJpeg);
  rp::Loaded jpeg = rp::load(dir / "M2.OLE");
  EXPECT_EQ(jpeg.image, kJpeg);
  EXPECT_TRUE(jpeg.problem.empty());

  writeFile(dir / "M3.OLE", "garbage");
  rp::Loaded garbage = rp::load(dir / "M3.OLE");
  EXPECT_TRUE(garbage.exists);
  EXPECT_TRUE(garbage.image.empty());
  EXPECT_FALSE(garbage.problem.empty());

  // An object whose only picture is a metafile cannot be shown.
  writeFile(dir / "M4.OLE", compound({{"\x02OlePres000", presentation(3, "metafile bits")}}));
  // Format 3 marks a metafile where the bitmap cases use 8. The container itself is readable, so
  // the message has to speak of an OLE object.
  rp::Loaded metafile = rp::load(dir / "M4.OLE");
  EXPECT_TRUE(metafile.image.empty());
  EXPECT_NE(metafile.problem.find("OLE"), std::string::npos);
}

TEST(RecordPicture, ExtractsThePictureOfLegacyCompoundFiles) {
  const std::string bmp = bmpFile();
  struct Case {
    const char* name;
    std::string file;
    std::string expected;
  };
  // Native streams start with a four-byte length that is not part of the picture. The presentation
  // stream holds only the 48 bytes of dib(), yet the expected result is the 62-byte bmp: the
  // extractor has to add the file header to make a usable image.
  const Case cases[] = {
      {"paint object's native data",
       compound({{"\x01Ole", std::string(20, '\0')}, {"\x01Ole10Native", le32(std::uint32_t(bmp.size())) + bmp}}),
       bmp},
      {"native data preferred over the presentation",
       compound({{"\x02OlePres000", presentation(8, dib())}, {"\x01Ole10Native", le32(std::uint32_t(kPng.size())) + kPng}}),
       kPng},
      {"a stream that is an image file", compound({{"CONTENTS", kJpeg}}), kJpeg},
      {"the presentation bitmap", compound({{"\x02OlePres000", presentation(8, dib())}}), bmp},
      {"behind the container's stream header",
       "BDOC" + le32(1) + le32(0) + compound({{"\x01Ole10Native", le32(std::uint32_t(bmp.size())) + bmp}}), bmp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = rp::extractFromCompound(c.file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(*image, c.expected);
  }
  EXPECT_FALSE(rp::extractFromCompound("not a compound file").has_value());
  // The right signature with no container behind it must also end in an empty result, not in an
  // exception.
  EXPECT_FALSE(rp::extractFromCompound(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "truncated").has_value());
}

TEST(RecordPicture, SaveCreatesTheFolderAndReplacesTheFile) {
  TempDir dir;
  std::filesystem::path file = rp::pictureFile(dir.path(), "9");
  // The IMAGE folder does not exist yet; pictureFile only works out the path, so save has to
  // create it.
  rp::save(file, kPng);
  EXPECT_EQ(rp::load(file).image, kPng);
  rp::save(file, kJpeg);
  EXPECT_EQ(rp::load(file).image, kJpeg);
  // Counts the entries of the folder after two saves. The default-constructed iterator is the end
  // of the range.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);  // no temporary left
}
