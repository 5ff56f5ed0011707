// Table layout registry and the layouts of the shared base's tables.
#include "base/schema.h"

#include <algorithm>
#include <stdexcept>

#include "base/catalogue.h"
#include "base/paths.h"
#include "base/tablefilecheck.h"
#include "base/textwidth.h"

#include <cctype>

namespace schema {
namespace {

std::vector<TableLayout>& registry() {
  static std::vector<TableLayout> tables;
  return tables;
}

}  // namespace

bool TableLayout::hasMemo() const {
  return std::any_of(fields.begin(), fields.end(), [](const xb::FieldDef& f) { return f.type == 'M'; });
}

xb::FieldList parseFields(std::string_view layout) {
  xb::FieldList fields;
  while (!layout.empty()) {
    auto comma = layout.find(',');
    std::string_view item = layout.substr(0, comma);
    layout = comma == std::string_view::npos ? std::string_view{} : layout.substr(comma + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item.empty()) continue;
    auto space = item.find(' ');
    if (space == std::string_view::npos || space + 1 >= item.size())
      throw std::invalid_argument("bad field layout: " + std::string(item));
    xb::FieldDef f;
    f.name = std::string(item.substr(0, space));
    std::string_view type = item.substr(space + 1);
    f.type = type.front();
    type.remove_prefix(1);
    if (f.type == 'M') {
      f.width = 10;
    } else if (f.type == 'D') {
      f.width = 8;
    } else if (f.type == 'L') {
      f.width = 1;
    } else {
      auto dot = type.find('.');
      f.width = std::stoi(std::string(type.substr(0, dot)));
      if (dot != std::string_view::npos) f.decimals = std::stoi(std::string(type.substr(dot + 1)));
    }
    fields.push_back(std::move(f));
  }
  return fields;
}

void add(TableLayout layout) {
  auto& tables = registry();
  auto it = std::find_if(tables.begin(), tables.end(),
                         [&](const TableLayout& t) { return paths::sameName(t.file, layout.file); });
  if (it != tables.end())
    *it = std::move(layout);
  else
    tables.push_back(std::move(layout));
}

const std::vector<TableLayout>& all() { return registry(); }

const TableLayout* find(std::string_view file) {
  for (const auto& t : registry())
    if (paths::sameName(t.file, file)) return &t;
  return nullptr;
}

void registerBaseTables() {
  // The backup log: one row per backup, newest first through its tag.
  add({"QMBACK.DBF", parseFields("QMBACK01 C10, QMBACK02 C5, QMBACK03 C30, QMBACK04 C50, QMBACK05 C8, QMBACK11 N10"),
       "OpenBackupLogTable"});
  add({"QMEVENT.DBF",
       parseFields("QMEVENT01 C10, QMEVENT02 C5, QMEVENT03 C3, QMEVENT04 C4, QMEVENT05 C10, QMEVENT06 C10, "
                   "QMEVENT07 C14"),
       "OpenEventLogTable"});
  // The attached documents of partners and customers: one row per owner, nine slots of description and
  // file name.
  add({"QMDOC.DBF",
       parseFields("QMDOC01 C11, QMDOC02 N3, QMDOC11 C20, QMDOC12 C80, QMDOC21 C20, QMDOC22 C80, "
                   "QMDOC31 C20, QMDOC32 C80, QMDOC41 C20, QMDOC42 C80, QMDOC51 C20, QMDOC52 C80, "
                   "QMDOC61 C20, QMDOC62 C80, QMDOC71 C20, QMDOC72 C80, QMDOC81 C20, QMDOC82 C80, "
                   "QMDOC91 C20, QMDOC92 C80"),
       "OpenDocumentTable"});
  // A partner's related persons: owner key (number + "C"), date, name, information, resident number, notes,
  // mobile, workplace and home address with their telephones.
  add({"QMREL.DBF",
       parseFields("QMREL01 C11, QMREL02 C10, QMREL03 C22, QMREL04 C22, QMREL05 C14, QMREL06 C14, QMREL07 C14, "
                   "QMREL12 C14, QMREL22 C40, QMREL23 C40, QMREL24 C30, QMREL25 C14, QMREL26 C14, QMREL27 C14, "
                   "QMREL29 C14, QMREL32 C40, QMREL33 C40, QMREL34 C14, QMREL36 C14"),
       "OpenRelationTable"});
  // The companies of the tax documents, with the partners' business registrations (kind "C") beside them.
  add({"FXDOC.DBF",
       parseFields("FXDOC01 C10, FXDOC02 C10, FXDOC03 C32, FXDOC04 C16, FXDOC05 C50, FXDOC06 C50, FXDOC07 C32, "
                   "FXDOC09 C32, FXDOC12 C12, FXDOC24 C30, FXDOC25 C20, FXDOC26 C40, FXDOC31 C4, FXDOC32 C20, "
                   "FXDOC34 C12, FXDOC35 C1, FXDOC65 C54, FXDOC88 M"),
       "OpenCompanyRegTable"});
  add({"QMWITH.DBF",
       parseFields("APTETC C10, FXM03 C44, FXM04 C22, FXM08 C22, FXM10 C36, FXM11 C36, FXM13 C36, FXM14 C36, "
                   "FXM16 C6, FXM17 C8, FXM17E C8, FXM19 C10, FXM21 C36, FXM32 C18, FXM34 C18, FXM82 C22, "
                   "BKT041 C12, BKT042 C12, XJ016 C10, XJ020 C10, XJ032 C6, GVM23 C10, GVY20 C10, MVT041 C12, "
                   "MVT042 C12, MVT09 C20, QMB0211 C12, QMB0212 C4, QMB022 C12, QMC14 C40, QMC15 C40, "
                   "QMLST03 C52, QMM04 C10, YWG09 C10, QMM04M C10, QMM26 C14, QMM51 C8, QMM09 C16, QMM092 C16, "
                   "QMMS04 C20, VFM03 C18, VFM12 C10, VFM15 C10, QMFRONT06 C40, QMFRONT09 C10, QMFRONT11 C40, "
                   "QMFRONT13 C40, QMFRONT14 C40, QMFRONT15 C40, QMFRONT16 C40, QMCCM21 C10, EJN04 C4, "
                   "FXM51 C24, FXM52 C22"),
       ""});
  add({"QMPASS21.DBF",
       parseFields("UserName C10, UserID C14, UserPass C14, UserAdd C4, UserRep C4, UserDel C4, UserPrt C4, "
                   "UserCos C4, UserCMS C4, UserSup C4, UserEna C4"),
       "", true});
  // Partners. QMC11 (business number "123-45-67890") is given 14 bytes; the reserved numeric fields keep
  // the shared personal layout's types.
  add({"QMC.DBF",
       parseFields("QMM01 C30, QMM04 C10, QMM05 C10, QMM07 C10, QMM12 C14, QMM13 C14, QMM17 C7, QMM18 C34, "
                   "QMM21 C7, QMM22 C40, QMM23 C50, QMM24 C1, QMM25 C1, QMM26 C1, QMM27 C14, QMM28 C14, "
                   "QMM29 C14, QMM31 C7, QMM32 C40, QMM33 C50, QMM34 C14, QMM35 C14, QMM36 C14, QMM39 C1, "
                   "QMM40 C34, QMM49 C1, QMM51 C10, QMM52 C10, QMM53 N12.2, QMM54 C1, QMM55 N4, QMM56 N4, "
                   "QMM64 C100, QMM65 C170, QMM66 C100, QMM80 C1, QMM81 C7, QMM82 C40, QMM83 C50, QMM90 C1, "
                   "QMM91 C7, QMM92 C40, QMM93 C40, QMM99 C4, QMC06 C2, QMC08 C18, QMC09 C10, QMC11 C14, "
                   "QMC12 C18, QMC13 C18, QMC14 C40, QMC15 C40, QMC16 C30, QMC17 C20, QMC18 C18, QMC19 C10, "
                   "QMC20 C40, QMC41 C30, QMC43 C30, QMC42 C30, QMC44 C30"),
       "OpenPartnerTable"});
  // Partner transactions. The amounts, balance, unit price, quantity and VAT are whole numbers of 13
  // digits and a sign (N14): a balance past two thousand million won must be stored whole.
  add({"QMLST.DBF",
       parseFields("QMLST01 C11, QMLST02 C10, QMLST03 C52, QMLST04 N14, QMLST05 N14, QMLST06 N14, QMLST07 N14, "
                   "QMLST08 C5, QMLST09 C52, QMLST10 N14, QMLST11 N14, QMLST12 N14, QMLST13 C1, QMLST88 M"),
       "OpenTransactionTable"});
  // Call logs. The widths the callers leave open: the displayed number holds "발신자표시제한" and a
  // formatted number, the address two address lines, the raw number the longest a device sends (18).
  const char* callLog =
      "CIDDATE C10, CIDTIME C5, CIDTELE C20, CIDSERI C10, CIDNAME C30, CIDADDR C100, CIDMODE C1, CIDLINE C20, "
      "CIDDATA C20, CIDMEMO M, CIDBUFF C1, CIDSTAT C1, CIDSNUM C24";
  add({"QMCIDT.DBF", parseFields(callLog), "OpenCallLogTable"});
  add({"QMCID.DBF", parseFields(callLog), "OpenCallArchiveTable"});
  // Parcel-number postal codes; the setup makes it empty, the rows come from the installation.
  add({"POSTCODE.DBF", parseFields("ZIPCODE C7, SIDO C4, GUGUN C17, DONG C52, BUNJI C17, DDD C3, ETC C70"),
       "OpenPostCodeTable"});
}

namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The field names a key expression reads: its names that call nothing, outside its quoted texts.
std::vector<std::string> namesRead(std::string_view key) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < key.size();) {
    if (key[i] == '"' || key[i] == '\'') {
      const std::size_t close = key.find(key[i], i + 1);
      i = close == std::string_view::npos ? key.size() : close + 1;
    } else if (std::isalpha(static_cast<unsigned char>(key[i])) || key[i] == '_') {
      std::size_t end = i;
      while (end < key.size() && isNameChar(key[end])) ++end;
      std::size_t next = end;
      while (next < key.size() && key[next] == ' ') ++next;
      if (next >= key.size() || key[next] != '(') names.emplace_back(key.substr(i, end - i));
      i = end;
    } else {
      ++i;
    }
  }
  return names;
}

