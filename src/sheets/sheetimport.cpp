// Spreadsheet import without windows: the .xlsx and .xls readers, the policies and the row walk.
#include "sheets/sheetimport.h"

#include "codec/codec.h"

#include <freexl.h>
#include <zip.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sheet {
namespace {

// Both limits are checked before memory is taken for a row or column number read from the file, so
// one wrong number cannot ask for a huge table.
constexpr std::size_t kMaxRows = 1048576;  // an .xlsx sheet's rows
constexpr std::size_t kMaxColumns = 16384;  // and its columns (XFD)

struct ZipCloser {
  // Discarding closes the archive without writing to it; the package is only read here.
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// One part of the package into `out`; false when the package has no such part. Refused beyond `bound`.
bool readPart(zip_t* zip, const std::string& name, std::string& out, std::size_t bound) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(zip, name.c_str(), ZIP_FL_NOCASE, &st) != 0) return false;
  // The declared size is a quick refusal before anything is unpacked. It may be absent or wrong,
  // so the loop below counts the unpacked bytes against the same bound.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > bound) throw OpenError();
  zip_file_t* f = zip_fopen(zip, name.c_str(), ZIP_FL_NOCASE);
  if (!f) throw OpenError();
  out.clear();
  char buf[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(f, buf, sizeof buf);
    if (n < 0) {
      zip_fclose(f);
      throw OpenError();
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > bound) {
      zip_fclose(f);
      throw OpenError();
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  zip_fclose(f);
  return true;
}

void parse(pugi::xml_document& doc, const std::string& text) {
  // parse_ws_pcdata_single keeps text made only of blanks when it is the sole content of its
  // element, so a cell holding " " is not read as empty. load_buffer copies the text, which lets
  // readXlsx() reuse one string for several parts.
  if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single))
    throw OpenError();
}

