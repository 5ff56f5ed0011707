// Every shipped template prints each field at the width of its data: the field's column (its marker and
// the blanks after it less one; for the last column of a line, what its default page has left) holds the
// width the table's layout gives the field, or the width the print makes its value. A field that its page
// cannot hold whole beside the others stands in the table with the columns it gets and why, so that every
// other field is still held to its width.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/setup/DataFolderSetup.h"
#include "base/schema.h"
#include "base/textwidth.h"
#include "books/CashEntryRecord.h"
#include "print/ShippedTemplates.h"

namespace {

struct Field {
  std::string marker;  // ".KWN33"
  int width = 0;       // of its data
  int printed = 0;     // where the page cannot hold it whole: the columns it gets ...
  std::string why{};   // ... and why
};

struct Layout {
  std::string key;
  std::vector<Field> fields;
};

int FieldWidth(std::string_view table, std::string_view field) {
  if (const schema::TableLayout* layout = schema::find(table))
    for (const xb::FieldDef& f : layout->fields)
      if (f.name == field) return f.width;
  ADD_FAILURE() << table << " has no field " << field;
  return 0;
}

// Markers named after the table's fields (".QMM01" for QMM01).
std::vector<Field> Named(std::string_view table, std::initializer_list<const char*> fields) {
  std::vector<Field> out;
  for (const char* f : fields) out.push_back({std::string(".") + f, FieldWidth(table, f)});
  return out;
}

// A marker whose value is another field of the table.
Field As(const char* marker, std::string_view table, std::string_view field) { return {marker, FieldWidth(table, field)}; }

std::vector<Field> operator+(std::vector<Field> a, const std::vector<Field>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The trade statement: the buyer, and on the item lines ".C1" to ".CF" the item, ".D1" to ".DF" its standard.
std::vector<Field> Statement() {
  std::vector<Field> out{As(".NAME", "QMTAX.DBF", "QMTAX05"), As(".INFO", "QMTAX.DBF", "QMTAX06")};
  for (char n : std::string("123456789ABCDEF")) {
    out.push_back(As((std::string(".C") + n).c_str(), "QMTAXB.DBF", "QMTAXB04"));
    out.push_back(As((std::string(".D") + n).c_str(), "QMTAXB.DBF", "QMTAXB05"));
  }
  return out;
}

std::vector<Layout> FieldLayouts() {
  using R = books::CashEntryRecord;
  const char* KWH = "KWH.DBF";
  const char* KWM = "KWM.DBF";
  const char* QMC = "QMC.DBF";
  const char* QMMS = "QMMS.DBF";
  const auto runs = Named(KWH, {"KWH02", "KWH03", "KWH04", "KWH05", "KWH06", "KWH07", "KWH08", "KWH10", "KWH12",
                                "KWH13", "KWH41", "KWH42", "KWH43"});
  // The driver's runs name the vehicle: tonnage, plate and driver.
  const Field vehicle{".DNAME", FieldWidth("KWN.DBF", "KWN08") + 1 + FieldWidth("KWN.DBF", "KWN07") + 1 +
                                    FieldWidth(KWH, "KWH10")};
  const auto customers = Named(KWM, {"QMM01", "QMM02", "QMM04", "QMM05", "QMM07", "QMM12", "QMM21", "QMM22",
                                     "QMM23", "QMM27", "KWM01", "KWM02", "KWM05", "KWS06"});
  const auto partners =
      Named(QMC, {"QMM01", "QMM04", "QMM05", "QMM07", "QMM12", "QMM13", "QMM18", "QMM21", "QMM22", "QMM23",
                  "QMM27", "QMM28", "QMM29", "QMM31", "QMM32", "QMM33", "QMM34", "QMM35", "QMM36", "QMM40",
                  "QMC06", "QMC08", "QMC09", "QMC12", "QMC13", "QMC14", "QMC15", "QMC18", "QMC19", "QMC20",
                  "QMC41", "QMC42", "QMC43", "QMC44"});
  // A partner's address: postal code, address and detail, one blank between.
  const int partnerAddress = FieldWidth(QMC, "QMM21") + 1 + FieldWidth(QMC, "QMM22") + 1 + FieldWidth(QMC, "QMM23");
  const auto consultations =
      Named("QMFRONT.DBF", {"QMFRONT01", "QMFRONT02", "QMFRONT03", "QMFRONT04", "QMFRONT05", "QMFRONT06",
                            "QMFRONT07", "QMFRONT08", "QMFRONT09", "QMFRONT11", "QMFRONT12", "QMFRONT13"});
  std::vector<Field> consult;
  for (Field f : consultations) consult.push_back({".F" + f.marker.substr(8), f.width});
  // The memo's lines are cut at 67; the customer's address lines are those of the customer table.
  for (const char* memo : {".MEMO1", ".MEMO2", ".MEMO3", ".MEMO4", ".MEMO5", ".MEMO6"}) consult.push_back({memo, 67});
  consult.push_back(As(".ADD1", KWM, "QMM22"));
  consult.push_back(As(".ADD2", KWM, "QMM23"));
  // The anniversary lists: the dates ".D05" are "solar/lunar" and the calendar mark, the address the
  // address and its detail.
  const std::vector<Field> anniversaries{
      As(".D01", QMMS, "QMMS06"), As(".D02", QMMS, "QMDM02"), As(".D03", QMMS, "QMMS04"), As(".D04", QMMS, "QMDM04"),
      {".D05", FieldWidth(QMMS, "QMDM05") + 1 + FieldWidth(QMMS, "QMDM06") + 1 + FieldWidth(QMMS, "QMMS03")},
      As(".D08", QMMS, "QMDM08"), As(".D09", QMMS, "QMDM09"), As(".D11", QMMS, "QMDM11"), As(".D12", QMMS, "QMDM12"),
      {".ADDR", FieldWidth(QMMS, "QMDM22") + 1 + FieldWidth(QMMS, "QMDM23")}};
  const std::vector<Field> cash{{".QMB02", R::kDescriptionWidth}, {".QMB03", R::kRemarkWidth}, {".QMB04", R::kOtherWidth}};
  const std::vector<Field> transactions{{".LST03_20", 20}, {".LST03_30", 30}, {".LST03_40", 40}, {".LST09_20", 20}};
  const auto docLines = Named("FXDOCLST.DBF", {"LST01", "LST02", "LST13", "LST14"});
  const auto taxLists = Named("QMTAX.DBF", {"QMTAX01", "QMTAX02", "QMTAX04", "QMTAX05"});
  std::vector<Field> tax;
  for (const Field& f : taxLists) tax.push_back({".TAX" + f.marker.substr(6), f.width});

  return {
      {"HBPRT#01",
       Named("KWN.DBF",
             {"KWN01", "KWN02", "KWN03", "KWN04", "KWN05", "KWN06", "KWN07", "KWN08", "KWN31", "KWN32", "KWN34"}) +
           std::vector<Field>{{".SEQ", 4},
                              {".KWN33", FieldWidth("KWN.DBF", "KWN33"), 34,
                               "thirteen fields on one line need 228 columns and the landscape page holds 222 at "
                               "20 an inch: the address detail gets what the line leaves before the registration "
                               "date"}}},
      {"HBPRT#02", customers},
      {"HBPRT#52", customers},
      {"HBPRT#53", customers},
      {"HBPRT#A0", customers + std::vector<Field>{As(".H04", KWH, "KWH04"), As(".H05", KWH, "KWH05"),
                                                  As(".H06", KWH, "KWH06"), As(".H07", KWH, "KWH07"),
                                                  As(".H08", KWH, "KWH08")}},
      {"HBPRT#B1", runs + std::vector<Field>{vehicle}},
      {"HBPRT#B2", runs + std::vector<Field>{vehicle, {".KWH13_10", 10}}},
      {"HBPRT#B3", runs + std::vector<Field>{vehicle, {".KWH13_10", 10}}},
      {"HBPRT#C1", runs},
      {"HBPRT#C2", runs + std::vector<Field>{As(".KWTELE", "KWN.DBF", "KWN06")}},
      {"HBPRT#C3", runs + std::vector<Field>{{".KWH13_14", 14}}},
      {"KWPRT#04", customers},
      {"KWPRT#06", Named("KWA.DBF", {"KWA12", "KWA22"})},
      {"KWPRT#31", runs + std::vector<Field>{As(".QMM27", KWM, "QMM27")}},
      {"KWPRT#35", {}},  // dates, weekdays and amounts only
      {"KWPRT#36", {}},
      {"KWPRT#37", runs},
      {"KWPRT#38", {As(".NAME1", KWH, "KWH10"), As(".NAME2", KWH, "KWH10")}},
      {"KWPRT#40", {As(".NAME1", KWH, "KWH06"), As(".NAME2", KWH, "KWH06")}},
      {"KWPRT#41", {As(".NAME1", KWH, "KWH08"), As(".NAME2", KWH, "KWH08")}},
      // A route: both places as stored with "→" between them.
      {"KWPRT#42", {{".NAME1", FieldWidth(KWH, "KWH06") + 2 + FieldWidth(KWH, "KWH08")},
                    {".NAME2", FieldWidth(KWH, "KWH06") + 2 + FieldWidth(KWH, "KWH08")}}},
      {"QMPRT#04", anniversaries},
      {"QMPRT#05", anniversaries},
      {"QMPRT#21", partners},
      {"QMPRT#31", {As(".S02", QMMS, "QMMS02M"), As(".S04", QMMS, "QMMS04"), As(".S06", QMMS, "QMMS06"),
                    As(".S08", QMMS, "QMMS08")}},
      {"QMPRT#32", {}},  // call counts only
      {"QMPRT#44", docLines + std::vector<Field>{As(".DOC03", "FXDOC.DBF", "FXDOC03"),
                                                 As(".DOC04", "FXDOC.DBF", "FXDOC04")}},
      {"QMPRT#48", docLines + Named("FXDOC.DBF", {"FXDOC03", "FXDOC12"})},
      {"QMPRT#51", tax},
      {"QMPRT#52", tax},
      {"QMPRT#53", tax + std::vector<Field>{As(".B04", "QMTAXB.DBF", "QMTAXB04"), As(".B05", "QMTAXB.DBF", "QMTAXB05")}},
      {"QMPRT#91", cash + std::vector<Field>{{".TLB01", std::max(R::kDescriptionWidth, R::kRemarkWidth)}}},
      {"QMPRT#92", {{".T01", R::kDescriptionWidth}}},
      {"QMPRT#93", Named("QMBANK.DBF", {"QMB02", "QMB03"})},
      {"QMPRT#94", {As(".T01", "QMBANK.DBF", "QMB02")}},
      {"QMPRT#95", Named("QMLENT.DBF", {"QMB02", "QMB03"})},
      {"QMPRT#96", Named("QMCARD.DBF", {"QMB02", "QMB03", "QMB04", "QMB05"})},
      {"QMPRT#97", cash},
      {"QMPRT#A0",
       std::vector<Field>{As(".MODEL01", "QMMODEL.DBF", "QMMODEL01"), As(".MODEL02", "QMMODEL.DBF", "QMMODEL02"),
                          As(".MODEL03", "QMMODEL.DBF", "QMMODEL03"),
                          {".MODEL04", FieldWidth("QMMODEL.DBF", "QMMODEL04"), 28,
                           "nine fields on one line at 17 an inch: the model name gets what the serial numbers, "
                           "importer and dealer leave"},
                          As(".MODEL05", "QMMODEL.DBF", "QMMODEL05"), As(".MODEL06", "QMMODEL.DBF", "QMMODEL06"),
                          As(".MODEL07", "QMMODEL.DBF", "QMMODEL07"), As(".MODEL08", "QMMODEL.DBF", "QMMODEL08")}},
      {"QMPRT#C0", partners + std::vector<Field>{{".JUSO", FieldWidth(QMC, "QMM22") + 1 + FieldWidth(QMC, "QMM23")}}},
      {"QMPRT#C1", partners + std::vector<Field>{{".ADDR1_", partnerAddress}, {".ADDR2_", partnerAddress}}},
      {"QMPRT#C2", partners + std::vector<Field>{{".ADDR1_", partnerAddress}, {".ADDR2_", partnerAddress}}},
      {"QMPRT#F1", consult},
      {"QMPRT#F2", consult},
      {"QMPRT#L1", consult},
      {"QMPRT#R0", transactions},
      {"QMPRT#R1", transactions},
      {"QMPRT#R2", transactions},
      {"QMPRT#R3", transactions},
      {"QMPRT#R4", transactions},
      {"QMPRT#T4", Statement()},
      {"QMPRT#T5", Statement()},
  };
}

// Where each marker of the line stands: its column, its width and the columns it prints in.
struct Column {
  std::string marker;  // upper case
  int at = 0;
  int printed = 0;
  bool last = false;
};

std::vector<Column> ColumnsOf(const std::string& line, int pageColumns) {
  std::vector<Column> out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '.' || i + 1 >= line.size() || !shipped::markerChar(line[i + 1])) continue;
    std::size_t end = i + 1;
    while (end < line.size() && shipped::markerChar(line[end])) ++end;
    std::size_t blanksEnd = end;
    while (blanksEnd < line.size() && line[blanksEnd] == ' ') ++blanksEnd;
    Column c;
    c.marker = shipped::upper(line.substr(i, end - i));
    c.at = TextWidth(line.substr(0, i));
    c.last = blanksEnd == line.size();
    const int blanks = static_cast<int>(blanksEnd - end);
    c.printed = c.last ? pageColumns - c.at : static_cast<int>(end - i) + std::max(0, blanks - 1);
    out.push_back(c);
    i = end - 1;
  }
  return out;
}

