// The electronic-issue window against the fake service: the queue of the planned and changed documents, F5
// sending them with the result in the title, closing with and without membership, tab 3's balance, the page
// buttons handing the address to the opener, the membership buttons of tab 2 with their masked boxes, and the
// register's "전자세금계산서" and its two "연동취소" commands. No secret typed or stored may reach a message.
#include "tax/ui/uQMTaxBaro.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/LockBox.h"
#include "base/ui/TxEdit.h"
#include "support/ChangeLogRows.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/TypeText.h"
#include "tax/FakeETaxService.h"
#include "tax/TaxTables.h"
#include "tax/ui/uQMTaxMain.h"

using namespace tax;

namespace {

// The ID, both passwords and the resident number are what holdsSecret looks for, so each must be a
// text that no ordinary message would contain by chance.
constexpr const char* kId = "etaxuser77";
constexpr const char* kPw = "pw-Zq81x";
constexpr const char* kNewPw = "newpw-99x";
constexpr const char* kJumin = "800101-1234567";
// Stored on the linked document. A cancel of that row has to send exactly this key.
constexpr const char* kLinkedKey = "vr240514170000321";

// Compared without echoing: a failed check never prints the secret.
bool holdsSecret(const std::string& text) {
  // The resident number is searched for with and without its dash, since the service is sent the
  // bare digits. A match anywhere in the text counts.
  for (const char* s : {kETaxCertKey, kId, kPw, kNewPw, kJumin, "8001011234567"})
    if (text.find(s) != std::string::npos) return true;
  return false;
}

// Every test starts from three documents, planned, linked and planned, so the queue holds two.
// Settings and tables lie in the test's own folder, and the service address written there is that
// of the fake.
class ETaxWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    // The fake has to be up before its address is stored. A fatal failure in SetUp keeps the test
    // body from running at all.
    ASSERT_FALSE(fake.url().empty());
    const auto f = ETaxSettingsFile(dir.path());
    ini::writeString(f, kETaxSection, "URL", fake.url());
    ini::writeString(f, kETaxSection, "NS", "http://ws.test/");
    ini::writeString(f, kETaxSection, "NO", "123-45-67890");
    ini::writeString(f, kETaxSection, "COMP", "오르반타물류");
    // The supplier is given in two places, the service section above and the values of the tax
    // settings dialog here. Tests blank one or the other to see which message follows.
    WriteTaxSettingsDialogValues({{"SGS_FRNO", "123-45-67890"}, {"SGS_FRCOMP", "오르반타물류"}});
    xb::Table headers;
    OpenTaxInvoiceTable(dir.path(), headers, true);
    const std::pair<const char*, const char*> rows[] = {
        {"1000-00001", kStatePlanned}, {"1000-00002", kStateLinked}, {"1000-00003", kStatePlanned}};
    for (const auto& [number, state] : rows) {
      TaxRecord h;
      h.number = number;
      h.issueDate = "2024.05.15";
      h.firm = "한빛상사";
      h.issueKind = kIssueClaim;
      h.state = state;
      // Only the linked row has a key. The planned ones start without one, which lets the stop
      // test see that an unsent document was given none.
      if (h.state == kStateLinked) h.linkKey = kLinkedKey;
      headers.append();
      h.write(headers);
      headers.post();
    }
    headers.commit();
  }
  // Reads the file anew on each call, so it shows what was stored and not what a window holds.
  // Tests address the rows by position: index 1 is the linked document.
  std::vector<TaxRecord> rows() {
    xb::Table t;
    OpenTaxInvoiceTable(dir.path(), t, false);
    std::vector<TaxRecord> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(TaxRecord::read(t));
    return out;
  }
  std::vector<std::string> states() {
    std::vector<std::string> out;
    for (const TaxRecord& r : rows()) out.push_back(r.state);
    return out;
  }
  // The operations the fake received, error texts left out.
  std::vector<std::string> operations() {
    std::vector<std::string> out;
    // Looking up an error text is a call of its own that follows a refusal. Left in, it would
    // break the comparison with the expected sequence of operations.
    for (const auto& r : fake.requests())
      if (r.operation() != "GetErrString") out.push_back(r.operation());
    return out;
  }
  // Looks at the messages gathered so far, so it belongs after the action and before the next
  // messages.clear(). On failure it prints the expression, not the message.
  void expectNoSecretShown() {
    for (const std::string& m : messages) EXPECT_FALSE(holdsSecret(m));
  }
  // Built from dir, which the base class has already set up by then. Each test gets its own
  // fixture object and with it a new fake with no requests recorded.
  FakeETaxService fake{dir.path() / "fake"};
};

TEST_F(ETaxWindow, TheQueueListsPlannedDocumentsAndF5SendsThem) {
  // One scripted answer per operation serves both planned documents; the linked one is not in the
  // queue and is not sent again.
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "OK", "0"}});
  TFormQMTaxBaro window;
  // Handed over by the test because no register opens the window here. Tests that press the
  // register's button do not need this.
  window.TaxSettings = LoadTaxSettings();
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral(" 전자세금계산서"));
  EXPECT_EQ(window.tabs()->count(), 6);
  EXPECT_EQ(window.countLabel()->text(), QStringLiteral("2"));
  EXPECT_EQ(window.titleLabel()->text(), QStringLiteral("전송대상은 다음과 같습니다"));
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(window.titleLabel()->text(), QStringLiteral("전송결과: 완료(2), 실패(0)"));
  EXPECT_EQ(states(), (std::vector<std::string>{kStateLinked, kStateLinked, kStateLinked}));
  // Clears the record, so that the check after it sees only what closing itself would send.
  fake.forget();
  window.close();
  EXPECT_TRUE(fake.requests().empty()) << "closing without membership contacts the service";
}

