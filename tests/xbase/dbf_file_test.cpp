// The dBase file layout: a table made byte by byte as another dBase program writes it opens, a table we
// write has the standard layout, and damaged files fail with a readable error, never a crash.
#include "support/TempDir.h"
#include "codec/codec.h"
#include "xbase/Dbf.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

#include <fstream>
#include <gtest/gtest.h>
#include <cstdlib>
#include <random>

using namespace xb;

namespace {

std::string descriptor(const std::string& name, char type, int width, int decimals = 0) {
  std::string d(32, '\0');
  d.replace(0, name.size(), name);
  d[11] = type;
  d[16] = static_cast<char>(width);
  d[17] = static_cast<char>(decimals);
  return d;
}

void le16(std::string& s, std::size_t at, unsigned v) {
  s[at] = char(v & 0xFF);
  s[at + 1] = char(v >> 8);
}

// A dBase III table with fields CUST C10, QTY N5, WHEN D8, PAID L1 and three rows, the second deleted.
std::string foreignTable() {
  std::string h(32, '\0');
  h[0] = 0x03;
  h[1] = 124;  // 2024
  h[2] = 5;
  h[3] = 17;
  h[4] = 3;  // record count
  le16(h, 8, 32 + 4 * 32 + 1);
  le16(h, 10, 1 + 10 + 5 + 8 + 1);
  h += descriptor("CUST", 'C', 10) + descriptor("QTY", 'N', 5) + descriptor("WHEN", 'D', 8) +
       descriptor("PAID", 'L', 1);
  h += '\x0D';
  h += " " + std::string("        42") + "   17" + "20240517" + "T";
  h += "*" + std::string("gone      ") + "    1" + "        " + "F";
  h += " " + codec::toCp949("김철수") + "    " + "  -3 " + "19991231" + "?";
  h += '\x1A';
  return h;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(DbfFile, ATableWrittenByAnotherProgramOpens) {
  TempDir dir;
  std::string path = (dir / "FOREIGN.DBF").string();
  writeFile(path, foreignTable());
  Table t;
  t.open(path);
  ASSERT_EQ(t.fieldCount(), 4);
  EXPECT_EQ(t.field(1).name, "QTY");
  EXPECT_EQ(t.recordCount(), 3u);
  EXPECT_EQ(t.count(), 2u);
  EXPECT_EQ(t.getString("CUST"), "        42");
  EXPECT_EQ(t.getInt("QTY"), 17);
  EXPECT_EQ(t.getDate("WHEN"), "20240517");
  EXPECT_TRUE(t.getBool("PAID"));
  t.next();
  EXPECT_EQ(t.recNo(), 3u);
  EXPECT_EQ(t.getString("CUST"), "김철수");
  EXPECT_EQ(t.getInt("QTY"), -3);
  EXPECT_FALSE(t.getBool("PAID"));
}

// Float (F) and integer (I) fields, met in tables of other programs, are read as numbers.
TEST(DbfFile, FloatAndIntegerFieldsOfOtherProgramsRead) {
  std::string h(32, '\0');
  h[0] = 0x03;
  h[4] = 2;
  le16(h, 8, 32 + 2 * 32 + 1);
  le16(h, 10, 1 + 8 + 4);
  h += descriptor("RATE", 'F', 8, 2) + descriptor("SEQ", 'I', 4);
  h += '\x0D';
  h += std::string(" ") + "  -12.50" + std::string("\x39\x30\x00\x00", 4);  // 12345
  h += std::string(" ") + "        " + std::string("\xFE\xFF\xFF\xFF", 4);  // blank, -2
  h += '\x1A';
  TempDir dir;
  std::string path = (dir / "FI.DBF").string();
  writeFile(path, h);
  Table t;
  t.open(path);
  EXPECT_DOUBLE_EQ(t.getDouble("RATE"), -12.5);
  EXPECT_EQ(t.getString("RATE"), "-12.50");
  EXPECT_EQ(t.getInt("RATE"), -13);  // halves round away from zero
  EXPECT_EQ(t.getInt("SEQ"), 12345);
  EXPECT_EQ(t.getString("SEQ"), "12345");
  t.next();
  EXPECT_EQ(t.getDouble("RATE"), 0);
  EXPECT_EQ(t.getInt("SEQ"), -2);
  t.setFilter("SEQ < 0 .and. RATE = 0");
  EXPECT_EQ(t.count(), 1u);
}

TEST(DbfFile, ATableWeWriteHasTheStandardLayout) {
  TempDir dir;
  std::string path = (dir / "OURS.DBF").string();
  Table::create(path, {{"cust", 'C', 10}, {"QTY", 'N', 5}, {"WHEN", 'D', 8}, {"PAID", 'L', 1}});
  {
    Table t;
    t.open(path);
    t.append();
    t.setString("CUST", "        42");
    t.setInt("QTY", 17);
    t.setDate("WHEN", "20240517");
    t.setBool("PAID", true);
    t.post();
  }
  std::string ours = readFile(path), theirs = foreignTable();
  ASSERT_EQ(ours.size(), 32u + 4 * 32 + 1 + 25 + 1);
  EXPECT_EQ(ours[0], 0x03);
  EXPECT_EQ(ours.substr(4, 8), std::string("\x01\x00\x00\x00\xA1\x00\x19\x00", 8));
  EXPECT_EQ(ours.substr(32, 4 * 32 + 1), theirs.substr(32, 4 * 32 + 1));  // descriptors, name upper-cased
  EXPECT_EQ(ours.substr(161, 25), theirs.substr(161, 25));                  // the record
  EXPECT_EQ(ours.back(), '\x1A');
}

TEST(DbfFile, DamagedFilesGiveAReadableError) {
  const std::string good = foreignTable();
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", ""});
  cases.push_back({"truncated header", good.substr(0, 20)});
  cases.push_back({"header cut inside the descriptors", good.substr(0, 100)});
  {
    std::string b = good;
    le16(b, 8, 20);
    cases.push_back({"header length too small", b});
  }
  {
    std::string b = good;
    le16(b, 8, 32 + 2 * 32 + 1);  // ends inside the third descriptor
    cases.push_back({"descriptors running past the header", b});
  }
  {
    std::string b = good;
    b[32 + 4 * 32] = 'X';  // no terminator before the records
    le16(b, 8, 32 + 4 * 32 + 1);
    cases.push_back({"no descriptor terminator", b});
  }
  {
    std::string b = good;
    le16(b, 10, 30);
    cases.push_back({"record length mismatch", b});
  }
  {
    std::string b = good;
    b[32 + 11] = 'Q';
    cases.push_back({"unknown field type", b});
  }
  {
    std::string b = good;
    b[32 + 16] = 0;
    cases.push_back({"field of width zero", b});
  }
  TempDir dir;
  std::string path = (dir / "BAD.DBF").string();
  for (const auto& c : cases) {
    writeFile(path, c.bytes);
    Table t;
    try {
      t.open(path);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("BAD.DBF"), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

namespace {

// A table of one field of the given form followed by a character field, no rows.
std::string oneFieldTable(char type, int width, int decimals) {
  std::string h(32, '\0');
  h[0] = 0x03;
  le16(h, 8, 32 + 2 * 32 + 1);
  le16(h, 10, static_cast<unsigned>(1 + width + 4));
  h += descriptor("ODD", type, width, decimals) + descriptor("NEXT", 'C', 4);
  h += '\x0D';
  h += '\x1A';
  return h;
}

}  // namespace

// Field forms the header allows but no value code can hold: refused at open naming the field, before a
// value written into them can run over the next field or a buffer.
TEST(DbfFile, FieldFormsTheValuesCannotHoldAreRefusedNamingTheField) {
  struct Case {
    char type;
    int width, decimals;
  } cases[] = {{'D', 3, 0}, {'D', 9, 0}, {'I', 1, 0}, {'I', 8, 0}, {'M', 5, 0}, {'N', 5, 5}, {'F', 3, 7}};
  TempDir dir;
  std::string path = (dir / "ODD.DBF").string();
  for (const Case& c : cases) {
    writeFile(path, oneFieldTable(c.type, c.width, c.decimals));
    Table t;
    try {
      t.open(path);
      ADD_FAILURE() << c.type << c.width << "." << c.decimals << ": opened";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("ODD"), std::string::npos) << e.what();
    }
  }
}

// A number field with more decimals than ours ever has still takes whole numbers and decimals.
TEST(DbfFile, NumberFieldsOfAnyWidthAndDecimalsTakeValues) {
  TempDir dir;
  std::string path = (dir / "WIDE.DBF").string();
  writeFile(path, oneFieldTable('N', 62, 60));
  Table t;
  t.open(path);
  t.append();
  t.setString("NEXT", "next");
  t.setInt("ODD", 1);
  EXPECT_EQ(t.getString("ODD"), "1." + std::string(60, '0'));
  EXPECT_THROW(t.setInt("ODD", 100), Error);  // 63 characters in a field of 62
  t.setDecimal("ODD", "0.5");
  t.post();
  EXPECT_DOUBLE_EQ(t.getDouble("ODD"), 0.5);
  EXPECT_EQ(t.getString("NEXT"), "next");
}

TEST(DbfFile, GarbageMemoPointersGiveAReadableError) {
  TempDir dir;
  std::string path = (dir / "M.DBF").string();
  Table::create(path, {{"NOTE", 'M', 10}});
  Table t;
  t.open(path);
  const char* garbage[] = {"   99999  ", "       abc", "         3", "4294967295"};
  for (const char* g : garbage) {
    t.append();
    t.post();
    t.close();
    std::string bytes = readFile(path);
    bytes.replace(bytes.size() - 1 - 10, 10, g);
    writeFile(path, bytes);
    t.open(path);
    t.last();
    EXPECT_THROW(t.getMemo("NOTE"), Error) << g;
  }
}

TEST(DbfFile, TornAndUncountedRecordsAreRepairedAtOpen) {
  TempDir dir;
  std::string path = (dir / "R.DBF").string();
  std::string good = foreignTable();
  struct Case {
    const char* what;
    std::string bytes;
    std::uint32_t rows;
  };
  std::string noMark = good.substr(0, good.size() - 1);
  std::string extra = noMark + " " + "      9999" + "    5" + "20240101" + "T" + "\x1A";
  std::string fewer = good;
  fewer[4] = 1;
  std::string more = good;
  more[4] = 9;
  Case cases[] = {
      {"whole", good, 3},
      {"no end mark", noMark, 3},
      {"torn last record", noMark + " 12345", 3},
      {"a record the count misses", extra, 4},
      {"count beyond the records", more, 3},
      {"count below the records", fewer, 3},
  };
  for (const auto& c : cases) {
    writeFile(path, c.bytes);
    {
      Table t;
      t.open(path);
      EXPECT_EQ(t.recordCount(), c.rows) << c.what;
      t.append();
      t.setString("CUST", "new");
      t.post();
    }
    Table t;
    t.open(path);
    EXPECT_EQ(t.recordCount(), c.rows + 1) << c.what;
    t.last();
    EXPECT_EQ(t.getString("CUST"), "new") << c.what;
  }
}

TEST(DbfFile, RandomBytesNeverCrashTheReader) {
  std::mt19937 rng(20240517);
  const std::string good = foreignTable();
  TempDir dir;
  std::string path = (dir / "FUZZ.DBF").string();
  for (int round = 0; round < 400; ++round) {
    std::string b = good;
    int flips = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<char>(rng());
    if (rng() % 4 == 0) b.resize(rng() % b.size());
    writeFile(path, b);
    try {
      Table t;
      t.open(path);
      for (t.first(); !t.eof(); t.next())
        for (int f = 0; f < t.fieldCount(); ++f) (void)t.getString(f);
      (void)t.count();
    } catch (const Error&) {
    }
  }
}

TEST(DbfFile, CreateRefusesBadFieldLists) {
  TempDir dir;
  struct Case {
    const char* what;
    FieldList fields;
  } cases[] = {
      {"no fields", {}},
      {"name too long", {{"ABCDEFGHIJK", 'C', 5}}},
      {"twice the same name", {{"A", 'C', 5}, {"a", 'N', 5}}},
      {"character width 0", {{"A", 'C', 0}}},
      {"numeric too wide", {{"A", 'N', 21}}},
      {"read-only type", {{"A", 'F', 10}}},
  };
  for (const auto& c : cases) EXPECT_THROW(Table::create((dir / "X.DBF").string(), c.fields), Error) << c.what;
  Table::create((dir / "Y.DBF").string(), {{"A", 'C', 5}});
  EXPECT_THROW(Table::create((dir / "Y.DBF").string(), {{"A", 'C', 5}}), Error);  // never overwritten
}

// A spreadsheet program reads the tables we write, memo tables included: field names, types and widths,
// texts, numbers, dates and logicals. (It reads text in its own code page and knows nothing of our memo
// file, so the texts here are plain and the memo column stays empty.) LibreOffice and its dBase driver come
// from scripts/install-deps.
TEST(DbfFile, ASpreadsheetProgramReadsOurTable) {
  ASSERT_EQ(std::system("command -v soffice >/dev/null 2>&1"), 0) << "soffice (libreoffice-calc-nogui) is not installed";
  TempDir dir;
  const std::string path = (dir / "READ.DBF").string();
  Table::create(path, {{"NAME", 'C', 12}, {"AMOUNT", 'N', 10}, {"WHEN", 'D', 8}, {"PAID", 'L', 1}, {"NOTE", 'M', 10}});
  {
    Table t;
    t.open(path);
    const struct { const char* name; std::int64_t amount; const char* when; bool paid; } rows[] = {
        {"        42", 7654321, "20240517", true}, {"abc mart", -12, "19991231", false}};
    for (const auto& r : rows) {
      t.append();
      t.setString("NAME", r.name);
      t.setInt("AMOUNT", r.amount);
      t.setDate("WHEN", r.when);
      t.setBool("PAID", r.paid);
      t.setMemo("NOTE", "메모\r\n둘째 줄");
      t.post();
    }
  }
  // LibreOffice keeps a profile under HOME: give it one of its own so concurrent runs never share it.
  const std::string command = "cd '" + dir.path().string() + "' && HOME='" + dir.path().string() +
                              "' soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' "
                              "--outdir out READ.DBF >soffice.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << readFile((dir / "soffice.log").string());
  const std::string csv = readFile((dir / "out" / "READ.csv").string());
  EXPECT_EQ(csv,
            "\"NAME,C,12\",\"AMOUNT,N,10,0\",\"WHEN,D\",\"PAID,L\",\"NOTE,M\"\n"
            "        42,7654321,05/17/24,TRUE,\n"
            "abc mart,-12,12/31/99,FALSE,\n")
      << readFile((dir / "soffice.log").string());
}