// Elements are matched by local name, so a workbook written with namespace prefixes ("x:c") reads the same.
std::string_view localName(const pugi::xml_node& n) {
  std::string_view name = n.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Without a match the result is a null node. Its children and attributes are empty too, so calls
// can be nested and only the last result tested.
pugi::xml_node child(const pugi::xml_node& n, std::string_view name) {
  for (auto c : n.children())
    if (c.type() == pugi::node_element && localName(c) == name) return c;
  return {};
}

// Characters XML cannot carry (CR and the other control characters) are written as "_xHHHH_"; a literal
// "_x" that would read so is written "_x005F_x…". Every writer does this, ours included.
std::string unescapeText(std::string_view s) {
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  auto hex = [](char h) {
    return h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
  };
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (i + 7 <= s.size() && s[i] == '_' && s[i + 1] == 'x' && s[i + 6] == '_') {
      int code = 0;
      bool ok = true;
      for (std::size_t k = i + 2; k < i + 6 && ok; ++k) {
        const int d = hex(s[k]);
        ok = d >= 0;
        code = code * 16 + d;
      }
      // Surrogate halves are no characters by themselves, so "_xD800_" stays as literal text.
      if (ok && (code < 0xD800 || code > 0xDFFF)) {
        // Written as UTF-8. Four hex digits reach at most 0xFFFF, so three bytes are enough.
        if (code < 0x80) {
          out += static_cast<char>(code);
        } else if (code < 0x800) {
          out += static_cast<char>(0xC0 | (code >> 6));
          out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | (code >> 12));
          out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (code & 0x3F));
        }
        // Skips the whole escape, so what it produced is not read again: "_x005F_x000D_" gives "_"
        // and goes on at "x000D_", which ends as the literal "_x000D_" and not as a carriage
        // return.
        i += 7;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

// Text of a string item: a plain <t>, or every run's <t> joined; phonetic runs (<rPh>) are left out.
std::string itemText(const pugi::xml_node& si) {
  std::string text;
  for (auto c : si.children()) {
    if (c.type() != pugi::node_element) continue;
    const auto name = localName(c);
    if (name == "t") {
      text += c.text().get();
    } else if (name == "r") {
      if (auto t = child(c, "t")) text += t.text().get();
    }
  }
  return unescapeText(text);
}

// A package-relative path from a relationship target beside the workbook.
std::string partPath(std::string target) {
  // A leading "/" counts from the package root, anything else from "xl/": "worksheets/sheet2.xml"
  // gives "xl/worksheets/sheet2.xml", and "../data/s.xml" gives "data/s.xml". The base is one
  // folder deep, so the first "../" already empties it.
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string base = "xl/";
  while (target.rfind("../", 0) == 0) {
    target.erase(0, 3);
    base.clear();
  }
  return base + target;
}

// Quoted text and bracketed parts are passed over: the "d" of "[Red]0.00" is a colour and that of
// 0" days" is plain text. "h:mm" has neither year nor day, so a time of day is not a date here.
bool isDateFormatCode(std::string_view code) {
  bool quoted = false, bracket = false;
  for (char ch : code) {
    if (ch == '"') quoted = !quoted;
    else if (!quoted && ch == '[') bracket = true;
    else if (!quoted && ch == ']') bracket = false;
    else if (!quoted && !bracket && (ch == 'y' || ch == 'Y' || ch == 'd' || ch == 'D')) return true;
  }
  return false;
}

// Which cell styles show a date: built-in formats 14 to 22 and 27 to 36 (the East Asian dates), or a
// custom format with a year or day in it.
std::vector<bool> dateStyles(zip_t* zip, std::size_t bound) {
  std::string text;
  std::vector<bool> styles;
  // A package without styles gives an empty list, and cellText() then treats no cell as a date.
  if (!readPart(zip, "xl/styles.xml", text, bound)) return styles;
  pugi::xml_document doc;
  parse(doc, text);
  const auto root = doc.document_element();
  // Formats the workbook defines itself are looked up first, so a definition under a built-in
  // number replaces the built-in meaning.
  std::map<long, bool> custom;
  for (auto f : child(root, "numFmts").children())
    if (localName(f) == "numFmt") custom[f.attribute("numFmtId").as_int()] = isDateFormatCode(f.attribute("formatCode").value());
  for (auto xf : child(root, "cellXfs").children()) {
    if (localName(xf) != "xf") continue;
    const long id = xf.attribute("numFmtId").as_int();
    const auto it = custom.find(id);
    // A cell names its style by position among the xf elements, so each xf must add exactly one
    // entry, date or not.
    styles.push_back(it != custom.end() ? it->second : ((id >= 14 && id <= 22) || (id >= 27 && id <= 36)));
  }
  return styles;
}

std::string dateText(double serial) {
  using namespace std::chrono;
  // Written as a negated range so that NaN also lands here. Serials below 1 are times without a
  // day and are shown as numbers.
  if (!(serial >= 1 && serial < 2958466)) return numberText(serial);  // outside 1900..9999
  // The fraction is the time of day and is dropped.
  const long n = static_cast<long>(std::floor(serial));
  // Serial 60 is the 29 February 1900 that never was; from 61 on, days count from 1899-12-30.
  if (n == 60) return "1900.02.29";
  // The two bases make up for the day that did not exist: serial 1 is 1899-12-31 plus 1, which is
  // 1900.01.01, and serial 61 is 1899-12-30 plus 61, which is 1900.03.01.
  const sys_days day = n < 60 ? sys_days(year{1899} / December / 31) + days{n}
                              : sys_days(year{1899} / December / 30) + days{n};
  const year_month_day ymd{day};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02u.%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

// "AB12" → column 27, row 11 (both from 0); false when the reference is not one.
bool parseRef(std::string_view ref, std::size_t& col, std::size_t& row) {
  // Letters are read in base 26 with A as 1: "AB" gives 1, then 1 * 26 + 2 = 28, so column 27 from
  // 0. At most three letters are taken; a fourth fails the digit test below.
  std::size_t i = 0, c = 0, r = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 3) c = c * 26 + (ref[i++] - 'A' + 1);
  if (c == 0 || i == ref.size()) return false;
  for (; i < ref.size(); ++i) {
    // The test of r before it is multiplied stops a long run of digits before the number can
    // overflow.
    if (ref[i] < '0' || ref[i] > '9' || r > kMaxRows) return false;
    r = r * 10 + (ref[i] - '0');
  }
  if (r == 0 || r > kMaxRows || c > kMaxColumns) return false;
  // The outputs are set only on success, so a refused reference leaves the caller's values as they
  // were.
  col = c - 1;
  row = r - 1;
  return true;
}

// `dayOffset` is 1462 for a workbook that counts its dates from 1904, else 0.
std::string cellText(const pugi::xml_node& c, const std::vector<std::string>& shared,
                     const std::vector<bool>& dates, double dayOffset) {
  const std::string_view type = c.attribute("t").value();
  // An inline string keeps its text under <is> and not under <v>, so it must be handled before the
  // test for a missing value.
  if (type == "inlineStr") return itemText(child(c, "is"));
  const auto v = child(c, "v");
  // A cell may carry a style and no value; it counts as empty.
  if (!v) return {};
  const std::string_view value = v.text().get();
  if (type == "s") {
    std::size_t index = 0;
    const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
    // A string number outside the table refuses the whole file, since the cell's real text cannot
    // be known.
    if (ec != std::errc() || index >= shared.size()) throw OpenError();
    return shared[index];
  }
  // Formula results that are text, and error values such as "#N/A", come through as they are
  // stored.
  if (type == "str" || type == "e") return unescapeText(value);
  if (type == "b") return value == "1" ? "TRUE" : "FALSE";
  double number = 0;
  const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  // A value that does not start as a number is passed on as text rather than dropped.
  if (ec != std::errc()) return std::string(value);
  // A cell without an "s" attribute gives 0 here, which is the first style.
  const auto style = c.attribute("s").as_uint();
  // The offset is added for dates alone. Day 0 of a 1904 workbook becomes 1462, which dateText()
  // turns into 1904.01.01; a plain number in the same workbook must not be shifted.
  if (style < dates.size() && dates[style]) return dateText(number + dayOffset);
  return numberText(number);
}

}  // namespace

namespace {
// Takes off spaces alone, for texts quoted in messages.
std::string_view TrimCell(std::string_view cell) {
  const auto first = cell.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return cell.substr(first, cell.find_last_not_of(' ') - first + 1);
}
}  // namespace

// Whole numbers below 1e15 are printed in full, because to_chars picks the shorter form and would
// turn 100000 into "1e+05". Other values get the shortest text that reads back as the same double,
// so 0.1 stays "0.1".
std::string numberText(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
  }
  char buf[64];
  const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, p) : std::string();
}

