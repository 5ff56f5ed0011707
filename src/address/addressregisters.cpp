// The address registers' rules: see addressregisters.h.
#include "address/addressregisters.h"

#include "base/textwidth.h"
#include "address/zipcode.h"
#include "xbase/Table.h"

namespace zipcode {

// Moves address cards between the current row of an xBase table and plain structs, and derives the
// ETC text as a row is written. Reading trims blanks from the fields, except a postal card's DDD,
// and gives an empty card when the table has no current row. Saving appends or edits, sets the
// fields, then posts and commits before it returns the record number. The rebuild applies the same
// ETC derivation to existing postal rows and works out DDD from the region names.
PostCodeCard ReadPostCodeCard(const xb::Table& t) {
  if (t.recNo() == 0) return {};
  return {TrimBlanks(t.getString("ZIPCODE")), TrimBlanks(t.getString("SIDO")), TrimBlanks(t.getString("GUGUN")),
          TrimBlanks(t.getString("DONG")),    TrimBlanks(t.getString("BUNJI")), t.getString("DDD")};
}

std::uint32_t SavePostCodeCard(xb::Table& t, const PostCodeCard& c, bool append) {
  if (append)
    t.append();
  else
    t.edit();
  t.setString("ZIPCODE", c.zipCode);
  t.setString("SIDO", c.sido);
  t.setString("GUGUN", c.gugun);
  t.setString("DONG", c.dong);
  t.setString("BUNJI", c.bunji);
  t.setString("DDD", c.ddd);
  t.setString("ETC", PostEtc(c.sido, c.gugun, c.dong, c.bunji));
  t.post();
  t.commit();
  return t.recNo();
}

PostCodeCard NewPostCodeCard(const PostCodeCard& current, bool autoFill) {
  if (!autoFill) return {current.zipCode, "    ", " ", " ", " ", " "};
  PostCodeCard c = current;
  // With "135-080" as the current code this gives "135-   ", seven characters with the last three
  // left to type.
  c.zipCode = CopyPadded(current.zipCode, 1, 3) + "-   ";
  return c;
}

// The pointers lead into the card passed in, so the list must not outlive it. Reading and saving
// both walk this list, so a field added here is loaded and stored alike.
std::array<std::pair<const char*, std::string*>, 9> ZipCodeCardFields(ZipCodeCard& c) {
  return {{{"ZIPCODE", &c.zipCode},
           {"SIDO", &c.sido},
           {"GUGUN", &c.gugun},
           {"DONG", &c.dong},
           {"DCODE", &c.dcode},
           {"DNAME", &c.dname},
           {"DR", &c.dr},
           {"BNAME", &c.bname},
           {"DDD", &c.ddd}}};
}

ZipCodeCard ReadZipCodeCard(const xb::Table& t) {
  ZipCodeCard c;
  if (t.recNo() == 0) return c;
  for (const auto& [field, value] : ZipCodeCardFields(c)) *value = TrimBlanks(t.getString(field));
  return c;
}

std::uint32_t SaveZipCodeCard(xb::Table& t, const ZipCodeCard& c, bool append) {
  if (append)
    t.append();
  else
    t.edit();
  // A copy, because the field list hands out non-const pointers and the caller's card is const.
  ZipCodeCard card = c;
  for (const auto& [field, value] : ZipCodeCardFields(card)) t.setString(field, *value);
  t.setString("ETC", ZipSavedEtc(c.gugun, c.dong, c.dname));
  t.post();
  t.commit();
  return t.recNo();
}

std::string DeleteAddressQuestion(const xb::Table& t) {
  return TrimBlanks(t.getString("ZIPCODE")) + "\r\r" + TrimBlanks(t.getString("ETC")) + "\r\r" + "확실히 삭제하겠습니까?";
}

std::uint32_t RebuildPostCodes(xb::Table& t, const std::function<bool(std::uint32_t, std::uint32_t)>& progress) {
  const xb::Table::Bookmark here = t.bookmark();
  const std::uint32_t count = t.count();
  std::uint32_t done = 0;
  // Record order, because the loop rewrites ETC: walking an index keyed on that field could skip
  // rows or meet them twice.
  t.setIndexOrder(0);
  for (t.first(); !t.eof() && t.recNo() != 0; t.next()) {
    const std::uint32_t recno = t.recNo();
    // Records 1, 100, 199 and so on report progress. A false answer ends the loop, but the rows
    // already posted are still committed below.
    if (progress && recno % 99 == 1 && !progress(recno, count)) break;
    const std::string sido = t.getString("SIDO"), gugun = t.getString("GUGUN");
    t.edit();
    t.setString("ETC", PostEtc(sido, gugun, t.getString("DONG"), t.getString("BUNJI")));
    t.setString("DDD", PostAreaCode(sido, gugun));
    t.post();
    ++done;
  }
  t.commit();
  t.gotoBookmark(here);
  return done;
}

}  // namespace zipcode