TEST_F(ETaxWindow, F5WithoutASupplierSaysWhereToSetItAndSendsNothing) {
  // Blanked before the register is built. The service section still names a supplier, yet that is
  // not enough for sending.
  WriteTaxSettingsDialogValues({{"SGS_FRNO", ""}, {"SGS_FRCOMP", ""}});
  TFormQMTaxMain main;
  main.show();
  main.keys()->button("ButtonElectronic")->click();
  ASSERT_NE(main.baro(), nullptr);
  QTest::keyClick(main.baro(), Qt::Key_F5);
  ASSERT_EQ(messages.size(), 1u);
  // Only the dialog's name is looked for, so the rest of the sentence may be reworded.
  EXPECT_NE(messages[0].find(kTaxSettingsDialogName), std::string::npos) << messages[0];
  EXPECT_TRUE(fake.requests().empty());
  EXPECT_EQ(states(), (std::vector<std::string>{kStatePlanned, kStateLinked, kStatePlanned}));
  main.baro()->close();
}

TEST_F(ETaxWindow, EscDuringTheRunStopsItBetweenCallsAndLeavesTheRestUnsent) {
  // Every key check is slow and refused: without a stop the run would go on for seconds.
  fake.script({{"CheckMgtNumIsExists", "SLOW", "300:1"}});
  TFormQMTaxBaro window;
  window.TaxSettings = LoadTaxSettings();
  window.show();
  QApplication::setActiveWindow(&window);
  // Started before F5, because that key click returns only when the run is over. The timer fires
  // while the first check is still waiting, which works only if the run lets events through.
  QTimer::singleShot(150, &window, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_TRUE(window.isVisible()) << "Esc stops the run; it does not close the window under it";
  // Esc takes effect between two calls, so the one under way is finished first. How many were made
  // by then depends on timing, hence an upper limit instead of an exact count.
  EXPECT_LE(fake.requests("CheckMgtNumIsExists").size(), 2u);
  EXPECT_TRUE(fake.requests("RegistTaxInvoice").empty());
  EXPECT_EQ(states(), (std::vector<std::string>{kStatePlanned, kStateLinked, kStatePlanned}));
  for (const TaxRecord& r : rows()) {
    if (r.state == kStatePlanned) {
      // A document that was checked but never sent must be left as it was, with no key, ready for
      // the next run.
      EXPECT_EQ(r.linkKey, "");
    }
  }
  EXPECT_EQ(messages, std::vector<std::string>{"전송을 중단했습니다."});
  window.close();
}

TEST_F(ETaxWindow, ClosingAsAMemberChecksStatesAndKeepsTheOptions) {
  // This entry is what makes the program a member. With it, closing asks the service for states;
  // without it, the first test sees no request at all.
  ini::writeString(ETaxSettingsFile(dir.path()), kETaxSection, "MODE", "OK");
  fake.script({{"GetTaxInvoiceState", "OK", "3011"}});
  TFormQMTaxBaro window;
  window.show();
  window.option(1)->setChecked(true);
  window.close();
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
  // One request for three documents: only the linked one has a state to ask for. The answer moves
  // it on to issued.
  EXPECT_EQ(fake.requests("GetTaxInvoiceState").size(), 1u);
  EXPECT_EQ(states()[1], kStateIssued);
  // Options are stored on closing, without a separate save. The ticked one becomes "Y", and FILE,
  // which nobody touched, is written as "N".
  EXPECT_EQ(ReadETaxSettings(dir.path()).ETC2, "Y");
  EXPECT_EQ(ReadETaxSettings(dir.path()).FILE, "N");
}

TEST_F(ETaxWindow, TheBalanceTabShowsTheFiguresAndPagesGoToTheOpener) {
  // Two answers for the same operation are given out in order: the first unit cost is that of an
  // invoice, 100, the second that of a text message, 20.
  fake.script({{"GetBalanceCostAmount", "OK", "50000"},
               {"GetChargeUnitCost", "OK", "100"},
               {"GetChargeUnitCost", "OK", "20"},
               {"GetCashChargeURL", "OK", "https://charge.test/page"}});
  std::vector<QString> opened;
  // The opener is static and shared by all these windows. Replacing it records the address instead
  // of opening a page, and the old one is put back below.
  const auto old = TFormQMTaxBaro::SetPageOpener([&](const QString& url) { opened.push_back(url); });
  TFormQMTaxBaro window;
  window.show();
  window.tabs()->setCurrentIndex(2);
  window.findChild<QPushButton*>("ButtonBalance")->click();
  EXPECT_EQ(window.balanceLabel(0)->text(), QStringLiteral("   50,000 ( 원 )"));
  EXPECT_EQ(window.balanceLabel(3)->text().trimmed(), QStringLiteral("500 ( 세금계산서만 전송시 )"));
  // Both counts are worked out from the balance: 50000 / 100 = 500 invoices, and 50000 / (100 +
  // 20) = 416.67, cut to 416, when each goes with a text message.
  EXPECT_EQ(window.balanceLabel(5)->text().trimmed(), QStringLiteral("416 ( 세금계산서+문자메시지 동시전송시 )"));
  window.findChild<QPushButton*>("ButtonCharge")->click();
  EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("https://charge.test/page")});
  TFormQMTaxBaro::SetPageOpener(old);
  EXPECT_TRUE(messages.empty());
}

