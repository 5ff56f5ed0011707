// The tax documents' tables and records: see TaxTables.h.
#include "tax/TaxTables.h"

#include "base/schema.h"
#include "tax/CompanyDocTables.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "xbase/CursorGuard.h"
#include "xbase/Table.h"

namespace tax {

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
  schema::add({"QMTAXB.DBF",
               schema::parseFields("QMTAXB01 C10, QMTAXB02 C1, QMTAXB03 C10, QMTAXB04 C20, QMTAXB05 C12, "
                                   "QMTAXB06 N12, QMTAXB07 N9, QMTAXB08 N12, QMTAXB09 C1, QMTAXB10 N12, "
                                   "QMTAXB11 C6"),
               "OpenTaxInvoiceItemTable"});
  registerCompanyDocTables();
}

char LineCode(int n) { return kLineCodes[static_cast<std::size_t>(n - 1)]; }

std::string TaxNumberText(std::string_view typed) { return PadRight(typed, kNumberWidth); }

std::string TaxPartnerText(std::string_view typed) {
  const std::string t = TrimBlanks(typed);
  return t.empty() ? std::string() : PadLeft(t, kNumberWidth);
}

std::string TaxSearchKey(std::string_view typed, bool dropHyphens) {
  std::string out;
  for (char c : typed)
    if (c != ' ' && !(dropHyphens && c == '-')) out += c;
  return out;
}

std::string TaxSearchText(std::string_view number, std::string_view bizNo, std::string_view firm) {
  std::string joined = std::string(number) + "," + std::string(bizNo) + "," + std::string(firm);
  return CutText(TaxSearchKey(joined, true), 48);
}

std::string ProposeTaxNumber(xb::Table& headers) {
  xb::CursorGuard keep(headers, xb::CursorGuard::Order | xb::CursorGuard::Row);
  headers.setIndexOrder(qmtax::number);
  headers.last();
  const std::string lastNo = headers.recNo() == 0 ? std::string(kFirstNumber)
                                                                    : TrimBlanksRight(headers.getString(qmtax::number));
  return IncNumberText(lastNo);
}

std::string TaxLineKey(std::string_view number, char code) { return TaxNumberText(number) + code; }

TaxRecord TaxRecord::read(const xb::Table& t) {
  TaxRecord r;
  r.number = t.getString(qmtax::number);
  r.issueDate = t.getString(qmtax::issueDate);
  r.partnerNo = t.getString(qmtax::partnerNo);
  r.bizNo = t.getString(qmtax::bizNo);
  r.firm = t.getString(qmtax::firm);
  r.representative = t.getString(qmtax::representative);
  r.address1 = t.getString(qmtax::address1);
  r.address2 = t.getString(qmtax::address2);
  r.businessType = t.getString(qmtax::businessType);
  r.businessItem = t.getString(qmtax::businessItem);
  r.supply = t.getInt(qmtax::supply);
  r.vat = t.getInt(qmtax::vat);
  r.total = t.getInt(qmtax::total);
  r.owedBefore = t.getInt(qmtax::owedBefore);
  r.received = t.getInt(qmtax::received);
  r.balance = t.getInt(qmtax::balance);
  r.remark1 = t.getString(qmtax::remark1);
  r.remark2 = t.getString(qmtax::remark2);
  r.issueKind = t.getString(qmtax::issueKind);
  r.partnerKind = t.getString(qmtax::partnerKind);
  r.payment = t.getString(qmtax::payment);
  r.contact = t.getString(qmtax::contact);
  r.mobile = t.getString(qmtax::mobile);
  r.email = t.getString(qmtax::email);
  r.sendResult = t.getString(qmtax::sendResult);
  r.linkKey = t.getString(qmtax::linkKey);
  r.state = t.getString(qmtax::state);
  r.subPlace = t.getString(qmtax::subPlace);
  r.searchText = t.getString(qmtax::searchText);
  r.mark = t.getString(qmtax::mark);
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
  t.setString(qmtax::searchText, searchText);
}

TaxLineRecord TaxLineRecord::read(const xb::Table& t) {
  TaxLineRecord r;
  r.number = t.getString(qmtaxb::number);
  r.code = t.getString(qmtaxb::code);
  r.date = t.getString(qmtaxb::date);
  r.item = t.getString(qmtaxb::item);
  r.standard = t.getString(qmtaxb::standard);
  r.price = t.getInt(qmtaxb::price);
  r.quantity = t.getInt(qmtaxb::quantity);
  r.amount = t.getInt(qmtaxb::amount);
  r.vatIncluded = t.getString(qmtaxb::vatIncluded) == "Y";
  r.vat = t.getInt(qmtaxb::vat);
  r.unit = t.getString(qmtaxb::unit);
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
