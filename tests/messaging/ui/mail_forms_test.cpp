// The e-mail account form: its defaults, the keys OK stores (the password in its own case, the address in
// lower case), the frame's close discarding the edits, and the test mail to a local sink and to none.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "base/handover.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/textwidth.h"
#include "base/ui/TxEdit.h"
#include "messaging/FakeSmtp.h"
#include "messaging/SendForm.h"
#include "messaging/ui/uQMMailHelp.h"
#include "messaging/ui/uQMMailSend.h"
#include "base/schema.h"
#include "codec/codec.h"
#include <QStandardItemModel>
#include <QTableView>
#include <fstream>
#include "messaging/ui/uQMSmsMessage.h"
#include "messaging/ui/uQMSmsMsgGet.h"
#include "platform/InputMethod.h"
#include "base/openers.h"
#include "base/ui/RegisterGrid.h"
#include "xbase/Table.h"
#include "support/DataFolderFixture.h"

namespace {

// The expected captions and texts are Korean UTF-8 literals. Converting them once here lets them
// be compared with the QString that the widgets return, without relying on an implicit conversion
// of the source bytes.
QString qs(const char* s) { return QString::fromUtf8(s); }

// Reads the INI file again on each call, so a check sees what was written and not what a form
// still holds. The default "(none)" tells a key that was never stored from one stored empty, which
// is why the tests below compare with it.
std::string mailKey(const char* key) { return ini::readString(paths::logFile("QMUSER.INI"), "Mail", key, "(none)"); }

class MailFormsTest : public DataFolderFixture {
protected:
  void SetUp() override {
    messaging::registerTables();  // before the data folder is made, so it holds QMMAIL.DBF
    DataFolderFixture::SetUp();
  }
};

TEST_F(MailFormsTest, AFreshAccountFormShowsItsDefaultsAndOkStoresTheEditsAsTyped) {
  TFormQMMailHelp form;
  form.show();
  EXPECT_EQ(form.windowTitle(), qs(" 이메일 회원가입 및 이용안내"));
  EXPECT_EQ(form.editPort()->text(), qs("25"));
  EXPECT_EQ(form.editPass()->text(), qs("4069"));
  EXPECT_EQ(form.editPass()->echoMode(), QLineEdit::Password);
  // The box opens holding "4069". Without the clear, the typed characters would join that default
  // and the stored password could not be compared with "AbC9".
  form.editPass()->clear();
  // Key events pass through the box's own input handling, which setText would bypass, so a box
  // that changed the case of typed letters would show up in the stored value.
  QTest::keyClicks(form.editPass(), QStringLiteral("AbC9"));
  form.editAddr()->clear();
  QTest::keyClicks(form.editAddr(), QStringLiteral("Me@X.Test"));
  form.StoreAndClose();
  EXPECT_EQ(mailKey("Pass"), "AbC9");
  EXPECT_EQ(mailKey("Addr"), "me@x.test");
  EXPECT_EQ(mailKey("Port"), "25");
  // Site and User were not edited, so these lines ask just that OK writes them too, whatever their
  // value.
  EXPECT_NE(mailKey("Site"), "(none)");
  EXPECT_NE(mailKey("User"), "(none)");
  // A log-in without TLS is off until the box is ticked, and the tick is what the sender reads.
  EXPECT_EQ(mailKey("PlainLogin"), "N");
  EXPECT_FALSE(messaging::ReadMailAccount().plainLogin);

  // A second form object reads the stored account, changes the port to 2525 and is closed by its
  // frame. The key must still hold the 25 stored by the first form.
  TFormQMMailHelp again;
  again.show();
  again.editPort()->setText(qs("2525"));
  again.close();
  EXPECT_EQ(mailKey("Port"), "25");

  // The third form starts from the stored "N", hence the unticked box. Ticking it and storing is
  // then seen through ReadMailAccount, the same reader used for the unticked state above.
  TFormQMMailHelp third;
  third.show();
  EXPECT_FALSE(third.checkPlainLogin()->isChecked());
  third.checkPlainLogin()->setChecked(true);
  third.StoreAndClose();
  EXPECT_TRUE(messaging::ReadMailAccount().plainLogin);
}

TEST_F(MailFormsTest, TheTestMailReportsSuccessAndTheFailureText) {
  // The sink gets a folder inside the test's own data folder, apart from the tables and INI files
  // that the forms use.
  FakeSmtp sink(dir.path() / "sink");
  REQUIRE_SMTP(sink);
  TFormQMMailHelp form;
  form.connectTimeoutMs = 3000;
  form.messageTimeoutMs = 5000;
  form.show();
  // The account is entered in the boxes without being stored, so SendTest has to work from what
  // the form shows. The last check of this test relies on that: Site is still absent from the INI
  // file after two sends.
  form.editSite()->setText(qs("127.0.0.1"));
  form.editPort()->setText(QString::number(sink.port()));
  form.editUser()->clear();
  // One box holds two addresses parted by a comma and a blank. The sink receives two mails from
  // the one SendTest, while the operator gets a single message.
  form.editAddr()->setText(qs("a@x.test, b@x.test"));
  form.SendTest();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "성공적으로 메일을 보냈습니다");
  EXPECT_EQ(sink.mails().size(), 2u);
  // After the stop nothing answers on the port, so the second SendTest meets a failed connection.
  // The form keeps the same host and port, and sink.port() still supplies the number for the
  // expected text.
  sink.stop();
  form.SendTest();
  // The fixture's list of messages grows over the test. The failure is therefore the second entry,
  // and a size of 2 also shows that the failure was reported once.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "실패 : 메일서버(127.0.0.1:" + std::to_string(sink.port()) +
                             ")에 연결할 수 없습니다. 서버명과 포트번호를 확인하세요");
  // The tests never store.
  EXPECT_EQ(mailKey("Site"), "(none)");
}

