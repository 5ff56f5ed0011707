// The tax documents' tables and records: see TaxTables.h.
#include "tax/TaxTables.h"

#include "base/schema.h"
#include "tax/CompanyDocTables.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "xbase/CursorGuard.h"
#include "xbase/Table.h"

namespace tax {

// Defines the layouts of the document and line tables, turns their rows into records and back, and
// forms the texts by which documents are found. Reading is driven by lists that pair a field name
// with a record member: the names are resolved to places once, then rows are read by place.
// Writing names each field itself, so a new field has to be added to the layout, the list and the
// write method. Numbers are brought to the stored width before they are compared or used in a key,
// because the tags hold them at that width.
void registerTables() {
  // Amounts are whole won in 64-bit integers: N14 holds any sum of 20 lines at their limits, N12 a line
  // amount, N9 a quantity up to 9,999,999.
  schema::add({"QMTAX.DBF",
               schema::parseFields(
                   "QMTAX01 C10, QMTAX02 C10, QMTAX03 C10, QMTAX04 C12, QMTAX05 C26, QMTAX06 C16, QMTAX07 C40, "
                   "QMTAX08 C40, QMTAX09 C32, QMTAX10 C32, QMTAX13 N14, QMTAX14 N14, QMTAX15 N14, QMTAX16 N14, "
                   "QMTAX17 N14, QMTAX18 N14, QMTAX19 C42, QMTAX20 C42, QMTAX21 C4, QMTAX22 C1, QMTAX23 C4, "
                   "QMTAX24 C30, QMTAX25 C20, QMTAX26 C40, QMTAX27 C30, QMTAX28 C24, QMTAX29 C8, QMTAX34 C12, "
                   "QMTAX65 C48, QMTAX99 C4"),
               "OpenTaxInvoiceTable"});
  // QMTAXB01 has the width of QMTAX01, so a line carries its document's number unchanged, and
  // QMTAXB02 has room for exactly one line code.
  schema::add({"QMTAXB.DBF",
               schema::parseFields("QMTAXB01 C10, QMTAXB02 C1, QMTAXB03 C10, QMTAXB04 C20, QMTAXB05 C12, "
                                   "QMTAXB06 N12, QMTAXB07 N9, QMTAXB08 N12, QMTAXB09 C1, QMTAXB10 N12, "
                                   "QMTAXB11 C6"),
               "OpenTaxInvoiceItemTable"});
  registerCompanyDocTables();
}

char LineCode(int n) { return kLineCodes[static_cast<std::size_t>(n - 1)]; }

// "7" becomes "7" and nine blanks. Numbers are thus left-aligned and sort as text, "10" before
// "9".
std::string TaxNumberText(std::string_view typed) { return PadRight(typed, kNumberWidth); }

// "25" becomes eight blanks and "25". Blank input returns early, as padding it would give ten
// blanks instead of an empty text.
std::string TaxPartnerText(std::string_view typed) {
  const std::string t = TrimBlanks(typed);
  return t.empty() ? std::string() : PadLeft(t, kNumberWidth);
}

// With dropHyphens "1000-00001" becomes "100000001"; without it the hyphen stays. Other
// characters, commas included, pass unchanged.
std::string TaxSearchKey(std::string_view typed, bool dropHyphens) {
  std::string out;
  for (char c : typed)
    if (c != ' ' && !(dropHyphens && c == '-')) out += c;
  return out;
}

std::string TaxSearchText(std::string_view number, std::string_view bizNo, std::string_view firm) {
  std::string joined = std::string(number) + "," + std::string(bizNo) + "," + std::string(firm);
  // Blanks and hyphens go before the cut, so they use up none of the 48 bytes. The commas stay and
  // keep the end of one part from running into the next.
  return CutText(TaxSearchKey(joined, true), 48);
}

std::string ProposeTaxNumber(xb::Table& headers) {
  // Over every row, whatever the register's scope: a number that a hidden row holds is not free.
  xb::CursorGuard keep(headers, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);
  if (!headers.filter().empty()) headers.clearFilter();
  headers.setIndexOrder(qmtax::number);
  headers.last();
  // An empty table counts on from kFirstNumber, which passes through IncNumberText just as a
  // stored number would.
  std::string proposal = IncNumberText(headers.recNo() == 0 ? std::string(kFirstNumber)
                                                            : TrimBlanksRight(headers.getString(qmtax::number)));
  // The last number in text order need not be the greatest ("9" after "10"): its successor may be taken.
  auto held = [&](const std::string& number) {
    // Both sides are padded to ten, because the text read back has lost its trailing blanks.
    // Comparing the whole number makes sure that the row found really holds it.
    const std::string key = TaxNumberText(number);
    return headers.seek(key) && !headers.eof() && TaxNumberText(headers.getString(qmtax::number)) == key;
  };
  // With rows "10", "11" and "9" the last in text order is "9", so "10" and "11" are tried and
  // found held, and "12" is proposed. The limit of one try more than there are rows ends the loop
  // even if the counting came round to earlier numbers.
  for (std::uint64_t tries = headers.recordCount() + 1; tries > 0 && held(proposal); --tries) {
    // The candidate is cut to the field's width before the comparison, since a difference past the
    // tenth character would be lost in the table.
    const std::string next = TrimBlanksRight(TaxNumberText(IncNumberText(proposal)));
    if (next == proposal) break;  // no further number fits the field
    proposal = next;
  }
  return proposal;
}

// The padding puts the code at the eleventh character, where the tag has it: "7" with 'A' is "7",
// nine blanks and "A".
std::string TaxLineKey(std::string_view number, char code) { return TaxNumberText(number) + code; }

namespace {

// Templated on the record, so that headers and lines share the same reading code.
template <class Record>
struct TextField {
  const char* name;
  std::string Record::*member;
};
template <class Record>
struct NumberField {
  const char* name;
  std::int64_t Record::*member;
};

// The order here is the order of Fields::texts, and the length must equal that array's 24 or the
// constructor does not compile. The mark is read through this list although write leaves it out.
constexpr TextField<TaxRecord> kHeaderTexts[] = {
    {qmtax::number, &TaxRecord::number},           {qmtax::issueDate, &TaxRecord::issueDate},
    {qmtax::partnerNo, &TaxRecord::partnerNo},     {qmtax::bizNo, &TaxRecord::bizNo},
    {qmtax::firm, &TaxRecord::firm},               {qmtax::representative, &TaxRecord::representative},
    {qmtax::address1, &TaxRecord::address1},       {qmtax::address2, &TaxRecord::address2},
    {qmtax::businessType, &TaxRecord::businessType}, {qmtax::businessItem, &TaxRecord::businessItem},
    {qmtax::remark1, &TaxRecord::remark1},         {qmtax::remark2, &TaxRecord::remark2},
    {qmtax::issueKind, &TaxRecord::issueKind},     {qmtax::partnerKind, &TaxRecord::partnerKind},
    {qmtax::payment, &TaxRecord::payment},         {qmtax::contact, &TaxRecord::contact},
    {qmtax::mobile, &TaxRecord::mobile},           {qmtax::email, &TaxRecord::email},
    {qmtax::sendResult, &TaxRecord::sendResult},   {qmtax::linkKey, &TaxRecord::linkKey},
    {qmtax::state, &TaxRecord::state},             {qmtax::subPlace, &TaxRecord::subPlace},
    {qmtax::searchText, &TaxRecord::searchText},   {qmtax::mark, &TaxRecord::mark}};
constexpr NumberField<TaxRecord> kHeaderNumbers[] = {
    {qmtax::supply, &TaxRecord::supply},         {qmtax::vat, &TaxRecord::vat},
    {qmtax::total, &TaxRecord::total},           {qmtax::owedBefore, &TaxRecord::owedBefore},
    {qmtax::received, &TaxRecord::received},     {qmtax::balance, &TaxRecord::balance}};
// The VAT switch is in neither line list, because its text becomes a bool and is read separately.
constexpr TextField<TaxLineRecord> kLineTexts[] = {
    {qmtaxb::number, &TaxLineRecord::number}, {qmtaxb::code, &TaxLineRecord::code},
    {qmtaxb::date, &TaxLineRecord::date},     {qmtaxb::item, &TaxLineRecord::item},
    {qmtaxb::standard, &TaxLineRecord::standard}, {qmtaxb::unit, &TaxLineRecord::unit}};
constexpr NumberField<TaxLineRecord> kLineNumbers[] = {
    {qmtaxb::price, &TaxLineRecord::price}, {qmtaxb::quantity, &TaxLineRecord::quantity},
    {qmtaxb::amount, &TaxLineRecord::amount}, {qmtaxb::vat, &TaxLineRecord::vat}};

// A missing field fails here, naming it, rather than on the first row.
int placeOf(const xb::Table& t, const char* name) {
  const int i = t.fieldIndex(name);
  if (i < 0) (void)t.field(name);
  return i;
}

// N comes from the list itself, so the result has one place for each entry, in the same order.
template <std::size_t N, class Field>
std::array<int, N> placesOf(const xb::Table& t, const Field (&fields)[N]) {
  std::array<int, N> at{};
  for (std::size_t i = 0; i < N; ++i) at[i] = placeOf(t, fields[i].name);
  return at;
}

// Entry i of a list is read from place i, so the places must come from the same list. It reads the
// table's current row and does not move it.
template <class Record, std::size_t T, std::size_t N>
void readInto(Record& r, const xb::Table& t, const TextField<Record> (&texts)[T], const std::array<int, T>& textsAt,
              const NumberField<Record> (&numbers)[N], const std::array<int, N>& numbersAt) {
  for (std::size_t i = 0; i < T; ++i) r.*texts[i].member = t.getString(textsAt[i]);
  for (std::size_t i = 0; i < N; ++i) r.*numbers[i].member = t.getInt(numbersAt[i]);
}

}  // namespace

TaxRecord::Fields::Fields(const xb::Table& t)
    : texts(placesOf(t, kHeaderTexts)), numbers(placesOf(t, kHeaderNumbers)) {}

// Looks up all 30 names on each call; a walk over many rows should build Fields once and pass it
// in.
TaxRecord TaxRecord::read(const xb::Table& t) { return read(t, Fields(t)); }

TaxRecord TaxRecord::read(const xb::Table& t, const Fields& at) {
  TaxRecord r;
  readInto(r, t, kHeaderTexts, at.texts, kHeaderNumbers, at.numbers);
  // Rows saved before an empty masked box stored blanks hold the sub-place number's bare dashes: they mean
  // no number, and must not print as " - -" on the drawn invoice or go to the service.
  if (r.subPlace.find_first_not_of(" -") == std::string::npos) r.subPlace.clear();
  return r;
}

void TaxRecord::write(xb::Table& t) const {
  t.setString(qmtax::number, number);
  t.setString(qmtax::issueDate, issueDate);
  t.setString(qmtax::partnerNo, partnerNo);
  t.setString(qmtax::bizNo, bizNo);
  t.setString(qmtax::firm, firm);
  t.setString(qmtax::representative, representative);
  t.setString(qmtax::address1, address1);
  t.setString(qmtax::address2, address2);
  t.setString(qmtax::businessType, businessType);
  t.setString(qmtax::businessItem, businessItem);
  t.setInt(qmtax::supply, supply);
  t.setInt(qmtax::vat, vat);
  t.setInt(qmtax::total, total);
  t.setInt(qmtax::owedBefore, owedBefore);
  t.setInt(qmtax::received, received);
  t.setInt(qmtax::balance, balance);
  t.setString(qmtax::remark1, remark1);
  t.setString(qmtax::remark2, remark2);
  t.setString(qmtax::issueKind, issueKind);
  t.setString(qmtax::partnerKind, partnerKind);
  t.setString(qmtax::payment, payment);
  t.setString(qmtax::contact, contact);
  t.setString(qmtax::mobile, mobile);
  t.setString(qmtax::email, email);
  t.setString(qmtax::sendResult, sendResult);
  t.setString(qmtax::linkKey, linkKey);
  t.setString(qmtax::state, state);
  t.setString(qmtax::subPlace, subPlace);
  // Stored as given: after changing the number, business number or firm, the caller must rebuild
  // this text with TaxSearchText, or searches go by the old values.
  t.setString(qmtax::searchText, searchText);
}

TaxLineRecord::Fields::Fields(const xb::Table& t)
    : texts(placesOf(t, kLineTexts)), numbers(placesOf(t, kLineNumbers)), vatIncluded(placeOf(t, qmtaxb::vatIncluded)) {}

TaxLineRecord TaxLineRecord::read(const xb::Table& t) { return read(t, Fields(t)); }

TaxLineRecord TaxLineRecord::read(const xb::Table& t, const Fields& at) {
  TaxLineRecord r;
  readInto(r, t, kLineTexts, at.texts, kLineNumbers, at.numbers);
  // Only an exact "Y" counts as included. A blank field reads as false and is stored as "N" when
  // the record is written back.
  r.vatIncluded = t.getString(at.vatIncluded) == "Y";
  return r;
}

void TaxLineRecord::write(xb::Table& t) const {
  t.setString(qmtaxb::number, number);
  t.setString(qmtaxb::code, code);
  t.setString(qmtaxb::date, date);
  t.setString(qmtaxb::item, item);
  t.setString(qmtaxb::standard, standard);
  t.setInt(qmtaxb::price, price);
  t.setInt(qmtaxb::quantity, quantity);
  t.setInt(qmtaxb::amount, amount);
  t.setString(qmtaxb::vatIncluded, vatIncluded ? "Y" : "N");
  t.setInt(qmtaxb::vat, vat);
  t.setString(qmtaxb::unit, unit);
}

}  // namespace tax