// The fields the tags of catalogue entry `opener` are built on.
TableLayout tagLayout(const catalogue::OpenerDef& def) {
  TableLayout layout{def.table, {}, def.opener};
  for (const catalogue::TagDef& tag : def.tags) {
    const std::vector<std::string> names = namesRead(tag.key);
    const bool alone = names.size() == 1 && TrimBlanks(tag.key) == names.front();
    for (std::string name : names) {
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
      const char type = alone ? tablecheck::kAnyFieldType : 'C';
      auto have = std::find_if(layout.fields.begin(), layout.fields.end(),
                               [&](const xb::FieldDef& f) { return f.name == name; });
      if (have == layout.fields.end())
        layout.fields.push_back({name, type, 0});
      else if (type != tablecheck::kAnyFieldType)
        have->type = type;
    }
  }
  return layout;
}

}  // namespace

const std::vector<TableLayout>& relatedProductTables() {
  static const std::vector<TableLayout> tables = [] {
    std::vector<TableLayout> v;
    for (const char* opener :
         {"OpenFamTable", "OpenRasaTable", "OpenCcmTable", "OpenSongTable", "OpenCmsTable", "OpenCmshTable",
          "OpenCmsbTable", "OpenCmspTable", "OpenCmsdTable", "OpenCmsbkTable", "OpenTransTable", "OpenGjTable",
          "OpenGjsTable", "OpenEcashTable", "OpenSyncTable"})
      v.push_back(tagLayout(catalogue::opener(opener)));
    return v;
  }();
  return tables;
}

