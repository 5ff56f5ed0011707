// The picture kept with a customer or partner record: <data folder>/IMAGE/M<record number>.OLE holding
// plain PNG or JPEG bytes (the content tells which), the display mode per record in IMAGE/QMIMAGE.INI, and
// the reading of pictures that older installations stored as OLE compound files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace record_picture {

enum class Format { Unknown, Png, Jpeg, Bmp, Gif, OleCompound };

// What the bytes are, by their first bytes (an OLE compound file may sit behind a short stream header).
Format detectFormat(std::string_view bytes);

// <data folder>/IMAGE, its QMIMAGE.INI, and a record's picture file M<trimmed record number>.OLE (an empty
// path for a number that may not name a file, IsFileNameKey of memofiles.h: no picture is found or saved).
std::filesystem::path imageFolder(const std::filesystem::path& dataFolder);
std::filesystem::path settingsFile(const std::filesystem::path& dataFolder);
std::filesystem::path pictureFile(const std::filesystem::path& dataFolder, std::string_view recordNo);

// The display mode of a record: [STAT] <trimmed record number> is "S" (stretch to the window, also when
// missing) or anything else (natural size, clipped).
bool readStretch(const std::filesystem::path& dataFolder, std::string_view recordNo);
void writeStretch(const std::filesystem::path& dataFolder, std::string_view recordNo, bool stretch);

// A record's picture as read from its file.
struct Loaded {
  bool exists = false;  // the file is there
  std::string image;    // PNG, JPEG, BMP or GIF bytes to show; empty when there is nothing to show
  std::string problem;  // why a file that exists cannot be shown (Korean, for the user)
};
Loaded load(const std::filesystem::path& file);

// The picture embedded in an OLE compound file (a Paint object's native data, a stream holding an image
// file, or the bitmap of the object's presentation), as image-file bytes; nothing when there is none.
std::optional<std::string> extractFromCompound(std::string_view bytes);

// Writes the image bytes to the file through a temporary file renamed into place, creating the folder.
// Throws std::runtime_error with a Korean message when it cannot be written (the old file is then kept).
void save(const std::filesystem::path& file, std::string_view imageBytes);

}  // namespace record_picture
