// Expressions of the table engine on hand-made records: the begins-with rule of `=`, exact and ordered
// comparison, containment, logic, functions on Korean text, numbers, quoting, parse errors and keys.
#include "xbase/Expr.h"

#include "codec/codec.h"
#include "xbase/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// One table layout used by every case: offsets are laid out after the deleted flag as the engine does.
xb::FieldList layout() {
  xb::FieldList fields = {
      {"NAME", 'C', 20, 0, 0}, {"INFO", 'C', 40, 0, 0}, {"DAY", 'C', 10, 0, 0}, {"DT", 'D', 8, 0, 0},
      {"AMT", 'N', 10, 2, 0},  {"CNT", 'N', 5, 0, 0},   {"OK", 'L', 1, 0, 0},   {"SEQ", 'I', 4, 0, 0},
      {"NOTE", 'M', 10, 0, 0},
  };
  int offset = 1;
  for (auto& f : fields) {
    f.offset = offset;
    offset += f.width;
  }
  return fields;
}

const xb::FieldList& fields() {
  static const xb::FieldList f = layout();
  return f;
}

const xb::FieldDef& def(const std::string& name) {
  for (const auto& f : fields())
    if (f.name == name) return f;
  throw std::logic_error("no field " + name);
}

// A record laid out byte by byte: character fields left-aligned (CP949), numbers right-aligned.
class Row {
public:
  Row() {
    const auto& last = fields().back();
    bytes_.assign(static_cast<std::size_t>(last.offset + last.width), ' ');
    put("SEQ", std::string(4, '\0'));
  }
  Row& set(const std::string& name, const std::string& utf8) {
    const auto& f = def(name);
    std::string cp = codec::toCp949(utf8);
    if (f.type == 'N') cp = std::string(static_cast<std::size_t>(f.width) - cp.size(), ' ') + cp;
    return put(name, cp);
  }
  Row& setInt(const std::string& name, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    std::string b = {char(u & 0xFF), char(u >> 8 & 0xFF), char(u >> 16 & 0xFF), char(u >> 24 & 0xFF)};
    return put(name, b);
  }
  Row& raw(const std::string& name, const std::string& cp949) { return put(name, cp949); }
  Row& deleted() {
    bytes_[0] = '*';
    return *this;
  }
  const char* data() const { return bytes_.data(); }

private:
  Row& put(const std::string& name, const std::string& value) {
    const auto& f = def(name);
    std::string field = value;
    field.resize(static_cast<std::size_t>(f.width), ' ');
    bytes_.replace(static_cast<std::size_t>(f.offset), field.size(), field);
    return *this;
  }
  std::string bytes_;
};

bool test(const std::string& expr, const Row& row) { return xb::Expr::compile(expr, fields()).test(row.data()); }

std::string strValue(const std::string& expr, const Row& row) {
  xb::Value v = xb::Expr::compile(expr, fields()).evaluate(row.data());
  EXPECT_EQ(v.kind, xb::Value::Kind::String) << expr;
  return v.str;
}

double numValue(const std::string& expr, const Row& row) {
  xb::Value v = xb::Expr::compile(expr, fields()).evaluate(row.data());
  EXPECT_EQ(v.kind, xb::Value::Kind::Number) << expr;
  return v.num;
}

struct Case {
  const char* expr;
  const char* name;  // NAME of the row
  bool expected;
};

TEST(ExprCompare, EqualsMeansTheFieldBeginsWithTheOtherSide) {
  const Case cases[] = {
      {"NAME = \"홍길동\"", "홍길동전", true},
      {"\"홍길동\" = NAME", "홍길동전", true},
      {"NAME = \"홍길동\"", "홍길", false},
      {"\"홍길동전기\" = NAME", "홍길동", false},
      {"\"홍길\" = NAME", "김홍길", false},
      {"name = '홍'", "홍길동", true},
      {"NAME = \"\"", "아무개", true},
      {"NAME = \"홍길동  \"", "홍길동", true},  // the field's own trailing blanks are part of it
      {"NAME <> \"홍\"", "홍길동", false},
      {"\"김\" # NAME", "홍길동", true},
      {"NAME != \"김\"", "홍길동", true},
      {"NAME == \"홍길동\"", "홍길동", true},
      {"NAME == \"홍길동\"", "홍길동전", false},
      {"\"홍길동\" == NAME", "홍길동", true},
      {"\"abc\" = \"ab\"", "", true},   // two constants: left begins with right
      {"\"ab\" = \"abc\"", "", false},
      {"\"ab\" == \"ab   \"", "", true},
  };
  for (const auto& c : cases) {
    Row row;
    row.set("NAME", c.name);
    EXPECT_EQ(test(c.expr, row), c.expected) << c.expr << " with NAME=" << c.name;
  }
}