std::vector<Row> readXlsx(std::string_view bytes, std::size_t bound, std::size_t columns) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 means libzip neither copies nor frees the bytes, so `bytes` must stay in place until the
  // archive is closed at the end of this function.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!src) throw OpenError();
  Zip zip(zip_open_from_source(src, ZIP_RDONLY, &error));
  if (!zip) {
    // The archive takes over the source only when the open succeeds; after a failure it still has
    // to be freed here.
    zip_source_free(src);
    throw OpenError();
  }

  // The first sheet in workbook order, found through its relationship.
  std::string text;
  if (!readPart(zip.get(), "xl/workbook.xml", text, bound)) throw OpenError();
  pugi::xml_document workbook;
  parse(workbook, text);
  const auto firstSheet = child(child(workbook.document_element(), "sheets"), "sheet");
  if (!firstSheet) throw OpenError();
  const double dayOffset = child(workbook.document_element(), "workbookPr").attribute("date1904").as_bool() ? 1462 : 0;
  std::string rid;
  for (auto a : firstSheet.attributes()) {
    std::string_view name = a.name();
    // The namespace prefix of the relationship id is the writer's choice, so an attribute ending
    // in ":id" is accepted beside "r:id".
    if (name == "r:id" || (name.size() > 3 && name.substr(name.size() - 3) == ":id")) rid = a.value();
  }
  // The usual part names stand in when the relationships are missing or name no match.
  std::string sheetPart = "xl/worksheets/sheet1.xml", sharedPart = "xl/sharedStrings.xml";
  if (readPart(zip.get(), "xl/_rels/workbook.xml.rels", text, bound)) {
    pugi::xml_document rels;
    parse(rels, text);
    for (auto r : rels.document_element().children()) {
      const std::string_view type = r.attribute("Type").value();
      if (!rid.empty() && rid == r.attribute("Id").value()) sheetPart = partPath(r.attribute("Target").value());
      // Only the last 13 characters of the type, the length of "sharedStrings", are compared,
      // because the address before them differs between variants of the format.
      if (type.size() >= 13 && type.substr(type.size() - 13) == "sharedStrings")
        sharedPart = partPath(r.attribute("Target").value());
    }
  }

  std::vector<std::string> shared;
  // A workbook without shared strings is accepted; the table stays empty, and a cell that refers
  // to it is then refused in cellText().
  if (readPart(zip.get(), sharedPart, text, bound)) {
    pugi::xml_document doc;
    parse(doc, text);
    // Cells refer to these by position, so an empty item is kept as an empty text.
    for (auto si : doc.document_element().children())
      if (localName(si) == "si") shared.push_back(itemText(si));
  }
  const auto dates = dateStyles(zip.get(), bound);

  // Read last into `text`, because the views `xml` and `chunk` point into that string: it must not
  // change while the rows are walked.
  if (!readPart(zip.get(), sheetPart, text, bound)) throw OpenError();
  std::vector<Row> rows;
  std::size_t nextRow = 0;
  // A whole sheet as one document takes about ten times its size in memory: each row element is cut out
  // and parsed alone. A row holds no "<" but its own markup, so its end is found by text.
  const std::string_view xml(text);
  if (xml.find("sheetData") == std::string_view::npos) throw OpenError();
  pugi::xml_document rowDoc;
  for (std::size_t pos = xml.find('<'); pos != std::string_view::npos; pos = xml.find('<', pos)) {
    const std::size_t nameStart = pos + 1;
    const std::size_t nameEnd = xml.find_first_of(" \t\r\n/>", nameStart);
    if (nameEnd == std::string_view::npos) break;
    const std::string_view name = xml.substr(nameStart, nameEnd - nameStart);
    const auto colon = name.find(':');
    // A closing tag gives an empty name here, since its "/" ends the name at once. It is stepped
    // over like any other element that is not a row.
    if ((colon == std::string_view::npos ? name : name.substr(colon + 1)) != "row") {
      pos = nameStart;
      continue;
    }
    const std::size_t tagEnd = xml.find('>', nameEnd);
    if (tagEnd == std::string_view::npos) throw OpenError();
    std::size_t end = tagEnd + 1;
    // A row closed in its own tag, as in <row r="5"/>, has no end tag to look for.
    if (xml[tagEnd - 1] != '/') {
      // The end tag is searched with the prefix as written, so "x:row" is closed by "</x:row>".
      const std::string close = "</" + std::string(name) + ">";
      const std::size_t at = xml.find(close, tagEnd);
      if (at == std::string_view::npos) throw OpenError();
      end = at + close.size();
    }
    const std::string_view chunk = xml.substr(pos, end - pos);
    pos = end;
    if (!rowDoc.load_buffer(chunk.data(), chunk.size(), pugi::parse_default | pugi::parse_ws_pcdata_single))
      throw OpenError();
    const auto r = rowDoc.document_element();
    std::size_t rowIndex = nextRow;
    if (auto a = r.attribute("r")) {
      const auto n = a.as_ullong();
      // Row numbers must rise. A repeated or smaller one refuses the file, so a row already read
      // is not overwritten.
      if (n == 0 || n > kMaxRows || n - 1 < nextRow) throw OpenError();
      rowIndex = n - 1;
    }
    // Catches a row without a number that follows the sheet's last row.
    if (rowIndex >= kMaxRows) throw OpenError();
    // Rows left out of the file become empty ones: after row 1, a row numbered 4 makes rows 2 and
    // 3 empty. An index in `rows` therefore stays one less than the sheet's row number, which
    // importRows() reports.
    rows.resize(rowIndex + 1);
    Row& row = rows[rowIndex];
    std::size_t nextCol = 0;
    for (auto c : r.children()) {
      if (localName(c) != "c") continue;
      std::size_t col = nextCol, refRow = rowIndex;
      if (auto ref = c.attribute("r")) {
        // The reference must name this very row and a column to the right of the last cell.
        // Without a reference, the cell takes the next column.
        if (!parseRef(ref.value(), col, refRow) || refRow != rowIndex || col < nextCol) throw OpenError();
      }
      if (col >= kMaxColumns) throw OpenError();
      nextCol = col + 1;
      // Cells past the wanted columns have their place checked but their value is not read.
      if (col >= columns) continue;
      auto value = cellText(c, shared, dates, dayOffset);
      // Empty values do not lengthen the row, so a row ends at its last cell with text, and
      // readers must allow for rows of different lengths.
      if (!value.empty()) {
        if (row.size() <= col) row.resize(col + 1);
        row[col] = std::move(value);
      }
    }
    nextRow = rowIndex + 1;
  }
  return rows;
}

