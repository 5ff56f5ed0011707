// Electronic issue against a fake service on 127.0.0.1: the request built and the answer read, failed
// exchanges, the management key and its checks, the sending run with its lost answers and attachments, the
// state check, the statement file and its FTP upload, and the membership tab's rules. No secret of the
// settings may reach a message, a row or the test output.
#include <gtest/gtest.h>

#include "base/ini.h"
#include "base/openers.h"
#include "codec/codec.h"
#include "support/DataFolderFixture.h"
#include "support/ChildRace.h"
#include "support/CuttingFtpServer.h"
#include "support/FtpServer.h"
#include "support/TempDir.h"
#include "tax/ETaxIssue.h"
#include "tax/ETaxService.h"
#include "tax/FakeETaxService.h"
#include "tax/TaxTables.h"
#include "xbase/Table.h"

#include <fstream>
#include <map>
#include <thread>
#include <set>
#include <sstream>

using namespace tax;

namespace {

constexpr const char* kNs = "http://ws.test/";
constexpr const char* kId = "etaxuser77";
constexpr const char* kPw = "pw-Zq81x";
constexpr const char* kJumin = "800101-1234567";

// Fails without echoing the secret: the texts compared never reach the output.
bool holdsSecret(const std::string& text) {
  // The resident number is looked for with and without its hyphen, because a text built from the
  // bare digits would pass a search for the written form alone.
  for (const char* s : {kETaxCertKey, kId, kPw, kJumin, "8001011234567"})
    if (text.find(s) != std::string::npos) return true;
  return false;
}

// Shared ground for the sending tests. A test adds documents with addDocument, scripts the fake
// service's answers, runs send, and then checks both the requests the fake recorded and the rows
// as stored on disk. The members are built before SetUp runs, so the fake's address is already
// known when the settings are written.
class ETaxTest : public DataFolderFixture {
protected:
  // The order counts: the table definitions are registered before any table is opened, and the
  // settings file gets the address of the fake that is already listening. The supplier is entered
  // twice, in the electronic issue section and in the general settings, because a run refuses to
  // start when either one is missing.
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    ASSERT_FALSE(fake.url().empty()) << "the fake service did not start";
    // A fixed clock makes the management keys predictable. 2024-05-15 09:41:07.123 becomes "vr" +
    // 240515 + 094107 + 123, that is vr240515094107123, the key many tests below expect.
    clock.set(clock_::fromCivil(2024, 5, 15, 9, 41, 7) + std::chrono::milliseconds(123));
    OpenTaxInvoiceTable(dir.path(), headers, true);
    OpenTaxInvoiceItemTable(dir.path(), lines, true);
    const auto f = ETaxSettingsFile(dir.path());
    for (const auto& [k, v] : std::vector<std::pair<const char*, std::string>>{
             {"URL", fake.url()}, {"NS", kNs}, {"NO", "123-45-67890"}, {"ID", kId}, {"PW", kPw}, {"JUMIN", kJumin},
             {"COMP", "오르반타물류"}, {"NAME", "김대표"}})
      ini::writeString(f, kETaxSection, k, v);
    settings.SGS_DETOK = "Y";
    settings.SGS_FRNO = "123-45-67890";
    settings.SGS_FRCOMP = "오르반타물류";
  }

  // A document with lines (item, amount, vat, vat included); returns its record number.
  std::uint32_t addDocument(const std::string& number, const std::string& payment,
                            std::vector<std::tuple<std::string, std::int64_t, std::int64_t, bool>> items,
                            const char* state = kStatePlanned, const char* kind = kIssueReceipt) {
    // The header is summed from the lines before anything is stored, and the lines then carry the
    // same number, which is what ties them to it. Both tables are committed because the runs under
    // test may open them anew or live in another process.
    TaxRecord h;
    h.number = TaxNumberText(number);
    h.issueDate = "2024.05.15";
    h.bizNo = "220-81-12345";
    h.firm = "한빛상사";
    h.representative = "이한빛";
    h.issueKind = kind;
    h.payment = payment;
    h.state = state;
    for (const auto& [item, amount, vat, included] : items) {
      // When the tax is included, the line amount holds both parts. For (11000, 1000, true) the
      // supply is 10000, the tax 1000 and the total 11000 again; for (10000, 1000, false) the
      // supply is 10000 and the total 11000. The line itself keeps the amount as given.
      h.supply += included ? amount - vat : amount;
      h.vat += vat;
    }
    h.total = h.supply + h.vat;
    headers.append();
    h.write(headers);
    headers.post();
    headers.commit();
    const std::uint32_t recno = headers.recNo();
    int n = 0;
    for (const auto& [item, amount, vat, included] : items) {
      TaxLineRecord l;
      l.number = h.number;
      // Line codes are single characters counted from 1, so n is raised before the call.
      l.code = std::string(1, LineCode(++n));
      l.date = "2024.05.15";
      l.item = item;
      l.quantity = 1;
      l.price = amount;
      l.amount = amount;
      l.vat = vat;
      l.vatIncluded = included;
      lines.append();
      l.write(lines);
      lines.post();
    }
    lines.commit();
    return recno;
  }
  void writeKey(std::uint32_t recno, const std::string& key) {
    // Gives a document a key as though an earlier run had stored it. The state is left alone, so
    // the caller chooses it through addDocument or sets it separately.
    headers.go(recno);
    headers.edit();
    headers.setString(qmtax::linkKey, key);
    headers.post();
    headers.commit();
  }
  TaxRecord row(std::uint32_t recno) {
    headers.refresh();  // other workstations' writes
    headers.go(recno);
    return TaxRecord::read(headers);
  }
  ETaxIssuer issuer(std::vector<std::string> form = {}) {
    // An empty form is enough while attachments are off, as ETaxTest leaves them. With FILE set to
    // "Y" the run stops at once if no template is handed over.
    return ETaxIssuer(dir.path(), settings, dir.path() / "DOC", std::move(form));
  }
  SendRunResult send(const std::vector<std::uint32_t>& recnos, std::vector<std::string> form = {}) {
    // Runs in the test's own process on the fixture's open tables; sendAsWorkstation is the
    // variant for runs that must not share them.
    ETaxIssuer i = issuer(std::move(form));
    return SendQueuedDocuments(headers, lines, recnos, i);
  }
  // A run as another workstation makes it: its own tables, in whatever process calls it.
  SendRunResult sendAsWorkstation(const std::vector<std::uint32_t>& recnos) {
    // Tables opened here belong to the calling process. A child using the fixture's inherited
    // handles would share them with its parent and would not behave like a separate workstation.
    xb::Table h, l;
    OpenTaxInvoiceTable(dir.path(), h, true);
    OpenTaxInvoiceItemTable(dir.path(), l, true);
    ETaxIssuer i = issuer();
    return SendQueuedDocuments(h, l, recnos, i);
  }
  // Every text a run left where a user sees it.
  void expectNoSecretShown(const SendRunResult& r) {
    EXPECT_FALSE(holdsSecret(r.message));
    // Walks the whole header table and leaves it at the end, so a test must position it again
    // afterwards; row() does so through the record number.
    for (headers.first(); !headers.eof(); headers.next()) EXPECT_FALSE(holdsSecret(TaxRecord::read(headers).sendResult));
    for (const std::string& m : messages) EXPECT_FALSE(holdsSecret(m));
  }