// A figure beyond any real balance or cost (2^62: the two costs' sum would not fit in 64 bits) fails the
// balance answer with a Korean message; no figure of it is shown.
TEST_F(ETaxWindow, AFigureOutOfRangeFailsTheBalanceAnswer) {
  const std::string huge = "4611686018427387904";
  // The huge figure stands in each place in turn. The last case is different: 1000000000000 fits
  // easily into 64 bits and is refused all the same, so the limit lies well below the point of
  // overflow.
  const struct {
    std::string balance, invoiceCost, smsCost;
  } cases[] = {{"50000", huge, huge}, {"50000", "100", huge}, {huge, "100", "20"}, {"50000", "1000000000000", "20"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.balance + " " + c.invoiceCost + " " + c.smsCost);
    messages.clear();
    fake.script({{"GetBalanceCostAmount", "OK", c.balance},
                 {"GetChargeUnitCost", "OK", c.invoiceCost},
                 {"GetChargeUnitCost", "OK", c.smsCost}});
    TFormQMTaxBaro window;
    window.show();
    window.tabs()->setCurrentIndex(2);
    std::vector<QString> before;
    // Recorded before the click, since a failed answer must leave all six labels as they were,
    // including those whose own figure was in range.
    for (int k = 0; k < 6; ++k) before.push_back(window.balanceLabel(k)->text());
    window.findChild<QPushButton*>("ButtonBalance")->click();
    EXPECT_EQ(messages, std::vector<std::string>{kBalanceOutOfRange});
    for (int k = 0; k < 6; ++k) EXPECT_EQ(window.balanceLabel(k)->text(), before[k]) << k;
    window.close();
  }
}

// A service that cannot be reached: the operator reads the Korean sentence alone, and the change log keeps
// what failed for the support (the operation, the network library's cause, the operator's ID).
TEST_F(ETaxWindow, AFailedCallShowsKoreanAloneAndLogsTheDetail) {
  // Replaces the fake's address with one where the connection is expected to be refused.
  ini::writeString(ETaxSettingsFile(dir.path()), kETaxSection, "URL", "http://127.0.0.1:9");
  TFormQMTaxBaro window;
  window.show();
  window.tabs()->setCurrentIndex(2);
  window.findChild<QPushButton*>("ButtonBalance")->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "전자세금계산서 서비스에 접속하지 못했습니다.\r서비스주소와 인터넷 연결을 확인하세요.");
  // None of these words may reach the operator; the detail belongs in the change log, checked
  // next.
  for (const char* technical : {"Get", "URL", "port", "connect", "curl"})
    EXPECT_EQ(messages[0].find(technical), std::string::npos) << technical;
  xb::Table log;
  OpenEventLogTable(dir.path(), log, false);
  // Exactly one row for one failed call, and fatal, because the fields below are read from that
  // row.
  ASSERT_EQ(log.count(), 1u);
  log.first();
  EXPECT_EQ(TrimBlanks(log.getString("QMEVENT03")), kETaxLogKind);
  EXPECT_EQ(TrimBlanks(log.getString("QMEVENT04")), kETaxLogAction);
  EXPECT_EQ(TrimBlanks(log.getString("QMEVENT05")), "GetBalance");  // GetBalanceCostAmount, as far as it goes
  EXPECT_EQ(TrimBlanks(log.getString("QMEVENT06")), "접속거부");
  // The fake was running all the while and heard nothing: the call went to the stored address
  // only.
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(ETaxWindow, TheRegisterShowsTheWindowWithItsMarks) {
  TFormQMTaxMain main;
  main.show();
  ASSERT_TRUE(main.keys()->button("ButtonElectronic")->isEnabled());
  main.keys()->button("ButtonElectronic")->click();
  ASSERT_NE(main.baro(), nullptr);
  EXPECT_TRUE(main.baro()->isVisible());
  // The register's button opens the window with its queue already filled.
  EXPECT_EQ(main.baro()->countLabel()->text(), QStringLiteral("2"));
  main.baro()->close();
}

TEST_F(ETaxWindow, TheRegisterShowsWhatTheSendChangedOnceTheWindowCloses) {
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "OK", "0"}});
  TFormQMTaxMain main;
  main.show();
  QAbstractItemModel* model = main.grid()->view()->model();
  int stateColumn = -1;
  // The column is found by its caption, so the test survives a change in the order of columns. If
  // no caption matches, the -1 stops the test at the assertion below.
  for (int c = 0; c < model->columnCount(); ++c)
    if (model->headerData(c, Qt::Horizontal).toString().trimmed() == QStringLiteral("발행상태")) stateColumn = c;
  ASSERT_GE(stateColumn, 0);
  // Reads the register's model, which is what the operator sees, whereas states() reads the file.
  // The two can differ until the register reloads.
  const auto shownStates = [&] {
    std::vector<std::string> out;
    for (int row = 0; row < model->rowCount(); ++row)
      out.push_back(model->index(row, stateColumn).data().toString().trimmed().toStdString());
    return out;
  };
  ASSERT_EQ(shownStates(), (std::vector<std::string>{kStatePlanned, kStateLinked, kStatePlanned}));
  main.keys()->button("ButtonElectronic")->click();
  ASSERT_NE(main.baro(), nullptr);
  QTest::keyClick(main.baro(), Qt::Key_F5);
  // The sending window writes through its own tables, so the register has to reload when it
  // closes. Its rows are checked only after that.
  main.baro()->close();
  EXPECT_EQ(shownStates(), (std::vector<std::string>{kStateLinked, kStateLinked, kStateLinked}));
}

