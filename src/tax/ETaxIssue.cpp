// Electronic issue of tax documents: see ETaxIssue.h.
#include "tax/ETaxIssue.h"

#include "base/clock.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/recordclaim.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "codec/codec.h"
#include "http/http.h"
#include "print/printtemplates.h"
#include "tax/TaxPaperForm.h"
#include "xbase/CursorGuard.h"
#include "xbase/Expr.h"
#include "xbase/Lock.h"
#include "xbase/Table.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace tax {

namespace {

// Only a capital "Y" switches a setting on. An empty value, "N" or a small "y" all count as off.
bool yes(const std::string& v) { return v == "Y"; }

// Business numbers are stored with dashes but sent without them: "123-45-67890" becomes
// "1234567890".
std::string noDashes(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '-') out += c;
  return out;
}

// "YYYY.MM.DD" -> "YYYYMMDD".
std::string compactDate(std::string_view date) { return Chars(date, 1, 4) + Chars(date, 6, 2) + Chars(date, 9, 2); }

std::string num(std::int64_t v) { return std::to_string(v); }

XmlField text(const char* name, std::string value) { return XmlField::Text(name, std::move(value)); }

// The field's row edited, changed and written through at once, so other workstations see it.
template <class F>
void writeRow(xb::Table& headers, std::uint32_t recno, F&& change) {
  // A record number that cannot be reached is passed over without an error, so the caller is not
  // told that nothing was written.
  if (!headers.go(recno)) return;
  headers.edit();
  try {
    change();
    // The post stands inside the try so that a failure in either the change or the post cancels
    // the edit before the exception travels on. The row is not left half edited.
    headers.post();
  } catch (...) {
    headers.cancel();
    throw;
  }
  headers.commit();
}

// Each character is the suffix of one row's tags on the statement form: row 1 fills .B1 to .H1,
// row 10 fills .BA to .HA. There must be at least kStatementRows characters here, since the row
// number indexes them directly.
constexpr std::string_view kStatementCodes = "123456789ABCDEFGH";
constexpr int kStatementRows = 15;

std::string ftpHost(const ETaxSettings& m) {
  if (!m.FTPHOST.empty()) return m.FTPHOST;
  std::string h = m.URL;
  if (const auto p = h.find("://"); p != std::string::npos) h = h.substr(p + 3);
  if (const auto p = h.find_first_of(":/"); p != std::string::npos) h = h.substr(0, p);
  return h;
}

}  // namespace

// Copies only what the header row holds. The line slots, the line count and the three totals stay
// at their defaults until FillInvoiceLines runs, so a document must pass through both before
// BuildInvoice or WriteStatementFile uses it.
TTaxBaro TaxBaroOf(const TaxRecord& h) {
  TTaxBaro d;
  d.DocNo = TaxNumberText(h.number);
  d.FirmName = h.firm;
  d.FirmCeo = h.representative;
  d.FirmAddr1 = h.address1;
  d.FirmAddr2 = h.address2;
  d.FirmBizType = h.businessType;
  d.FirmBizItem = h.businessItem;
  d.FirmBizNo = h.bizNo;
  d.FirmContact = h.contact;
  d.FirmMobile = h.mobile;
  d.FirmEmail = h.email;
  d.IssueKind = h.issueKind;
  d.IssueDate = h.issueDate;
  d.Payment = h.payment;
  d.IssueState = h.state;
  d.Etc1Text = h.remark1;
  d.Etc2Text = h.remark2;
  d.HeaderSupply = h.supply;
  d.HeaderVat = h.vat;
  return d;
}

// Reads the document's rows from the line table into slots counted from 1, sums them, and prepares
// slot 21 as the one-line summary. DocNo, IssueDate and the header amounts must already be set in
// d, because the row keys, the line dates and the summary come from them.
void FillInvoiceLines(TTaxBaro& d, xb::Table& lines, const TSGSet& settings) {
  const TTaxBaro head = d;
  // Starting from an empty document clears the lines and totals of an earlier fill, so calling
  // this twice does not double the sums. Only the header fields listed below are carried over; a
  // header field added to TTaxBaro must be added here too or it is lost.
  d = TTaxBaro{};
  d.DocNo = head.DocNo;
  d.FirmName = head.FirmName, d.FirmCeo = head.FirmCeo, d.FirmAddr1 = head.FirmAddr1, d.FirmAddr2 = head.FirmAddr2;
  d.FirmBizType = head.FirmBizType, d.FirmBizItem = head.FirmBizItem, d.FirmBizNo = head.FirmBizNo;
  d.FirmContact = head.FirmContact, d.FirmMobile = head.FirmMobile, d.FirmEmail = head.FirmEmail;
  d.IssueKind = head.IssueKind, d.IssueDate = head.IssueDate, d.Payment = head.Payment;
  d.IssueState = head.IssueState, d.Etc1Text = head.Etc1Text, d.Etc2Text = head.Etc2Text;
  d.HeaderSupply = head.HeaderSupply, d.HeaderVat = head.HeaderVat;

  // The caller may be browsing the same line table, so its index order and current row are put
  // back when this function is left.
  xb::CursorGuard keep(lines, xb::CursorGuard::Order | xb::CursorGuard::Row);
  lines.setIndexOrder(qmtaxb::number);
  const std::string date = compactDate(d.IssueDate);
  for (int n = 1; n <= kMaxLines; ++n) {
    const std::string key = TaxLineKey(d.DocNo, LineCode(n));
    // The key is rebuilt from the row and compared, so a row the seek merely landed near is not
    // taken for this document's line. Gaps in the codes are allowed: the loop goes on to the next
    // code instead of stopping.
    if (!lines.seek(key) || lines.isDeleted() ||
        TaxNumberText(lines.getString(qmtaxb::number)) + lines.getString(qmtaxb::code) != key)
      continue;
    const TaxLineRecord l = TaxLineRecord::read(lines);
    // The slot comes from the count of rows found, not from the line code, so the slots have no
    // gaps: codes 1 and 3 fill slots 1 and 2.
    const int i = ++d.LineCount;
    FormSlot slot;
    slot.quantity = l.quantity;
    slot.price = l.price;
    slot.supply = l.amount;
    slot.vat = l.vat;
    // This works on the slot in place and can change its figures, so everything below reads the
    // slot and not the stored row.
    RecomputeUnitPrice(slot, l.vatIncluded, settings);
    d.LineDate[i] = date;
    d.LineItem[i] = TrimBlanks(l.item);
    d.LineStandard[i] = TrimBlanks(l.standard);
    d.LineQty[i] = slot.quantity;
    d.LinePrice[i] = slot.price;
    d.LineSupply[i] = slot.supply;
    d.LineVat[i] = slot.vat;
    d.SupplyTotal += slot.supply;
    d.VatTotal += slot.vat;
    d.GrandTotal += slot.supply + slot.vat;
  }
  d.LineDate[21] = date;
  // With no lines at all, slot 1 is still empty from the reset, so the summary gets an empty name.
  // From two lines on, the name tells how many more there are: three lines starting with "A4" give
  // "A4 외2건". BuildInvoice looks for that " 외" to recognise a summary, so the two must change
  // together.
  if (d.LineCount < 2) {
    d.LineItem[21] = d.LineItem[1];
    d.LineStandard[21] = d.LineStandard[1];
  } else {
    d.LineItem[21] = d.LineItem[1] + " 외" + std::to_string(d.LineCount - 1) + "건";
  }
  d.LineQty[21] = 1;
  // The summary counts as one piece priced at the header's supply amount. Its figures come from
  // the header row, while SupplyTotal, VatTotal and GrandTotal are summed from the lines.
  d.LinePrice[21] = d.HeaderSupply;
  d.LineSupply[21] = d.HeaderSupply;
  d.LineVat[21] = d.HeaderVat;
}