namespace {

std::vector<Row> readXlsHere(const std::filesystem::path& file, std::size_t columns) {
  const void* handle = nullptr;
  // Holds a reference to the handle, not a copy, because freexl_open sets it only afterwards. The
  // file is then closed on each throw below as well.
  struct Closer {
    const void*& h;
    ~Closer() {
      if (h) freexl_close(h);
    }
  } closer{handle};
  if (freexl_open(file.string().c_str(), &handle) != FREEXL_OK) throw OpenError();
  unsigned int info = 0;
  // A workbook stored under a password is refused, since its cells would come out as garbage.
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    throw OpenError();
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK) throw OpenError();
  unsigned int rowCount = 0;
  unsigned short colCount = 0;
  if (freexl_worksheet_dimensions(handle, &rowCount, &colCount) != FREEXL_OK) throw OpenError();
  if (rowCount > kMaxRows) throw OpenError();
  const std::size_t kept = std::min<std::size_t>(colCount, columns);
  std::vector<Row> rows(rowCount);
  for (unsigned int r = 0; r < rowCount; ++r) {
    Row& row = rows[r];
    for (unsigned short c = 0; c < kept; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) throw OpenError();
      std::string text;
      switch (v.type) {
        case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = numberText(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_TIME:
          if (v.value.text_value) text = v.value.text_value;
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
          if (v.value.text_value) {
            // The first ten characters are the day: "2024-03-07 10:20:00" becomes "2024.03.07",
            // the same form dateText() gives for .xlsx files.
            text.assign(v.value.text_value, std::min<std::size_t>(10, std::strlen(v.value.text_value)));
            for (auto& ch : text)
              if (ch == '-') ch = '.';
          }
          break;
        default: break;
      }
      if (!text.empty()) {
        // The same rule as in readXlsx(): the row grows only as far as its last cell with text.
        if (row.size() <= c) row.resize(c + 1);
        row[c] = std::move(text);
      }
    }
  }
  return rows;
}