// Tab 2 over a member's stored details; the boxes are typed into as the operator does.
class ETaxMemberWindow : public ETaxWindow {
protected:
  // The base comes first, since it writes the service address and the supplier; the member details
  // are then laid over them. MODE is left out on purpose of the cases: the details are stored, but
  // the user is not a member until a test writes it or a registration succeeds.
  void SetUp() override {
    ETaxWindow::SetUp();
    for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
             {"COMP", "오르반타물류"}, {"NAME", "김대표"}, {"POST", "123-456"}, {"ADDR1", "서울시 강서구 공항대로 1"},
             {"UP", "운수업"}, {"JONG", "화물운송"}, {"TEL1", "02-123-4567"}, {"CONTACT", "이담당"},
             {"JUMIN", kJumin}, {"MOBILE", "010-1234-5678"}, {"EMAIL", "tax@orvanta.test"}, {"ID", kId}, {"PW", kPw}})
      ini::writeString(settingsFile(), kETaxSection, k, v);
  }
  std::filesystem::path settingsFile() const { return ETaxSettingsFile(dir.path()); }
  // A missing key and an empty one both come back as an empty text, so the checks cannot tell them
  // apart.
  std::string stored(const char* key) const { return ini::readString(settingsFile(), kETaxSection, key, ""); }
  void showTab2(TFormQMTaxBaro& window) {
    window.show();
    // Focus goes only to a box in the active window, and the boxes are then filled by typing.
    QApplication::setActiveWindow(&window);
    window.tabs()->setCurrentIndex(1);
  }
  // Replaces a box's text by typing it.
  static void typeInto(TFormQMTaxBaro& window, const char* box, const char* text) {
    TxEdit* e = window.edit(box);
    ASSERT_NE(e, nullptr) << box;
    e->setFocus();
    e->clear();
    // Clearing a box with a mask leaves its separators in place. Home puts the cursor at the first
    // position, so the typed characters fill the mask from the start.
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClicks(e, QString::fromLatin1(text));
  }
  static void click(TFormQMTaxBaro& window, const char* button) { window.findChild<QPushButton*>(button)->click(); }
  static bool locked(TFormQMTaxBaro& window, const char* box) {
    const TxEdit* e = window.edit(box);
    // All three must hold: read-only, out of the Tab order, and grey. A false result therefore
    // says only that at least one is missing, not that the box is fully open.
    return e->isReadOnly() && e->focusPolicy() == Qt::NoFocus && e->color() == QColor(0xEB, 0xEB, 0xEB);
  }
};

TEST_F(ETaxMemberWindow, TheBoxesAreTheSharedEditWithTheirMasks) {
  TFormQMTaxBaro window;
  showTab2(window);
  EXPECT_EQ(window.edit("xEditETaxNo")->text(), QStringLiteral("123-45-67890")) << "stored with its dashes";
  // The x is skipped and the ten digits around it fill the groups of 3, 2 and 5.
  typeInto(window, "xEditETaxNo", "98765x43210");
  EXPECT_EQ(window.edit("xEditETaxNo")->text(), QStringLiteral("987-65-43210")) << "a letter has no place in it";
  typeInto(window, "xEditETaxPost", "1357");
  EXPECT_EQ(window.edit("xEditETaxPost")->text().trimmed(), QStringLiteral("135-7"));
  typeInto(window, "xEditETaxJumin", "9001012345678");
  // Thirteen digits and the dash make 14 characters, with the dash after the first six.
  EXPECT_EQ(window.edit("xEditETaxJumin")->text().size(), 14);
  EXPECT_EQ(window.edit("xEditETaxJumin")->text()[6], QLatin1Char('-'));
  // A name longer than the box's bytes is cut where the box ends; a character without CP949 form is refused.
  TxEdit* name = window.edit("xEditETaxName");
  name->setFocus();
  name->clear();
  // Fourteen letters are typed and ten are kept; the rest is dropped without a message, unlike the
  // refused character below.
  QTest::keyClicks(name, QStringLiteral("abcdefghijklmn"));
  EXPECT_EQ(name->text(), QStringLiteral("abcdefghij"));
  name->clear();
  const QString smile = QString::fromUcs4(U"\U0001F600");
  keyText(name, smile);
  EXPECT_TRUE(name->text().isEmpty());
  EXPECT_EQ(messages, std::vector<std::string>{TxEdit::notStorableMessage(smile)});
  // The password shows as stars.
  const TxEdit* pw = window.edit("xEditETaxPW");
  // The stars are only the display: text() still holds the password, which is what registration
  // has to send.
  EXPECT_EQ(pw->displayText(), QString(pw->text().size(), QLatin1Char('*')));
  window.close();
}

