// Window positions, per-screen strings and counters, screen colour and grid layouts: see layout.h.
#include "base/layout.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "base/ini.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/textutil.h"

namespace {

constexpr std::string_view kPositionFile = "QMPOSITION.INI";
constexpr std::string_view kStringFile = "QMSTRING.INI";
constexpr std::string_view kFoundFile = "QMFOUND.INI";
constexpr std::string_view kColorFile = "QMCOLOR.INI";

// Readers create the LOG folder as the writers do, so that a later write never fails on a missing
// folder; a failure to create it only means the defaults are read.
void ensureLogDir() {
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
}

bool logDirExists() {
  std::error_code ec;
  return std::filesystem::is_directory(paths::logDir(), ec);
}

int toInt(const std::string& text) {
  const auto v = static_cast<std::int64_t>(StrToIntSafe(text));
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

using textutil::upperAscii;

// Every write replaces the whole file and flushes it to the disk, which a window with a wide grid would
// repeat dozens of times at each close; a value that is already stored is therefore not written again.
void store(const std::filesystem::path& file, std::string_view section, std::string_view key,
           std::string_view value) {
  if (ini::readString(file, section, key, "\x01") != value) ini::writeString(file, section, key, value);
}

void store(const std::filesystem::path& file, std::string_view section, std::string_view key,
           std::int64_t value) {
  store(file, section, key, std::to_string(value));
}

// The colour rotation and the arming of a grid layout write while a window is being shown. A window
// must still open when its settings file cannot be written (a full disk, a read-only LOG folder): the
// colour is then the same as the last window's and the layout is armed at a later show. The failure
// itself is reported when the window closes and saves its layout through the ordinary writers.
void storeWhileReading(const std::filesystem::path& file, std::string_view section, std::string_view key,
                       std::string_view value) {
  try {
    ini::writeString(file, section, key, value);
  } catch (const std::runtime_error&) {
  }
}

std::filesystem::path gridFile(std::string_view key) {
  return paths::logFile(std::string(key) + ".INI");
}

}  // namespace

WindowBounds ReadStoredPosition(std::string_view key, int defaultTop, int defaultLeft, WindowBounds current) {
  WindowBounds b{defaultTop, defaultLeft, current.height, current.width};
  if (!logDirExists()) return b;
  const auto file = paths::logFile(kPositionFile);
  constexpr std::string_view missing = "xxx";
  const auto read = [&](std::string_view name, int def) {
    const std::string v = ini::readString(file, key, name, missing);
    return v == missing ? def : toInt(v);
  };
  b.top = read("TOP", defaultTop);
  b.left = read("LEFT", defaultLeft);
  b.height = read("HEIGHT", 640);
  b.width = read("WIDTH", 1022);
  return b;
}

WindowBounds FitToScreen(WindowBounds b, ScreenSize screen) {
  if (screen.height < b.top + 40) b.top = 100;
  if (screen.width < b.left + 10) b.left = 10;
  b.top = std::max(b.top, 0);
  b.left = std::max(b.left, 0);
  return b;
}

bool HasStoredPosition(std::string_view key) {
  if (!logDirExists()) return false;
  const auto file = paths::logFile(kPositionFile);
  constexpr std::string_view missing = "xxx";
  return ini::readString(file, key, "TOP", missing) != missing ||
         ini::readString(file, key, "LEFT", missing) != missing;
}

WindowBounds FitWholeOnScreen(WindowBounds b, ScreenSize screen) {
  const auto fit = [](int& start, int extent, int screenExtent) {
    if (screenExtent > 0) start = std::clamp(start, 0, std::max(screenExtent - extent, 0));
  };
  fit(b.left, b.width, screen.width);
  fit(b.top, b.height, screen.height);
  return b;
}

bool xWritePosition(std::string_view key, const WindowBounds& b) {
  const auto file = paths::logFile(kPositionFile);
  store(file, key, "TOP", b.top);
  store(file, key, "LEFT", b.left);
  store(file, key, "HEIGHT", b.height);
  store(file, key, "WIDTH", b.width);
  return true;
}

std::string ReadStringIni(std::string_view section, std::string_view key, std::string_view def) {
  ensureLogDir();
  const std::string fallback = IsBlank(std::string(def)) ? std::string("_") : std::string(def);
  std::string value = upperAscii(ini::readString(paths::logFile(kStringFile), section, key, fallback));
  if (key == "SORT" && value == "0") value = "1";
  return value;
}

std::string ReadKeptText(std::string_view section, std::string_view key, std::string_view def) {
  ensureLogDir();
  const std::string fallback = IsBlank(std::string(def)) ? std::string("_") : std::string(def);
  return ini::readString(paths::logFile(kStringFile), section, key, fallback);
}

bool WriteStringIni(std::string_view section, std::string_view key, std::string_view value) {
  ini::writeString(paths::logFile(kStringFile), section, key, value);
  return true;
}

std::int64_t ReadFoundIni(std::string_view key) {
  ensureLogDir();
  return ini::readInt(paths::logFile(kFoundFile), "SET", key, 0);
}

bool WriteFoundIni(std::string_view key, std::int64_t value) {
  ini::writeInt(paths::logFile(kFoundFile), "SET", key, value);
  return true;
}

ColorNumber GetScreenColor() {
  ensureLogDir();
  const auto file = paths::logFile(kColorFile);
  const std::string mode = ini::readString(file, "COLOR", "ColorMode", "3");
  if (mode == "2") {
    std::int64_t counter = ini::readInt(file, "COLOR", "Color", 0) + 1;
    if (counter > 12 || counter < 1) counter = 1;
    storeWhileReading(file, "COLOR", "COLOR", std::to_string(counter));
    return kAutoColors[static_cast<std::size_t>(counter - 1)];
  }
  if (mode == "3") {
    const std::int64_t user = ini::readInt(file, "COLOR", "ColorUser", kColorWhite);
    return static_cast<ColorNumber>(user) & 0x00FFFFFFu;
  }
  return kColorLightGrey;
}

bool ReadGridLayout(std::string_view key, GridLayout& grid) {
  ensureLogDir();
  const auto file = gridFile(key);
  if (ini::readString(file, "VAR", "STA", "NO") == "GO") {
    for (std::size_t i = 0; i < grid.columns.size(); ++i) {
      GridColumn& col = grid.columns[i];
      const std::string index = std::to_string(i);
      col.field = ini::readString(file, "FLD", index, col.field);
      col.width = static_cast<int>(ini::readInt(file, "LEN", index, col.width));
      const std::string align = ini::readString(file, "ALI", index, std::string(1, col.align));
      col.align = align == "L" ? 'L' : align == "R" ? 'R' : 'C';
    }
  }
  if (ini::readString(file, "VAR", "STA", "") != "GO") storeWhileReading(file, "VAR", "STA", "GO");
  int size = toInt(ini::readString(file, "VAR", "FSIZE", std::to_string(grid.fontSize)));
  if (size < 8 || size > 20) size = 9;
  grid.fontSize = size;
  grid.fontName = ini::readString(file, "VAR", "FNAME", "굴림체");
  return true;
}

bool WriteGridLayout(std::string_view key, const GridLayout& grid) {
  const auto file = gridFile(key);
  for (std::size_t i = 0; i < grid.columns.size(); ++i) {
    const GridColumn& col = grid.columns[i];
    const std::string index = std::to_string(i);
    store(file, "FLD", index, col.field);
    store(file, "LEN", index, col.width);
    store(file, "ALI", index, std::string(1, col.align));
  }
  store(file, "VAR", "FSIZE", grid.fontSize);
  store(file, "VAR", "FNAME", grid.fontName);
  return true;
}

bool ResetGridLayout(std::string_view key) {
  ini::writeString(gridFile(key), "VAR", "STA", "NO");
  return true;
}