TEST_F(MailFormsTest, ThePickerHandsBackTheCurrentTemplateOnEscAndNothingOnTheFramesClose) {
  {
    // This block runs before a template is saved. Esc still ends the picker as Accepted, with an
    // empty title and body, so a caller cannot take Accepted alone to mean that a template was
    // chosen.
    TFormQMSMSMessage empty(nullptr, MailTemplates());
    empty.show();
    QTest::keyClick(&empty, Qt::Key_Escape);
    EXPECT_EQ(empty.result(), QDialog::Accepted);
    EXPECT_TRUE(empty.MailTitle.isEmpty());
    EXPECT_TRUE(empty.MailBody.isEmpty());
  }
  {
    // The block ends the life of this table object before the picker below is built, so the picker
    // finds the template through the data folder and not through this handle.
    xb::Table t;
    OpenMailTemplateTable(dir.path(), t, true);
    messaging::SaveMailTemplate(t, true, messaging::MailTemplateRecord::Make("인사", "새해 인사", "<p>복 많이</p>"));
  }
  TFormQMSMSMessage picker(nullptr, MailTemplates());
  picker.show();
  EXPECT_EQ(picker.windowTitle(), qs(" 메일보내기-양식"));
  // The memo shows the template's HTML as source text, tags included, because toPlainText returns
  // the tags themselves.
  EXPECT_EQ(picker.memoMem()->toPlainText(), qs("<p>복 많이</p>"));
  EXPECT_EQ(picker.preview(0), nullptr);
  // The position is written as record over count, so the single saved template reads "1 / 1".
  EXPECT_EQ(picker.staticTextRec()->text(), qs("1 / 1"));
  QTest::keyClick(&picker, Qt::Key_Escape);
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(picker.MailTitle, qs("새해 인사"));
  EXPECT_EQ(picker.MailBody, qs("<p>복 많이</p>"));

  // The same table with a current template, but left through close() and not Esc: the result is
  // Rejected. Together with the picker above, this ties the hand-back to the key and not to the
  // mere end of the window.
  TFormQMSMSMessage framed(nullptr, MailTemplates());
  framed.show();
  framed.close();
  EXPECT_EQ(framed.result(), QDialog::Rejected);
}

TEST_F(MailFormsTest, TheEditorChangesTheSubjectAndBodyOfTheCurrentTemplate) {
  xb::Table t;
  OpenMailTemplateTable(dir.path(), t, true);
  messaging::SaveMailTemplate(t, true, messaging::MailTemplateRecord::Make("인사", "새해 인사", "<p>복 많이</p>"));
  // The editor is given the table itself and shows its current record, so the table has to stand
  // on the saved template before the editor is built.
  t.first();
  TFormQMSMSMsgGet editor(QStringLiteral("REP"), t, nullptr, MailTemplates());
  EXPECT_EQ(editor.windowTitle(), qs(" 메일보내기-등록"));
  EXPECT_EQ(editor.editTitle()->text(), qs("새해 인사"));
  EXPECT_EQ(editor.memoMessage()->toPlainText(), qs("<p>복 많이</p>"));
  editor.editTitle()->setText(qs("설 인사"));
  editor.memoMessage()->setPlainText(qs("<p>건강하세요</p>"));
  editor.Save();
  // A second table object opened from the folder reads what Save wrote to disk, independent of the
  // state of t. The count of 1 shows that Save changed the record in place and did not append
  // another.
  xb::Table other;
  OpenMailTemplateTable(dir.path(), other, true);
  other.first();
  EXPECT_EQ(other.count(), 1u);
  const auto r = messaging::MailTemplateRecord::read(other);
  // The group was not edited and must survive the save. Group and title are trimmed before the
  // comparison, while the body is compared whole.
  EXPECT_EQ(TrimBlanks(r.group), "인사");
  EXPECT_EQ(TrimBlanks(r.title), "설 인사");
  EXPECT_EQ(r.body, "<p>건강하세요</p>");
}