TEST_F(ETaxMemberWindow, MembershipCheckSendsTheTypedNumberAndOpensTheIdentityOnlyForANonMember) {
  ini::writeString(settingsFile(), kETaxSection, "MODE", "OK");
  const struct {
    const char* answer;
    const char* message;
    bool opened;
  } cases[] = {
      {"-2", "가입하셨다가 탈퇴하셨습니다", false},
      {"-1", "휴/폐업 상태입니다", false},
      {"1", "이미 가입하셨습니다. 가입자정보를 모두 기입하고나 나서 [ 회원정보수정 ]을 하시면 됩니다", false},
      {"0", "가입하지 않으셨습니다. 가입자정보를 모두 기입하고 나서 [ 신규회원가입 ]을 하시면 됩니다(0)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    fake.forget();
    messages.clear();
    fake.script({{"CheckCorpIsMember", "OK", c.answer}});
    TFormQMTaxBaro window;
    showTab2(window);
    // With MODE set the identity starts out locked, so finding it open after the check can only be
    // due to the answer.
    ASSERT_TRUE(locked(window, "xEditETaxID"));
    ASSERT_FALSE(window.findChild<QPushButton*>("ButtonNewMember")->isEnabled());
    typeInto(window, "xEditETaxNo", "2223334444");
    click(window, "ButtonCheckMember");
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    const auto sent = fake.requests("CheckCorpIsMember");
    ASSERT_EQ(sent.size(), 1u);
    // Both fields carry the number just typed, without dashes, although another number is stored:
    // the check goes by the box and not by the settings.
    EXPECT_EQ(RequestValue(sent[0].body, "CorpNum"), "2223334444");
    EXPECT_EQ(RequestValue(sent[0].body, "CheckCorpNum"), "2223334444");
    EXPECT_EQ(window.findChild<QPushButton*>("ButtonNewMember")->isEnabled(), c.opened);
    EXPECT_EQ(locked(window, "xEditETaxID"), !c.opened);
    EXPECT_EQ(locked(window, "xEditETaxPW"), !c.opened);
    window.close();
  }
}

TEST_F(ETaxMemberWindow, TheServiceAddressIsTypedInTab2AndIsWhereEveryCallGoes) {
  // A fresh installation: no address anywhere. The message says where to give it.
  ini::writeString(settingsFile(), kETaxSection, "URL", "");
  TFormQMTaxBaro window;
  showTab2(window);
  EXPECT_EQ(window.edit("xEditETaxURL")->text(), QString());
  click(window, "ButtonCheckMember");
  // Fatal, because the two checks after it look into the first message.
  ASSERT_EQ(messages, std::vector<std::string>{kETaxNoAddress});
  EXPECT_NE(messages[0].find("서비스주소"), std::string::npos);
  EXPECT_NE(messages[0].find("2.전자세금계산서 로그인 및 회원가입"), std::string::npos);
  // Not an address: refused, nothing kept.
  messages.clear();
  typeInto(window, "xEditETaxURL", "etax server");
  // The address is checked when the box is left, so Tab is what brings the refusal.
  QTest::keyClick(window.edit("xEditETaxURL"), Qt::Key_Tab);
  EXPECT_EQ(messages, std::vector<std::string>{kETaxBadAddress});
  EXPECT_EQ(stored("URL"), "");
  // Typed and left, it is the key the service reads; a button pressed at once goes there.
  messages.clear();
  fake.script({{"CheckCorpIsMember", "OK", "1"}});
  // Two blanks are typed after the address; the stored value has to come out without them.
  typeInto(window, "xEditETaxURL", (fake.url() + "  ").c_str());
  // A call to click() moves no focus, so the address box has not been left at this point. The
  // button must take the typed address in by itself before it calls the service.
  click(window, "ButtonCheckMember");
  EXPECT_EQ(stored("URL"), fake.url());
  EXPECT_EQ(ReadETaxSettings(dir.path()).URL, fake.url());
  EXPECT_EQ(fake.requests("CheckCorpIsMember").size(), 1u);
  window.close();
  // Shown again, the box holds it.
  TFormQMTaxBaro again;
  // A new window has only the file to read from, so this shows that the address was really stored.
  showTab2(again);
  EXPECT_EQ(again.edit("xEditETaxURL")->text(), QString::fromStdString(fake.url()));
  again.close();
}

// Every call carries the member's ID and password to the service address. Without the supervisor right
// the box is locked and typing changes nothing, nor does the settings routine; the supervisor's change is
// stored and written to the change log.
TEST_F(ETaxMemberWindow, OnlyTheSupervisorChangesTheServiceAddressAndTheChangeIsLogged) {
  ini::writeString(dir.path() / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
  // Together with the entry above this takes the supervisor right away. Further down only this one
  // is changed, and that alone opens the box.
  ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "SUP", "N");
  fake.script({{"CheckCorpIsMember", "OK", "1"}});
  {
    TFormQMTaxBaro window;
    showTab2(window);
    EXPECT_TRUE(locked(window, "xEditETaxURL"));
    // The grey box says why, beside it and when pointed at.
    const QLabel* note = window.findChild<QLabel*>("LabelETaxURLNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    // The note and the tooltip show the same text, so the reason can be read without pointing at
    // the box.
    EXPECT_EQ(note->text(), QString::fromUtf8(kSupervisorOnlyBox));
    // On the screen, not under the member boxes laid out beside it.
    EXPECT_GE(note->width(), note->sizeHint().width());
    // Only direct children of the same parent are compared, because their positions share one
    // coordinate system. Hidden ones cannot cover the note and are passed over.
    for (const QWidget* other : note->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (other != note && other->isVisible()) {
        EXPECT_FALSE(other->geometry().intersects(note->geometry())) << other->objectName().toStdString();
      }
    EXPECT_EQ(window.edit("xEditETaxURL")->toolTip(), QString::fromUtf8(kSupervisorOnlyBox));
    TxEdit* box = window.edit("xEditETaxURL");
    // The keys are sent straight to the box, past its focus policy, so here it is the read-only
    // state that has to keep the text unchanged.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral("evil.example.test/"));
    QTest::keyClick(box, Qt::Key_Tab);
    click(window, "ButtonCheckMember");
    // The call reached the fake: the address in use is still the stored one, not the one typed at.
    EXPECT_EQ(fake.requests("CheckCorpIsMember").size(), 1u);
    window.close();
  }
  EXPECT_EQ(stored("URL"), fake.url());
  // Called directly, with no window in between. The right is checked in this routine too, so a
  // locked box is not the only thing that keeps the address.
  EXPECT_EQ(WriteETaxAddress(dir.path(), "https://evil.example.test/"), kETaxAddressNeedsSupervisor);
  EXPECT_EQ(stored("URL"), fake.url());

  ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "SUP", "Y");
  {
    TFormQMTaxBaro window;
    showTab2(window);
    EXPECT_FALSE(locked(window, "xEditETaxURL"));
    EXPECT_FALSE(window.findChild<QLabel*>("LabelETaxURLNote")->isVisible());
    typeInto(window, "xEditETaxURL", "https://etax2.example.test/");
    QTest::keyClick(window.edit("xEditETaxURL"), Qt::Key_Tab);
    window.close();
  }
  EXPECT_EQ(stored("URL"), "https://etax2.example.test/");
  // One row only: the supervisor's change is logged and the two refused attempts left nothing. It
  // gives the old host and then the new one, cut to ten characters.
  EXPECT_EQ(ChangeLogRows(dir.path()), std::vector<std::string>{"ETX 변경 127.0.0.1 etax2.exam"});
}

TEST_F(ETaxMemberWindow, RegistrationSendsTheBoxesAndOnlySuccessMakesAMember) {
  // mode is what the settings must hold afterwards: still blank after the refusal, OK after the
  // success. No case writes it beforehand, so a value can only come from the registration.
  const struct {
    const char* answer;
    std::string message;
    const char* mode;
  } cases[] = {{"-10", "-10 : 오류코드(-10)", ""}, {"0", "정상적으로 회원가입이 되었습니다", "OK"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    fake.forget();
    messages.clear();
    fake.script({{"RegistCorp", "OK", c.answer}});
    TFormQMTaxBaro window;
    showTab2(window);
    typeInto(window, "xEditETaxNo", "2223334444");
    typeInto(window, "xEditETaxPost", "654321");
    click(window, "ButtonNewMember");
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    const auto sent = fake.requests("RegistCorp");
    ASSERT_EQ(sent.size(), 1u);
    const std::string& body = sent[0].body;
    EXPECT_EQ(RequestValue(body, "CorpNum"), "2223334444");
    EXPECT_EQ(RequestValue(body, "PostNum"), "654-321");
    EXPECT_EQ(RequestValue(body, "CorpName"), "오르반타물류");
    EXPECT_EQ(RequestValue(body, "Grade"), "담당자");
    // Compared inside EXPECT_TRUE, as are the ID and password below, because EXPECT_EQ would print
    // both values when it fails.
    EXPECT_TRUE(RequestValue(body, "JuminNum") == "8001011234567") << "the resident number goes without its dash";
    EXPECT_TRUE(RequestValue(body, "ID") == kId);
    EXPECT_TRUE(RequestValue(body, "PWD") == kPw) << "the password goes as typed, not as its stars";
    // The boxes are kept either way, as shown; only success makes a member.
    EXPECT_EQ(stored("MODE"), c.mode);
    EXPECT_EQ(stored("NO"), "222-33-34444");
    EXPECT_EQ(stored("POST"), "654-321");
    EXPECT_TRUE(stored("PW") == kPw);
    const bool member = std::string(c.mode) == "OK";
    // Success turns the tab over: registering is switched off, the ID is locked, and the password
    // can be changed only through its check box, which now becomes available.
    EXPECT_EQ(window.findChild<QPushButton*>("ButtonNewMember")->isEnabled(), !member);
    EXPECT_EQ(locked(window, "xEditETaxID"), member);
    EXPECT_EQ(window.findChild<QCheckBox*>("CheckBoxPassword")->isEnabled(), member);
    expectNoSecretShown();
    window.close();
  }
}

TEST_F(ETaxMemberWindow, ASixCharacterPostalCodeIsRefusedBeforeAnythingIsSent) {
  TFormQMTaxBaro window;
  showTab2(window);
  // Five digits where the mask has room for six. Both buttons must refuse it with the same
  // message.
  typeInto(window, "xEditETaxPost", "12345");
  for (const char* button : {"ButtonNewMember", "ButtonChangeMember"}) {
    messages.clear();
    click(window, button);
    EXPECT_EQ(messages, std::vector<std::string>{"오류: 우편번호"}) << button;
  }
  EXPECT_TRUE(fake.requests().empty());
  // The box is not stored either. This differs from a refusal by the service, after which the
  // registration above does keep the boxes.
  EXPECT_EQ(stored("POST"), "123-456");
  window.close();
}

TEST_F(ETaxMemberWindow, ChangingTheMemberStopsAtTheFirstRefusalAndWritesOnlyAfterSuccess) {
  ini::writeString(settingsFile(), kETaxSection, "MODE", "OK");
  using Ops = std::vector<std::string>;
  // corp and user are the answers to the first two calls, and sent lists the calls that must have
  // been made. The firm, the user and the password are updated in that order, and a refusal ends
  // the sequence there.
  const struct {
    const char* corp;
    const char* user;
    bool newPassword;
    Ops sent;
    std::string message;
  } cases[] = {
      {"-5", "0", true, {"UpdateCorpInfo"}, "-5 : 오류코드(-5)"},
      {"0", "-7", true, {"UpdateCorpInfo", "UpdateUserInfo"}, "-7 : 오류코드(-7)"},
      {"0", "0", false, {"UpdateCorpInfo", "UpdateUserInfo"}, "정상적으로 회원정보가 변경되었습니다"},
      {"0", "0", true, {"UpdateCorpInfo", "UpdateUserInfo", "UpdateUserPWD"}, "정상적으로 회원정보가 변경되었습니다"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + (c.newPassword ? " with a new password" : ""));
    // An earlier case may have stored new values, so the postal code and the password are put back
    // to those each case starts from.
    ini::writeString(settingsFile(), kETaxSection, "POST", "123-456");
    ini::writeString(settingsFile(), kETaxSection, "PW", kPw);
    fake.forget();
    messages.clear();
    fake.script({{"UpdateCorpInfo", "OK", c.corp}, {"UpdateUserInfo", "OK", c.user}, {"UpdateUserPWD", "OK", "0"}});
    TFormQMTaxBaro window;
    showTab2(window);
    typeInto(window, "xEditETaxPost", "777888");
    if (c.newPassword) {
      // Ticking this box is what unlocks the password. Left unticked, the third call is not made
      // and the old password stays.
      window.findChild<QCheckBox*>("CheckBoxPassword")->setChecked(true);
      ASSERT_FALSE(locked(window, "xEditETaxPW"));
      TxEdit* pw = window.edit("xEditETaxPW");
      pw->setFocus();
      pw->clear();
      QTest::keyClicks(pw, QString::fromLatin1(kNewPw));
    }
    click(window, "ButtonChangeMember");
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_EQ(operations(), c.sent);
    const auto corp = fake.requests("UpdateCorpInfo");
    ASSERT_EQ(corp.size(), 1u);
    EXPECT_EQ(RequestValue(corp[0].body, "PostNum"), "777-888");
    // True when the whole sequence went through: three calls, or two when no new password was
    // asked for. Two calls with a new password mean that the user update was refused.
    const bool done = c.sent.size() == 3 || (c.sent.size() == 2 && !c.newPassword);
    if (c.sent.size() >= 2) {
      const std::string user = fake.requests("UpdateUserInfo")[0].body;
      EXPECT_TRUE(RequestValue(user, "ID") == kId);
      EXPECT_TRUE(RequestValue(user, "JuminNum") == "8001011234567");
      EXPECT_EQ(RequestValue(user, "Grade"), "담당자");
    }
    if (c.sent.size() == 3) {
      EXPECT_TRUE(RequestValue(fake.requests("UpdateUserPWD")[0].body, "newPWD") == kNewPw);
    }
    // In the second case the service has already accepted the firm's new data, yet nothing is
    // stored, because the settings are written only after the last call has succeeded.
    EXPECT_EQ(stored("POST"), done ? "777-888" : "123-456");
    EXPECT_TRUE(stored("PW") == (done && c.newPassword ? kNewPw : kPw));
    EXPECT_EQ(stored("MODE"), "OK");
    if (done) {
      EXPECT_TRUE(locked(window, "xEditETaxPW"));
    }
    expectNoSecretShown();
    window.close();
  }
}

// Member boxes typed but never taken by the service: F5 says that the registration is what is missing, not
// that nothing was typed, and closing asks before the typing is dropped (a "no" keeps the window on tab 2).
TEST_F(ETaxMemberWindow, TypedButUnregisteredMemberDataIsNamedBySendAndAskedForOnClose) {
  // The number and firm start out blank, so whatever the window holds there later was typed in it.
  ini::writeString(settingsFile(), kETaxSection, "NO", "");
  ini::writeString(settingsFile(), kETaxSection, "COMP", "");
  TFormQMTaxBaro window;
  window.TaxSettings = LoadTaxSettings();
  showTab2(window);
  typeInto(window, "xEditETaxNo", "2223334444");
  TxEdit* firm = window.edit("xEditETaxComp");
  firm->setFocus();
  keyText(firm, QStringLiteral("한빛물류"));
  // Back on the first tab, so that the jump to tab 2 after the "no" can be seen.
  window.tabs()->setCurrentIndex(0);
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(messages, std::vector<std::string>{kETaxNotMember});
  EXPECT_TRUE(fake.requests().empty());
  EXPECT_EQ(states(), (std::vector<std::string>{kStatePlanned, kStateLinked, kStatePlanned}));

  messages.clear();
  // With "no" the window must stay open and keep the typing; with "yes", below, it closes and
  // drops it.
  answerYes = false;
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(messages, std::vector<std::string>{kETaxUnsavedMember});
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.tabs()->currentIndex(), 1);
  EXPECT_EQ(window.edit("xEditETaxComp")->text(), QStringLiteral("한빛물류"));

  messages.clear();
  answerYes = true;
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(messages, std::vector<std::string>{kETaxUnsavedMember});
  EXPECT_FALSE(window.isVisible());
  // Closing with "yes" does not store the typed boxes on the way out.
  EXPECT_EQ(stored("NO"), "");
  EXPECT_EQ(stored("COMP"), "");

  // Nothing typed since the boxes were filled: the window closes without a word.
  TFormQMTaxBaro untouched;
  showTab2(untouched);
  messages.clear();
  untouched.close();
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(untouched.isVisible());
}

// The register's two cancel commands, on the register standing on a row.
class ETaxCancel : public ETaxWindow {
protected:
  // Lifts the register's selection so that all three documents are listed, then moves to the given
  // one. The callers use the same index for the row in the file, so the grid must list the
  // documents in stored order.
  void showOn(TFormQMTaxMain& main, int row) {
    main.show();
    TaxScope all;
    all.mode = ScopeMode::None;
    main.applyScope(all);
    ASSERT_EQ(main.grid()->view()->model()->rowCount(), 3);
    main.grid()->goToRow(row);
  }
};

TEST_F(ETaxCancel, TheCurrentRowIsCancelledOnlyWhenLinkedAndTakesTheOutcome) {
  // The cases share one set of documents, so their order matters. The fault has to come before the
  // refusal, which leaves its error text on the row, and the successful cancel comes last, because
  // the row is no longer linked after it.
  const struct {
    const char* what;
    int row;
    FakeETaxService::Answer answer;
    std::vector<std::string> messages;
    std::string state, result;
  } cases[] = {
      {"a planned row", 0, {"DeleteTaxInvoice", "OK", "0"}, {"연동완료인 자료에 한해서 승인취소가 가능합니다"}, kStatePlanned, ""},
      {"a fault", 1, {"DeleteTaxInvoice", "FAULT", "점검중"}, {"전자세금계산서 서비스 오류: 점검중"},
       kStateLinked, ""},
      {"refused", 1, {"DeleteTaxInvoice", "OK", "-31001"}, {}, kStateLinked, "오류코드(-31001)"},
      {"cancelled", 1, {"DeleteTaxInvoice", "OK", "0"}, {}, kStateCancelled, "2024.05.15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake.forget();
    messages.clear();
    fake.script({c.answer});
    TFormQMTaxMain main;
    showOn(main, c.row);
    main.cancelCurrentInvoice();
    EXPECT_EQ(messages, c.messages);
    const auto sent = fake.requests("DeleteTaxInvoice");
    // For the planned row an answer is scripted as well, but no request may be made: the state is
    // checked before the service is called.
    ASSERT_EQ(sent.size(), c.row == 1 ? 1u : 0u);
    if (!sent.empty()) {
      EXPECT_EQ(RequestValue(sent[0].body, "MgtKey"), kLinkedKey);
    }
    const TaxRecord r = rows()[static_cast<std::size_t>(c.row)];
    EXPECT_EQ(r.state, c.state);
    // A refusal by the service shows no message; its error text goes into the row instead. A fault
    // is the reverse: a message, and the row left as it was.
    EXPECT_EQ(TrimBlanks(r.sendResult), c.result);
    // The key stays on the row even after a successful cancel.
    EXPECT_EQ(TrimBlanks(r.linkKey), c.row == 1 ? kLinkedKey : "");
    main.close();
  }
}

TEST_F(ETaxCancel, ATypedKeyIsCancelledTrimmedAndOnlyReported) {
  const struct {
    FakeETaxService::Answer answer;
    std::string message;
  } cases[] = {
      {{"DeleteTaxInvoice", "OK", "0"}, "정상적으로 연동취소 되었습니다"},
      {{"DeleteTaxInvoice", "OK", "-31003"}, "연동취소 실패 : 오류코드(-31003)"},
      {{"DeleteTaxInvoice", "HTTP500", ""}, "전자세금계산서 서비스가 요청을 처리하지 못했습니다."},
  };
  // Taken once, before all cases: a cancel by key only reports its outcome, so the states must
  // match these after each of them, even though the service accepted the first.
  const std::vector<std::string> before = states();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    fake.forget();
    messages.clear();
    fake.script({c.answer});
    TFormQMTaxMain main;
    showOn(main, 1);
    // Set up before the command is called, since the prompt holds it up until it is closed.
    onNextModal([](QWidget* w) {
      auto* prompt = dynamic_cast<TFormQMStatGet*>(w);
      ASSERT_NE(prompt, nullptr);
      EXPECT_EQ(prompt->windowTitle(), QStringLiteral("  전자세금계산서"));
      // Typed with blanks on both sides; the request checked below must carry the key without
      // them.
      QTest::keyClicks(prompt->edit(), QStringLiteral("  vr240101080000007 "));
      QTest::keyClick(prompt, Qt::Key_F12);
    });
    main.cancelInvoiceByKey();
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    const auto sent = fake.requests("DeleteTaxInvoice");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(RequestValue(sent[0].body, "MgtKey"), "vr240101080000007");
    EXPECT_EQ(states(), before) << "no row changes";
    main.close();
  }
  // Esc on the prompt sends nothing.
  fake.forget();
  messages.clear();
  TFormQMTaxMain main;
  showOn(main, 1);
  // Closes the prompt unanswered. No answer is scripted for this part, and both the request list
  // and the messages must stay empty.
  onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  main.cancelInvoiceByKey();
  EXPECT_TRUE(fake.requests().empty());
  EXPECT_TRUE(messages.empty());
  main.close();
}

}  // namespace
