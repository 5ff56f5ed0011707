// The rules of the two address registers without their windows: a card of POSTCODE.DBF and of
// ZIPCODE.DBF read from and written to the current row (ETC derived on save), the delete question, the
// pre-filled new postal-code card, and the rebuild of every postal-code row's area code and address text.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace xb {
class Table;
}

namespace zipcode {

struct PostCodeCard {
  std::string zipCode, sido, gugun, dong, bunji, ddd;
};
PostCodeCard ReadPostCodeCard(const xb::Table& table);
// Appends a row first when `append`; otherwise writes the current row. ETC is derived, DDD kept as typed.
// Returns the record written.
std::uint32_t SavePostCodeCard(xb::Table& table, const PostCodeCard& card, bool append);
// The card a new row starts with: with "자동입력기능" the current code's first three characters, a hyphen
// and three blanks, the rest copied; otherwise the current code kept, SIDO four blanks, the rest one.
PostCodeCard NewPostCodeCard(const PostCodeCard& current, bool autoFill);

struct ZipCodeCard {
  std::string zipCode, sido, gugun, dong, dcode, dname, dr, bname, ddd;
};
// The card's values by their fields, in the table's order (without ETC).
std::array<std::pair<const char*, std::string*>, 9> ZipCodeCardFields(ZipCodeCard& card);
ZipCodeCard ReadZipCodeCard(const xb::Table& table);
std::uint32_t SaveZipCodeCard(xb::Table& table, const ZipCodeCard& card, bool append);

// ZIPCODE + "\r\r" + ETC + "\r\r확실히 삭제하겠습니까?" of the current row.
std::string DeleteAddressQuestion(const xb::Table& table);
inline constexpr const char* kNothingToDelete = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";

// Derives ETC and DDD of every row in record order; `progress` is told the record number and the count
// (every 99th row) and may stop the walk by answering false. The table's order comes back as it was.
// Returns the rows rewritten.
std::uint32_t RebuildPostCodes(xb::Table& table, const std::function<bool(std::uint32_t, std::uint32_t)>& progress);

}  // namespace zipcode