  // Needs the folder of the base class at construction. Being declared first among these members,
  // the fake is also destroyed last, after the tables and after the timeouts are put back.
  FakeETaxService fake{dir.path() / "fake"};
  xb::Table headers, lines;
  TSGSet settings;
  // The run's calls give up quickly on a silent service.
  struct ShortTimeouts {
    // Setting new timeouts hands back the previous ones, which the destructor restores, so a short
    // limit does not leak into tests that run later in the same process. The second value is the
    // wait for the answer; it ends the SILENT exchanges.
    ETaxTimeouts old = SetETaxTimeouts({2000, 1500});
    ~ShortTimeouts() { SetETaxTimeouts(old); }
  } shortTimeouts;
};

// Checks the corpNum flag of every table entry against the envelope really built from it, so an
// entry added with the wrong flag shows up here. The order is compared only when CorpNum is
// present: a missing one is found at npos, which is greater than any position and would pass
// without proving anything.
TEST(ETaxEnvelope, TheTableHoldsTwentyOperationsAndOnlyGetErrStringGoesWithoutCorpNum) {
  ASSERT_EQ(ETaxOperations().size(), 20u);
  for (const ETaxOperation& op : ETaxOperations()) {
    const std::string body = BuildETaxEnvelope(kNs, op.name, "1234567890", {});
    const auto cert = body.find("<CERTKEY>"), corp = body.find("<CorpNum>");
    ASSERT_NE(cert, std::string::npos) << op.name;
    EXPECT_EQ(op.corpNum, corp != std::string::npos) << op.name;
    if (op.corpNum) {
      EXPECT_LT(cert, corp) << op.name;
    }
    EXPECT_EQ(op.corpNum, std::string(op.name) != "GetErrString");
  }
}

// Keeps two kinds of emptiness apart: an unset field yields no element at all, while a field set
// to an empty text still yields its element. The search for "<Kwon" stops before the bracket so
// that both the short and the long form of an empty element pass.
TEST(ETaxEnvelope, FieldsNotSetStayOutAndTextIsEscapedUtf8) {
  const std::string body = BuildETaxEnvelope(
      kNs, "RegistTaxInvoice", "1",
      {XmlField::Node("Invoice", {XmlField::Text("Remark1", "A&B <한글>"), XmlField::Unset("InvoiceKey"),
                                  XmlField::Text("Kwon", "")})});
  EXPECT_NE(body.find("<Remark1>A&amp;B &lt;한글&gt;</Remark1>"), std::string::npos);
  EXPECT_EQ(body.find("InvoiceKey"), std::string::npos);
  EXPECT_NE(body.find("<Kwon"), std::string::npos);
  EXPECT_NE(body.find("encoding=\"utf-8\""), std::string::npos);
  EXPECT_NE(body.find("<RegistTaxInvoice xmlns=\"http://ws.test/\">"), std::string::npos);
}

// The result is looked up as the operation name followed by "Result", whatever namespace prefix it
// bears. An answer that cannot be read must give ok == false and a text saying why, not a number
// of 0 that would look like success.
TEST(ETaxAnswerParse, ReadsResultsByLocalNameAndRefusesWhatItCannotRead) {
  const std::string head = "<?xml version='1.0' encoding='utf-8'?><s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body>";
  const std::string tail = "</s:Body></s:Envelope>";
  struct Case {
    const char* name;
    std::string body;
    ETaxAnswer kind;
    bool ok;
    std::int64_t number;
    std::string text;
  } cases[] = {
      {"number", head + "<x:RegistTaxInvoiceResponse xmlns:x='n'><x:RegistTaxInvoiceResult>-10</x:RegistTaxInvoiceResult></x:RegistTaxInvoiceResponse>" + tail, ETaxAnswer::Number, true, -10, "-10"},
      {"balance beyond 32 bits", head + "<GetBalanceCostAmountResult>5000000000</GetBalanceCostAmountResult>" + tail, ETaxAnswer::Number, true, 5000000000, "5000000000"},
      {"state", head + "<GetTaxInvoiceStateResult><a:BarobillState xmlns:a='n'>3011</a:BarobillState></GetTaxInvoiceStateResult>" + tail, ETaxAnswer::State, true, 3011, "3011"},
      {"text", head + "<GetErrStringResult>잘못된 요청</GetErrStringResult>" + tail, ETaxAnswer::Text, true, 0, "잘못된 요청"},
      {"fault", head + "<s:Fault><faultcode>s:Server</faultcode><faultstring>서버 오류</faultstring></s:Fault>" + tail, ETaxAnswer::Number, false, 0, ""},
      {"malformed", head + "<GetErrStringResult>", ETaxAnswer::Text, false, 0, ""},
      {"no result", head + "<OtherResult>1</OtherResult>" + tail, ETaxAnswer::Number, false, 0, ""},
      {"not a number", head + "<RegistTaxInvoiceResult>abc</RegistTaxInvoiceResult>" + tail, ETaxAnswer::Number, false, 0, ""},
  };
  // Runs parallel to the cases: ops[i] is the operation whose answer cases[i].body pretends to be.
  // A case added above needs its operation at the same position here. The balance case is
  // 5000000000, above the 4294967295 that 32 bits can hold.
  const char* ops[] = {"RegistTaxInvoice", "GetBalanceCostAmount", "GetTaxInvoiceState", "GetErrString",
                       "RegistTaxInvoice", "GetErrString", "RegistTaxInvoice", "RegistTaxInvoice"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const ETaxReply r = ParseETaxAnswer(ops[i], c.body, c.kind);
    EXPECT_EQ(r.ok, c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(r.number, c.number) << c.name;
      EXPECT_EQ(r.text, c.text) << c.name;
    } else {
      EXPECT_FALSE(r.error.empty()) << c.name;
    }
  }
  // Index 4 is the fault case. Its own text must survive into the error, and the operation name
  // plays no part because a fault takes the place of any result element.
  EXPECT_NE(ParseETaxAnswer("X", cases[4].body, ETaxAnswer::Number).error.find("서버 오류"), std::string::npos);
}

