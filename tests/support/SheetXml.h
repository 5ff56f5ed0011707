// Reading back what the sheet writer stored: the first worksheet's XML of an .xlsx file, and one cell of it, so
// that a test can tell a number cell (a <v> with no type) from a text cell (t="inlineStr" or t="s").
#pragma once

#include <zip.h>

#include <filesystem>
#include <string>

// The first worksheet as stored in the file; "<no zip>" when the file is no zip archive.
inline std::string sheetXml(const std::filesystem::path& file) {
  int err = 0;
  zip_t* z = zip_open(file.string().c_str(), ZIP_RDONLY, &err);
  if (!z) return "<no zip>";
  std::string out;
  if (zip_file_t* f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0)) {
    char buf[4096];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    zip_fclose(f);
  }
  zip_discard(z);
  return out;
}

// The XML of one cell ("B2"), empty when the sheet has no such cell.
inline std::string cellXml(const std::string& xml, const std::string& ref) {
  const auto at = xml.find("<c r=\"" + ref + "\"");
  return at == std::string::npos ? std::string() : xml.substr(at, xml.find("</c>", at) - at);
}
