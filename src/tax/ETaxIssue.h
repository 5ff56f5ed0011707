// Electronic issue of tax documents: a document prepared for the service (TTaxBaro), the invoice built from
// it, the register, update and cancel operations, the statement attached to an invoice, the sending run over
// the queued documents and the state check of the registered ones.
#pragma once

#include "http/http.h"
#include "tax/ETaxService.h"
#include "tax/TaxSettings.h"
#include "tax/TaxTables.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace xb {
class Table;
}

namespace tax {

// One document prepared for the service; line arrays are indexed 1..21, element 21 is the one-line form.
struct TTaxBaro {
  std::string DocNo, FirmName, FirmCeo, FirmAddr1, FirmAddr2, FirmBizType, FirmBizItem, FirmBizNo, FirmContact,
      FirmMobile, FirmEmail, IssueKind, IssueDate, Payment, IssueState, Etc1Text, Etc2Text;
  std::int64_t SupplyTotal = 0, VatTotal = 0, GrandTotal = 0;
  int LineCount = 0;
  std::array<std::string, 22> LineDate, LineItem, LineStandard;
  std::array<std::int64_t, 22> LineQty{}, LinePrice{}, LineSupply{}, LineVat{};
  // QMTAX13 and QMTAX14 of the row, for the one-line form.
  std::int64_t HeaderSupply = 0, HeaderVat = 0;
};

// The header texts of a stored document.
TTaxBaro TaxBaroOf(const TaxRecord& header);
// The document's lines from QMTAXB (tag QMTAXB01), the totals and the one-line form.
void FillInvoiceLines(TTaxBaro& doc, xb::Table& lines, const TSGSet& settings);

// The invoice element sent by RegistTaxInvoice (update false) or UpdateTaxInvoice (update true).
XmlField BuildInvoice(const TTaxBaro& doc, const ETaxSettings& member, const TSGSet& settings, const std::string& key,
                      bool update);

// "vr" and the program clock's local time as yymmddhhnnsszzz.
std::string NewManagementKey();
// The management key for the next key check from any workstation of the data folder: NewManagementKey(), or
// one millisecond on from the last key handed out (kept as [ETAX] LASTKEY) when that is not later. Two
// workstations choosing in the same millisecond, or on clocks apart, never try one key for two documents,
// so a key the service holds is always this document's.
std::string NextManagementKey(const std::filesystem::path& dataFolder);
// Fresh keys tried for one document before it fails: each check may wait for the service's whole time limit.
inline constexpr int kMaxKeyChecks = 5;
// The day's date "YYYY.MM.DD" of the program clock.
std::string ETaxToday();
// The date followed by the word of the state's first digit.
std::string IssueStateText(std::int64_t state);

// Where the member's supplier (the invoicer the service registers) is set.
inline constexpr const char* kETaxMemberTabName = "전자세금계산서 로그인 및 회원가입";
// What a send without the member's supplier says: the boxes of that tab are kept only by a registration or a
// change the service took, so what is typed there is not yet what a send uses.
inline constexpr const char* kETaxNotMember =
    "전자세금계산서 서비스의 회원정보(사업자등록번호, 업체명)가 저장되어 있지 않아 전자발행할 수 없습니다.\r"
    "[전자세금계산서 로그인 및 회원가입]에 입력한 회원정보는 [신규회원가입] 또는 [회원정보수정]이\r"
    "성공해야 저장됩니다. 그 탭에서 회원가입을 먼저 마치세요.";
// Asked when the window closes with member boxes typed but not kept by the service.
inline constexpr const char* kETaxUnsavedMember =
    "[전자세금계산서 로그인 및 회원가입]에 입력한 회원정보가 저장되지 않았습니다.\r"
    "회원정보는 [신규회원가입] 또는 [회원정보수정]이 성공해야 저장됩니다.\r\r"
    "입력한 내용을 버리고 창을 닫으시겠습니까?";
inline constexpr const char* kMissingStatementForm = "거래명세서 양식이 누락되었습니다:  ";
inline constexpr const char* kStatementDisplayName = "거래내역서.txt";

// The attachment: template lines (index 1..) filled for the document into `file` (CP949), each page up to
// its ".EOF" or line 60; documents of more than 15 lines go on with further template pages.
void WriteStatementFile(const std::filesystem::path& file, const TTaxBaro& doc, const TSGSet& settings,
                        const std::vector<std::string>& formLines);
// Puts the file on the service's FTP server under `key`: done only when the server holds it whole.
http::FtpPutResult UploadStatementFile(const ETaxSettings& member, const std::filesystem::path& file,
                                       const std::string& key);
// The row's result (it holds 30 bytes) when the statement did not arrive; the whole reason goes to the run's notes.
inline constexpr const char* kStatementCut = "명세서 FTP 저장 불완전";
inline constexpr const char* kStatementNotSent = "명세서 FTP 전송 실패";

// A stop asked between two service calls: the document stands as it stood before its sending began.
struct SendStopped {};

struct IssueOutcome {
  bool ok = false;
  bool registered = false;  // the service holds the invoice (even when its attachment was refused)
  std::string text;          // the day's date, or why it failed
  std::string detail;        // the whole reason, when `text` (kept in the row) cannot hold it
  std::string key;
  std::string date;
};

// The three operations on one document, with the settings file read afresh for each.
class ETaxIssuer {
public:
  ETaxIssuer(std::filesystem::path dataFolder, TSGSet settings, std::filesystem::path docFolder,
             std::vector<std::string> formLines);
  // `keyChosen` is told the key before the registration goes out, so a lost answer leaves it stored. A
  // `freeKey` the service has just called free is used as it is, without fresh keys.
  IssueOutcome IssueNewInvoice(const TTaxBaro& doc, const std::function<void(const std::string&)>& keyChosen = {},
                               const std::string& freeKey = {});
  IssueOutcome IssueChangedInvoice(const TTaxBaro& doc, const std::string& storedKey);
  IssueOutcome CancelIssuedInvoice(const std::string& key);
  // The service's state of a key; below 0 when it does not know the key.
  std::int64_t InvoiceState(const std::string& key);
  // CheckMgtNumIsExists of a key: 2 when it is free, another answer of 0 or more when the service holds an
  // invoice under it, below 0 an error code.
  std::int64_t KeyCheck(const std::string& key);
  std::string ErrorText(std::int64_t code);
  // A key the service was found to hold after its sender stopped: the invoice counts as registered, and with
  // FILE "Y" its statement (which went up before the invoice) is attached.
  IssueOutcome FoundRegistered(const std::string& key);