// Covers the four ways an exchange can break: a SOAP fault, unreadable XML, an HTTP error status
// and no answer at all. Each must surface as an ETaxError, since a returned value could be shown
// as a real balance.
TEST_F(ETaxTest, FailedExchangesRaiseKoreanErrorsWithoutSecrets) {
  const ETaxClient client(ReadETaxSettings(dir.path()));
  for (const char* kind : {"FAULT", "MALFORMED", "HTTP500", "SILENT"}) {
    fake.script({{"GetBalanceCostAmount", kind, "내부 오류"}});
    try {
      client.Number("GetBalanceCostAmount");
      // Reached only if the call returned normally, which is itself the failure being tested for.
      ADD_FAILURE() << kind << " gave a value";
    } catch (const ETaxError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("전자세금계산서"), std::string::npos) << kind;
      EXPECT_FALSE(holdsSecret(m)) << kind;
    }
  }
  // Requests are recorded even when the scripted answer is a failure, so the headers of the first
  // one can be checked after the loop. SOAP 1.1 wants the action in double quotes.
  const auto req = fake.requests("GetBalanceCostAmount");
  ASSERT_FALSE(req.empty());
  EXPECT_EQ(req[0].action, std::string("\"") + kNs + "GetBalanceCostAmount\"");
  EXPECT_EQ(req[0].contentType, "text/xml; charset=utf-8");
}

TEST_F(ETaxTest, WithoutAnAddressNothingIsCalled) {
  ini::writeString(ETaxSettingsFile(dir.path()), kETaxSection, "URL", "");
  const std::uint32_t r = addDocument("1", "현금", {{"운송료", 10000, 1000, false}});
  const SendRunResult result = send({r});
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.message, kETaxNoAddress);
  EXPECT_TRUE(fake.requests().empty());
  EXPECT_EQ(row(r).state, kStatePlanned);
}

// Two suppliers must be complete: the one in the general settings (SGS_FRNO, SGS_FRCOMP) and the
// member's in the electronic issue section (NO, COMP). A number of zeros or a name of blanks
// counts as missing. The message has to lead the user to the right place, so each case states
// which dialog or tab it expects to be named.
TEST_F(ETaxTest, WithoutASupplierNothingIsSentAndTheSettingsAreNamed) {
  struct Case {
    const char* name;
    std::string registerNo, registerFirm, memberNo, memberFirm;
    const char* named;
  } cases[] = {
      {"no register supplier", "", "", "123-45-67890", "오르반타물류", kTaxSettingsDialogName},
      {"zero register number", "000-00-00000", "오르반타물류", "123-45-67890", "오르반타물류", kTaxSettingsDialogName},
      {"blank register firm", "123-45-67890", "   ", "123-45-67890", "오르반타물류", kTaxSettingsDialogName},
      {"no member number", "123-45-67890", "오르반타물류", "", "오르반타물류", kETaxMemberTabName},
      {"no member firm", "123-45-67890", "오르반타물류", "123-45-67890", "", kETaxMemberTabName},
  };
  // One document serves all the cases, which works because each refused run must leave it planned
  // and without a result text.
  const std::uint32_t r = addDocument("1", "현금", {{"운송료", 10000, 1000, false}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All four values are written in every round, so nothing left by the previous case can hide or
    // cause a refusal.
    settings.SGS_FRNO = c.registerNo;
    settings.SGS_FRCOMP = c.registerFirm;
    ini::writeString(ETaxSettingsFile(dir.path()), kETaxSection, "NO", c.memberNo);
    ini::writeString(ETaxSettingsFile(dir.path()), kETaxSection, "COMP", c.memberFirm);
    const SendRunResult result = send({r});
    EXPECT_TRUE(result.stopped);
    EXPECT_NE(result.message.find("전자발행할 수 없습니다"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(c.named), std::string::npos) << result.message;
    if (c.named == std::string(kETaxMemberTabName)) {
      EXPECT_EQ(result.message, kETaxNotMember) << "the member's supplier is kept only by a registration";
    }
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_EQ(row(r).state, kStatePlanned);
    EXPECT_EQ(row(r).sendResult, "");
  }
}

// Follows one cash document into the request. The line of 11000 with 1000 tax included must arrive
// as Amount 10000 and Tax 1000, with the full 11000 under Cash and the other payment fields empty.
// The scripted answer 1 also counts as done, like any result from zero up.
TEST_F(ETaxTest, ARegistrationCarriesTheInvoiceAsMapped) {
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "OK", "1"}});
  const std::uint32_t r = addDocument("1", "현금", {{"운송료", 11000, 1000, true}});
  const SendRunResult result = send({r});
  EXPECT_EQ(result.done, 1);
  const auto reg = fake.requests("RegistTaxInvoice");
  ASSERT_EQ(reg.size(), 1u);
  const std::string& b = reg[0].body;
  EXPECT_EQ(reg[0].action, std::string("\"") + kNs + "RegistTaxInvoice\"");
  EXPECT_LT(b.find("<CERTKEY>"), b.find("<CorpNum>"));
  EXPECT_EQ(RequestValue(b, "CorpNum"), "1234567890");
  EXPECT_EQ(RequestValue(b, "PurposeType"), "1");
  EXPECT_EQ(RequestValue(b, "Cash"), "11000");
  for (const char* empty : {"ChkBill", "Note", "Credit"}) EXPECT_EQ(RequestValue(b, empty), "") << empty;
  EXPECT_EQ(RequestValue(b, "WriteDate"), "20240515");
  EXPECT_EQ(RequestValue(b, "Amount"), "10000");
  EXPECT_EQ(RequestValue(b, "Tax"), "1000");
  EXPECT_EQ(RequestValue(b, "MgtNum"), "vr240515094107123");
  // CorpNum appears three times in the body, in this order: the one beside the certificate key,
  // the supplier's and the customer's. Hyphens are dropped, so 220-81-12345 arrives as 2208112345.
  EXPECT_EQ(RequestValues(b, "CorpNum"), (std::vector<std::string>{"1234567890", "1234567890", "2208112345"}));
}