// The bytes go out in the machine's own order. That is enough because the reader, takeNumber(),
// runs in the parent of the same process image.
void putNumber(std::string& out, std::uint32_t n) { out.append(reinterpret_cast<const char*>(&n), sizeof n); }

// Takes four bytes off the front of `in`. With fewer left it returns false and leaves `in` as it
// was, which is how a cut-off message is noticed.
bool takeNumber(std::string_view& in, std::uint32_t& n) {
  if (in.size() < sizeof n) return false;
  std::memcpy(&n, in.data(), sizeof n);
  in.remove_prefix(sizeof n);
  return true;
}

// A pipe may accept part of the data, so the rest is offered again until none is left; a call
// interrupted by a signal is simply repeated.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Closes the descriptor at the end of the scope. Setting `fd` to -1 beforehand hands it on
// instead.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// The file opened once for reading: without waiting (the open of a pipe waits for a writer, the read of a
// device for its next bytes, both for ever), then refused unless it is a plain file, then made an ordinary
// waiting descriptor again. Everything after reads through this descriptor, never the name: the name may
// stand for a pipe by then.
int openPlainFile(const std::filesystem::path& file, struct stat& st) {
  // O_NOCTTY keeps a terminal opened by mistake from becoming the program's controlling one.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw OpenError();
  FdCloser closer{fd};
  // Asks the descriptor and not the name, so the answer is about the file that was actually
  // opened. readSheet() also takes the size from this result.
  if (::fstat(fd, &st) != 0) throw OpenError();
  if (!S_ISREG(st.st_mode)) throw NotAFileError(file);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) throw OpenError();
  // From here the caller owns the descriptor; without this line it would be closed on return.
  closer.fd = -1;
  return fd;
}