TEST_F(MailFormsTest, TheHandOverFillsTheListByMode) {
  const std::string file = (dir.path() / "PARTNERS.DBF").string();
  xb::Table::create(file, schema::parseFields("QMM01 C30, QMM18 C40"));
  xb::Table t;
  t.open(file, xb::OpenMode::Exclusive);
  // Each record with i % 12 == 5 gets a text that is no address: 5, 17, 29 and so on up to 1193,
  // which is 100 of the 1200. That leaves 1100 addresses for the list.
  for (int i = 0; i < 1200; ++i) {
    t.append();
    t.setString("QMM01", "업체" + std::to_string(i));
    t.setString("QMM18", i % 12 == 5 ? "없음" : "p" + std::to_string(i) + "@x.test");
    t.post();
  }
  // The form has to exist before the hand-over is used: the entry called below fills and shows
  // this very object.
  TFormQMMailSend form;
  ASSERT_TRUE(handover::available<handover::MailForm>());
  // In mode "A" the two texts are field names, the name field first and the address field second,
  // and the rows come from the table.
  handover::entry<handover::MailForm>()({"A", &t, "QMM01", "QMM18"});
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  ASSERT_EQ(form.model()->rowCount(), TFormQMMailSend::kNumberedRows + 102);
  // expected runs over the records while r runs over the list rows, and it steps past records
  // without an address. At r = 5 it is 5, so it moves to 6 and the row must show p6; at r = 16 it
  // is 17 and moves to 18. One extra step is enough because two such records are never adjacent.
  // The last row, 1099, ends at p1199.
  int expected = 0;
  for (int r = 0; r < 1100; ++r, ++expected) {
    if (expected % 12 == 5) ++expected;
    ASSERT_EQ(form.model()->index(r, 1).data().toString(), QString::fromStdString("p" + std::to_string(expected) + "@x.test"));
  }
  EXPECT_TRUE(form.model()->index(1100, 1).data().toString().isEmpty());
  // Column 0 holds the row number, starting at 1 and set right in five places.
  EXPECT_EQ(form.model()->index(0, 0).data().toString(), qs("    1"));
  form.close();
  EXPECT_FALSE(form.isVisible());
  // One partner: the texts are the name and the address themselves.
  handover::entry<handover::MailForm>()({"P", nullptr, "하나상사", "boss@hana.test"});
  // The arguments come as name then address, but the grid keeps the address in column 1 and the
  // name in column 2.
  EXPECT_EQ(form.model()->index(0, 1).data().toString(), qs("boss@hana.test"));
  EXPECT_EQ(form.model()->index(0, 2).data().toString(), qs("하나상사"));
  // The same form object held 1100 addresses a moment ago. Row 1 must be empty and the row count
  // back at kNumberedRows, so a new hand-over replaces the former list completely.
  EXPECT_TRUE(form.model()->index(1, 1).data().toString().isEmpty());
  EXPECT_EQ(form.model()->rowCount(), TFormQMMailSend::kNumberedRows);
  form.close();
}