const TableLayout* findRelatedProductTable(std::string_view file) {
  for (const TableLayout& t : relatedProductTables())
    if (paths::sameName(t.file, file)) return &t;
  return nullptr;
}

const TableLayout& zipCodeLayout() {
  static const TableLayout layout{
      "ZIPCODE.DBF",
      parseFields("ZIPCODE C7, SIDO C14, GUGUN C18, DONG C8, DCODE C12, DNAME C22, DR C40, BNAME C12, DDD C3, "
                  "ETC C70"),
      "OpenZipCodeTable"};
  return layout;
}

// The matching tables' widths are those of the longest values of the published files with room to spare:
// SIDO 14 (the "...특별자치도" names), GUGUN 20 ("창원시 마산회원구" is 17), DONG and RI 20, SAN and SUB one
// flag, GBON/GBU/KBON/KBU 5 digits, DNAME 40, KNAME 60 (building names run long; longer ones are cut),
// ZIPCODE 6, and ETC wide enough for GUGUN, DONG, RI and both numbers with their blanks.
const TableLayout& regionZipLayout() {
  static const TableLayout layout{
      "ZIPSW.DBF",
      parseFields("SIDO C14, GUGUN C20, DONG C20, RI C20, SAN C1, GBON C5, GBU C5, DNAME C40, SUB C1, KBON C5, "
                  "KBU C5, KNAME C60, ZIPCODE C6, ETC C74"),
      "OpenRegionZipTable"};
  return layout;
}

}  // namespace schema
