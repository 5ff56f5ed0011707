// Mailing labels without a printer: layouts, stored settings, addressee texts and the placing of cells.
#include "messaging/MailLabels.h"

#include "base/boxrules.h"
#include "base/ini.h"
#include "base/layout.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/textutil.h"
#include "xbase/Table.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

using textutil::trimmed;

namespace messaging {

// Layout number n must stand at index n - 1, because Layout, LoadLayouts and SaveLayouts find
// entries by position. The short key is the layout's section in the settings file: changing one
// would leave its stored settings unread. The two numbers after the caption are columns, then
// rows.
const std::array<LabelLayout, kLayoutCount> aPaperData{{
    {1, "L25", " 1. 가로 2 x 세로 5    라벨용지 ( 2 x 5 )", 2, 5, false, false},
    {2, "L26", " 2. 가로 2 x 세로 6    라벨용지 ( 2 x 6 )", 2, 6, false, false},
    {3, "L27", " 3. 가로 2 x 세로 7    라벨용지 ( 2 x 7 )", 2, 7, false, false},
    {4, "L28", " 4. 가로 2 x 세로 8    라벨용지 ( 2 x 8 )", 2, 8, false, false},
    {5, "L29", " 5. 가로 2 x 세로 9    라벨용지 ( 2 x 9 )", 2, 9, false, false},
    {6, "L35", " 6. 가로 3 x 세로 5    라벨용지 ( 3 x 5 )", 3, 5, false, false},
    {7, "L36", " 7. 가로 3 x 세로 6    라벨용지 ( 3 x 6 )", 3, 6, false, false},
    {8, "L37", " 8. 가로 3 x 세로 7    라벨용지 ( 3 x 7 )", 3, 7, false, false},
    {9, "L38", " 9. 가로 3 x 세로 8    라벨용지 ( 3 x 8 )", 3, 8, false, false},
    {10, "L39", "10. 가로 3 x 세로 9    라벨용지 ( 3 x 9 )", 3, 9, false, false},
    {11, "L3A", "11. 가로 3 x 세로 10   라벨용지 ( 3 x 10 )", 3, 10, false, false},
    {12, "D21", "12. 띠    지 ( 2 x 1 )", 2, 1, true, true},
    {13, "D31", "13. 띠    지 ( 3 x 1 )", 3, 1, true, true},
    {14, "FRE", "14. 대 봉 투 ( 1 x 1 )", 1, 1, true, false},
    {15, "B12", "15. 대 봉 투 ( 1 x 2 )", 1, 2, false, false},
    {16, "B13", "16. 대 봉 투 ( 1 x 3 )", 1, 3, false, false},
    {17, "B14", "17. 대 봉 투 ( 1 x 4 )", 1, 4, false, false},
    {18, "B16", "18. 대 봉 투 ( 1 x 6 )", 1, 6, false, false},
    {19, "B23", "19. 중 봉 투 ( 2 x 3 )", 2, 3, false, false},
    {20, "MID", "20. 중 봉 투 ( 1 x 1 )", 1, 1, true, false},
    {21, "LET", "21. 소 봉 투 ( 1 x 1 )", 1, 1, true, false},
    {22, "TIN", "22. 엽    서 ( 1 x 1 )", 1, 1, true, false},
}};

const char* const kNoPageSize = "프린터의 용지 크기를 알 수 없어서 라벨을 인쇄할 수 없습니다.";
const char* const kNoLabelPrinter =
    "설치되어있는 프린터가 없어서 라벨을 프린터로 인쇄할 수 없습니다.\r"
    "인쇄작업의 프린터에서 \"PDF 파일로 저장\"을 고르면 라벨을 PDF 파일로 저장할 수 있습니다.";

const LabelLayout& Layout(int number) {
  // A number out of range falls back to layout 1, so the returned reference is always a real
  // entry.
  if (number < 1 || number > kLayoutCount) number = 1;
  return aPaperData[number - 1];
}

namespace {

const char* kIni = "QMDM.INI";

// The stored keys of a layout and where each lives in the record.
struct PaperKey {
  const char* key;
  std::string TPaperData::* text;
};
// LoadLayouts and SaveLayouts both walk this table, so a setting added here is read and written
// alike. Each entry pairs a key with a pointer to the member that holds its text; the fonts go
// through forEachFontKey instead.
constexpr PaperKey kPaperKeys[] = {
    {"TOPMARGIN", &TPaperData::topMargin},         {"LEFTMARGIN", &TPaperData::leftMargin},
    {"ROWMARGIN", &TPaperData::rowMargin},         {"COLMARGIN", &TPaperData::colMargin},
    {"CROWMARGIN", &TPaperData::cRowMargin},       {"PCOLMARGIN", &TPaperData::pColMargin},
    {"NAMECOLMARGIN", &TPaperData::nameColMargin}, {"POSTCOLMARGIN", &TPaperData::postColMargin},
    {"TOIS", &TPaperData::toIs},                   {"FROMIS", &TPaperData::fromIs},
    {"SEQOK", &TPaperData::seqOk},                 {"SENDOK", &TPaperData::sendOk},
    {"COMPOK", &TPaperData::compOk},               {"REVEOK", &TPaperData::reveOk},
    {"DAMDANGOK", &TPaperData::damdangOk},         {"CHANINFOOK", &TPaperData::chanInfoOk},
    {"INFOOK", &TPaperData::infoOk},               {"AIROK", &TPaperData::airOk},
};

// The font keys: FONTNAMET1 .. FONTSIZEF4.
template <class Visit>
void forEachFontKey(TPaperData& p, Visit visit) {
  // The visitor gets each text by reference and may change it, which is how loading fills the
  // record. That needs a record that is not const, so SaveLayouts passes a copy.
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    visit("FONTNAMET" + n, p.fontNameT[i]);
    visit("FONTSIZET" + n, p.fontSizeT[i]);
    visit("FONTNAMEF" + n, p.fontNameF[i]);
    visit("FONTSIZEF" + n, p.fontSizeF[i]);
  }
}

std::string upper(std::string s) {
  // Changes ASCII letters alone, leaving the bytes of any UTF-8 text intact.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool yes(const std::string& flag) { return flag == "Y"; }

// The first `count` characters of UTF-8 text, one per element (missing ones empty).
std::vector<std::string> characters(std::string_view text, std::size_t count) {
  std::vector<std::string> out(count);
  std::size_t i = 0;
  for (std::size_t n = 0; n < count && i < text.size(); ++n) {
    // The lead byte tells the length: from 0xF0 four bytes, from 0xE0 three, from 0xC0 two, else
    // one. Korean syllables take three, so they are not split. If the text ends within a
    // character, substr gives just what is there.
    std::size_t len = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    out[n] = std::string(text.substr(i, len));
    i += len;
  }
  return out;
}

std::string spacedZip(std::string_view zip) {
  // Always seven places: "123-456" becomes "1 2 3 - 4 5 6", while a shorter code keeps the blanks
  // of its missing places at the end.
  const auto chars = characters(zip, 7);
  std::string out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    out += chars[i];
    if (i + 1 < chars.size()) out += ' ';
  }
  return out;
}

// The Korean names of the clamped values, as the set-up labels them.
struct ClampedKey {
  const char* name;
  std::string TPaperData::* text;
};
constexpr ClampedKey kMarginNames[] = {
    {"상단여백", &TPaperData::topMargin},         {"좌측여백", &TPaperData::leftMargin},
    {"라벨간의 상하여백", &TPaperData::rowMargin}, {"라벨간의 좌우여백", &TPaperData::colMargin},
    {"글자간의 상하여백", &TPaperData::cRowMargin}, {"용지간의 좌우여백", &TPaperData::pColMargin},
    {"고객성명 좌측여백", &TPaperData::nameColMargin}, {"우편번호 좌측여백", &TPaperData::postColMargin},
};

// A number beyond what StrToIntSafe reads (it gives 0 there) counts by its sign.
std::int64_t storedNumber(const std::string& text) {
  // A zero from StrToIntSafe can mean a real zero, no number, or a number too large, so the text
  // is looked at again. A digit from 1 to 9 in it rules out a real zero: twenty nines give
  // INT64_MAX and "000" gives 0.
  const std::int64_t v = StrToIntSafe(text);
  if (v != 0) return v;
  const std::string t = trimmed(text);
  std::size_t digits = 0;
  for (char c : t) digits += c >= '1' && c <= '9' ? 1 : 0;
  if (digits == 0) return 0;
  return t.starts_with("-") ? INT64_MIN : INT64_MAX;
}

}  // namespace