// For a document not yet registered, the answer 1 turns the tried key down and 2 lets it be used.
// A single scripted entry answers every call of its operation, so each key tried here is refused
// until the limit is reached.
TEST_F(ETaxTest, TheKeyComesFromTheClockAndAFewRefusedChecksRegisterNothing) {
  EXPECT_EQ(NewManagementKey(), "vr240515094107123");
  fake.script({{"CheckMgtNumIsExists", "OK", "1"}});
  const std::uint32_t r = addDocument("1", "현금", {{"운송료", 10000, 1000, false}});
  const SendRunResult result = send({r});
  // A bounded number of checks (each may last the service's whole time limit), never the same key twice.
  const auto checks = fake.requests("CheckMgtNumIsExists");
  ASSERT_EQ(checks.size(), static_cast<std::size_t>(kMaxKeyChecks));
  std::set<std::string> keys;
  for (const auto& c : checks) keys.insert(RequestValue(c.body, "MgtKey"));
  EXPECT_EQ(keys.size(), checks.size());
  // The set is sorted, so its first element is the lowest key. That this is the clock's own key
  // shows that the later attempts moved upwards from it.
  EXPECT_EQ(*keys.begin(), "vr240515094107123");
  EXPECT_TRUE(fake.requests("RegistTaxInvoice").empty());
  EXPECT_EQ(row(r).sendResult, "연동번호오류(1)");
  EXPECT_EQ(row(r).state, kStatePlanned);
  // Running out of checks is a failure of this one document, recorded in its row, and not a reason
  // to stop the run.
  EXPECT_EQ(result.failed, 1);
}

// The three RegistTaxInvoice entries are used in turn: a gets 0, b gets -10 and c gets 5. Zero and
// 5 are successes; the negative result makes the run ask GetErrString for the words that go into
// b's row. The failure in the middle must not keep c from being sent.
TEST_F(ETaxTest, OnlyAResultOfZeroOrMoreCountsAsDone) {
  fake.script({{"CheckMgtNumIsExists", "OK", "2"},
               {"RegistTaxInvoice", "OK", "0"},
               {"RegistTaxInvoice", "OK", "-10"},
               {"RegistTaxInvoice", "OK", "5"},
               {"GetErrString", "OK", "승인번호 오류"}});
  const std::uint32_t a = addDocument("1", "현금", {{"운송료", 10000, 1000, false}});
  const std::uint32_t b = addDocument("2", "외상", {{"운송료", 20000, 2000, false}});
  const std::uint32_t c = addDocument("3", "수표", {{"운송료", 30000, 3000, false}});
  const SendRunResult result = send({a, b, c});
  EXPECT_EQ(SendResultTitle(result), "전송결과: 완료(2), 실패(1)");
  // One clock reading, yet every document tries a key of its own.
  for (const auto& [done, key] : {std::pair{a, "vr240515094107123"}, std::pair{c, "vr240515094107125"}}) {
    // The keys of a and c end in 123 and 125, so b used up 124 although it was refused. A key is
    // not handed to the next document just because its registration failed.
    EXPECT_EQ(row(done).state, kStateLinked);
    EXPECT_EQ(row(done).sendResult, "2024.05.15");
    EXPECT_EQ(row(done).linkKey, key);
  }
  EXPECT_EQ(row(b).state, kStatePlanned);
  EXPECT_EQ(row(b).sendResult, "승인번호 오류");
  // A clear refusal means the service holds nothing under the key, so it is taken off the row. A
  // lost answer is treated differently: there the key has to stay.
  EXPECT_EQ(row(b).linkKey, "");
  expectNoSecretShown(result);
}

TEST_F(ETaxTest, StatementOnlyDocumentsStayOutOfTheQueueAndTheRun) {
  const std::uint32_t kept = addDocument("1", "현금", {{"운송료", 10000, 1000, false}});
  const std::uint32_t statement = addDocument("2", "현금", {{"운송료", 10000, 1000, false}}, kStatePlanned, kIssueNone);
  addDocument("3", "현금", {{"운송료", 10000, 1000, false}}, kStateLinked);
  // The three documents differ in one respect each: the first is planned and to be issued, the
  // second is planned but of the kind kIssueNone, the third is already linked. The filter may let
  // through just the first.
  headers.setFilter(SendQueueFilter("", 0, "", 0));
  std::vector<std::uint32_t> queued;
  for (headers.first(); !headers.eof(); headers.next()) queued.push_back(headers.recNo());
  headers.clearFilter();
  EXPECT_EQ(queued, std::vector<std::uint32_t>{kept});
  // Queued by hand, it is still not sent.
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "OK", "0"}});
  // The run applies the rule itself and does not rely on the filter: not even a key check may go
  // out for this document.
  send({statement});
  EXPECT_TRUE(fake.requests().empty());
  EXPECT_EQ(row(statement).state, kStatePlanned);
}

// A zero tax must travel as "0" and not as an empty field, even with both zero settings switched
// on. The update goes out under the key already in the row, not a new one from the clock.
TEST_F(ETaxTest, AnUpdateSendsEveryAmountAndTaxEvenUnderZeroBuga) {
  settings.SGS_ZEROBUGA = "Y";
  settings.SGS_ZEROHIDE = "Y";
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"UpdateTaxInvoice", "OK", "0"}});
  const std::uint32_t r = addDocument("1", "현금", {{"면세품", 5000, 0, false}}, kStateUpdate);
  writeKey(r, "vr240101000000000");
  const SendRunResult result = send({r});
  EXPECT_EQ(result.done, 1);
  const auto upd = fake.requests("UpdateTaxInvoice");
  ASSERT_EQ(upd.size(), 1u);
  EXPECT_EQ(RequestValue(upd[0].body, "Amount"), "5000");
  EXPECT_EQ(RequestValue(upd[0].body, "Tax"), "0");
  EXPECT_EQ(RequestValue(upd[0].body, "MgtNum"), "vr240101000000000");
  EXPECT_EQ(row(r).state, kStateLinked);
}

TEST_F(ETaxTest, AChangedDocumentWhoseKeyTheServiceLacksFails) {
  fake.script({{"CheckMgtNumIsExists", "OK", "1"}});
  const std::uint32_t r = addDocument("1", "현금", {{"운송료", 10000, 1000, false}}, kStateUpdate);
  writeKey(r, "vr240101000000000");
  EXPECT_EQ(send({r}).failed, 1);
  EXPECT_EQ(row(r).sendResult, "연동문서번호없음");
  EXPECT_EQ(row(r).state, kStateUpdate);
  EXPECT_TRUE(fake.requests("UpdateTaxInvoice").empty());
}