// Turns a filled document into the XML tree that both RegistTaxInvoice and UpdateTaxInvoice take.
// The supplier comes from the member settings m, the buyer from d, and s decides how the lines are
// shown. The update flag affects only the quantity and unit price texts.
XmlField BuildInvoice(const TTaxBaro& d, const ETaxSettings& m, const TSGSet& s, const std::string& key, bool update) {
  std::string remark;
  if (yes(m.ETC1)) remark = TrimBlanks(d.Etc1Text);
  if (yes(m.ETC2)) remark = remark + " " + TrimBlanks(d.Etc2Text);
  // Trimming the joined text removes the leading blank that remains when only the second remark is
  // switched on or the first one is empty.
  remark = TrimBlanks(remark);

  const std::string total = num(d.GrandTotal);
  const std::string pay = d.Payment;
  // The whole total goes into the one field whose word equals the payment method, and the other
  // three stay empty. A payment of 외상 fills Credit alone; a word that matches none of the four
  // leaves them all empty.
  auto paid = [&](const char* word) { return pay == word ? total : std::string(); };

  auto addr = [](const std::string& a, const std::string& b) { return a + " " + b; };
  XmlField invoicer = XmlField::Node(
      "InvoicerParty",
      {text("ContactID", m.ID), text("CorpNum", m.CorpNum()), text("MgtNum", key), text("CorpName", m.COMP),
       text("CEOName", m.NAME), text("Addr", addr(m.ADDR1, m.ADDR2)), text("BizClass", m.JONG),
       text("BizType", m.UP), text("ContactName", m.CONTACT), text("TEL", m.TEL1), text("HP", m.MOBILE),
       text("Email", m.EMAIL), XmlField::Unset("TaxRegID")});
  XmlField invoicee = XmlField::Node(
      "InvoiceeParty",
      {XmlField::Unset("ContactID"), text("CorpNum", TrimBlanks(noDashes(d.FirmBizNo))), XmlField::Unset("MgtNum"),
       text("CorpName", TrimBlanks(d.FirmName)), text("CEOName", TrimBlanks(d.FirmCeo)),
       text("Addr", addr(TrimBlanks(d.FirmAddr1), TrimBlanks(d.FirmAddr2))),
       text("BizClass", TrimBlanks(d.FirmBizItem)), text("BizType", TrimBlanks(d.FirmBizType)),
       text("ContactName", TrimBlanks(d.FirmContact)), XmlField::Unset("TEL"), text("HP", TrimBlanks(d.FirmMobile)),
       text("Email", TrimBlanks(d.FirmEmail)), XmlField::Unset("TaxRegID")});

  std::vector<XmlField> items;
  auto item = [&](int i) {
    // With SGS_DANOK on, the standard joins the item name after a comma, so "Paper" and "A4"
    // become "Paper,A4", and Information is left unset. Otherwise the standard goes into
    // Information and the name stays as it is.
    const bool withStandard = yes(s.SGS_DANOK) && !d.LineStandard[i].empty();
    std::string qty = num(d.LineQty[i]), price = num(d.LinePrice[i]);
    // Only an update can blank these texts: a zero when zeros are hidden, either figure on a
    // summary line, or both whenever SGS_NODANS is on. Amount and Tax are still sent in each of
    // these cases.
    if (update) {
      const bool summary = s.SGS_DETOK == "N" && d.LineItem[i].find(" 외") != std::string::npos;
      if ((yes(s.SGS_ZEROHIDE) && d.LineQty[i] == 0) || summary || yes(s.SGS_NODANS)) qty.clear();
      if ((yes(s.SGS_ZEROHIDE) && d.LinePrice[i] == 0) || summary || yes(s.SGS_NODANS)) price.clear();
    }
    items.push_back(XmlField::Node(
        "TaxInvoiceTradeLineItem",
        {text("PurchaseExpiry", d.LineDate[i]),
         text("Name", withStandard ? d.LineItem[i] + "," + d.LineStandard[i] : d.LineItem[i]),
         yes(s.SGS_DANOK) ? XmlField::Unset("Information") : text("Information", d.LineStandard[i]),
         text("ChargeableUnit", qty), text("UnitPrice", price), text("Amount", num(d.LineSupply[i])),
         text("Tax", num(d.LineVat[i])), XmlField::Unset("Description")}));
  };
  // Detail form sends every filled slot; otherwise the single summary in slot 21 stands for the
  // whole document.
  if (yes(s.SGS_DETOK)) {
    for (int i = 1; i <= d.LineCount; ++i) item(i);
  } else {
    item(21);
  }

  return XmlField::Node(
      "Invoice",
      {XmlField::Unset("InvoiceKey"), text("IssueDirection", "1"), text("TaxInvoiceType", "1"), text("TaxType", "1"),
       text("TaxCalcType", "1"), text("PurposeType", d.IssueKind == kIssueReceipt ? "1" : "2"),
       XmlField::Unset("ModifyCode"), text("Kwon", ""), text("Ho", ""), text("SerialNum", d.DocNo),
       text("Cash", paid("현금")), text("ChkBill", paid("수표")), text("Note", paid("어음")),
       text("Credit", paid("외상")), text("Remark1", remark), XmlField::Unset("Remark2"), XmlField::Unset("Remark3"),
       text("AmountTotal", num(d.SupplyTotal)), text("TaxTotal", num(d.VatTotal)), text("TotalAmount", total),
       text("WriteDate", compactDate(d.IssueDate)), std::move(invoicer), std::move(invoicee),
       XmlField::Unset("BrokerParty"), XmlField::Unset("InvoiceeASPEmail"),
       XmlField::Node("TaxInvoiceTradeLineItems", std::move(items))});
}