// Corrects the record in place and returns one line for each value changed, with the old and the
// new number. Margins may be negative down to -kMaxLabelMm, while font sizes start at 1.
std::vector<std::string> ClampPaperData(TPaperData& p) {
  std::vector<std::string> changes;
  const auto clamp = [&](const std::string& name, std::string& value, std::int64_t low, std::int64_t high,
                         const char* unit) {
    const std::int64_t v = storedNumber(value);
    // A zero, or text without a number, is left as it stands, also for font sizes, so blank
    // settings are not reported as corrected.
    if (v == 0 || (v >= low && v <= high)) return;
    const std::int64_t kept = std::clamp(v, low, high);
    // The line is made before value is overwritten, because it quotes the old text.
    changes.push_back(name + " " + trimmed(value) + unit + " → " + std::to_string(kept) + unit);
    value = std::to_string(kept);
  };
  for (const ClampedKey& k : kMarginNames) clamp(k.name, p.*k.text, -kMaxLabelMm, kMaxLabelMm, "mm");
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    clamp("글꼴 크기 T" + n, p.fontSizeT[i], 1, kMaxLabelPoints, "pt");
    clamp("글꼴 크기 F" + n, p.fontSizeF[i], 1, kMaxLabelPoints, "pt");
  }
  return changes;
}