// FreeXL trusts the lengths inside the file: some damaged .xls files make it read past its own buffers.
// It therefore runs in a child process, and a child that dies or fails means a file that cannot be opened.
// The child reads the file the parent opened and checked: FreeXL opens only a name, so it is given the
// descriptor's own (/proc/self/fd/N), which leads to the opened file whatever its name stands for now.
std::vector<Row> readXlsFrom(int fd, std::size_t columns) {
  // The child inherits the descriptor under the same number, so the path means the same file
  // there. O_CLOEXEC does not get in the way, as fork closes nothing.
  const std::string opened = "/proc/self/fd/" + std::to_string(fd);
  int fds[2];
  if (::pipe(fds) != 0) throw OpenError();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw OpenError();
  }
  if (pid == 0) {
    ::close(fds[0]);
    // What a failing FreeXL says is of no use to the user; the refused file is the whole answer.
    const int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) ::dup2(devnull, 2);
    // Starts as failure and turns to 0 only after the whole message is written, so an exception or
    // a refused size is reported through the exit code.
    int code = 1;
    try {
      const auto rows = readXlsHere(opened, columns);
      // The message is the row count, then for each row its cell count, then for each cell its
      // length and bytes. One row with the cell "AB" is 1, 1, 2 and "AB", 14 bytes in all.
      std::string out;
      putNumber(out, static_cast<std::uint32_t>(rows.size()));
      for (const auto& row : rows) {
        putNumber(out, static_cast<std::uint32_t>(row.size()));
        for (const auto& cell : row) {
          putNumber(out, static_cast<std::uint32_t>(cell.size()));
          out += cell;
        }
      }
      if (out.size() <= kMaxPartBytes && writeAll(fds[1], out)) code = 0;
    } catch (...) {
    }
    ::_exit(code);
  }
  ::close(fds[1]);
  // The pipe is emptied before waitpid. A child with more to say than the pipe holds would
  // otherwise wait for a reader while the parent waits for its end.
  std::string data;
  char buf[65536];
  bool tooLong = false;
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (data.size() + static_cast<std::size_t>(n) > kMaxPartBytes) {
      // Closing the read end below makes the child's next write fail, so it ends and the wait does
      // not hang.
      tooLong = true;
      break;
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  // The wait also collects the ended child, which would otherwise remain as a zombie.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal has not "exited" in this sense, so a crash inside FreeXL is refused
  // just like a failure code.
  if (tooLong || !WIFEXITED(status) || WEXITSTATUS(status) != 0) throw OpenError();

  std::string_view in(data);
  std::uint32_t rowCount = 0;
  // The message is checked although the child reported success: counts and lengths are compared
  // with their limits and with the bytes left before memory is taken or text is read.
  if (!takeNumber(in, rowCount) || rowCount > kMaxRows) throw OpenError();
  std::vector<Row> rows(rowCount);
  for (auto& row : rows) {
    std::uint32_t cells = 0;
    if (!takeNumber(in, cells) || cells > std::min(columns, kMaxColumns)) throw OpenError();
    row.resize(cells);
    for (auto& cell : row) {
      std::uint32_t len = 0;
      if (!takeNumber(in, len) || len > in.size()) throw OpenError();
      cell.assign(in.substr(0, len));
      in.remove_prefix(len);
    }
  }
  return rows;
}

}  // namespace

NotAFileError::NotAFileError(const std::filesystem::path& file)
    : OpenError("\"" + file.string() + "\"은(는) 엑셀 파일이 아닙니다 (파이프나 장치, 폴더는 읽지 않습니다).\r\r" +
                "엑셀 파일을 다시 선택바랍니다.") {}

// Goes straight to the .xls reader without looking at the first bytes, as readSheet() does. The
// descriptor stays open until the child has finished.
std::vector<Row> readXls(const std::filesystem::path& file, std::size_t columns) {
  struct stat st {};
  const FdCloser closer{openPlainFile(file, st)};
  return readXlsFrom(closer.fd, columns);
}