TEST(ShippedTemplates, EveryFieldPrintsAtTheWidthOfItsDataWhereThePageHasRoom) {
  RegisterAllTables();
  const std::vector<Layout> layouts = FieldLayouts();
  std::map<std::string, const Layout*> byKey;
  for (const Layout& l : layouts) byKey[l.key] = &l;
  std::set<std::string> shippedKeys;
  for (const shipped::Template& t : shipped::All()) {
    SCOPED_TRACE(t.file);
    shippedKeys.insert(t.key);
    const auto found = byKey.find(t.key);
    if (found == byKey.end()) {
      ADD_FAILURE() << t.file << " has no row in the table of fields";
      continue;
    }
    const int page = shipped::DefaultPageColumns(t.key);
    std::map<std::string, int> seen;
    for (std::size_t n = 0; n < t.lines.size(); ++n) {
      for (const Column& c : ColumnsOf(t.lines[n], page)) {
        for (const Field& f : found->second->fields) {
          if (shipped::upper(f.marker) != c.marker) continue;
          ++seen[f.marker];
          const std::string where = "line " + std::to_string(n + 1) + ": " + f.marker + " at column " +
                                    std::to_string(c.at + 1) + (c.last ? " (to the page edge)" : "");
          if (f.printed == 0) {
            EXPECT_GE(c.printed, f.width) << where << " prints " << c.printed << " of its " << f.width << " columns";
          } else {
            EXPECT_EQ(c.printed, f.printed) << where << ", cut because " << f.why;
            EXPECT_LT(f.printed, f.width) << where << " is whole: it needs no reason";
          }
        }
      }
    }
    for (const Field& f : found->second->fields)
      if (f.printed != 0) {
        EXPECT_GT(seen[f.marker], 0) << f.marker << " is cut but not printed";
      }
  }
  for (const Layout& l : layouts) EXPECT_TRUE(shippedKeys.contains(l.key)) << l.key << " is not shipped";
}

}  // namespace
