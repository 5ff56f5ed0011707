// The table check fed in pieces of any size gives what it gives for the whole file: the rows past the count
// are judged where each begins, whichever piece that falls in.
#include "base/tablefilecheck.h"

#include "support/FileText.h"
#include "support/TempDir.h"
#include "xbase/Table.h"

#include <gtest/gtest.h>

namespace {

std::string tableOf(int rows) {
  TempDir scratch;
  const auto path = (scratch / "T.DBF").string();
  xb::Table::create(path, {{"NAME", 'C', 7}, {"AMOUNT", 'N', 5}});
  xb::Table t;
  t.open(path, xb::OpenMode::Exclusive);
  for (int i = 0; i < rows; ++i) {
    t.append();
    t.setString("NAME", "row" + std::to_string(i));
    t.post();
  }
  t.close();
  return readFile(scratch / "T.DBF");
}

tablecheck::Fault fedInPieces(const std::string& bytes, std::size_t piece, const xb::FieldList* layout = nullptr,
                              tablecheck::TableBytesCheck* into = nullptr) {
  tablecheck::TableBytesCheck own("T.DBF", layout);
  tablecheck::TableBytesCheck& check = into ? *into : own;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    if (!check.feed(std::string_view(bytes).substr(at, piece))) break;
  return check.finish();
}

}  // namespace

TEST(TableBytesCheck, PiecesOfAnySizeAreJudgedAsTheWholeFile) {
  const std::string table = tableOf(5);
  const std::size_t header = static_cast<unsigned char>(table[8]) | static_cast<unsigned char>(table[9]) << 8;
  const std::size_t row = 13;  // the mark, 7 and 5
  ASSERT_EQ(table.size(), header + 5 * row + 1);
  const std::string body = table.substr(0, table.size() - 1);
  std::string counting3 = body;
  counting3[4] = 3;
  struct Case {
    const char* what;
    std::string bytes;
    std::string fault;  // "" for sound
  };
  const std::vector<Case> cases = {
      {"whole", table, ""},
      {"no end mark", body, ""},
      {"two rows past the count and a torn one", counting3 + body.substr(header, 6), ""},
      {"two rows past the count, then zeros", counting3 + std::string(row * 3, '\0'), "머리부의 레코드 수 3개, 6번째 레코드 자리부터"},
      {"a row's worth of zeros after the rows", body + std::string(row, '\0'), "머리부의 레코드 수 5개, 6번째"},
      {"zeros shorter than a row", body + std::string(row - 1, '\0'), ""},
      {"two rows short", body.substr(0, header + 3 * row), "머리부의 레코드 수 5개, 들어 있는 레코드 3개"},
      // A count written before its row reached the disk: the row's beginning, torn, or nothing of it (the end
      // mark or no byte at all) is what a killed append left.
      {"the counted last row torn", body.substr(0, header + 4 * row + 6), ""},
      {"the counted last row missing", body.substr(0, header + 4 * row), ""},
      {"the counted last row missing, the end mark after", body.substr(0, header + 4 * row) + "\x1a", ""},
      {"the counted last row torn, its mark gone", body.substr(0, header + 4 * row) + std::string(6, '\0'),
       "머리부의 레코드 수 5개, 들어 있는 레코드 4개"},
      {"half a header", table.substr(0, 40), "읽을 수 있는 테이블이 아니어서"},
      {"empty", "", "읽을 수 있는 테이블이 아니어서"},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{13}, std::size_t{1} << 16}) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
      tablecheck::TableBytesCheck check("T.DBF", nullptr);
      const tablecheck::Fault fault = fedInPieces(c.bytes, piece, nullptr, &check);
      if (c.fault.empty()) {
        EXPECT_FALSE(fault.found()) << fault.what << fault.detail;
        EXPECT_EQ(check.tornCountedRow(), std::string_view(c.what).rfind("the counted last row", 0) == 0);
      } else {
        EXPECT_NE((fault.what + fault.detail).find(c.fault), std::string::npos) << fault.what << fault.detail;
      }
    }
  }
  // A layout names the first field it misses or reads otherwise.
  const xb::FieldList wanted = {{"NAME", 'C', 7}, {"AMOUNT", 'N', 6}};
  EXPECT_EQ(fedInPieces(table, 5, &wanted).detail, "AMOUNT 필드가 N(6)이 아니라 N(5)입니다.");
  const xb::FieldList other = {{"KWD00", 'C', 11}};
  EXPECT_EQ(fedInPieces(table, 5, &other).detail, "KWD00 필드가 없습니다.");
  // Fields only a tag names: of any width, and of any type where the layout leaves it open.
  const xb::FieldList tagged = {{"NAME", 'C', 0}, {"AMOUNT", tablecheck::kAnyFieldType, 0}};
  EXPECT_FALSE(fedInPieces(table, 5, &tagged).found());
  const xb::FieldList joined = {{"AMOUNT", 'C', 0}};
  EXPECT_EQ(fedInPieces(table, 5, &joined).detail, "AMOUNT 필드가 C 형식이 아니라 N(5)입니다.");
}
