// The partner record's numbering, search keys and address pairs: see PartnerRecord.h.
#include "partners/PartnerRecord.h"

#include "base/addresspair.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace partners {
namespace {

// Builds the values of a partner row that are derived and not typed. NextPartnerNumber reads the
// table and puts its order and row back; the other functions turn texts into texts, so writing the
// results into the row is the caller's task. No state is kept between calls.
std::string withoutChar(std::string text, char c) {
  std::erase(text, c);
  return text;
}

}  // namespace

std::string NextPartnerNumber(xb::Table& partners) {
  const int order = partners.indexOrder();
  const std::uint32_t recno = partners.recNo();
  partners.setIndexOrder("QMM05");
  partners.last();
  // Record number 0 stands for an empty table, whose "0" counts up to "         1"; a last number
  // "        12" gives "        13".
  const std::string last = partners.recNo() == 0 ? std::string(9, ' ') + "0" : partners.getString("QMM05");
  partners.setIndexOrder(order);
  if (recno != 0) partners.go(recno);
  return PadLeft(TrimBlanks(IncNumberText(TrimBlanks(last))), 10);
}

std::string BuildQMM64(const PartnerKeyFields& p) {
  return CutText(withoutChar(p.extra1 + p.extra2 + p.extra3 + p.extra4, ' '), 100);
}

// Blanks and "-" go before the cut at 170, so "02-123-4567" takes nine bytes as "021234567". The
// commas stay even beside empty numbers and keep the digits of neighbouring telephones apart in a
// search.
std::string BuildQMM65(const PartnerKeyFields& p) {
  const std::string key = p.date + p.name + p.representative + p.contact + p.representativeMobile + "," +
                          p.contactMobile + "," + p.sitePhone + "," + p.siteFax + "," + p.sitePhone2 + "," +
                          p.headPhone + "," + p.headPhone2 + "," + p.headFax;
  return CutText(withoutChar(withoutChar(key, ' '), '-'), 170);
}

std::string BuildQMM66(const PartnerKeyFields& p) {
  return CutText(withoutChar(p.siteAddress + p.siteDetail + p.headAddress + p.headDetail, ' '), 100);
}

// The choice must come trimmed, as it is compared whole; "2", "3", "0" and blank take the head
// office's code.
std::string DirectMailPostCode(std::string_view choice, std::string_view sitePostCode, std::string_view headPostCode) {
  return std::string(choice == "1" ? sitePostCode : headPostCode);
}

SavedAddressPair SaveAddressPair(std::string_view storedFlag, const PartnerAddress& stored,
                                 const PartnerAddress& kept, const PartnerAddress& card, bool roadNameBox,
                                 int keptDetailWidth) {
  const addresspair::AddressPair before{storedFlag == "Y", stored, kept};
  addresspair::AddressPair after = addresspair::AfterSave(before, roadNameBox, card);
  // The head office's kept detail is narrower than its address in force.
  if (after.roadName != before.roadName) after.kept.detail = CutText(after.kept.detail, keptDetailWidth);
  return {after.roadName ? "Y" : "N", after.current, after.kept};
}

}  // namespace partners