TEST_F(ETaxTest, TheStateCheckWritesTheStateWord) {
  const std::uint32_t issued = addDocument("1", "현금", {{"운송료", 10000, 1000, false}}, kStateLinked);
  const std::uint32_t pending = addDocument("2", "현금", {{"운송료", 10000, 1000, false}}, kStateLinked);
  writeKey(issued, "vrA");
  writeKey(pending, "vrB");
  // The two answers are handed out in call order, so the test also relies on the rows being
  // checked in record order: 3011 goes to the first document and 2400 to the second.
  fake.script({{"GetTaxInvoiceState", "OK", "3011"}, {"GetTaxInvoiceState", "OK", "2400"}});
  ETaxIssuer i = issuer();
  // The return value counts the documents asked about, not those whose state changed: the second
  // is still linked afterwards and is included in the 2.
  EXPECT_EQ(CheckIssueStates(headers, i), 2);
  EXPECT_EQ(row(issued).state, kStateIssued);
  EXPECT_EQ(row(issued).sendResult, "2024.05.15발행완료");
  EXPECT_EQ(row(pending).state, kStateLinked);
  EXPECT_EQ(row(pending).sendResult, "2024.05.15발행진행");
  // A state number without a wording of its own gives the bare date.
  EXPECT_EQ(IssueStateText(9000), "2024.05.15");
}

// After a timeout nobody knows whether the invoice was registered. The key must therefore be in
// the row before the call and stay there, so that the next run can ask about that very key; a
// fresh key could register the same document a second time.
TEST_F(ETaxTest, ALostRegistrationAnswerKeepsTheKeyAndIsNotRegisteredTwice) {
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "SILENT", ""}});
  const std::uint32_t r = addDocument("1", "현금", {{"운송료", 10000, 1000, false}});
  const SendRunResult first = send({r});
  EXPECT_TRUE(first.stopped);
  EXPECT_NE(first.message.find("제한시간"), std::string::npos);
  EXPECT_EQ(row(r).state, kStatePlanned);
  EXPECT_EQ(row(r).linkKey, "vr240515094107123");
  expectNoSecretShown(first);

  // The service holds an invoice under the key (the check does not call it free).
  fake.forget();
  // The registration is scripted to succeed although it must not be called. A run that wrongly
  // registered again would then look done as well, and the empty request list below is what tells
  // the two apart.
  fake.script({{"CheckMgtNumIsExists", "OK", "1"}, {"RegistTaxInvoice", "OK", "0"}});
  const SendRunResult second = send({r});
  EXPECT_EQ(second.done, 1);
  EXPECT_EQ(row(r).state, kStateLinked);
  EXPECT_EQ(row(r).linkKey, "vr240515094107123");
  EXPECT_TRUE(fake.requests("RegistTaxInvoice").empty());
  const auto checks = fake.requests("CheckMgtNumIsExists");
  // One check, with the stored key: the run asks about the earlier attempt and does not draw a new
  // key for it.
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(RequestValue(checks[0].body, "MgtKey"), "vr240515094107123");
}

// The other outcome of an interrupted attempt: the service does not hold the key, so the
// registration did not arrive and may be made now. The stored key differs from the one the fixed
// clock would give, so a run that drew a new key would be caught.
TEST_F(ETaxTest, AKeyTheServiceCallsFreeIsRegisteredUnderThatSameKey) {
  const std::uint32_t r = addDocument("1", "현금", {{"운송료", 10000, 1000, false}});
  writeKey(r, "vr240515000000000");
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "OK", "0"}});
  EXPECT_EQ(send({r}).done, 1);
  const auto reg = fake.requests("RegistTaxInvoice");
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(RequestValue(reg[0].body, "MgtNum"), "vr240515000000000");
  EXPECT_EQ(fake.requests("CheckMgtNumIsExists").size(), 1u);
  EXPECT_EQ(row(r).linkKey, "vr240515000000000");
  EXPECT_EQ(row(r).state, kStateLinked);
}

// The same document goes through all three rounds, which depends on each failure leaving it
// planned. These failures stop the run and do not just count against the document, since the
// exchange itself broke.
TEST_F(ETaxTest, MalformedAnswersAndServerErrorsAreFailuresNeverDone) {
  const std::uint32_t r = addDocument("1", "현금", {{"운송료", 10000, 1000, false}});
  for (const char* kind : {"MALFORMED", "HTTP500", "FAULT"}) {
    fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", kind, "거부"}});
    const SendRunResult result = send({r});
    EXPECT_TRUE(result.stopped) << kind;
    EXPECT_EQ(result.done, 0) << kind;
    EXPECT_EQ(row(r).state, kStatePlanned) << kind;
  }
}

TEST_F(ETaxTest, TwoWorkstationsSendingOneQueueRegisterEachDocumentOnce) {
  // A registration that takes a moment, as the real service's does: both runs are in flight at once.
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "SLOW", "30:0"}});
  std::vector<std::uint32_t> recnos;
  for (int n = 1; n <= 12; ++n) recnos.push_back(addDocument(std::to_string(n), "현금", {{"운송료", 10000, 1000, false}}));
  // Two child processes send the same twelve documents. Each reports success if it was not stopped
  // and had no failures; documents it found in the other's hands count as busy and are allowed.
  const auto codes = raceChildren(2, 0, [&](int, bool) {
    const SendRunResult r = sendAsWorkstation(recnos);
    return !r.stopped && r.failed == 0;
  });
  EXPECT_EQ(codes, raceFinished(2, 0));
  std::map<std::string, int> registered;
  std::set<std::string> keys;
  // The fake's record covers both processes, so the count per document number shows a double
  // registration even when each run on its own looks correct.
  for (const auto& req : fake.requests("RegistTaxInvoice")) {
    ++registered[RequestValue(req.body, "SerialNum")];
    keys.insert(RequestValue(req.body, "MgtNum"));
  }
  EXPECT_EQ(registered.size(), recnos.size());
  for (const auto& [doc, times] : registered) EXPECT_EQ(times, 1) << "document " << doc << " registered " << times << " times";
  // One clock reading for both: still a key of its own for every document, or a key the service holds could
  // be another document's.
  EXPECT_EQ(keys.size(), recnos.size());
  for (std::uint32_t r : recnos) EXPECT_EQ(row(r).state, kStateLinked);
}