TEST(ExprCompare, TwoFieldsCompareLeftBeginsWithRight) {
  Row row;
  row.set("NAME", "홍길동").set("INFO", "홍길동");
  EXPECT_FALSE(test("NAME = INFO", row));  // INFO's 40 bytes are longer than NAME's 20
  EXPECT_TRUE(test("INFO = NAME", row));
  EXPECT_TRUE(test("NAME == INFO", row));
}

TEST(ExprCompare, SubstrOfTheFieldComparesLeftBeginsWithRight) {
  Row row;
  row.set("DAY", "2024.05.17");
  EXPECT_TRUE(test("substr(DAY,1,7) = \"2024.05\"", row));
  EXPECT_TRUE(test("\"2024.05\" = substr(DAY,1,7)", row));
  EXPECT_FALSE(test("substr(DAY,1,7) = \"2024.06\"", row));
  EXPECT_TRUE(test("( substr(DAY,1,7) <> \"2024.06\" )", row));
}

TEST(ExprCompare, OrderingPadsTheShorterSideWithBlanks) {
  struct Ordered {
    const char* expr;
    const char* day;
    bool expected;
  };
  const Ordered cases[] = {
      {"DAY >= \"2024.05.01\" .and. DAY <= \"2024.05.31\"", "2024.05.01", true},
      {"DAY >= \"2024.05.01\" .and. DAY <= \"2024.05.31\"", "2024.05.31", true},
      {"DAY >= \"2024.05.01\" .and. DAY <= \"2024.05.31\"", "2024.06.01", false},
      {"DAY >= \"2024.05.01\" .and. DAY <= \"2024.05.31\"", "2024.04.30", false},
      {"DAY < \"2024.05.01\"", "2024.04.30", true},
      {"DAY > \"2024.05\"", "2024.05.01", true},    // '.' sorts after the padding blank
      {"DAY <= \"2024.05\"", "2024.05", true},      // "2024.05   " is "2024.05"
      {"DAY < \"2024.05\"", "2024.05", false},
      {"DAY > \"\"", "", false},
      {"DAY > \"  :  \"", "12:30", true},
      {"DAY > \"  :  \"", "  :  ", false},
  };
  for (const auto& c : cases) {
    Row row;
    row.set("DAY", c.day);
    EXPECT_EQ(test(c.expr, row), c.expected) << c.expr << " with DAY=" << c.day;
  }
  Row row;
  row.set("NAME", "가나");
  EXPECT_TRUE(test("NAME < \"나\"", row));  // CP949 byte order
  EXPECT_TRUE(test("NAME > \"ZZZ\"", row));
}

TEST(ExprContains, FindsTextAnywhereOnWholeCharacters) {
  const Case cases[] = {
      {"\"길동\" $ NAME", "홍길동", true},
      {"\"길동\" $ NAME", "홍길순", false},
      {"\"홍길동\" $ NAME", "홍길동", true},
      {"\"A\" $ NAME", "abc", false},  // byte-wise, so case matters
      {"\"가\" $ NAME", "같·", false},  // bytes B0 A1 straddle the two characters
      {"\"가\" $ NAME", "같·가", true},
      {"\"A\" $ NAME", "갂", false},    // 0x41 is the second byte of this character
      {"\"\" $ NAME", "홍", true},
      {"NAME $ \"홍길동이 왔다\"", "홍길동", false},  // NAME keeps its trailing blanks
      {"trim(NAME) $ \"홍길동이 왔다\"", "홍길동", true},
  };
  for (const auto& c : cases) {
    Row row;
    row.set("NAME", c.name);
    EXPECT_EQ(test(c.expr, row), c.expected) << c.expr << " with NAME=" << c.name;
  }
}

