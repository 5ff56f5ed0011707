// Print templates: loading the sys folder's layout files and filling their markers (see printtemplates.h).
#include "print/printtemplates.h"

#include "base/MessageBox.h"
#include "codec/codec.h"
#include "base/paths.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/textutil.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

constexpr int kLineCut = 254;   // a stored template line holds at most this many bytes as loaded
constexpr int kLineWidth = 255; // ... and this many after a cut marker has been appended

using textutil::upperAscii;

// Position of `needle` in `text` from `from`, ASCII letters compared without regard to case. Both are UTF-8,
// so a match can only start on a character boundary: a marker is never found inside a Korean syllable.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.empty() || text.size() < needle.size()) return std::string_view::npos;
  const char head = needle[0];
  const bool headIsLetter = upperAscii(head) != head || (head >= 'A' && head <= 'Z');
  for (std::size_t p = from; p + needle.size() <= text.size(); ++p) {
    // Markers start with a dot: jump straight to the next one instead of trying every position.
    if (!headIsLetter && (p = text.find(head, p)) == std::string_view::npos) return p;
    if (p + needle.size() > text.size()) break;
    std::size_t i = 0;
    while (i < needle.size() && upperAscii(text[p + i]) == upperAscii(needle[i])) ++i;
    if (i == needle.size()) return p;
  }
  return std::string_view::npos;
}

std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(bytes.substr(start));
      break;
    }
    out.push_back(bytes.substr(start, end - start));
    start = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
  }
  return out;
}

// Deletes every `marker` from the line; true when there was one.
bool takeMarker(std::string& line, std::string_view marker) {
  bool found = false;
  for (std::size_t p; (p = line.find(marker)) != std::string::npos;) {
    line.erase(p, marker.size());
    found = true;
  }
  return found;
}

}  // namespace

std::string GetWinVersion() { return "98"; }

fs::path PrintFormPath(const fs::path& dataFolder, std::string_view key) {
  std::string name(key);
  if (name.find('.') == std::string::npos) name += ".TXT";
  return paths::join(dataFolder, "sys/" + name);
}

std::string MissingPrintFormText(const fs::path& file) {
  return "출력양식이 존재하지않습니다: " + file.string() +
         "\r\r홈페이지를 방문해서 출력양식을 다운받으십시오.\r출력양식을 설치해야만 인쇄작업이 가능합니다.\r";
}

bool LoadPrintForm(const fs::path& dataFolder, std::string_view key, std::vector<std::string>& lines, int lastIndex) {
  const fs::path file = PrintFormPath(dataFolder, key);
  std::ifstream in(file, std::ios::binary);
  if (!fs::is_regular_file(file) || !in) {
    ShowMessageBox(MissingPrintFormText(file));
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> fileLines = splitLines(bytes);

  const int count = lastIndex < 0 ? 0 : lastIndex + 1;
  lines.assign(count, std::string());
  for (int i = 0; i < count && i < static_cast<int>(fileLines.size()); ++i) {
    std::string line = codec::toUtf8(fileLines[i]);
    if (TextWidth(line) > kLineCut) line = CutText(line, kLineCut);
    lines[i] = std::move(line);
  }

  const int fcutDistance = GetWinVersion() == "XP" ? 6 : 5;
  auto appendCut = [&](int target, std::string_view mark) {
    if (target > lastIndex) return;  // no line there to receive it
    std::string& line = lines[target];
    line += mark;
    if (TextWidth(line) > kLineWidth) line = CutText(line, kLineWidth);
  };
  for (int i = 0; i <= lastIndex - 4; ++i) {
    if (takeMarker(lines[i], ".FCUT")) {
      appendCut(i + fcutDistance, "#FCUT");
    } else if (takeMarker(lines[i], ".WCUT")) {
      appendCut(i + 4, "#WCUT");
    }
  }
  return true;
}

bool LoadPrintForm(std::string_view key, std::vector<std::string>& lines, int lastIndex) {
  return LoadPrintForm(GetDataPath(), key, lines, lastIndex);
}

std::string FillTemplate(std::string_view line, std::span<const TemplateEntry> entries, bool blankOut) {
  std::string current(line);
  for (const TemplateEntry& e : entries) {
    if (e.name.empty()) continue;
    const int markerWidth = TextWidth(e.name);
    const int valueWidth = TextWidth(e.value);
    std::string out;
    std::size_t pos = 0;
    for (std::size_t p; (p = findNoCase(current, e.name, pos)) != std::string::npos;) {
      out.append(current, pos, p - pos);
      std::size_t replaced = e.name.size();
      std::string value;
      if (valueWidth > markerWidth) {
        const std::size_t extra = static_cast<std::size_t>(valueWidth - markerWidth);
        const std::size_t after = p + e.name.size();
        if (after + extra <= current.size() && current.compare(after, extra, std::string(extra, ' ')) == 0)
          replaced += extra;
        value = e.value;
      } else {
        value = PadRight(e.value, markerWidth);
      }
      if (blankOut) value = Spaces(TextWidth(std::string_view(current).substr(p, replaced)));
      out += value;
      pos = p + replaced;
    }
    if (pos == 0) continue;  // marker absent
    out.append(current, pos, std::string::npos);
    current = std::move(out);
  }
  return current;
}

std::vector<std::string> InstallPrintTemplates(const fs::path& from, const fs::path& dataFolder) {
  const fs::path sys = paths::join(dataFolder, "sys");
  fs::create_directories(sys);
  std::vector<std::string> copied;
  for (const auto& entry : fs::directory_iterator(from)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (fs::exists(paths::join(sys, name))) continue;  // join finds it in any case
    fs::copy_file(entry.path(), sys / name, fs::copy_options::none);
    copied.push_back(name);
  }
  return copied;
}