  // Asked before each service call of a document's registration or update (up to the registration
  // itself): true throws SendStopped. Once the registration has gone out the document's calls finish.
  void SetStopCheck(std::function<bool()> stopAsked) { stopAsked_ = std::move(stopAsked); }

  // The statement template holds a line (it was found when the window was shown).
  bool HasForm() const;
  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  const TSGSet& Settings() const { return settings_; }

private:
  IssueOutcome attach(const ETaxClient& client, const ETaxSettings& member, const TTaxBaro& doc,
                      const std::string& key, IssueOutcome out);

  std::filesystem::path dataFolder_;
  TSGSet settings_;
  std::filesystem::path docFolder_;
  std::vector<std::string> formLines_;
  std::function<bool()> stopAsked_;
  void stopPoint() const;
  // The statement written and put on the FTP server before the invoice goes out: false (and `out` says
  // why) when it did not arrive whole.
  bool uploadStatement(const ETaxSettings& member, const TTaxBaro& doc, const std::string& key, IssueOutcome& out);
};

// The send queue's condition on QMTAX.DBF: the planned and changed documents that are issued at all (with
// those being sent, or left half sent by a workstation that stopped), and of them the marked ones (mark
// count above 0) or the register's scope (scope count above 0).
std::string SendQueueFilter(const std::string& markCode, int markCount, const std::string& scopeFilter, int scopeCount);

struct SendRunResult {
  int done = 0, failed = 0;
  int busy = 0;            // documents another workstation was sending, left to it
  bool stopped = false;    // a failed exchange or the cancel ended the run early
  std::string message;     // why it stopped
  std::vector<std::string> notes;  // "[number] reason" of failures whose reason the row cannot hold
};
// "전송결과: 완료(n), 실패(m)", and ", 다른 자리에서 전송중(k)" when some were left to another workstation.
std::string SendResultTitle(const SendRunResult& r);

// Sends the documents of the record numbers in order, each under its row's claim: a document another
// workstation is sending is left to it, and one whose sender stopped half way is first asked of the service.
// `progress` (index, count) returns false to stop; it is asked before each document and between the service
// calls of one. With FILE "Y" and no template lines nothing is sent.
SendRunResult SendQueuedDocuments(xb::Table& headers, xb::Table& lines, const std::vector<std::uint32_t>& recnos,
                                  ETaxIssuer& issuer, const std::function<bool(int, int)>& progress = {});

// The state check over every "연동완료" row; throws ETaxError when an exchange fails.
int CheckIssueStates(xb::Table& headers, ETaxIssuer& issuer);

// The register's cancel of its current row's invoice: refused (its message returned) unless the row is
// "연동완료"; otherwise the row takes the outcome ("연동취소" on success) and the result is empty.
std::string CancelDocumentInvoice(xb::Table& headers, ETaxIssuer& issuer);
// The message of a cancel by a typed key.
std::string CancelByKeyText(const IssueOutcome& outcome);

// Membership: the 16 texts of tab 2 by their ETAX key.
struct MemberFields {
  std::string NO, COMP, NAME, POST, ADDR1, ADDR2, UP, JONG, TEL1, TEL2, CONTACT, JUMIN, MOBILE, EMAIL, ID, PW;
};
MemberFields MemberFieldsOf(const ETaxSettings& s);
// The message of the first field too short to send, or empty.
std::string CheckMemberFields(const MemberFields& f);
// Writes the 16 texts (and MODE "OK" when asked).
void WriteETaxSettings(const std::filesystem::path& dataFolder, const MemberFields& f, bool modeOk);
// The message of CheckCorpIsMember's answer.
std::string MembershipAnswerText(std::int64_t answer);

// Tab 3's labels from the balance and the two unit costs; a negative value is shown as its error text. A
// figure above kMaxServiceFigure fails the whole answer with ETaxError(kBalanceOutOfRange).
inline constexpr std::int64_t kMaxServiceFigure = 999'999'999'999;
inline constexpr const char* kBalanceOutOfRange =
    "전자세금계산서 서비스가 보낸 잔액 또는 단가가 올바른 범위를 벗어났습니다.\r잔액을 조회하지 못했습니다.";
struct BalanceLabels {
  std::string balance, invoiceCost, smsCost, invoiceCount, smsCount, bothCount;  // empty: left as it was
};
BalanceLabels ComputeBalanceLabels(std::int64_t balance, std::int64_t invoiceCost, std::int64_t smsCost,
                                   const std::function<std::string(std::int64_t)>& codeAndText);

}  // namespace tax