std::string ClampedSettingsMessage(const std::vector<std::string>& changes) {
  // "\r" breaks the lines of this message. The closing sentence tells the user that the
  // corrections are not stored yet: loading changes the records in memory alone.
  std::string text = "라벨 설정 중에 용지에 담을 수 없는 값이 있어서 고쳤습니다.\r\r";
  for (const std::string& line : changes) text += line + "\r";
  return text + "\r고친 값은 이 창을 닫을 때 저장됩니다.";
}

// Each layout starts from the defaults of TPaperData, and just the keys found in its section
// replace them. Values are clamped right after reading, so callers get corrected records; pass
// changes to learn what was altered, or null to ignore it.
LabelLayouts LoadLayouts(std::vector<std::string>* changes) {
  const auto file = paths::logFile(kIni);
  LabelLayouts layouts;
  for (int n = 0; n < kLayoutCount; ++n) {
    TPaperData& p = layouts[n];
    // One read of the section; keys match without regard to case.
    std::map<std::string, std::string> stored;
    // emplace keeps the first entry when two keys differ only in case.
    for (ini::Entry& e : ini::readSection(file, aPaperData[n].key)) stored.emplace(upper(e.key), std::move(e.value));
    auto take = [&](const std::string& key, std::string& value) {
      if (auto it = stored.find(key); it != stored.end()) value = it->second;
    };
    for (const PaperKey& k : kPaperKeys) take(k.key, p.*k.text);
    forEachFontKey(p, take);
    for (const std::string& line : ClampPaperData(p))
      if (changes) changes->push_back(trimmed(aPaperData[n].caption) + " : " + line);
  }
  return layouts;
}

void SaveLayouts(const LabelLayouts& layouts) {
  // The entries of all the layouts are gathered first and handed over in a single write call.
  std::vector<ini::Entry> entries;
  for (int n = 0; n < kLayoutCount; ++n) {
    TPaperData p = layouts[n];
    const char* section = aPaperData[n].key;
    for (const PaperKey& k : kPaperKeys) entries.push_back({section, k.key, p.*k.text});
    forEachFontKey(p, [&](const std::string& key, std::string& value) { entries.push_back({section, key, value}); });
  }
  ini::writeStrings(paths::logFile(kIni), entries);
}