std::vector<Row> readSheet(const std::filesystem::path& file, std::size_t columns) {
  struct stat st {};
  const FdCloser closer{openPlainFile(file, st)};
  const int fd = closer.fd;
  // Reads at a given position without moving the descriptor's own, and goes on after short reads.
  // A result below `n` means the file ended or a read failed.
  const auto readAt = [fd](char* to, std::size_t n, off_t at) {
    std::size_t done = 0;
    while (done < n) {
      const ssize_t got = ::pread(fd, to + done, n - done, at + static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  };
  char magic[4] = {};
  const std::size_t gotMagic = readAt(magic, sizeof magic, 0);
  // The format is told from the first four bytes and not from the file's extension. These open a
  // zip package, which an .xlsx file is.
  if (gotMagic == 4 && std::string_view(magic, 4) == std::string_view("PK\x03\x04", 4)) {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > kMaxPartBytes) throw OpenError();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // The size was taken when the file was opened; if it has shrunk since, the read comes up short
    // and the file is refused.
    if (readAt(bytes.data(), bytes.size(), 0) != bytes.size()) throw OpenError();
    return readXlsx(bytes, kMaxPartBytes, columns);
  }
  // The opening bytes of the compound file format that holds .xls workbooks. A file that starts
  // with neither signature is refused below.
  if (gotMagic == 4 && std::string_view(magic, 4) == std::string_view("\xD0\xCF\x11\xE0", 4))
    return readXlsFrom(fd, columns);
  throw OpenError();
}

std::string_view policyOf(int index) {
  // An index outside the choices, such as -1 for no selection, falls back to the stopping policy.
  return index >= 0 && index < static_cast<int>(kPolicyChoices.size()) ? kPolicyChoices[index].policy : kStopPolicy;
}

// The tab is what sets a refusal apart for importRows(): a bare "E" means a blank row, so even an
// empty reason must keep the tab.
std::string rejectRow(std::string_view reason) { return "E\t" + std::string(reason); }

// Returns false with `reason` filled in when the cell cannot be taken; `value` is then left
// unchanged.
bool readWholeNumberCell(std::string_view cell, int width, std::string_view caption, std::int64_t& value,
                         std::string& reason) {
  std::string text;
  // Blanks and commas are dropped wherever they stand, so "1,234" and "1 234" both read as 1234.
  for (char c : cell)
    if (c != ' ' && c != ',') text += c;
  // An empty or blank cell counts as 0 and is no error.
  if (text.empty()) {
    value = 0;
    return true;
  }
  const std::string shown = std::string(caption) + " 칸";
  // Digits with an optional sign and fraction, or E notation: nothing else is a number.
  std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  const std::size_t digitsFrom = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  // At least one digit must come before the point: "5." passes and ".5" does not.
  bool number = i > digitsFrom;
  if (number && i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  }
  if (number && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t expFrom = j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    // An "e" needs digits after it; "1e" and "1e+" are refused.
    number = j > expFrom;
    i = j;
  }
  // Text left over after the number refuses the cell, so "12kg" is not taken as 12.
  if (!number || i != text.size()) {
    reason = shown + "이 숫자가 아닙니다 (" + std::string(TrimCell(cell)) + ")";
    return false;
  }
  const double read = std::strtod(text.c_str(), nullptr);
  // The fraction is cut off toward zero: "12.9" gives 12 and "-12.9" gives -12.
  const double whole = std::trunc(read);
  double limit = 1;
  // The minus sign uses one place of the width: width 5 admits 99999 but only down to -9999.
  for (int d = 0; d < (whole < 0 ? width - 1 : width); ++d) limit *= 10;
  // "1e999" is well formed but reads as infinity, which the first test catches. A width of at most
  // 18 keeps the limit within what the 64-bit value below can hold.
  if (!std::isfinite(whole) || std::fabs(whole) >= limit) {
    reason = shown + "의 숫자가 너무 큽니다 (" + std::string(TrimCell(cell)) + ")";
    return false;
  }
  value = static_cast<std::int64_t>(whole);
  return true;
}

ImportCounts importRows(const std::vector<Row>& rows, std::string_view policy, const RowHandler& handler,
                        const std::function<void(std::size_t)>& progress) {
  ImportCounts counts;
  RowCells cells;
  // Row 0 holds the titles, so the data starts at index 1.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (progress) progress(r);
    // The handler gets a fixed number of cells whatever the row's length: missing ones are empty,
    // further ones are cut off, and the last of the kRowCells cells is left empty in every case.
    for (std::size_t i = 0; i < kRowCells; ++i)
      cells[i] = i + 1 < kRowCells && i < rows[r].size() ? rows[r][i] : std::string();
    ++counts.total;
    // One cell with a character outside ASCII and CP949 sets the whole row aside. It is still
    // counted in the total, but the handler does not see it.
    if (!std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return codec::isAscii(c) || codec::isCp949Text(c); })) {
      // The index counts from 0, so r + 1 is the row number the user sees in the spreadsheet.
      counts.unstorable.push_back(r + 1);
      continue;
    }
    const auto result = handler(policy, cells);
    // The two bare letters are counts; "E" and a tab carry a reason, which starts at the third
    // character. Other results are not counted here.
    if (result == "E") ++counts.blank;
    else if (result == "D") ++counts.duplicate;
    else if (result.starts_with("E\t")) counts.rejected.emplace_back(r + 1, result.substr(2));
  }
  return counts;
}