// The constant search text is found many places at a time and the field's trailing blanks are passed
// over unless the text ends in one: every place in the field, every length around a word and a block,
// and backgrounds full of near misses.
TEST(ExprContains, ConstantTextAtEveryPlaceOfTheField) {
  const std::vector<std::string> needles = {"x",         "ab",        "aab", "abcdefg", "abcdefgh", "abcdefghi",
                                            "a1234567890b", "a1234567890bcdefg", "ab ", " "};
  const std::vector<char> backgrounds = {' ', 'a', 'b'};
  for (const auto& needle : needles) {
    auto filter = xb::Expr::compile(xb::quote(needle) + " $ INFO", fields());
    for (char fill : backgrounds) {
      for (std::size_t at = 0; at + needle.size() <= 40; ++at) {
        std::string info(40, fill);
        info.replace(at, needle.size(), needle);
        Row row;
        row.raw("INFO", info);
        EXPECT_TRUE(filter.test(row.data())) << needle << " at " << at << " in '" << info << "'";
        std::string broken = info;
        broken[at + needle.size() - 1] = '#';
        row.raw("INFO", broken);
        EXPECT_EQ(filter.test(row.data()), broken.find(needle) != std::string::npos) << needle << " in " << broken;
      }
    }
  }
}

// A scan's search of a constant text, in fields of every width around the sixteen places it compares at
// once: found at every place, on a background of near misses, never one byte short of the text, never
// starting on the second byte of a double-byte character, and never reading a byte past the field (each
// record ends with it, the last one at the end of its allocation, where the sanitizers catch a read).
TEST(ExprContains, ScanAtEveryPlaceOfFieldsOfEveryWidth) {
  // Where the text starts on a character boundary, by the rule of the program's code page.
  auto wholeFind = [](const std::string& field, const std::string& needle) {
    for (std::size_t at = 0; at + needle.size() <= field.size();
         at += static_cast<unsigned char>(field[at]) >= 0x81 && static_cast<unsigned char>(field[at]) <= 0xFE ? 2 : 1)
      if (field.compare(at, needle.size(), needle) == 0) return true;
    return false;
  };
  const std::vector<std::string> needles = {"q", "qz", "qrz", "qrstz", "q2345678z", "q23456789012345z",
                                            "q234567890123456z", "qz "};
  for (int width = 1; width <= 40; ++width) {
    const xb::FieldList layout = {{"F", 'C', width, 0, 1}};
    const std::size_t stride = std::size_t(width) + 1;
    for (const std::string& needle : needles) {
      if (needle.size() > std::size_t(width)) continue;
      std::vector<std::string> fields = {std::string(std::size_t(width), ' ')};
      for (std::size_t at = 0; at + needle.size() <= std::size_t(width); ++at) {
        std::string field(std::size_t(width), needle[0]);
        field.replace(at, needle.size(), needle);
        fields.push_back(field);
        field[at + needle.size() - 1] = '#';
        fields.push_back(field);
        if (at == 0) continue;
        field.replace(at, needle.size(), needle);
        field[at - 1] = '\xB0';  // the text's first byte is now a character's second
        fields.push_back(field);
      }
      const auto filter = xb::Expr::compileFilter(xb::quote(needle) + " $ F", layout);
      std::vector<std::uint32_t> expected;
      const auto rows = static_cast<std::uint32_t>(fields.size());
      const auto file = std::make_unique<char[]>(rows * stride);
      for (std::uint32_t r = 0; r < rows; ++r) {
        file[r * stride] = ' ';
        std::memcpy(&file[r * stride + 1], fields[r].data(), std::size_t(width));
        if (wholeFind(fields[r], needle)) expected.push_back(r);
      }
      std::vector<std::uint32_t> found;
      for (std::uint32_t r = 0; r < rows; ++r) {
        r += filter.firstPassing(&file[r * stride], stride, rows - r);
        if (r < rows) found.push_back(r);
      }
      EXPECT_EQ(found, expected) << "'" << needle << "' in fields of " << width;
    }
  }
}