// Plays through a workstation that dies in the middle of a registration: the service has received
// the request, but the sender is gone before it can record the outcome. The row must hold enough
// for the next run to settle the matter.
TEST_F(ETaxTest, ADocumentWhoseSenderDiedIsAskedOfTheServiceBeforeItGoesAgain) {
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "SILENT", ""}});
  const std::uint32_t r = addDocument("1", "현금", {{"운송료", 10000, 1000, false}});
  // The child gets its own copy of the timeouts, so its long wait does not change the short ones
  // of the test process.
  const pid_t sender = spawn([&] {
    SetETaxTimeouts({2000, 60000});  // it waits for the answer until it is killed
    sendAsWorkstation({r});
    return true;
  });
  // Waits up to 500 times 10 ms, about 5 seconds, for the registration to reach the service.
  // Killing the sender earlier would test a document that had not been sent yet.
  for (int i = 0; i < 500 && fake.requests("RegistTaxInvoice").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(fake.requests("RegistTaxInvoice").size(), 1u);
  // While the sender lives, another workstation leaves the document to it.
  const SendRunResult meanwhile = send({r});
  // The document is reported as busy, neither done nor failed, and no second registration goes
  // out.
  EXPECT_EQ(meanwhile.busy, 1);
  EXPECT_EQ(meanwhile.done + meanwhile.failed, 0);
  EXPECT_EQ(fake.requests("RegistTaxInvoice").size(), 1u);
  // SIGKILL leaves the sender no chance to tidy up, so the row shows exactly what was stored
  // before the registration call: the sending state and the key.
  kill(sender, SIGKILL);
  exitCode(sender);
  EXPECT_EQ(row(r).state, kStateSending);
  EXPECT_EQ(row(r).linkKey, "vr240515094107123");
  // The service holds an invoice under the key: the next run registers nothing more.
  fake.forget();
  fake.script({{"CheckMgtNumIsExists", "OK", "1"}, {"RegistTaxInvoice", "OK", "0"}});
  const SendRunResult after = send({r});
  EXPECT_EQ(after.done, 1);
  EXPECT_TRUE(fake.requests("RegistTaxInvoice").empty());
  ASSERT_EQ(fake.requests("CheckMgtNumIsExists").size(), 1u);
  EXPECT_EQ(RequestValue(fake.requests("CheckMgtNumIsExists")[0].body, "MgtKey"), "vr240515094107123");
  EXPECT_EQ(row(r).state, kStateLinked);
  EXPECT_EQ(row(r).linkKey, "vr240515094107123");
}

TEST_F(ETaxTest, AStopBetweenCallsLeavesEveryUnsentDocumentUnsent) {
  // Polls: 1 before the document, 2 before the first key check, 3 before the registration.
  struct Case {
    const char* name;
    // The number of the poll that first answers false. With 2 the run ends before any key check;
    // with 3 one check has gone out but no registration.
    int stopAt;
    std::size_t checks;
  } cases[] = {{"before the key check", 2, 0}, {"before the registration", 3, 1}};
  int n = 0;
  for (const Case& c : cases) {
    fake.forget();
    fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "OK", "0"}});
    const std::uint32_t a = addDocument(std::to_string(++n), "현금", {{"운송료", 10000, 1000, false}});
    const std::uint32_t b = addDocument(std::to_string(++n), "현금", {{"운송료", 10000, 1000, false}});
    int polls = 0;
    ETaxIssuer i = issuer();
    // The callback keeps the run going while it returns true. Since polls is raised first, stopAt
    // 2 means that poll 1 gives 1 < 2, true, and poll 2 gives 2 < 2, false.
    const SendRunResult result = SendQueuedDocuments(headers, lines, {a, b}, i, [&](int, int) { return ++polls < c.stopAt; });
    EXPECT_TRUE(result.stopped) << c.name;
    EXPECT_EQ(result.message, "전송을 중단했습니다.") << c.name;
    EXPECT_EQ(fake.requests("CheckMgtNumIsExists").size(), c.checks) << c.name;
    EXPECT_TRUE(fake.requests("RegistTaxInvoice").empty()) << c.name;
    // Document a was already in hand when the stop came, yet it must look untouched like b. No
    // registration was attempted, so there is no key worth keeping.
    for (std::uint32_t r : {a, b}) {
      EXPECT_EQ(row(r).state, kStatePlanned) << c.name;
      EXPECT_EQ(row(r).linkKey, "") << c.name;
    }
  }
}

// The tables store CP949, which has no emoji. Such a character becomes one question mark instead
// of raising an error that would lose the rest of the text. The refusal's text ends up in the row,
// the fault's in the run's message, so both paths are tried.
TEST_F(ETaxTest, ServiceTextsWithoutACp949FormAreKeptWithAStandIn) {
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "OK", "-10"}, {"GetErrString", "OK", "거부 😀 사유"}});
  const std::uint32_t r = addDocument("1", "현금", {{"운송료", 10000, 1000, false}});
  SendRunResult result;
  ASSERT_NO_THROW(result = send({r}));
  EXPECT_EQ(result.failed, 1);
  EXPECT_EQ(row(r).sendResult, "거부 ? 사유");
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "FAULT", "서버 🔥 오류"}});
  ASSERT_NO_THROW(result = send({r}));
  EXPECT_TRUE(result.stopped);
  EXPECT_NE(result.message.find("서버 ? 오류"), std::string::npos);
  EXPECT_TRUE(codec::isCp949Text(result.message));
  EXPECT_EQ(row(r).state, kStatePlanned);
}

// The statement template of the attachment tests: item and quantity of 15 lines.
std::vector<std::string> statementForm() {
  // The first element is an empty filler, as in the other template below, so the printed lines
  // start at index 1. The codes 1 to 9 and A to F number the 15 lines of a page, and the tests
  // expect exactly 15 lines in the file.
  std::vector<std::string> form = {""};
  for (const char c : std::string("123456789ABCDEF")) form.push_back(std::string(".C") + c + "          .E" + c + "    |");
  form.push_back(".EOF");
  return form;
}

// Adds a real FTP server to the fixture and turns attachments on. Each registration then comes
// with a statement file, which is uploaded before the invoice is registered and attached to it
// afterwards.
class ETaxAttachmentTest : public ETaxTest {
protected:
  // The base must run first, since it writes the settings file that is extended here. The server's
  // root folder has to exist before the server starts, and its port is picked at run time, which
  // is why the server is held by a pointer and not built with the other members.
  void SetUp() override {
    ETaxTest::SetUp();
    ASSERT_TRUE(HasFtpServer()) << "pyftpdlib is missing: scripts/install-deps installs python3-pyftpdlib";
    std::filesystem::create_directories(ftpRoot);
    port = freePort();
    ftp = std::make_unique<FtpServer>(ftpRoot, port, kId, kPw);
    ASSERT_TRUE(ftp->ready());
    const auto f = ETaxSettingsFile(dir.path());
    ini::writeString(f, kETaxSection, "FILE", "Y");
    ini::writeString(f, kETaxSection, "FTPHOST", "127.0.0.1");
    ini::writeInt(f, kETaxSection, "FTPPORT", port);
    form = statementForm();
  }
  std::filesystem::path ftpRoot = dir.path() / "ftproot";
  int port = 0;
  std::unique_ptr<FtpServer> ftp;
  std::vector<std::string> form;
};