namespace {
// Titles are compared without blanks and line breaks, so a title wrapped or spaced differently
// still matches.
std::string withoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
  return out;
}

// "A" for column 0, "AA" for column 26.
std::string columnLetters(std::size_t column) {
  std::string letters;
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('A' + (n - 1) % 26));
  return letters;
}
}  // namespace

std::optional<std::string> foreignSheet(const std::string& file, const std::vector<Row>& rows,
                                        const std::vector<std::string>& titles) {
  // A list without titles has nothing to compare with, so the sheet is accepted.
  if (titles.empty()) return std::nullopt;
  const Row none;
  const Row& head = rows.empty() ? none : rows.front();
  // Blank cells at the end of the title row do not count as columns.
  std::size_t used = head.size();
  while (used > 0 && withoutBlanks(head[used - 1]).empty()) --used;
  // The number of titles stands for "no difference"; a smaller value is the column that differs
  // first.
  std::size_t differing = titles.size();
  if (used == 0) {
    // A sheet without a title row is reported at column A.
    differing = 0;
  } else {
    // Only columns present on both sides are compared, so a sheet with fewer or further columns
    // passes if the shared ones agree.
    for (std::size_t i = 0; i < used && i < titles.size() && differing == titles.size(); ++i)
      if (withoutBlanks(head[i]) != withoutBlanks(titles[i])) differing = i;
  }
  if (differing == titles.size()) return std::nullopt;
  // The row can be shorter than the column reported, as when the sheet is empty; the message then
  // says the title is blank.
  const std::string found = differing < head.size() ? std::string(TrimCell(head[differing])) : std::string();
  return "이 목록에서 엑셀로 저장한 파일이 아니라서 불러올 수 없습니다.\r\r파일: " + file + "\r\r" +
         columnLetters(differing) + "열의 제목이 " + (found.empty() ? std::string("비어 있습니다") : "\"" + found + "\"입니다") +
         " (이 목록의 제목: \"" + std::string(TrimCell(titles[differing])) +
         "\").\r첫 줄에 이 목록의 제목이 있는 엑셀파일을 선택하십시오.";
}

std::string closingMessage(const ImportCounts& c) {
  std::string text = "전체 자료갯수 " + std::to_string(c.total) + "중에 \r자료가 공백이라서 제외된 자료가 " +
         std::to_string(c.blank) + "개 이고\r기존에 존재하는 자료라서 제외된 자료가 " + std::to_string(c.duplicate) +
         "개 입니다.\r\r정상적으로 " + std::to_string(c.processed()) + "개의 자료가 처리되었습니다.";
  if (!c.rejected.empty()) {
    // The first rows are named; an operator who sees that many fixes the sheet rather than reading on.
    constexpr std::size_t kNamed = 15;
    text += "\r\r다음 엑셀 행은 저장하지 않았습니다 :";
    for (std::size_t i = 0; i < c.rejected.size() && i < kNamed; ++i)
      text += "\r " + std::to_string(c.rejected[i].first) + "행: " + c.rejected[i].second;
    // With 20 refused rows the first 15 are named and this line adds the remaining 5 as a count.
    if (c.rejected.size() > kNamed) text += "\r 외 " + std::to_string(c.rejected.size() - kNamed) + "개 행";
  }
  if (!c.unstorable.empty()) {
    text += "\r\r저장할 수 없는 글자가 있어서 제외된 엑셀 행 :";
    // These rows have no separate reason to show, so their numbers are listed in full on one line.
    for (std::size_t i = 0; i < c.unstorable.size(); ++i) text += (i ? ", " : " ") + std::to_string(c.unstorable[i]);
  }
  return text;
}

}  // namespace sheet