// The key is "vr" and fifteen digits, from the two-digit year down to the millisecond: 2024-03-05
// 14:07:09.042 gives vr240305140709042. The fixed width matters, because NextManagementKey
// compares keys as text.
std::string NewManagementKey() {
  const clock_::TimePoint t = clock_::now();
  const clock_::Civil c = clock_::toCivil(t);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  char buf[32];
  // The remainder is negative for a time before the epoch, so 1000 is added to keep the last three
  // digits between 000 and 999.
  std::snprintf(buf, sizeof buf, "vr%02d%02d%02d%02d%02d%02d%03d", c.year % 100, c.month, c.day, c.hour, c.minute,
                c.second, static_cast<int>(ms < 0 ? ms + 1000 : ms));
  return buf;
}

// Gives a key greater than the last one recorded in the shared settings, even when two
// workstations ask within the same millisecond or one clock runs behind. It throws when the
// document table cannot be opened or the lock is not obtained within ten seconds.
std::string NextManagementKey(const std::filesystem::path& dataFolder) {
  const std::filesystem::path f = ETaxSettingsFile(dataFolder);
  std::error_code ec;
  std::filesystem::create_directories(f.parent_path(), ec);
  // The choice and its record are one step for all workstations: a lock on a byte of the document table
  // that no row's claim uses (there is no row 0). The settings file itself is replaced at every write, so a
  // lock on it would not hold.
  const std::filesystem::path table = paths::join(dataFolder, "QMTAX.DBF");
  const int fd = ::open(table.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("전자세금계산서를 보낼 수 없습니다: " + table.string() + " 파일을 열 수 없습니다.");
  // Closes the descriptor on every way out, including the throws below, and the byte lock goes
  // with it.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (!xb::lockRange(fd, xb::kClaimLockBase, 1, xb::LockKind::Write, std::chrono::seconds(10)))
    throw std::runtime_error("다른 자리에서 전자세금계산서를 전송하고 있습니다. 잠시 후 다시 하세요.");
  std::string key = NewManagementKey();
  const std::string last = ini::readString(f, kETaxSection, "LASTKEY", "");
  // LASTKEY counts only when it has the exact shape of a key, so an empty or hand-edited value is
  // ignored and stoll receives nothing but digits. Both keys have the same length, which makes the
  // text comparison the same as a numeric one.
  if (last.size() == key.size() && last.rfind("vr", 0) == 0 && last.find_first_not_of("0123456789", 2) == std::string::npos &&
      last >= key) {
    // Fifteen digits: one more in the last place, carried as a number.
    const long long n = std::stoll(last.substr(2)) + 1;
    char buf[32];
    std::snprintf(buf, sizeof buf, "vr%015lld", n);
    key = buf;
  }
  // This must be written while the lock is still held, so that the next workstation to get the
  // lock sees this key. A key that is never used afterwards is simply skipped.
  ini::writeString(f, kETaxSection, "LASTKEY", key);
  return key;
}

std::string ETaxToday() {
  const clock_::Civil c = clock_::toCivil(clock_::now());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", c.year, c.month, c.day);
  return buf;
}

// Today's date followed by the word for the first digit of the state code: 3014 takes the third
// word, 발행완료. A code starting with anything but 1 to 5, such as 0 or the minus sign of an error,
// gives the date alone.
std::string IssueStateText(std::int64_t state) {
  static const char* const words[] = {"임시저장", "발행진행", "발행완료", "발행거부", "발행취소"};
  const std::string digits = std::to_string(state);
  const char first = digits.front();
  return ETaxToday() + (first >= '1' && first <= '5' ? words[first - '1'] : "");
}

// Fills the text form once per page of fifteen lines and writes all pages to one CP949 file with
// CR LF line ends, replacing any earlier file. The document must have been through
// FillInvoiceLines. A file that cannot be written throws.
void WriteStatementFile(const std::filesystem::path& file, const TTaxBaro& d, const TSGSet& s,
                        const std::vector<std::string>& formLines) {
  // Rounds up to whole pages: 15 lines need one page, and 16 give (16 + 14) / 15 = 2. A document
  // without lines still gets one page.
  const int pages = d.LineCount > kStatementRows ? (d.LineCount + kStatementRows - 1) / kStatementRows : 1;
  std::string out;
  for (int page = 1; page <= pages; ++page) {
    const bool last = page == pages;
    std::string name, rest, ceo;
    // Only the first part of each name is printed. The remainder lands in rest, which is
    // overwritten and not used.
    SplitTextAt(d.FirmName, 1, 23, name, rest);
    SplitTextAt(d.FirmCeo, 1, 23, ceo, rest);
    std::vector<TemplateEntry> e = {
        {".PYYYY", " " + Chars(d.IssueDate, 1, 4), ""},
        {".PMM", "  " + Chars(d.IssueDate, 6, 2), ""},
        {".PDD", "  " + Chars(d.IssueDate, 9, 2), ""},
        {".FRNO", s.SGS_FRNO, ""},
        {".FRCOMP", s.SGS_FRCOMP, ""},
        {".FRNAME", s.SGS_FRNAME, ""},
        {".FRADDR1", s.SGS_FRADDR1, ""},
        {".FRADDR2", s.SGS_FRADDR2, ""},
        {".FRUP", s.SGS_FRUP, ""},
        {".FRJONG", s.SGS_FRJONG, ""},
        {".NAME", name, ""},
        {".INFO", ceo, ""},
        {".BURU", "", ""},
        {".GHOME", "", ""},
        {".GMAIL", "", ""},
        {".GLINE", yes(s.SGS_GLINEOK) ? s.SGS_GLINE : std::string(), ""},
        {".SUMMONEY", Masked(d.GrandTotal, "999,999,999"), ""},
        {".HANMONEY", NumberToKorean(d.GrandTotal) + " 원정", ""},
        {".FS", last ? Masked(d.SupplyTotal, "9999,999,999") : std::string(), ""},
        {".HS", last ? Masked(d.VatTotal, "9,999,999") : std::string(), ""},
        {".SUMMISU", "", ""},
        {".PAGE", pages > 1 ? std::to_string(page) + " / " + std::to_string(pages) : std::string(), ""},
    };
    for (int r = 0; r < kStatementRows; ++r) {
      const std::string c(1, kStatementCodes[static_cast<std::size_t>(r)]);
      const int n = (page - 1) * kStatementRows + r + 1;
      const bool line = n <= d.LineCount;
      // Rows past the last line still add their tags with empty values, so those tags are also
      // replaced on the form. The arguments are evaluated before v can discard them, which is why
      // each one tests line itself before indexing.
      auto v = [&](std::string value) { return line ? std::move(value) : std::string(); };
      // Takes month and day out of the compact date: "20240305" gives "0305". Slot 0 merely stands
      // in as a valid index when the row has no line.
      e.push_back({".B" + c, v(Chars(d.LineDate[static_cast<std::size_t>(line ? n : 0)], 5, 4)), ""});
      e.push_back({".C" + c, v(line ? d.LineItem[static_cast<std::size_t>(n)] : ""), ""});
      e.push_back({".D" + c, v(line ? d.LineStandard[static_cast<std::size_t>(n)] : ""), ""});
      e.push_back({".E" + c, v(line ? Masked(d.LineQty[static_cast<std::size_t>(n)], "9,999") : ""), ""});
      e.push_back({".F" + c, v(line ? Masked(d.LineSupply[static_cast<std::size_t>(n)], "999,999,999") : ""), ""});
      e.push_back({".G" + c, v(line ? Masked(d.LinePrice[static_cast<std::size_t>(n)], "99,999,999") : ""), ""});
      e.push_back({".H" + c, v(line ? Masked(d.LineVat[static_cast<std::size_t>(n)], "9,999,999") : ""), ""});
    }
    // The form's lines count from 1, so element 0 is not printed. A line containing .EOF ends the
    // page; without one, a shorter form is filled up with empty lines to 60.
    for (int i = 1; i <= 60; ++i) {
      const std::string l = i < static_cast<int>(formLines.size()) ? formLines[static_cast<std::size_t>(i)] : "";
      if (l.find(".EOF") != std::string::npos) break;
      out += codec::toCp949(FillTemplate(l, e)) + "\r\n";
    }
  }
  std::filesystem::create_directories(file.parent_path());
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f << out;
  // Closing before the test flushes the buffer, so a full disk is noticed here and not lost in the
  // destructor.
  f.close();
  if (!f) throw std::runtime_error("거래명세서 파일을 쓸 수 없습니다: " + file.string());
}

// Sends the file under the management key as its remote name, the same name attach later gives as
// FileName. The FTP login is the member's ID and password. An empty host is answered with an error
// before any connection is tried.
http::FtpPutResult UploadStatementFile(const ETaxSettings& m, const std::filesystem::path& file, const std::string& key) {
  http::FtpTarget t;
  t.host = ftpHost(m);
  t.port = m.FTPPORT;
  t.user = m.ID;
  t.password = m.PW;
  t.active = false;
  t.timeoutMs = 10000;
  if (t.host.empty()) return {"전자세금계산서 서비스의 FTP 서버 주소가 설정되지 않았습니다.", false};
  return http::ftpPut(t, file, key);
}

ETaxIssuer::ETaxIssuer(std::filesystem::path dataFolder, TSGSet settings, std::filesystem::path docFolder,
                       std::vector<std::string> formLines)
    : dataFolder_(std::move(dataFolder)),
      settings_(std::move(settings)),
      docFolder_(std::move(docFolder)),
      formLines_(std::move(formLines)) {}

// A form consisting only of empty lines counts as missing.
bool ETaxIssuer::HasForm() const {
  for (const std::string& l : formLines_)
    if (!l.empty()) return true;
  return false;
}

// Throws instead of returning a flag, so a stop leaves the issuing methods at once from any depth.
// SendQueuedDocuments catches it and restores the row. Without a stop check set, it does nothing.
void ETaxIssuer::stopPoint() const {
  if (stopAsked_ && stopAsked_()) throw SendStopped{};
}

// Returns true when the invoice may go on, which includes the case where no statement is wanted.
// On false, out already holds the short text for the row and the longer detail for the user.
bool ETaxIssuer::uploadStatement(const ETaxSettings& m, const TTaxBaro& d, const std::string& key, IssueOutcome& out) {
  if (m.FILE != "Y") return true;
  stopPoint();
  const std::filesystem::path file = docFolder_ / (key + ".TXT");
  WriteStatementFile(file, d, settings_, formLines_);
  const http::FtpPutResult put = UploadStatementFile(m, file, key);
  if (put.ok()) return true;
  out.text = put.incomplete ? kStatementCut : kStatementNotSent;
  out.detail = "거래명세서를 올리지 못해 전송하지 않았습니다: " + put.error;
  return false;
}

// Reached only once the service holds the invoice, so registered is set first and stays true even
// if attaching the statement fails. The caller then marks the document as linked but counts it as
// failed.
IssueOutcome ETaxIssuer::attach(const ETaxClient& client, const ETaxSettings& m, const TTaxBaro&,
                                const std::string& key, IssueOutcome out) {
  out.registered = true;
  out.ok = true;
  out.text = ETaxToday();
  if (m.FILE != "Y") return out;
  // The statement is already on the FTP server, whole (it went up before the invoice).
  const std::int64_t r = client.Number("AttachFileByFTP", {text("MgtKey", key), text("FileName", key),
                                                           text("DisplayFileName", kStatementDisplayName)});
  if (r < 0) {
    out.ok = false;
    out.text = client.ErrorText(r);
  }
  return out;
}

// Chooses a key, reports it, uploads the statement, registers the invoice and attaches the
// statement, in that order. A freeKey must already have been confirmed as free, since it is used
// without another check.
IssueOutcome ETaxIssuer::IssueNewInvoice(const TTaxBaro& d, const std::function<void(const std::string&)>& keyChosen,
                                         const std::string& freeKey) {
  const ETaxSettings m = ReadETaxSettings(dataFolder_);
  const ETaxClient client(m);
  IssueOutcome out;
  std::string key = freeKey;
  if (key.empty()) {
    // A few fresh keys, never one tried before; every check may take the service's whole time limit, so
    // they are few.
    std::int64_t answer = 0;
    for (int i = 0; i < kMaxKeyChecks && answer != 2; ++i) {
      stopPoint();
      key = NextManagementKey(dataFolder_);
      answer = client.Number("CheckMgtNumIsExists", {text("MgtKey", key)});
    }
    // The same text covers a service error and the case where each key tried was already in use;
    // the number in brackets tells them apart.
    if (answer != 2) {
      out.text = "연동번호오류(" + std::to_string(answer) + ")";
      return out;
    }
  }
  // The key is handed over before anything is sent, so the row already holds it if the connection
  // breaks during registration. The next run can then ask the service about that key.
  if (keyChosen) keyChosen(key);
  if (!uploadStatement(m, d, key, out)) return out;
  stopPoint();
  out.key = key;
  out.date = d.IssueDate;
  const std::int64_t r = client.Number("RegistTaxInvoice", {BuildInvoice(d, m, settings_, key, false)});
  if (r < 0) {
    out.text = client.ErrorText(r);
    return out;
  }
  return attach(client, m, d, key, out);
}

IssueOutcome ETaxIssuer::IssueChangedInvoice(const TTaxBaro& d, const std::string& storedKey) {
  const ETaxSettings m = ReadETaxSettings(dataFolder_);
  const ETaxClient client(m);
  IssueOutcome out;
  const std::string key = TrimBlanks(storedKey);
  stopPoint();
  if (client.Number("CheckMgtNumIsExists", {text("MgtKey", key)}) != 2) {
    out.text = "연동문서번호없음";
    return out;
  }
  if (!uploadStatement(m, d, key, out)) return out;
  stopPoint();
  out.key = key;
  out.date = d.IssueDate;
  // The stored key is kept, so the update refers to the same invoice. The last argument lets
  // BuildInvoice blank quantities and prices as the settings ask.
  const std::int64_t r = client.Number("UpdateTaxInvoice", {BuildInvoice(d, m, settings_, key, true)});
  if (r < 0) {
    out.text = client.ErrorText(r);
    return out;
  }
  return attach(client, m, d, key, out);
}

// On success the text is today's date; otherwise it is the service's error. CancelDocumentInvoice
// writes either one to the row.
IssueOutcome ETaxIssuer::CancelIssuedInvoice(const std::string& storedKey) {
  const ETaxSettings m = ReadETaxSettings(dataFolder_);
  const ETaxClient client(m);
  IssueOutcome out;
  out.key = TrimBlanks(storedKey);
  const std::int64_t r = client.Number("DeleteTaxInvoice", {text("MgtKey", out.key)});
  out.ok = r >= 0;
  out.registered = out.ok;
  out.text = out.ok ? ETaxToday() : client.ErrorText(r);
  return out;
}

std::int64_t ETaxIssuer::InvoiceState(const std::string& key) {
  const ETaxClient client(ReadETaxSettings(dataFolder_));
  return client.Number("GetTaxInvoiceState", {text("MgtKey", TrimBlanks(key))});
}

std::int64_t ETaxIssuer::KeyCheck(const std::string& key) {
  stopPoint();
  const ETaxClient client(ReadETaxSettings(dataFolder_));
  return client.Number("CheckMgtNumIsExists", {text("MgtKey", TrimBlanks(key))});
}

// For an invoice that an earlier, interrupted run registered: only the attaching is left to do.
// The empty document is enough because attach does not use it.
IssueOutcome ETaxIssuer::FoundRegistered(const std::string& key) {
  const ETaxSettings m = ReadETaxSettings(dataFolder_);
  const ETaxClient client(m);
  IssueOutcome out;
  out.key = key;
  return attach(client, m, TTaxBaro{}, key, out);
}

std::string ETaxIssuer::ErrorText(std::int64_t code) {
  return ETaxClient(ReadETaxSettings(dataFolder_)).ErrorText(code);
}

// The four states include the two "in progress" ones, so rows left behind by a workstation that
// died are picked up again. Marked rows take precedence: with at least one mark, the scope filter
// is ignored. The scope filter is put in brackets so that an .or. inside it cannot widen the
// queue.
std::string SendQueueFilter(const std::string& markCode, int markCount, const std::string& scopeFilter, int scopeCount) {
  std::string f = "((" + std::string(qmtax::state) + "==" + xb::quote(kStatePlanned) + ") .or. (" + qmtax::state +
                  "==" + xb::quote(kStateUpdate) + ") .or. (" + qmtax::state + "==" + xb::quote(kStateSending) +
                  ") .or. (" + qmtax::state + "==" + xb::quote(kStateUpdating) + ")) .and. " + qmtax::issueKind +
                  "<>" + xb::quote(kIssueNone);
  if (markCount > 0)
    f += " .and. " + std::string(qmtax::mark) + "==" + xb::quote(markCode);
  else if (scopeCount > 0 && !scopeFilter.empty())
    f += " .and. (" + scopeFilter + ")";
  return f;
}

// Rows skipped because they had left the queue or could not be reached appear in none of the
// figures.
std::string SendResultTitle(const SendRunResult& r) {
  std::string title = "전송결과: 완료(" + std::to_string(r.done) + "), 실패(" + std::to_string(r.failed) + ")";
  if (r.busy > 0) title += ", 다른 자리에서 전송중(" + std::to_string(r.busy) + ")";
  return title;
}

// Sends the listed documents one at a time. The checks before the loop refuse the whole run before
// any row is touched. Inside it, each row is claimed, read again, marked as in progress, sent, and
// then given its outcome. A stop or an exception ends the run; an error answered by the service
// only counts as a failure, and the walk goes on.
SendRunResult SendQueuedDocuments(xb::Table& headers, xb::Table& lines, const std::vector<std::uint32_t>& recnos,
                                  ETaxIssuer& issuer, const std::function<bool(int, int)>& progress) {
  SendRunResult result;
  const ETaxSettings m = ReadETaxSettings(issuer.DataFolder());
  if (m.FILE == "Y" && !issuer.HasForm()) {
    result.stopped = true;
    result.message = std::string(kMissingStatementForm) + PrintFormPath(issuer.DataFolder(), "QMPRT#T5.TXT").string();
    return result;
  }
  // An invoice never goes out under a supplier nobody set: neither the register's own (on the statement)
  // nor the member's (the invoicer the service registers).
  std::string refusal = MissingSupplier(issuer.Settings(), "전자발행", kTaxSettingsDialogName);
  if (refusal.empty()) {
    // The member's number and name are placed in the supplier fields so that the same check serves
    // both. Its own message is dropped in favour of the one about membership.
    TSGSet member;
    member.SGS_FRNO = m.NO;
    member.SGS_FRCOMP = m.COMP;
    if (!MissingSupplier(member, "전자발행", kETaxMemberTabName).empty()) refusal = kETaxNotMember;
  }
  if (!refusal.empty()) {
    result.stopped = true;
    result.message = refusal;
    return result;
  }
  try {
    const ETaxClient addressed(m);  // without an address nothing is sent
  } catch (const ETaxError& e) {
    result.stopped = true;
    result.message = e.what();
    return result;
  }
  // A sent row leaves the queue's filter; the walk goes by record number without it.
  xb::CursorGuard keep(headers, xb::CursorGuard::Filter | xb::CursorGuard::Row);
  headers.clearFilter();
  const int count = static_cast<int>(recnos.size());
  // The stop check set in the loop refers to local variables of this function. The destructor
  // clears it on every way out, so the issuer does not keep a reference to variables that are
  // gone.
  struct StopCheck {
    ETaxIssuer& issuer;
    ~StopCheck() { issuer.SetStopCheck({}); }
  } forget{issuer};
  for (int i = 0; i < count; ++i) {
    if (progress && !progress(i, count)) {
      result.stopped = true;
      result.message = "전송을 중단했습니다.";
      break;
    }
    const std::uint32_t recno = recnos[static_cast<std::size_t>(i)];
    if (!headers.go(recno)) continue;
    // One workstation sends a document: the others find its claim taken and leave it. The claim is held
    // until the row shows the outcome.
    const RecordClaim claim(headers.path(), recno);
    if (!claim.held()) {
      ++result.busy;
      continue;
    }
    // The row as it stands now, under its lock: it may have been sent or changed since the queue was taken.
    headers.edit();
    const TaxRecord h = TaxRecord::read(headers);
    const bool fresh = h.state == kStatePlanned || h.state == kStateSending;
    const bool changed = h.state == kStateUpdate || h.state == kStateUpdating;
    // The edit has locked the row, so it must be cancelled before going on to the next one.
    if ((!fresh && !changed) || h.issueKind == kIssueNone) {
      headers.cancel();
      continue;
    }
    // The state word says the sending has begun, so a workstation that dies from here on leaves a row
    // the next run recognises (its claim then free).
    try {
      headers.setString(qmtax::state, fresh ? kStateSending : kStateUpdating);
      headers.post();
    } catch (...) {
      headers.cancel();
      throw;
    }
    headers.commit();
    // The state to return to if the sending does not succeed. A row found already in progress goes
    // back to the waiting state, not to the one it was found in.
    const char* before = fresh ? kStatePlanned : kStateUpdate;
    TTaxBaro doc = TaxBaroOf(h);
    doc.IssueState = before;
    FillInvoiceLines(doc, lines, issuer.Settings());
    issuer.SetStopCheck([&] { return progress && !progress(i, count); });
    IssueOutcome o;
    try {
      const std::string pending = TrimBlanks(h.linkKey);
      if (changed) {
        // An update replaces the invoice: one cut short is simply sent again.
        o = issuer.IssueChangedInvoice(doc, h.linkKey);
      } else if (!pending.empty()) {
        // An earlier sending chose this key and never learnt the outcome: the service says whether it holds
        // the invoice. A key it calls free is registered as it is, so a late registration of the lost
        // attempt and this one can never both stand.
        const std::int64_t answer = issuer.KeyCheck(pending);
        if (answer == 2) {
          o = issuer.IssueNewInvoice(doc, {}, pending);
        } else if (answer >= 0) {
          o = issuer.FoundRegistered(pending);
        } else {
          o.text = issuer.ErrorText(answer);
        }
      } else {
        // Stores the new key in the row as soon as it is chosen. If the sending is then cut off,
        // the next run finds it as the pending key and takes the branch above.
        o = issuer.IssueNewInvoice(doc, [&](const std::string& key) {
          writeRow(headers, recno, [&] { headers.setString(qmtax::linkKey, key); });
        });
      }
    } catch (const SendStopped&) {
      // Nothing went out for this document: it stands as before.
      writeRow(headers, recno, [&] {
        headers.setString(qmtax::state, before);
        headers.setString(qmtax::linkKey, h.linkKey);
      });
      result.stopped = true;
      result.message = "전송을 중단했습니다.";
      break;
    } catch (const std::exception& e) {
      // The outcome is unknown; the key chosen stays with the row, for the next run to ask about.
      writeRow(headers, recno, [&] { headers.setString(qmtax::state, before); });
      result.stopped = true;
      result.message = "[" + TrimBlanks(h.number) + "] " + e.what();
      break;
    }
    // A registered document becomes linked even when its statement could not be attached, which
    // takes it out of the queue so that it is not registered twice. Anything else returns to its
    // waiting state with the error text beside it.
    writeRow(headers, recno, [&] {
      headers.setString(qmtax::sendResult, o.text);
      if (o.registered) {
        headers.setString(qmtax::linkKey, o.key);
        headers.setString(qmtax::state, kStateLinked);
      } else {
        headers.setString(qmtax::state, before);
        if (fresh) headers.setString(qmtax::linkKey, h.linkKey);  // the service holds nothing under a new key
      }
    });
    if (!o.detail.empty()) result.notes.push_back("[" + TrimBlanks(h.number) + "] " + o.detail);
    ++(o.ok ? result.done : result.failed);
  }
  return result;
}

// Asks the service about every linked document within the caller's reach of the table and returns
// how many were asked. The record numbers are gathered first, because changing the state would
// disturb a walk through the filtered rows.
int CheckIssueStates(xb::Table& headers, ETaxIssuer& issuer) {
  std::vector<std::uint32_t> recnos;
  // Rows leave the caller's filter as they change, so the walk goes by record number without it.
  xb::CursorGuard keep(headers, xb::CursorGuard::Order | xb::CursorGuard::Filter | xb::CursorGuard::Row);
  headers.setIndexOrder(0);
  headers.setFilter(std::string(qmtax::state) + "==" + xb::quote(kStateLinked));
  for (headers.first(); !headers.eof(); headers.next()) recnos.push_back(headers.recNo());
  headers.clearFilter();
  int checked = 0;
  for (std::uint32_t recno : recnos) {
    if (!headers.go(recno)) continue;
    const TaxRecord h = TaxRecord::read(headers);
    // The row is read again because another workstation may have cancelled or changed it since the
    // list was gathered.
    if (h.state != kStateLinked) continue;
    const std::int64_t state = issuer.InvoiceState(h.linkKey);
    writeRow(headers, recno, [&] {
      // The 3000s are the codes IssueStateText words as 발행완료. With any other answer the row stays
      // linked and is asked about again next time; only its result text changes.
      if (state >= 3000 && state <= 3999) headers.setString(qmtax::state, kStateIssued);
      headers.setString(qmtax::sendResult, IssueStateText(state));
    });
    ++checked;
  }
  return checked;
}

// Works on the current row of headers. The returned text is a refusal made here, before the
// service is called. An empty return means the service was asked, and its answer, good or bad, is
// in the row's result field.
std::string CancelDocumentInvoice(xb::Table& headers, ETaxIssuer& issuer) {
  const TaxRecord h = TaxRecord::read(headers);
  if (h.state != kStateLinked) return "연동완료인 자료에 한해서 승인취소가 가능합니다";
  const IssueOutcome o = issuer.CancelIssuedInvoice(h.linkKey);
  writeRow(headers, headers.recNo(), [&] {
    headers.setString(qmtax::sendResult, o.text);
    if (o.ok) headers.setString(qmtax::state, kStateCancelled);
  });
  return {};
}

std::string CancelByKeyText(const IssueOutcome& o) {
  return o.ok ? "정상적으로 연동취소 되었습니다" : "연동취소 실패 : " + o.text;
}

// The values are matched by position, so their order must follow the declaration of MemberFields.
// All are texts, and a swapped pair would compile without complaint.
MemberFields MemberFieldsOf(const ETaxSettings& s) {
  return {s.NO, s.COMP, s.NAME, s.POST, s.ADDR1, s.ADDR2, s.UP, s.JONG, s.TEL1, s.TEL2,
          s.CONTACT, s.JUMIN, s.MOBILE, s.EMAIL, s.ID, s.PW};
}

// Returns the message for the first field that is too short after trimming, in the order of the
// table, or an empty text when all pass. The number is the least width: "123" fails a minimum of
// 4. ADDR2 and TEL2 are optional and not checked.
std::string CheckMemberFields(const MemberFields& f) {
  const std::pair<const std::string*, std::pair<int, const char*>> checks[] = {
      {&f.NO, {4, "오류: 사업자등록번호"}}, {&f.COMP, {4, "오류: 업체명"}},
      {&f.NAME, {4, "오류: 대표자명"}},      {&f.POST, {7, "오류: 우편번호"}},
      {&f.ADDR1, {4, "오류: 사업장주소1"}},  {&f.UP, {4, "오류: 업태"}},
      {&f.JONG, {4, "오류: 종목"}},          {&f.TEL1, {4, "오류: 전화번호1"}},
      {&f.CONTACT, {4, "오류: 담당자명"}},   {&f.JUMIN, {4, "오류: 담당자주민번호"}},
      {&f.MOBILE, {4, "오류: 담당자휴대폰"}}, {&f.EMAIL, {4, "오류: 담당자이메일"}},
      {&f.ID, {4, "오류: 아이다"}},          {&f.PW, {4, "오류: 패스워드"}},
  };
  for (const auto& [text, rule] : checks)
    if (TextWidth(TrimBlanks(*text)) < rule.first) return rule.second;
  return {};
}

// MODE is written only when modeOk is set; otherwise the value in the file stays as it was. Fields
// are written as given, so CheckMemberFields has to be called beforehand if short values are to be
// refused.
void WriteETaxSettings(const std::filesystem::path& dataFolder, const MemberFields& f, bool modeOk) {
  const std::filesystem::path file = ETaxSettingsFile(dataFolder);
  if (modeOk) ini::writeString(file, kETaxSection, "MODE", "OK");
  const std::pair<const char*, const std::string*> keys[] = {
      {"NO", &f.NO},       {"COMP", &f.COMP},       {"NAME", &f.NAME},   {"POST", &f.POST},
      {"ADDR1", &f.ADDR1}, {"ADDR2", &f.ADDR2},     {"UP", &f.UP},       {"JONG", &f.JONG},
      {"TEL1", &f.TEL1},   {"TEL2", &f.TEL2},       {"CONTACT", &f.CONTACT}, {"JUMIN", &f.JUMIN},
      {"MOBILE", &f.MOBILE}, {"EMAIL", &f.EMAIL},   {"ID", &f.ID},       {"PW", &f.PW},
  };
  for (const auto& [key, value] : keys) ini::writeString(file, kETaxSection, key, *value);
}

std::string MembershipAnswerText(std::int64_t answer) {
  switch (answer) {
    case -2: return "가입하셨다가 탈퇴하셨습니다";
    case -1: return "휴/폐업 상태입니다";
    case 1: return "이미 가입하셨습니다. 가입자정보를 모두 기입하고나 나서 [ 회원정보수정 ]을 하시면 됩니다";
    default:
      return "가입하지 않으셨습니다. 가입자정보를 모두 기입하고 나서 [ 신규회원가입 ]을 하시면 됩니다(" +
             std::to_string(answer) + ")";
  }
}

// Negative figures are the service's error codes and are shown through codeAndText. The counts say
// how many sendings the balance covers, rounded down: 10000 with costs of 100 and 20 gives 100
// invoices, 500 messages, or 83 of both together.
BalanceLabels ComputeBalanceLabels(std::int64_t balance, std::int64_t c1, std::int64_t c11,
                                   const std::function<std::string(std::int64_t)>& codeAndText) {
  // A balance or a cost of a trillion won is no answer the service gives: such a figure (and the sum of
  // the two costs) would overflow or show nonsense, so the answer as a whole is refused.
  for (const std::int64_t figure : {balance, c1, c11})
    if (figure > kMaxServiceFigure) throw ETaxError(kBalanceOutOfRange);
  BalanceLabels l;
  auto shown = [&](std::int64_t v, const char* tail) {
    return v < 0 ? codeAndText(v) : Masked(v, "9,999,999") + tail;
  };
  l.balance = shown(balance, " ( 원 )");
  l.invoiceCost = shown(c1, " ( 세금계산서 )");
  l.smsCost = shown(c11, " ( 문자메시지 )");
  // Each count needs a positive balance and positive costs, which also rules out dividing by zero.
  // Otherwise its label stays empty.
  if (balance > 0 && c1 > 0) l.invoiceCount = Masked(balance / c1, "9,999,999") + " ( 세금계산서만 전송시 )";
  if (balance > 0 && c11 > 0) l.smsCount = Masked(balance / c11, "9,999,999") + " ( 문자메시지만 전송시 )";
  if (balance > 0 && c1 > 0 && c11 > 0)
    l.bothCount = Masked(balance / (c1 + c11), "9,999,999") + " ( 세금계산서+문자메시지 동시전송시 )";
  return l;
}

}  // namespace tax