TEST(ExprLogic, PrecedenceAndDeletedFlag) {
  struct Logic {
    const char* expr;
    bool expected;
  };
  const Logic cases[] = {
      {".T. .or. .F. .and. .F.", true},
      {"(.T. .or. .F.) .and. .F.", false},
      {".not. .F. .and. .F.", false},
      {".NOT. (.F. .AND. .F.)", true},
      {"!.T. .or. .T.", true},
      {"! NAME = \"홍\"", false},
      {"!(NAME = \"김\") .and. CNT = 0", true},
      {"NAME = \"김\" .or. NAME = \"홍\" .and. OK", false},  // OK is false: .and. binds first
      {".t. .And. .f.", false},
      {"OK = .F.", true},
      {"OK <> .T.", true},
  };
  Row row;
  row.set("NAME", "홍길동").set("OK", "N");
  for (const auto& c : cases) EXPECT_EQ(test(c.expr, row), c.expected) << c.expr;

  Row live, gone;
  live.set("NAME", "홍길동");
  gone.set("NAME", "홍길동").deleted();
  auto filter = xb::Expr::compile("\"길동\" $ NAME .and. !deleted()", fields());
  EXPECT_TRUE(filter.test(live.data()));
  EXPECT_FALSE(filter.test(gone.data()));
  EXPECT_TRUE(xb::Expr::compile("DELETED()", fields()).test(gone.data()));
}

// A filter's verdict comes from its clauses read straight off the record; evaluate() walks the whole tree.
// Both must agree on every row, for searches with Korean text, blanks and empty texts, deleted rows, and
// searches joined to other conditions with .and., .or. and negations.
TEST(ExprLogic, FilterVerdictAgreesWithTheWholeEvaluation) {
  const char* const filters[] = {
      "\"길동\" $ NAME",
      "\"길동\" $ NAME .and. !deleted()",
      "!deleted() .and. \"길동\" $ NAME",
      "\"길동\" $ NAME .and. .not. deleted() .and. (CNT = 0)",
      "\"길동\" $ NAME .and. !deleted() .and. (INFO = \"서울\" .or. CNT > 3)",
      "\"010\" $ INFO .or. \"1234\" $ INFO",
      "(\"010\" $ INFO .or. \"1234\" $ INFO) .and. !deleted()",
      "\"가\" $ NAME",                // never the halves of two neighbouring characters
      "\"A\" $ NAME",                 // nor the second byte of one
      "\"동 \" $ NAME",               // a text ending in a blank may end in the trailing blanks
      "\" \" $ NAME",
      "\"\" $ NAME .and. !deleted()",  // an empty text is in every field
      "!(\"길동\" $ NAME)",
      "!!(\"길동\" $ NAME) .and. !!!deleted()",
      "deleted() .or. \"서울\" $ INFO",
      "trim(NAME) $ \"홍길동이 왔다\" .and. !deleted()",
      "NAME $ INFO .or. \"x\" $ upper(INFO)",
      "\"길동\" $ NAME .and. (\"서울\" $ INFO .or. !(\"부산\" $ INFO .and. OK))",
      "OK",
      ".F. .or. \"길동\" $ NAME",
  };
  std::vector<Row> rows(8);
  rows[1].set("NAME", "홍길동").set("INFO", "서울 강남구 010-1234");
  rows[2].set("NAME", "홍길동").set("INFO", "부산").set("OK", "Y").deleted();
  rows[3].set("NAME", "같·").set("INFO", "x 010");
  rows[4].raw("NAME", std::string(20, ' ')).set("INFO", "1234").set("CNT", "5").deleted();
  rows[5].set("NAME", "홍길동").set("INFO", "홍길동");
  rows[6].set("NAME", "갂 가 길동").set("INFO", "부산 01234").set("OK", "T");
  rows[7].raw("NAME", std::string(20, '\xB0')).raw("INFO", std::string(40, 'x')).deleted();
  // The rows three times over, laid out one after another as in a table file, for the scan's loop.
  const std::size_t width = fields().back().offset + fields().back().width;
  std::string file;
  for (int copy = 0; copy < 3; ++copy)
    for (const Row& row : rows) file.append(row.data(), width);
  const auto count = static_cast<std::uint32_t>(3 * rows.size());
  for (const char* f : filters) {
    const auto e = xb::Expr::compileFilter(f, fields());
    for (std::size_t r = 0; r < rows.size(); ++r)
      EXPECT_EQ(e.test(rows[r].data()), e.evaluate(rows[r].data()).b) << f << " on row " << r;
    for (std::uint32_t from = 0; from < count; ++from) {
      std::uint32_t expected = from;
      while (expected < count && !e.evaluate(file.data() + expected * width).b) ++expected;
      EXPECT_EQ(from + e.firstPassing(file.data() + from * width, width, count - from), expected) << f << " from " << from;
    }
  }
}