int ReadPaperNo() {
  const auto n = ini::readInt(paths::logFile(kIni), "SET", "PAPERNO", 1);
  // A stored number outside the layouts gives 1, the same fallback as in Layout.
  return n < 1 || n > kLayoutCount ? 1 : static_cast<int>(n);
}

void WritePaperNo(int number) { ini::writeInt(paths::logFile(kIni), "SET", "PAPERNO", number); }

TDMInformation ReadDMInformation() {
  const auto file = paths::logFile(kIni);
  TDMInformation i;
  // A line never written reads as "_": no sender text, so neither the boxes nor the envelopes show it.
  i.userAddr1 = boxrules::settingText(ini::readString(file, "DMINFO", "USERADDR1", "_"));
  i.userAddr2 = boxrules::settingText(ini::readString(file, "DMINFO", "USERADDR2", "_"));
  i.userAddr3 = boxrules::settingText(ini::readString(file, "DMINFO", "USERADDR3", "_"));
  i.userCall = boxrules::settingText(ini::readString(file, "DMINFO", "USERCALL", "_"));
  // The phone line falls back to the default of TDMInformation rather than to "_", and does not
  // pass through settingText.
  i.userTele = ini::readString(file, "DMINFO", "USERTELE", i.userTele);
  return i;
}

void WriteDMInformation(const TDMInformation& i) {
  ini::writeStrings(paths::logFile(kIni), {{"DMINFO", "UserAddr1", i.userAddr1},
                                           {"DMINFO", "UserAddr2", i.userAddr2},
                                           {"DMINFO", "UserAddr3", i.userAddr3},
                                           {"DMINFO", "UserCall", i.userCall},
                                           {"DMINFO", "UserTele", i.userTele}});
}

DMPrintSettings ReadDMPrint() {
  const auto file = paths::logFile(kIni);
  DMPrintSettings s;
  s.orientation = static_cast<int>(ini::readInt(file, "DMPRINT", "ORIENTATIONS", 1));
  // -1 stands for no chosen printer, the value UsablePrinterIndex also falls back to.
  s.printerIndex = static_cast<int>(ini::readInt(file, "DMPRINT", "PRINTERINDEX", -1));
  return s;
}

void WriteDMPrint(const DMPrintSettings& s) {
  ini::writeStrings(paths::logFile(kIni), {{"DMPRINT", "ORIENTATIONS", std::to_string(s.orientation)},
                                           {"DMPRINT", "PRINTERINDEX", std::to_string(s.printerIndex)}});
}

int UsablePrinterIndex(int stored, int count) {
  // The PDF choice is tested first, since it is no position in the printer list and must survive
  // whatever the count is. Otherwise, with 3 printers, 0 to 2 are kept and a stored 3 becomes -1.
  if (stored == kLabelPdfIndex) return stored;
  return stored > count - 1 || stored < -1 ? -1 : stored;
}

FieldReader TableReader(const xb::Table& table) {
  // The reader holds a reference, so the table must outlive it, and it reads whichever row is
  // current at the time of the call. An empty field name gives empty text, which lets a request
  // leave fields out.
  return [&table](const std::string& field) { return field.empty() ? std::string() : table.getString(field); };
}

bool TwoAddresses(const MailLabelRequest& request) { return !request.secondPostCodeField.empty(); }

