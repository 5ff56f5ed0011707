// The table catalogue as data. Tag lists are written in the same compact notation the office's
// documentation uses, so a list can be checked against it at a glance.
#include "base/catalogue.h"

#include <algorithm>
#include <stdexcept>

#include "base/textwidth.h"

namespace catalogue {
namespace {

// Turns a compact text notation into the list of table definitions that openers are looked up in.
// The first call of openers runs build, which makes each row through entry, and entry has
// parseTags split the row's tag list into names, keys and flags. The finished list is kept for the
// rest of the run and handed out by constant reference, so nothing changes it after that. A
// definition only describes a table; no file is touched here. Suffixes such as "(desc)" must match
// exactly, and the blanks left before them are trimmed so they do not end up in a key.
bool takeSuffix(std::string& s, std::string_view suffix) {
  if (s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0) {
    s = TrimBlanks(std::string_view(s).substr(0, s.size() - suffix.size()));
    return true;
  }
  return false;
}

// The defaults describe a table in the data folder with order 1 and no rebuilding, which is why
// several dispatch rows give only three arguments. A sub-folder is given just for the
// Place::Period rows, whose table names carry no ".DBF".
OpenerDef entry(std::string opener, std::string table, std::string_view tags, int order = 1, bool rebuild = false,
                Place place = Place::DataFolder, std::string subFolder = {}) {
  OpenerDef d;
  d.opener = std::move(opener);
  d.table = std::move(table);
  d.tags = parseTags(tags);
  d.order = order;
  d.rebuild = rebuild;
  d.place = place;
  d.subFolder = std::move(subFolder);
  return d;
}

// These two names make the rebuild flag readable in the long rows below, where a bare true or
// false would say little.
constexpr bool yes = true;
constexpr bool no = false;

// Rows can be added or moved freely except at the end, because the last one is changed after the
// list is made. An opener's name is its lookup key and must be unique, while a table may appear
// under several openers, as KWM.DBF does.
std::vector<OpenerDef> build() {
  // One text serves both the call log and the call archive, so a tag changed here changes for both
  // tables.
  const char* callTags = "CIDDATE = CIDDATE+CIDTIME; CIDSERI = CIDSERI+CIDDATE+CIDTIME; CIDSNUM";
  // The adjacent literals join into one text, so each piece but the last must end with its "; " or
  // two tags would run together.
  const char* customerTags =
      "QMM01; QMM02; QMM04; QMM05; QMM07; QMM12; QMM21; KWM05; KWS09 (desc); KWS10 (desc); QMM55; QMM66; "
      // The caller lookup's: each telephone back to front, so that a call finds its customer by a seek.
      "TELR12 = TELREV(QMM12); TELR27 = TELREV(QMM27); TELR28 = TELREV(QMM28); TELR34 = TELREV(QMM34); "
      "TELR35 = TELREV(QMM35)";
  // A tag's name need not be the first field of its key: KWH15 sorts by KWH01, then KWH16, and
  // only then KWH15. Read the order from the right-hand side, not from the name.
  const char* runTags =
      "KWH01 = KWH01+KWH04+KWH05; KWH04 = KWH04+KWH05; KWH10 = KWH10+KWH04+KWH05; KWH15 = KWH01+KWH16+KWH15; "
      "KWH00; KWH78";
  // The fields KWA12 and KWA22 each have a second tag marked unique, KWA1U and KWA2U, beside the
  // ordinary one. Code that needs every route must therefore not walk the table by a unique tag.
  const char* fareTags = "KWA12 = KWA12+KWA22; KWA1U = KWA12 (unique); KWA22; KWA2U = KWA22 (unique)";
  std::vector<OpenerDef> v = {
      entry("OpenPartnerTable", "QMC.DBF",
            "QMM01; QMM04; QMM05; QMC06; QMM07; QMM17; QMM21; QMM31; QMC41 = QMM64; QMM65; QMM66", 3, yes),
      entry("OpenBankLedgerTable", "QMBANK.DBF", "QMB01; QMB02 = QMB02+QMB01; QMB03", 1, yes),
      entry("OpenBankAccountTable", "QMG.DBF", "QMG01", 1, yes),
      entry("OpenCashBookYear", "DB", "QMB01; QMB02 = QMB02+QMB03+QMB01; QMB03", 1, yes, Place::Period, "COIN"),
      entry("OpenLoanLedgerTable", "QMLENT.DBF", "QMB01; QMB03", 1, yes),
      entry("OpenLenderTable", "QML.DBF", "QML01", 1, yes),
      entry("OpenCardLedgerTable", "QMCARD.DBF", "QMB01; QMB03", 1, yes),
      entry("OpenCardTable", "QMD.DBF", "QMD01", 1, yes),
      entry("OpenAnnualEventTable", "QMMS.DBF",
            "QMMS00; QMMS02; QMMS06; QMMS04; QMMS08; QMDM12; QMDM05; QMMS02M; QMMS01 = QMMS01+QMMS04+QMMS07", 1, no),
      entry("OpenPostCodeTable", "POSTCODE.DBF", "ZIPCODE; ETC", 1, no, Place::PostCode),
      entry("OpenZipCodeTable", "ZIPCODE.DBF", "ZIPCODE; ETC", 1, no, Place::ProgramZipCode),
      entry("OpenRegionZipTable", "", "ETC", 1, no, Place::RegionZip),
      entry("OpenPlannerYear", "QM", "DATE", 1, no, Place::Period, "TIME"),
      entry("OpenTransactionTable", "QMLST.DBF",
            "QMLST01 = QMLST01+QMLST02+QMLST08; QMLST02 = QMLST02+QMLST08; "
            "QMLST03 = QMLST03+QMLST09+QMLST01+QMLST02+QMLST08", 1, yes),
      entry("OpenFamTable", "QMFAM.DBF", "QMFAM01 = QMFAM01+QMFAM02", 1, yes),
      entry("OpenMemberTable", "QMM.DBF",
            "QMM01; QMM02; QMM04; QMM05; QMM06; QMM07; QMM08; QMM09; QMM17; QMM19; QMM20; QMM21; QMM24; QMM31; "
            "QMM65; QMM66; QMM67; QMM00", 1, yes),
      entry("OpenEquipmentTable", "QMCOM.DBF", "QMCOM01", 1, yes),
      entry("OpenCompanyRegTable", "FXDOC.DBF", "FXDOC01 = FXDOC01+FXDOC35; FXDOC03", 1, yes),
      entry("OpenCompanyDocLineTable", "FXDOCLST.DBF", "LST01 = LST01+LST02; LST02 = LST02+LST10+LST11+LST12", 1, no),
      entry("OpenStaffTable", "QMCMEM.DBF", "QMCMEM05 = QMCMEM05+QMCMEM01; QMCMEM06", 1, no),
      entry("OpenRasaTable", "QMRASA.DBF", "QMRASA00", 1, no),
      entry("OpenConsultationTable", "QMFRONT.DBF",
            "QMFRONT01 = QMFRONT01+QMFRONT02+QMFRONT03; QMFRONT03 = QMFRONT03+QMFRONT01+QMFRONT02; QMFRONT10; "
            "QMFRONT04; QMFRONT09 = QMFRONT09+QMFRONT07+QMFRONT08; QMFRONT77", 1, no),
      entry("OpenSmsTemplateTable", "QMSMS.DBF", "SMSGRP = SMSGRP+SMSMSG", 1, no),
      entry("OpenCallLogTable", "QMCIDT.DBF", callTags, 1, no),
      entry("OpenCallArchiveTable", "QMCID.DBF", callTags, 1, no),
      entry("OpenSerialShipmentTable", "QMMODEL.DBF",
            "QMMODEL01; QMMODEL03; QMMODEL04 = QMMODEL04+QMMODEL01; QMMODEL05 = QMMODEL05+QMMODEL01; "
            "QMMODEL06 = QMMODEL06+QMMODEL01; QMMODEL09; QMMODEL07 = QMMODEL07+QMMODEL03; QMMODEL66", 1, no),
      entry("OpenRelationTable", "QMREL.DBF", "QMREL01", 1, no),
      entry("OpenTaxInvoiceTable", "QMTAX.DBF",
            "QMTAX01; QMTAX02; QMTAX03; QMTAX04 = QMTAX04+QMTAX02+QMTAX03; QMTAX05; QMTAX29", 1, no),
      entry("OpenTaxInvoiceItemTable", "QMTAXB.DBF", "QMTAXB01 = QMTAXB01+QMTAXB02", 1, no),
      entry("OpenDocumentTable", "QMDOC.DBF", "QMDOC01", 1, no),
      entry("OpenCcmTable", "QMCCM.DBF", "QMCCM01", 1, no),
      entry("OpenSongTable", "QMSONG.DBF", "QMSONG01; QMSONG11; QMSON411 = QMSONG41", 1, no),
      entry("OpenCmsTable", "QMCMS.DBF", "QMCMS01; QMCMS21; QMCMS02; QMCMS51; QMCMS91", 1, yes),
      entry("OpenCmshTable", "QMCMSH.DBF", "QMCMSH01 (desc)", 1, yes),
      entry("OpenCmsbTable", "QMCMSB.DBF", "QMCMSB01 (desc)", 1, yes),
      entry("OpenCmspTable", "QMCMSP.DBF",
            "QMCMSP01 = QMCMSP01+QMCMSP07; QMCMSP02 = QMCMSP02+QMCMSP03+QMCMSP08; QMCMSP03 = QMCMSP03+QMCMSP01; "
            "QMCMSP04; QMCMSP08 = QMCMSP03+QMCMSP08; QMCMSP51", 1, yes),
      entry("OpenCmsdTable", "QMCMSD.DBF", "QMCMSD01 = QMCMSD01+QMCMSD02; QMCMSD02 = QMCMSD02+QMCMSD10", 1, yes),
      entry("OpenCmsbkTable", "QMCMSBK.DBF", "CMSBK01", 1, yes),
      entry("OpenBillTable", "M", "BCMS01 = BCMS01+BCMS32; BCMS06 = BCMS06+BCMS02; BCMS02 = BCMS02+BCMS23; BCMS21; BCMS51",
            1, yes, Place::Period, "BILL"),
      entry("OpenDocPayTable", "p", "DPay01; DPay02 = DPay02+DPAY07+DPAY08; DPay04", 1, yes, Place::Period, "DOCPAY"),
      entry("OpenDocMemTable", "m", "DMem01; DMem02", 1, yes, Place::Period, "DOCMEM"),
      entry("OpenDocAutTable", "a", "DAut02 = DAut02+DAut01 (desc)", 1, yes, Place::Period, "DOCAUT"),
      entry("OpenTransTable", "QMTRANS.DBF",
            "QMTR02 = QMTR02+QMTR11+QMTR12+QMTR04; QMTR06 = QMTR06+QMTR07; QMTR10 = QMTR10+QMTR02", 1, yes),
      entry("OpenMailTemplateTable", "QMMAIL.DBF", "MAILGRP = MAILGRP+MAILMSG", 1, no),
      entry("OpenGjTable", "QMGJ.DBF", "QMGJ01; QMGJ02; QMGJ04", 1, no),
      entry("OpenGjsTable", "QMGJS.DBF", "QMGJS01 = QMGJS01+QMGJS07", 1, no),
      entry("OpenBackupLogTable", "QMBACK.DBF", "QMBACK01 = QMBACK01+QMBACK02 (desc)", 1, no),
      entry("OpenEcashTable", "QMECASH.DBF", "QMEC18; QMEC01; QMEC04; QMEC65", 1, no),
      entry("OpenSyncTable", "QMSYNC.DBF", "SYNC01; SYNC09; SYNC12", 1, no),
      entry("OpenEventLogTable", "QMEVENT.DBF", "QMEVENT01; QMEVENT05", 1, no, Place::CallerNamed),
      // Dispatch tables. Both openers of KWM and of KWH build the identical list, so the index never depends
      // on which window met the folder first.
      entry("OpenHBDriverTable", "KWN.DBF", "KWN01; KWN02; KWN03; KWN65"),
      entry("OpenHBCustomerTable", "KWM.DBF", customerTags),
      entry("OpenKWCustomerTable", "KWM.DBF", customerTags),
      entry("OpenHBRunHistoryTable", "KWH.DBF", runTags, 1, no, Place::CallerNamed),
      entry("OpenKWRunHistoryTable", "KWH.DBF", runTags, 1, no, Place::CallerNamed),
      entry("OpenHBOrderBoardTable", "KWD.DBF", "KWD00; KWD01; KWD04 = KWD04+KWD05+KWD01; KWD78", 1, no,
            Place::CallerNamed),
      entry("OpenHBRouteFareTable", "KWA.DBF", fareTags, 1, no, Place::CallerNamed),
      entry("OpenJZRouteFareTable", "KWA.DBF", fareTags, 1, no, Place::CallerNamed),
      entry("OpenJZRoutePairTable", "KWC.DBF", "KWC12 = KWC12+KWC22", 1, no, Place::CallerNamed),
      entry("OpenJZRouteWorkTable", "KWT.DBF", "KWT02"),
  };
  // This marks the OpenJZRouteWorkTable row, purely because it stands last. A row appended behind
  // it would take the exclusive flag over, and the work table would lose it without any error.
  v.back().exclusive = true;
  return v;
}

}  // namespace

// Reads "QMB01; QMB02 = QMB02+QMB01" as two tags: the first has QMB01 as both name and key, the
// second is named QMB02 with the key QMB02+QMB01. Tags keep the order in which they are written,
// and neither field names nor duplicate tags are checked.
std::vector<TagDef> parseTags(std::string_view notation) {
  std::vector<TagDef> tags;
  while (!notation.empty()) {
    auto semi = notation.find(';');
    std::string item = TrimBlanks(notation.substr(0, semi));
    // Without a further semicolon the remainder becomes empty, which ends the loop after this last
    // item.
    notation = semi == std::string_view::npos ? std::string_view{} : notation.substr(semi + 1);
    // Skipping blank items makes a trailing or doubled semicolon harmless.
    if (item.empty()) continue;
    TagDef t;
    // Both suffixes come off before the item is split at "=", or they would become part of the
    // key. "(desc)" is looked for first, so an item with both must be written "(unique) (desc)";
    // the other way round, "(desc)" would stay in the key.
    t.descending = takeSuffix(item, "(desc)");
    t.unique = takeSuffix(item, "(unique)");
    auto eq = item.find('=');
    if (eq == std::string::npos) {
      t.name = item;
      t.key = item;
    } else {
      // Only the first "=" separates name from key, so a further one would belong to the key
      // expression.
      t.name = TrimBlanks(std::string_view(item).substr(0, eq));
      t.key = TrimBlanks(std::string_view(item).substr(eq + 1));
    }
    tags.push_back(std::move(t));
  }
  return tags;
}

const std::vector<OpenerDef>& openers() {
  // A function-local static is built once, on first use, even when several threads arrive
  // together. References to its entries stay valid because the vector is constant.
  static const std::vector<OpenerDef> all = build();
  return all;
}

const OpenerDef& opener(std::string_view name) {
  const auto& all = openers();
  // The name must match exactly, including case, and the first match wins, so a second row with
  // the same opener name would never be reached.
  auto it = std::find_if(all.begin(), all.end(), [&](const OpenerDef& d) { return d.opener == name; });
  // An unknown name throws instead of returning a substitute, so a caller that gets a reference
  // always holds a real entry. The name in the message shows which spelling was asked for.
  if (it == all.end()) throw std::out_of_range("unknown table opener: " + std::string(name));
  return *it;
}

}  // namespace catalogue