TEST_F(MailFormsTest, TheRunReportsItsSummaryOrOpensTheFailureLog) {
  FakeSmtp sink(dir.path() / "sink");
  REQUIRE_SMTP(sink);
  messaging::MailAccount a;
  a.site = "127.0.0.1";
  a.port = std::to_string(sink.port());
  a.user = "";
  a.addr = "me@hangil.test";
  // SendRun is given no account by the test, so the stored one has to be in place before the run.
  // This differs from SendTest on the account form, which works from its boxes.
  messaging::StoreMailAccount(a);
  TFormQMMailSend form;
  QString opened;
  // The hook records the name instead of starting a viewer, which also lets the test see whether
  // opening was requested at all.
  form.openFile = [&opened](const QString& file) { opened = file; };
  form.connectTimeoutMs = 3000;
  form.messageTimeoutMs = 5000;
  form.show();
  const char* typed[][2] = {{"one@x.test", "김하나"}, {"two@x.test", "이둘"}, {"three@x.test", "박셋"}};
  for (int r = 0; r < 3; ++r) {
    form.model()->setData(form.model()->index(r, 1), qs(typed[r][0]));
    form.model()->setData(form.model()->index(r, 2), qs(typed[r][1]));
  }
  form.editTitle()->setText(qs("공지"));
  form.memoMail()->setPlainText(qs("<p>본문</p>"));
  form.SendRun();
  ASSERT_EQ(messages.size(), 1u);
  // Rows without an address are counted as blank: three rows are filled and 995 are reported
  // empty. With no failure there is no failure line and no question.
  EXPECT_EQ(messages[0], "3명에게 성공적으로 메일을 보냈습니다\r\n공백 : 995");
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(sink.mails().size(), 3u);

  // A failure: the answer gives the counts and where the log is, and opens it only when asked to.
  sink.refuse({"two@x.test"});
  const std::string log = paths::logFile("VRERR.TXT").string();
  const std::string result = "2명에게 성공적으로 메일을 보냈습니다\r\n실패 : 1\r\n공백 : 995\r\r실패한 내역은 " + log +
                             " 파일에 있습니다.\r지금 열어보겠습니까 ?";
  // answerYes is the reply given to the question in the message. With no, the text is the same but
  // the log is not opened.
  answerYes = false;
  form.SendRun();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], result);
  EXPECT_TRUE(opened.isEmpty());
  answerYes = true;
  form.SendRun();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2], result);
  ASSERT_FALSE(opened.isEmpty());
  std::ifstream in(opened.toStdString(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Two runs have failed by now, yet the file holds the lines of one, so each run starts the log
  // afresh. The expected text is converted to CP949 and the file read in binary, which makes this
  // a byte for byte check, line ends included. The 2 in front of the name is the row number,
  // counted from 1.
  EXPECT_EQ(bytes, codec::toCp949("[실패]     2 이둘 - two@x.test\r\n      메일서버가 받는 사람 주소(two@x.test)를 "
                                  "거부했습니다 서버 응답 : 550 no such user\r\n\r\n2명에게 성공적으로 메일을 보냈습니다\r\n"
                                  "실패 : 1\r\n공백 : 995\r\n\r\n"));
  EXPECT_EQ(std::filesystem::path(opened.toStdString()), paths::logFile("VRERR.TXT"));
}

// The export proposes the day's name in DOC and asks before replacing a file; importing what it wrote
// gives the same cells back, and a file that is no sheet is refused with the import's message.
TEST_F(MailFormsTest, TheExportedListImportsBackCellForCell) {
  // The proposed file name carries the date, so the clock is fixed: 31 May 2024 gives
  // "MAIL--24-05-31.xlsx".
  clock.set(clock_::fromCivil(2024, 5, 31, 10, 0, 0));
  TFormQMMailSend form;
  form.show();
  // One full row, one without an address and one without a name, so that half-filled rows have to
  // survive the round trip in their own places.
  const char* typed[][2] = {{"one@x.test", "김하나"}, {"", "주소없음"}, {"three@x.test", ""}};
  for (int r = 0; r < 3; ++r) {
    form.model()->setData(form.model()->index(r, 1), qs(typed[r][0]));
    form.model()->setData(form.model()->index(r, 2), qs(typed[r][1]));
  }
  // An address far below the others, with blank rows between, shows that the export neither stops
  // at the first gap nor closes it up.
  form.model()->setData(form.model()->index(997, 1), qs("last@x.test"));
  QString proposed, opened;
  const QString file = QString::fromStdString((dir.path() / "list.xlsx").string());
  form.chooseExportFile = [&](const QString& p) {
    proposed = p;
    return file;
  };
  form.openFile = [&opened](const QString& f) { opened = f; };
  answerYes = true;
  form.findChild<QPushButton*>(qs("SpeedButtonExport"))->click();
  EXPECT_EQ(std::filesystem::path(proposed.toStdString()), paths::programDir() / "DOC" / "MAIL--24-05-31.xlsx");
  // The chosen file lies elsewhere, but the export creates the DOC folder for its proposal all the
  // same.
  EXPECT_TRUE(std::filesystem::is_directory(paths::programDir() / "DOC"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "작업을 정상적으로 완료하였습니다.\r\r" + file.toStdString() + " 엑셀파일을 지금 열어보겠습니끼 ?");
  EXPECT_EQ(opened, file);

  // A second export over the file asks first; no leaves it.
  answerYes = false;
  messages.clear();
  form.model()->setData(form.model()->index(0, 1), qs("changed@x.test"));
  form.findChild<QPushButton*>(qs("SpeedButtonExport"))->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "파일 " + file.toStdString() + " 이미 존재합니다. 덮어쓰시겠습니까  ?");

  TFormQMMailSend back;
  back.show();
  back.chooseImportFile = [&] { return file; };
  back.findChild<QPushButton*>(qs("SpeedButtonImport"))->click();
  ASSERT_EQ(back.model()->rowCount(), TFormQMMailSend::kNumberedRows);
  // Every cell must match the exporting form except row 0, column 1, which was changed after the
  // file was written and so still has its older value in the file.
  for (int r = 0; r < TFormQMMailSend::kNumberedRows; ++r)
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(back.model()->index(r, c).data().toString(), r == 0 && c == 1 ? qs("one@x.test")
                                                                              : form.model()->index(r, c).data().toString())
          << r << "," << c;

  messages.clear();
  const auto junk = dir.path() / "junk.xlsx";
  std::ofstream(junk, std::ios::binary) << "not a workbook";
  // The refused import returns false after one message, and the list that was imported before
  // stays as it was.
  EXPECT_FALSE(back.ImportFile(QString::fromStdString(junk.string())));
  EXPECT_EQ(messages, std::vector<std::string>{"엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다."});
  EXPECT_EQ(back.model()->index(0, 1).data().toString(), qs("one@x.test"));
  back.close();
  form.close();
}

// The name column asks for Hangul input and every other column for Latin: on Linux through the grid's input
// hints, which the cells' editor takes over.
TEST_F(MailFormsTest, TheNameColumnTypesInHangulAndTheOthersInLatin) {
  {
    TFormQMMailSend form;
    form.show();
    QTableView* grid = form.grid();
    EXPECT_EQ(grid->inputMethodHints(), Qt::ImhPreferLatin);
    grid->setCurrentIndex(form.model()->index(3, 2));
    EXPECT_EQ(grid->inputMethodHints(), Qt::ImhNone);
    // Opening the editor on the current cell creates a TxEdit inside the grid's viewport, which is
    // where the next line looks for it.
    grid->edit(form.model()->index(3, 2));
    auto* editor = grid->viewport()->findChild<TxEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->inputMethodHints(), Qt::ImhNone);
    grid->setCurrentIndex(form.model()->index(4, 1));
    EXPECT_EQ(grid->inputMethodHints(), Qt::ImhPreferLatin);
    form.close();
  }
  // The list is shared between the test and the recorders that the factory makes, so it can still
  // be read after the form and its recorder are gone.
  auto asked = std::make_shared<std::vector<platform::InputLanguage>>();
  // The factory is global, so the one it replaces is kept and put back after the block. It is
  // installed before the form is built, so the form gets a recording input method.
  const auto previous = platform::installInputMethodFactory(
      [asked](platform::InputHints) { return std::make_unique<platform::RecordingInputMethod>(asked); });
  {
    TFormQMMailSend form;
    form.show();
    ASSERT_FALSE(asked->empty());
    EXPECT_EQ(asked->back(), platform::InputLanguage::Latin);  // the show selects the first address
    asked->clear();
    // Row 0 to row 1 within the name column asks for Hangul a second time: the request follows
    // each move to a cell, not just a change of column. Closing the form adds no request, so
    // exactly three remain.
    form.grid()->setCurrentIndex(form.model()->index(0, 2));
    form.grid()->setCurrentIndex(form.model()->index(1, 2));
    form.grid()->setCurrentIndex(form.model()->index(1, 1));
    form.close();
  }
  platform::installInputMethodFactory(previous);
  using L = platform::InputLanguage;
  EXPECT_EQ(*asked, (std::vector<L>{L::Hangul, L::Hangul, L::Latin}));
}

}  // namespace

// The kept subject and body come back as typed after the form is closed and shown again.
TEST_F(MailFormsTest, TheKeptSubjectComesBackAsTyped) {
  {
    // The first form is destroyed at the end of the block, so the second can take the texts only
    // from what was stored. The small Latin letters in both would reveal a change of case on the
    // way.
    TFormQMMailSend form;
    form.show();
    form.findChild<QCheckBox*>(QStringLiteral("CheckBoxSave"))->setChecked(true);
    form.editTitle()->setText(qs("abc 안내"));
    form.memoMail()->setPlainText(qs("<p>Hello 고객님</p>"));
    form.close();
  }
  TFormQMMailSend again;
  again.show();
  EXPECT_EQ(again.editTitle()->text(), qs("abc 안내"));
  EXPECT_EQ(again.memoMail()->toPlainText(), qs("<p>Hello 고객님</p>"));
}