// Collects the texts of one addressee from the current row. The steps on the name run in a fixed
// order and later ones replace or extend earlier ones, so moving a line changes who is addressed.
PostData BuildPostData(const MailLabelRequest& r, const FieldReader& read, const TPaperData& paper, char address) {
  PostData p;
  const bool second = address == '2';
  p.region = read(second ? r.secondAddressField : r.addressField);
  p.detail = read(second ? r.secondDetailField : r.detailField);
  p.zip = read(second ? r.secondPostCodeField : r.postCodeField);
  auto trimmedField = [&](const std::string& field) { return trimmed(read(field)); };
  if (!r.nameField.empty()) p.name = trimmedField(r.nameField);
  // damdangOk picks between the contact and the boss: with "Y" the contact replaces the name,
  // otherwise the boss does. Each applies just if the request names that field, so the plain name
  // stays when neither does.
  if (!r.contactField.empty() && yes(paper.damdangOk)) p.name = trimmedField(r.contactField);
  if (!r.bossField.empty() && !yes(paper.damdangOk)) p.name = trimmedField(r.bossField);
  if (!r.companyField.empty()) p.company = trimmedField(r.companyField);
  if (!r.departmentField.empty()) p.department = trimmedField(r.departmentField);
  if (!r.titleField.empty())
    p.title = !r.bossField.empty() && !yes(paper.damdangOk) ? std::string() : trimmedField(r.titleField);
  const bool info = !r.secondNameField.empty();
  if (info && yes(paper.chanInfoOk)) p.name = trimmedField(r.secondNameField);
  if (info && yes(paper.infoOk)) p.name = trimmedField(r.secondNameField) + " " + p.name;
  // The number comes after the other changes so that it follows the final name: name "A", second
  // name "B", infoOk "Y" and number 7 give "B A ( 7 ) ".
  if (yes(paper.seqOk)) p.name += " ( " + trimmedField(r.numberField) + " ) ";
  // The second address drops company, department and title, unless the request has a boss field.
  if (second && r.bossField.empty()) p.company = p.department = p.title = "";
  // With airOk the code stays unspaced, because CellLines then puts it on the same line as the
  // region.
  if (!yes(paper.airOk)) p.zip = spacedZip(p.zip);
  return p;
}

std::string AddresseeLine(const PostData& p, const TPaperData& paper) {
  // The outer trim removes the blank a missing title or name leaves at the ends.
  return trimmed(yes(paper.reveOk) ? p.name + " " + p.title + " " + paper.toIs
                                   : p.title + " " + p.name + " " + paper.toIs);
}

LabelCell CellLines(const PostData& p, const TPaperData& paper) {
  // The positions are a contract with drawPage, which picks font and indent by index. The airOk
  // form fills the first three and drawPage stops after them; the other form uses all five, with
  // the addressee at 3 and the postal code at 4.
  if (yes(paper.airOk)) return {AddresseeLine(p, paper), p.detail, p.region + " " + p.zip, "", ""};
  return {p.region, p.detail, p.company + " " + p.department, AddresseeLine(p, paper), p.zip};
}

std::array<std::string, 4> SenderLines(const TDMInformation& i, const TPaperData& paper) {
  if (yes(paper.airOk)) return {i.userCall, i.userAddr2, i.userAddr1 + " " + i.userAddr3, ""};
  return {i.userAddr1, i.userAddr2, i.userAddr3, i.userCall};
}

std::vector<char> RunAddresses(std::string_view selection, bool twoAddresses) {
  // The comparison is by text, so an empty, blank or "0" flag means no label. With one address
  // everything from "1" up gives the first; with two, "3" gives both in order and "4" gives none.
  if (selection < "1") return {};
  if (!twoAddresses) return {'1'};
  if (selection < "2") return {'1'};
  if (selection == "2") return {'2'};
  if (selection == "3") return {'1', '2'};
  return {};
}

LabelGeometry::LabelGeometry(const LabelLayout& layout, const TPaperData& paper, const TDMInformation& sender,
                             const LabelPage& page)
    : layout_(layout), paper_(paper), sender_(SenderLines(sender, paper)), page_(page) {
  // Clamps the geometry's own copy, so values changed after loading are limited as well. The list
  // of corrections is dropped here and the caller's record stays as it was.
  ClampPaperData(paper_);
}

int LabelGeometry::vertical(std::string_view mm) const {
  // A page height that is not known gives 0 instead of a division by zero.
  if (page_.heightMm <= 0) return 0;
  // The fraction is cut off: 10 mm on a page of 297 mm and 7016 pixels is 236.2, so 236.
  return static_cast<int>(static_cast<double>(StrToIntSafe(mm)) * page_.heightPx / page_.heightMm);
}

int LabelGeometry::horizontal(std::string_view mm) const {
  if (page_.widthMm <= 0) return 0;
  return static_cast<int>(static_cast<double>(StrToIntSafe(mm)) * page_.widthPx / page_.widthMm);
}