TEST(ExprFunctions, SubstrCountsCp949BytesAndNeverSplitsACharacter) {
  Row row;
  row.set("NAME", "홍길동abc");
  struct Sub {
    const char* expr;
    const char* expected;  // UTF-8
  };
  const Sub cases[] = {
      {"substr(NAME,3,2)", "길"},
      {"substr(NAME,1,4)", "홍길"},
      {"substr(NAME,1,3)", "홍 "},   // the cut half becomes a blank
      {"substr(NAME,2,2)", "  "},    // both halves cut
      {"substr(NAME,4,3)", " 동"},
      {"substr(NAME,7,3)", "abc"},
      {"substr(NAME,7)", "abc           "},
      {"substr(NAME,30,2)", ""},
      {"substr(\"홍길동\",5,2)", "동"},
      {"substr(NAME,2,0)", ""},      // nothing taken from inside a character
      {"substr(NAME,2,1)", " "},
      {"substr(\"홍길동\",4,0)", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(strValue(c.expr, row), codec::toCp949(c.expected)) << c.expr;
  EXPECT_TRUE(test("substr(NAME,3,4) = \"길동\"", row));
}

TEST(ExprFunctions, TextFunctions) {
  Row row;
  row.set("NAME", "  abc가  ").set("DT", "20240517").raw("INFO", "\x81\x61x");  // 0x61 is a trail byte
  EXPECT_EQ(strValue("upper(NAME)", row), codec::toCp949("  ABC가") + std::string(13, ' '));
  EXPECT_EQ(strValue("upper(INFO)", row).substr(0, 3), "\x81\x61X");
  EXPECT_EQ(strValue("trim(NAME)", row), codec::toCp949("  abc가"));
  EXPECT_EQ(strValue("alltrim(NAME)", row), codec::toCp949("abc가"));
  EXPECT_EQ(strValue("alltrim(NAME) + \"|\" + dtos(DT)", row), codec::toCp949("abc가|20240517"));
  EXPECT_EQ(strValue("str(12.5)", row), "        13");
  EXPECT_EQ(strValue("str(-12.25,8,2)", row), "  -12.25");
  EXPECT_EQ(strValue("str(123456,3)", row), "***");
  EXPECT_EQ(strValue("str(-12.25,200,2)", row), std::string(194, ' ') + "-12.25");
  EXPECT_EQ(strValue("str(123456789012345678901234567890,255)", row).find_first_not_of(' '), 225u);
  EXPECT_DOUBLE_EQ(numValue("val(\" 12.5kg\")", row), 12.5);
  EXPECT_DOUBLE_EQ(numValue("val(\"-3\") + val(\"abc\")", row), -3);
}

TEST(ExprNumbers, NumericFieldsBlankNegativeAndInteger) {
  struct Num {
    const char* amt;  // text of AMT as stored, right-aligned
    double expected;
  };
  const Num cases[] = {{"", 0}, {"0.00", 0}, {"-12.50", -12.5}, {"1234567.89", 1234567.89}, {"5", 5}};
  for (const auto& c : cases) {
    Row row;
    row.set("AMT", c.amt);
    EXPECT_DOUBLE_EQ(numValue("AMT", row), c.expected) << c.amt;
  }
  Row row;
  row.set("AMT", "-12.50").setInt("SEQ", -70000);
  EXPECT_TRUE(test("AMT < 0 .and. CNT = 0", row));
  EXPECT_TRUE(test("AMT + 2.5 = -10", row));
  EXPECT_TRUE(test("-AMT == 12.5", row));
  EXPECT_TRUE(test("AMT >= -12.5 .and. AMT <= -12.5 .and. AMT # -12", row));
  EXPECT_DOUBLE_EQ(numValue("SEQ - 1", row), -70001);
  EXPECT_TRUE(test("str(AMT,7,1) = \"  -12.5\"", row));
}

TEST(ExprFields, LogicalFieldReadsTrueFromTAndY) {
  const std::map<std::string, bool> cases = {{"T", true}, {"t", true}, {"Y", true}, {"y", true},
                                             {"F", false}, {"N", false}, {" ", false}, {"?", false}};
  for (const auto& [stored, expected] : cases) {
    Row row;
    row.raw("OK", stored);
    EXPECT_EQ(test("OK", row), expected) << stored;
  }
}

// Texts the user may type into a search box, each with the delimiters quote() has to avoid.
TEST(ExprQuote, AnyTextSearchesForItselfAndNothingElse) {
  const std::vector<std::string> texts = {
      "홍길동", "say \"hi\"", "it's", "a]b", "\"'", "[x]", "\"'[]", "a\"b'c]d", "\"", "\"\"x''y]]\"",
      "홍\"길'동]", "", ".and. .t.", "\") .or. .t. .or. (\"",
  };
  const std::vector<std::string> rows = {"say \"hi\" 홍길동", "it's a]b", "\"'[]", "a\"b'c]d", "홍\"길'동]",
                                         "\"\"x''y]]\"", "보통 이름", "\") .or. .t. .or. (\""};
  for (const auto& t : texts) {
    std::string literal = xb::quote(t);
    EXPECT_EQ(strValue(literal, Row()), codec::toCp949(t)) << literal;
    auto filter = xb::Expr::compile(literal + " $ INFO", fields());
    for (const auto& r : rows) {
      Row row;
      row.set("INFO", r);
      bool expected = r.find(t) != std::string::npos;
      EXPECT_EQ(filter.test(row.data()), expected) << "text " << t << " as " << literal << " in " << r;
    }
  }
  EXPECT_EQ(xb::quote("abc"), "\"abc\"");
  EXPECT_EQ(xb::quote("a\"b"), "'a\"b'");
  EXPECT_EQ(xb::quote("a\"b'c"), "[a\"b'c]");
}

TEST(ExprErrors, NamePositionInCharacters) {
  struct Bad {
    const char* expr;
    int position;
  };
  const Bad cases[] = {
      {"", 1},
      {"NAME = \"abc", 8},
      {"NAME = ", 8},
      {"(NAME = \"a\"", 12},
      {"NOPE = \"a\"", 1},
      {"NAME = 5", 6},
      {"NOTE = \"a\"", 1},
      {"\"홍길동\" $ XX", 9},
      {"NAME = \"a\" .xor. .t.", 12},
      {"NAME @ \"a\"", 6},
      {"foo(1)", 1},
      {"substr(NAME, 0, 2)", 14},
      {"substr(NAME, CNT, 2)", 14},
      {"upper(CNT)", 7},
      {"str(CNT, 256)", 10},
      {"NAME = \"a\" \"b\"", 12},
      {"OK < .T.", 4},
      {"CNT $ NAME", 5},
      {"NAME = \"😀\"", 8},
      {"deleted(1)", 1},
      {"\"a\" .and. .t.", 5},
  };
  for (const auto& c : cases) {
    try {
      xb::Expr::compile(c.expr, fields());
      ADD_FAILURE() << "no error for " << c.expr;
    } catch (const xb::Error& e) {
      std::string expected = "(" + std::to_string(c.position) + "번째 글자)";
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << c.expr << ": " << e.what();
    }
  }
}

TEST(ExprErrors, DeepNestingFailsWithAMessage) {
  for (const std::string& open : {std::string("("), std::string("!"), std::string("-")}) {
    std::string deep;
    for (int k = 0; k < 5000; ++k) deep += open;
    EXPECT_THROW(xb::Expr::compile(deep + "1", fields()), xb::Error) << open;
  }
  std::string fine = std::string(20, '(') + ".T." + std::string(20, ')');
  EXPECT_TRUE(xb::Expr::compile(fine, fields()).test(Row().data()));
}

TEST(ExprErrors, FilterMustBeLogical) {
  EXPECT_THROW(xb::Expr::compileFilter("NAME + DAY", fields()), xb::Error);
  EXPECT_NO_THROW(xb::Expr::compileFilter("NAME = \"a\"", fields()));
  auto e = xb::Expr::compile("AMT", fields());
  Row row;
  EXPECT_THROW(e.test(row.data()), xb::Error);
}

TEST(ExprKeys, NumberKeyByteOrderIsNumericOrder) {
  const std::vector<double> ascending = {-1e300, -1e10, -123.5, -1, -0.5, -1e-9, 0,
                                         1e-9,   0.5,   1,      2,  10,   123.25, 1e10, 1e300};
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    std::string a = xb::numberKey(ascending[i]), b = xb::numberKey(ascending[i + 1]);
    ASSERT_EQ(a.size(), 8u);
    EXPECT_LT(std::memcmp(a.data(), b.data(), 8), 0) << ascending[i] << " < " << ascending[i + 1];
  }
  EXPECT_EQ(xb::numberKey(-0.0), xb::numberKey(0.0));
}

TEST(ExprKeys, KindWidthAndPaddedKeys) {
  Row row;
  row.set("NAME", "홍길동").set("DAY", "2024.05.17").set("AMT", "-12.50").set("OK", "T");
  struct Key {
    const char* expr;
    xb::Value::Kind kind;
    int width;
    std::string key;
  };
  const std::string name = codec::toCp949("홍길동");
  const Key cases[] = {
      {"NAME+DAY", xb::Value::Kind::String, 30, name + std::string(14, ' ') + "2024.05.17"},
      {"trim(NAME)+DAY", xb::Value::Kind::String, 30, name + "2024.05.17" + std::string(14, ' ')},
      {"substr(DAY,1,7)", xb::Value::Kind::String, 7, "2024.05"},
      {"substr(NAME,19,5)", xb::Value::Kind::String, 2, "  "},
      {"DT", xb::Value::Kind::String, 8, "        "},
      {"str(CNT,5)", xb::Value::Kind::String, 5, "    0"},
      {"AMT", xb::Value::Kind::Number, 8, xb::numberKey(-12.5)},
      {"OK", xb::Value::Kind::Bool, 1, "T"},
  };
  for (const auto& c : cases) {
    auto e = xb::Expr::compile(c.expr, fields());
    EXPECT_EQ(e.kind(), c.kind) << c.expr;
    EXPECT_EQ(e.width(), c.width) << c.expr;
    EXPECT_EQ(e.key(row.data()), c.key) << c.expr;
    EXPECT_EQ(e.text(), c.expr);
  }
}

// A key made of whole fields side by side is taken from the record's bytes without evaluating the
// expression: the pieces must give the expression's own key, and anything else must give none.
TEST(ExprKeys, FieldPiecesGiveTheKeyOfJoinedFields) {
  Row row;
  row.set("NAME", "홍길동").set("DAY", "2024.05.17").set("INFO", "서울 강남구").set("DT", "20240517");
  struct Case {
    const char* expr;
    bool pieces;
  };
  const Case cases[] = {
      {"NAME", true},          {"NAME+DAY", true},         {"DAY+NAME+DAY", true}, {"DT+NAME", true},
      {"trim(NAME)+DAY", false}, {"NAME+\"-\"", false}, {"substr(DAY,1,7)", false}, {"upper(NAME)", false},
      {"AMT", false},          {"str(CNT,5)+NAME", false},
  };
  for (const auto& c : cases) {
    auto e = xb::Expr::compile(c.expr, fields());
    const auto pieces = e.fieldPieces();
    EXPECT_EQ(!pieces.empty(), c.pieces) << c.expr;
    if (pieces.empty()) continue;
    std::string key;
    for (auto [offset, width] : pieces) key.append(row.data() + offset, static_cast<std::size_t>(width));
    EXPECT_EQ(key, e.key(row.data())) << c.expr;
  }
}

}  // namespace