TEST_F(ETaxAttachmentTest, TheStatementIsWrittenPutByFtpAndAttached) {
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "OK", "0"}, {"AttachFileByFTP", "OK", "0"}});
  const std::uint32_t r =
      addDocument("1", "현금", {{"가방", 1000, 100, false}, {"신발", 2000, 200, false}, {"모자", 3000, 300, false}});
  const SendRunResult result = send({r}, form);
  EXPECT_EQ(result.done, 1);
  const std::string key = "vr240515094107123";
  std::ifstream in(dir.path() / "DOC" / (key + ".TXT"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The file is written in CP949, while the literals compared with it are UTF-8.
  const std::string file = codec::toUtf8(text.str());
  std::vector<std::string> fileLines;
  std::istringstream ls(file);
  for (std::string l; std::getline(ls, l);) fileLines.push_back(l);
  // The page keeps its full height: three items still give 15 lines. The unused ones hold nothing
  // but blanks, the template's bar and a carriage return.
  ASSERT_EQ(fileLines.size(), 15u);
  EXPECT_EQ(fileLines[0].rfind("가방", 0), 0u);
  EXPECT_NE(fileLines[2].find("모자"), std::string::npos);
  EXPECT_EQ(fileLines[3].find_first_not_of(" |\r"), std::string::npos) << "line 4 must be blank";
  EXPECT_EQ(fileLines[14].find_first_not_of(" |\r"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(ftpRoot / key));
  const auto att = fake.requests("AttachFileByFTP");
  ASSERT_EQ(att.size(), 1u);
  // The service finds the upload by the bare key. The local copy in DOC carries the .TXT ending,
  // the file on the server does not.
  EXPECT_EQ(RequestValue(att[0].body, "FileName"), key);
  EXPECT_EQ(RequestValue(att[0].body, "DisplayFileName"), kStatementDisplayName);
}

// The refusal comes after the invoice is registered. The document counts as failed and shows the
// reason, but it must stay linked with its key, or the next run would register it again.
TEST_F(ETaxAttachmentTest, ARefusedAttachmentLeavesTheInvoiceLinkedAndIsNotSentAgain) {
  fake.script({{"CheckMgtNumIsExists", "OK", "2"},
               {"RegistTaxInvoice", "OK", "0"},
               {"AttachFileByFTP", "OK", "-31"},
               {"GetErrString", "OK", "첨부실패"}});
  const std::uint32_t r = addDocument("1", "현금", {{"가방", 1000, 100, false}});
  const SendRunResult first = send({r}, form);
  EXPECT_EQ(first.failed, 1);
  EXPECT_EQ(row(r).state, kStateLinked);
  EXPECT_EQ(row(r).linkKey, "vr240515094107123");
  EXPECT_EQ(row(r).sendResult, "첨부실패");
  fake.forget();
  // The linked state alone keeps the document out of this run, so neither the invoice nor the
  // attachment is tried again.
  send({r}, form);
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(ETaxAttachmentTest, AHalfSentDocumentTheServiceHoldsGetsItsStatementAttached) {
  // As a workstation killed after the registration leaves it: the statement went up before the invoice.
  const std::uint32_t r = addDocument("1", "현금", {{"가방", 1000, 100, false}});
  writeKey(r, "vr240515000000000");
  headers.go(r);
  headers.edit();
  headers.setString(qmtax::state, kStateSending);
  headers.post();
  headers.commit();
  // The answer 1 tells the run that the service holds the invoice. What is left to do is the
  // attachment, which must name the stored key and not one drawn from the clock.
  fake.script({{"CheckMgtNumIsExists", "OK", "1"}, {"AttachFileByFTP", "OK", "0"}});
  const SendRunResult result = send({r}, form);
  EXPECT_EQ(result.done, 1);
  EXPECT_TRUE(fake.requests("RegistTaxInvoice").empty());
  const auto att = fake.requests("AttachFileByFTP");
  ASSERT_EQ(att.size(), 1u);
  EXPECT_EQ(RequestValue(att[0].body, "MgtKey"), "vr240515000000000");
  EXPECT_EQ(row(r).state, kStateLinked);
  EXPECT_EQ(row(r).linkKey, "vr240515000000000");
}

// The check for the template comes before any call to the service, so no document can be
// registered whose statement could not be made. The message also names the template file the user
// has to provide.
TEST_F(ETaxAttachmentTest, AMissingTemplateStopsTheRunBeforeItsFirstDocument) {
  const std::uint32_t r = addDocument("1", "현금", {{"가방", 1000, 100, false}});
  const SendRunResult result = send({r});
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.message.rfind(kMissingStatementForm, 0), 0u);
  EXPECT_NE(result.message.find("QMPRT#T5.TXT"), std::string::npos);
  EXPECT_TRUE(fake.requests().empty());
}

// The service's FTP server answers every store with success and keeps part of the file, or none of it.
class ETaxCutUploadTest : public ETaxTest {
protected:
  // FILE is "Y" as in the attachment tests, but the uploads go to a server whose success reply
  // cannot be relied on, so the run has to find out what was really stored.
  void SetUp() override {
    ETaxTest::SetUp();
    ASSERT_FALSE(ftp.port().empty()) << "the cutting FTP server did not start";
    const auto f = ETaxSettingsFile(dir.path());
    ini::writeString(f, kETaxSection, "FILE", "Y");
    ini::writeString(f, kETaxSection, "FTPHOST", "127.0.0.1");
    ini::writeString(f, kETaxSection, "FTPPORT", ftp.port());
  }
  CuttingFtpServer ftp{dir.path() / "cutftp", kId, kPw};
};

TEST_F(ETaxCutUploadTest, AStatementTheServerDidNotKeepWholeLeavesTheDocumentUnsent) {
  struct Case {
    const char* keep;
    const char* said;
  } cases[] = {{"half", "바이트"}, {"none", "저장하지 않았습니다"}};
  // Scripted once for the whole test: forget() clears the recorded requests and leaves the answers
  // in place. Registration and attachment would both succeed, so their absence is the run's own
  // decision.
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "OK", "0"}, {"AttachFileByFTP", "OK", "0"}});
  const std::uint32_t r = addDocument("1", "현금", {{"가방", 1000, 100, false}, {"신발", 2000, 200, false}});
  for (const Case& c : cases) {
    ftp.keep(c.keep);
    fake.forget();
    const SendRunResult result = send({r}, statementForm());
    // The upload comes before the registration, so a statement that was cut short can still hold
    // the invoice back. The document returns to planned without a key.
    EXPECT_EQ(result.done, 0) << c.keep;
    EXPECT_EQ(result.failed, 1) << c.keep;
    EXPECT_TRUE(fake.requests("RegistTaxInvoice").empty()) << c.keep;
    EXPECT_TRUE(fake.requests("AttachFileByFTP").empty()) << c.keep;
    EXPECT_EQ(row(r).state, kStatePlanned) << c.keep;
    EXPECT_EQ(row(r).sendResult, kStatementCut) << c.keep;
    EXPECT_EQ(row(r).linkKey, "") << c.keep;
    // The row gets a fixed text, while the details go into the run's notes: a text about bytes
    // when half was kept, another when nothing was stored.
    ASSERT_EQ(result.notes.size(), 1u) << c.keep;
    EXPECT_NE(result.notes[0].find("거래명세서"), std::string::npos) << c.keep;
    EXPECT_NE(result.notes[0].find(c.said), std::string::npos) << result.notes[0];
    EXPECT_FALSE(holdsSecret(result.notes[0]));
  }
  // Kept whole, the same document goes.
  ftp.keep("whole");
  // Neither failed attempt may leave anything behind that blocks the document or causes it to be
  // registered twice.
  EXPECT_EQ(send({r}, statementForm()).done, 1);
  EXPECT_EQ(row(r).state, kStateLinked);
  EXPECT_EQ(fake.requests("RegistTaxInvoice").size(), 1u);
}