int LabelGeometry::fontHeight(std::string_view size) const {
  // Points to printer pixels, rounded as the system's MulDiv does.
  const std::int64_t v = StrToIntSafe(size) * page_.dpiY;
  return static_cast<int>((v + (v >= 0 ? 36 : -36)) / 72);
}

int LabelGeometry::cellY(int row) const {
  // A negative top margin counts as 0. The row margin may stay negative and then draws the rows
  // closer together.
  const int top = vertical(paper_.topMargin) > 0 ? vertical(paper_.topMargin) : 0;
  // The pitch stays a double until the end, so rounding does not add up down the page. With 7000
  // pixels and 5 rows, row 3 starts at top + 2800 + 2 row margins.
  const double pitch = static_cast<double>(page_.heightPx) / layout_.rows;
  return top + static_cast<int>(pitch * (row - 1) + (row - 1) * vertical(paper_.rowMargin));
}

int LabelGeometry::cellX(int column) const {
  const int left = horizontal(paper_.leftMargin) > 0 ? horizontal(paper_.leftMargin) : 0;
  // Columns that are separate sheets take the margin between papers in place of the one between
  // labels.
  const int gap = horizontal(layout_.separatePapers ? paper_.pColMargin : paper_.colMargin);
  const double pitch = static_cast<double>(page_.widthPx) / layout_.columns;
  return left + static_cast<int>(pitch * (column - 1) + (column - 1) * gap);
}

// Appends the texts of one page to out, which it does not clear. Within a cell, x and y run on
// from line to line, so each step depends on those before it.
void LabelGeometry::drawPage(int page, const std::vector<LabelCell>& cells, std::vector<DrawItem>& out) const {
  const int gap = vertical(paper_.cRowMargin);
  const int nameIndent = vertical(paper_.nameColMargin);
  const int postIndent = vertical(paper_.postColMargin);
  const bool korean = !yes(paper_.airOk);
  const bool sender = layout_.withSender && yes(paper_.sendOk);
  for (int r = 1; r <= layout_.rows; ++r) {
    for (int c = 1; c <= layout_.columns; ++c) {
      // Cells are stored row by row, the same order LabelRun::add fills them in.
      const std::size_t index = static_cast<std::size_t>((r - 1) * layout_.columns + (c - 1));
      const LabelCell empty{};
      const LabelCell& cell = index < cells.size() ? cells[index] : empty;
      int x = cellX(c), y = cellY(r);
      int height = 0;
      auto draw = [&](const std::string& font, const std::string& size, const std::string& text) {
        // The height is set even when the text is empty, so a missing line still takes up its
        // space and the lines below stay put.
        height = std::abs(fontHeight(size));
        if (!text.empty()) out.push_back({page, x, y, font, static_cast<int>(StrToIntSafe(size)), text});
      };
      auto step = [&] { y += height + gap; };
      if (sender) {
        draw(paper_.fontNameF[0], paper_.fontSizeF[0], sender_[0]);
        step();
        draw(paper_.fontNameF[1], paper_.fontSizeF[1], sender_[1]);
        step();
        draw(paper_.fontNameF[2], paper_.fontSizeF[2], sender_[2]);
        if (korean) {
          step();
          // Leaves an extra gap as high as the line above; height still belongs to that line,
          // because draw sets the new one just afterwards.
          y += height;
          draw(paper_.fontNameF[3], paper_.fontSizeF[3], sender_[3]);
        }
        // The addressee block starts below and to the side of the sender, with the row and column
        // margins serving as the distance between the two.
        y += vertical(paper_.rowMargin) + height + gap;
        x += horizontal(paper_.colMargin);
      }
      draw(paper_.fontNameT[0], paper_.fontSizeT[0], cell[0]);
      step();
      draw(paper_.fontNameT[1], paper_.fontSizeT[1], cell[1]);
      step();
      x += nameIndent;
      draw(paper_.fontNameT[2], paper_.fontSizeT[2], cell[2]);
      if (korean) {
        step();
        // The indents add up: with a nameIndent of 20 pixels the company line stands at 20 and the
        // addressee at 40, and the postal code is moved further by postIndent. Company and
        // addressee share the third font.
        x += nameIndent;
        draw(paper_.fontNameT[2], paper_.fontSizeT[2], cell[3]);
        step();
        y += height;
        x += postIndent;
        draw(paper_.fontNameT[3], paper_.fontSizeT[3], cell[4]);
      }
    }
  }
}

LabelRun::LabelRun(const LabelLayout& layout, const TPaperData& paper, const TDMInformation& sender,
                   const LabelPage& page, LabelOutput& output)
    : layout_(layout), geometry_(layout, paper, sender, page), output_(output) {
  // The page always has its full number of cells, so add can write by index and unused ones stay
  // empty.
  cells_.resize(static_cast<std::size_t>(layout.rows * layout.columns));
}

// True from the moment the last cell is filled until the next add starts a page;
// PrintCurrentLabels stops on it.
bool LabelRun::pageFull() const { return row_ == layout_.rows && column_ == layout_.columns; }

void LabelRun::add(const LabelCell& cell) {
  // The position moves first and then the cell is stored, so row_ and column_ name the last filled
  // cell and column_ 0 means none yet.
  if (++column_ > layout_.columns) {
    column_ = 1;
    ++row_;
  }
  if (row_ > layout_.rows) {
    // A full page is printed when the next label arrives, not when it fills up. On a 2 x 5 layout
    // the 11th label triggers it, so a new page is asked for just when there is something to put
    // on it.
    flush(true);
    row_ = 1;
    column_ = 1;
  }
  cells_[static_cast<std::size_t>((row_ - 1) * layout_.columns + (column_ - 1))] = cell;
}

void LabelRun::finish() {
  // Prints the last page, full or not, without asking for another. If no label was added nothing
  // is printed, and the reset lets the run be used again.
  if (column_ > 0) flush(false);
  row_ = 1;
  column_ = 0;
}

void LabelRun::flush(bool newPageAfter) {
  ++page_;
  items_.clear();
  geometry_.drawPage(page_, cells_, items_);
  output_.printPage(page_, items_, newPageAfter);
  // Without this a partly filled last page would repeat labels of the page before.
  for (LabelCell& c : cells_) c = LabelCell{};
}

// Runs from the table's current row to its end and does not go back to the first, so the caller
// sets the start.
void PrintLabelRun(xb::Table& table, const MailLabelRequest& request, const TPaperData& paper, LabelRun& run) {
  const FieldReader read = TableReader(table);
  const bool two = TwoAddresses(request);
  while (!table.eof()) {
    // The flag is read anew for each row, as the reader follows the table. A row with both
    // addresses gives two labels side by side in the run.
    const auto addresses = RunAddresses(read(request.mailFlagField), two);
    if (addresses.empty()) {
      table.next();
      continue;
    }
    for (char address : addresses) {
      if (run.cancelled()) break;
      run.add(CellLines(BuildPostData(request, read, paper, address), paper));
    }
    if (run.cancelled()) break;
    table.next();
  }
  // Reached after a cancel as well, so the cells already placed are still handed to the output.
  run.finish();
}

// Fills one page with labels of the current row and does not move the table. It expects a run with
// no labels yet, since it stops when the page is full.
void PrintCurrentLabels(const xb::Table& table, const MailLabelRequest& request, const TPaperData& paper,
                        LabelRun& run) {
  const FieldReader read = TableReader(table);
  const std::string flag = read(request.mailFlagField);
  // Exactly "0" prints nothing, and neither does a table at its end.
  if (flag != "0" && !table.eof()) {
    // An empty flag still gets the page here, with the first address.
    std::vector<char> addresses{'1'};
    if (TwoAddresses(request) && flag >= "1") addresses = RunAddresses(flag, true);
    // The addresses take turns: flag "3" on a 2 x 5 layout gives 1, 2, 1, 2 and so on, five of
    // each. A flag that selects no address ends the loop at once, which also keeps the modulo from
    // dividing by zero.
    for (std::size_t i = 0; !addresses.empty() && !run.pageFull(); ++i)
      run.add(CellLines(BuildPostData(request, read, paper, addresses[i % addresses.size()]), paper));
  }
  run.finish();
}

}  // namespace messaging