// Seventeen items need two pages of 15. The template prints only slots 1 and F, so page one shows
// items 1 and 15, and page two shows item 16 in slot 1 and leaves slot F empty. Items are stored
// from index 1.
TEST(ETaxStatement, MoreThanFifteenLinesGoOnAtASecondPage) {
  TTaxBaro d;
  d.IssueDate = "2024.05.15";
  d.LineCount = 17;
  for (int i = 1; i <= 17; ++i) d.LineItem[static_cast<std::size_t>(i)] = "품목" + std::to_string(i);
  TempDir t;
  const std::vector<std::string> form = {"", ".C1         .PAGE     ", ".CF", ".EOF"};
  WriteStatementFile(t.path() / "x.TXT", d, TSGSet{}, form);
  std::ifstream in(t.path() / "x.TXT", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = codec::toUtf8(s.str());
  // The blank after the 1 tells item 1 apart from items 15 and 16, which begin with the same
  // characters.
  EXPECT_NE(text.find("품목1 "), std::string::npos);
  EXPECT_NE(text.find("품목15"), std::string::npos);
  EXPECT_NE(text.find("품목16"), std::string::npos);
  EXPECT_NE(text.find("2 / 2"), std::string::npos);
}

TEST(ETaxMembership, FieldsAreCheckedInOrderByByteLength) {
  // A set that passes as a whole, so that each case below can break a single field. It also shows
  // what is accepted: a number with nothing but its hyphens, and two empty texts.
  MemberFields ok{"-  -", "오르반타", "김대표", "123-456", "서울시", "", "운수", "화물", "02-1234", "",
                  "박담당", "800101-1", "010-1", "a@b.c", "user", "pass"};
  EXPECT_EQ(CheckMemberFields(ok), "");
  struct Case {
    std::string MemberFields::*field;
    const char* text;
    const char* message;
  } cases[] = {
      {&MemberFields::POST, "123-45", "오류: 우편번호"},
      {&MemberFields::NAME, "김", "오류: 대표자명"},
      {&MemberFields::ID, "ab ", "오류: 아이다"},
      {&MemberFields::PW, "", "오류: 패스워드"},
  };
  for (const Case& c : cases) {
    MemberFields f = ok;
    // Member access binds tighter than the pointer-to-member operator, so this reads as
    // f.*(c.field): the field chosen by the case is overwritten in a fresh copy of the valid set.
    f.*c.field = c.text;
    EXPECT_EQ(CheckMemberFields(f), c.message);
  }
}

TEST(ETaxMembership, BalanceLabelsShowCountsOnlyForCostsAboveZero) {
  // Takes the place of the lookup that turns a negative cost into a readable text.
  auto err = [](std::int64_t c) { return std::to_string(c) + " : 오류"; };
  // Counts are whole divisions of the balance: 50000 / 100 = 500, 50000 / 20 = 2500, and 50000 /
  // (100 + 20) = 416 with the rest dropped. Numbers are padded to nine characters so that the
  // labels line up.
  const BalanceLabels l = ComputeBalanceLabels(50000, 100, 20, err);
  EXPECT_EQ(l.balance, "   50,000 ( 원 )");
  EXPECT_EQ(l.invoiceCount, "      500 ( 세금계산서만 전송시 )");
  EXPECT_EQ(l.smsCount, "    2,500 ( 문자메시지만 전송시 )");
  EXPECT_EQ(l.bothCount, "      416 ( 세금계산서+문자메시지 동시전송시 )");
  // A negative cost is an error number, not a price. Added up regardless, 100 + (-99) = 1 would
  // promise 50,000 combined sendings, so the combined count stays empty while the invoice count,
  // whose own cost is valid, is still shown.
  const BalanceLabels failed = ComputeBalanceLabels(50000, 100, -99, err);
  EXPECT_EQ(failed.smsCost, "-99 : 오류");
  EXPECT_EQ(failed.bothCount, "");
  EXPECT_EQ(failed.invoiceCount, "      500 ( 세금계산서만 전송시 )");
}

TEST(ETaxMembership, WrittenSettingsReadBackWithMode) {
  TempDir t;
  MemberFields f{"123-45-67890", "회사", "대표", "123-456", "주소1", "주소2", "업태", "종목", "02", "03", "담당",
                 "800101-1234567", "010", "e@x", "id", "pw"};
  WriteETaxSettings(t.path(), f, false);
  EXPECT_EQ(ReadETaxSettings(t.path()).MODE, "NO");
  // Written over the first file, so the second call must replace the mode and not just fill in
  // what is missing.
  WriteETaxSettings(t.path(), f, true);
  const ETaxSettings s = ReadETaxSettings(t.path());
  EXPECT_EQ(s.MODE, "OK");
  EXPECT_EQ(s.CorpNum(), "1234567890");
  // The member fields handed over include no port, so 9030 is the value a freshly written settings
  // file reads back with.
  EXPECT_EQ(s.FTPPORT, 9030);
  EXPECT_EQ(MemberFieldsOf(s).ADDR2, "주소2");
}

}  // namespace
