// The phrase picker and the list editor offscreen over a fresh QMWITH.DBF: titles by list code, the
// search field, the remembered NOSEEK box, single, multiple and two-column choices, and the editor's modes.
#include "base/ini.h"
#include "base/numberinglock.h"
#include "base/layout.h"
#include "base/paths.h"
#include "phrases/phrases.h"
#include "base/text.h"
#include "base/ui/TxEdit.h"
#include "phrases/ui/uQMTable.h"
#include "phrases/ui/uQMTableData.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/TypeText.h"
#include "xbase/Table.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

class QMTableTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    xb::Table t;
    OpenPhraseTable(dir.path(), t);
    for (int i = 1; i <= 30; ++i) {
      t.append();
      t.setString("QMM04", i == 2 ? "5톤트럭" : i == 7 ? "트럭" : "분류" + std::to_string(i));
      t.setString("QMB0211", "적요" + std::to_string(i));
      t.setString("QMB0212", "A" + std::to_string(i));
      t.post();
    }
  }
  static TFormQMTable* picker(QWidget* w) {
    auto* p = qobject_cast<TFormQMTable*>(w);
    EXPECT_TRUE(p);
    return p;
  }
  static void search(TFormQMTable* p, const char* text) {
    p->EditSearch()->setText(QString::fromUtf8(text));
    QTest::keyClick(p->EditSearch(), Qt::Key_Return);
  }
  static int row(TFormQMTable* p) { return p->Grid()->currentIndex().row(); }
};

TEST_F(QMTableTest, SearchFieldJumpsAndFindsAndTheBoxIsRemembered) {
  WriteStringIni("QMTable", "NOSEEK", "Y");
  TxTable table;
  onNextModal([](QWidget* w) {
    TFormQMTable* p = picker(w);
    EXPECT_EQ(p->windowTitle(), QStringLiteral(" 분류"));
    EXPECT_TRUE(p->CheckBoxNoSeek()->isChecked());
    EXPECT_EQ(p->EditSearch()->maxLength(), 30);
    search(p, "/25");
    EXPECT_EQ(row(p), 24);
    search(p, "트럭");  // beginning only
    EXPECT_EQ(row(p), 6);
    p->CheckBoxNoSeek()->setChecked(false);
    search(p, "트럭");
    EXPECT_EQ(row(p), 1);
    p->findChild<QPushButton*>(QStringLiteral("ButtonNext"))->click();  // "▷" from the next phrase on
    EXPECT_EQ(row(p), 6);
    search(p, "없는말");  // no match: the end
    EXPECT_EQ(row(p), 29);
    search(p, "/");
    EXPECT_EQ(row(p), 29);
    search(p, "/3");
    QTest::keyClick(p->Grid(), Qt::Key_Return);
  });
  EXPECT_TRUE(table.Execute("QMM04"));
  EXPECT_EQ(table.ResultText, "분류3");
  EXPECT_EQ(ReadStringIni("QMTable", "NOSEEK", "Y"), "N");
}

TEST_F(QMTableTest, MultipleChoiceWithTheSpaceBar) {
  TxTable table;
  table.MultiSelect = true;
  onNextModal([](QWidget* w) {
    TFormQMTable* p = picker(w);
    EXPECT_EQ(p->helpText(), QStringLiteral("SpaceBar 키를 사용하면 다중선택이 가능합니다."));
    search(p, "/4");
    QTest::keyClick(p->Grid(), Qt::Key_Space);
    search(p, "/3");
    QTest::keyClick(p->Grid(), Qt::Key_Space);
    search(p, "/5");
    QTest::keyClick(p->Grid(), Qt::Key_Space);
    QTest::keyClick(p->Grid(), Qt::Key_Space);  // chosen again: taken out
    EXPECT_EQ(p->helpText(), QStringLiteral("분류3,분류4"));
    QTest::keyClick(p->Grid(), Qt::Key_Return);
  });
  EXPECT_TRUE(table.Execute("QMM04"));
  EXPECT_EQ(table.ResultText, "분류3,분류4");
}

TEST_F(QMTableTest, TwoColumnListGivesThePhraseAndItsCode) {
  TxTable table;
  onNextModal([](QWidget* w) {
    TFormQMTable* p = picker(w);
    EXPECT_EQ(p->windowTitle(), QStringLiteral(" 금전적요"));
    EXPECT_EQ(p->Grid()->model()->columnCount(), 3);
    search(p, "/12");
    emit p->Grid()->doubleClicked(p->Grid()->currentIndex());
  });
  EXPECT_TRUE(table.Execute("QMB021"));
  EXPECT_EQ(table.ResultText, "적요12");
  EXPECT_EQ(table.SecondText, "A12");
}

TEST_F(QMTableTest, UnknownCodeAndCancel) {
  TxTable table;
  QString title;
  onNextModal([&](QWidget* w) {
    title = w->windowTitle();
    QTest::keyClick(picker(w)->EditSearch(), Qt::Key_Escape);
  });
  EXPECT_FALSE(table.Execute("APTETC"));
  EXPECT_EQ(title, QStringLiteral(" 테이블"));
}

TEST_F(QMTableTest, EditorInsertsChangesAndDeletes) {
  xb::Table t;
  OpenPhraseTable(dir.path(), t);
  t.go(3);
  TFormQMTableData editor(t, PhraseListFor("QMM04"));
  editor.show();
  EXPECT_EQ(editor.GroupBox()->title(), QStringLiteral("자료조회"));
  EXPECT_FALSE(editor.button("ButtonExcelSave")->isEnabled());
  EXPECT_EQ(editor.EditData()->text(), QStringLiteral("분류3"));

  QTest::keyClick(&editor, Qt::Key_F2);
  EXPECT_EQ(editor.GroupBox()->title(), QStringLiteral("신규입력"));
  EXPECT_EQ(t.count(), 31u);
  EXPECT_FALSE(editor.Grid()->isEnabled());
  EXPECT_FALSE(editor.button("ButtonNew")->isEnabled());
  EXPECT_TRUE(editor.button("ButtonSave")->isEnabled());
  EXPECT_EQ(editor.Grid()->currentIndex().row(), 3);
  editor.EditData()->setText(QStringLiteral("덤프"));
  QTest::keyClick(editor.EditData(), Qt::Key_Return);
  EXPECT_EQ(editor.GroupBox()->title(), QStringLiteral("자료조회"));
  t.go(4);
  EXPECT_EQ(TrimBlanks(t.getString("QMM04")), "덤프");
  t.go(5);
  EXPECT_EQ(TrimBlanks(t.getString("QMM04")), "분류4");
  EXPECT_EQ(editor.Grid()->currentIndex().row(), 4);  // saving moves on

  QTest::keyClick(&editor, Qt::Key_F3);
  EXPECT_EQ(editor.GroupBox()->title(), QStringLiteral("자료수정"));
  editor.EditData()->setText(QStringLiteral("버려질말"));
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_EQ(editor.GroupBox()->title(), QStringLiteral("자료조회"));
  EXPECT_EQ(editor.EditData()->text(), QStringLiteral("분류4"));

  answerYes = true;
  QTest::keyClick(&editor, Qt::Key_F4);
  EXPECT_EQ(messages, (std::vector<std::string>{"확실히 삭제하겠습니까 ?"}));
  t.go(5);
  EXPECT_EQ(TrimBlanks(t.getString("QMM04")), "분류5");
  t.go(31);
  EXPECT_EQ(TrimBlanks(t.getString("QMM04")), "");
  EXPECT_EQ(t.count(), 31u);

  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_FALSE(editor.isVisible());
}

// Another desk holds the phrase lists while this editor inserts, deletes or saves: each is refused saying
// another computer is changing the list, nothing moves, and a refused change stays in its boxes to be saved
// once the list is free.
TEST_F(QMTableTest, EditorRefusesWorkWhileAnotherDeskChangesTheList) {
  xb::Table t;
  OpenPhraseTable(dir.path(), t);
  t.setLockWait(std::chrono::milliseconds(50));
  t.go(3);
  TFormQMTableData editor(t, PhraseListFor("QMM04"));
  editor.show();
  auto column = [&] {
    std::vector<std::string> out;
    t.refresh();
    for (t.first(); !t.eof(); t.next()) out.push_back(TrimBlanks(t.getString("QMM04")));
    return out;
  };
  const std::vector<std::string> before = column();
  answerYes = true;
  {
    const numbering::NumberingLock otherDesk(t.path(), std::chrono::milliseconds(0), "held");
    struct Step {
      const char* what;
      std::function<void()> act;
      std::vector<std::string> shown;
    } steps[] = {
        {"빈칸추가", [&] { QTest::keyClick(&editor, Qt::Key_F2); }, {kPhraseListBusy}},
        {"자료삭제", [&] { QTest::keyClick(&editor, Qt::Key_F4); }, {"확실히 삭제하겠습니까 ?", kPhraseListBusy}},
        {"저장",
         [&] {
           QTest::keyClick(&editor, Qt::Key_F3);
           editor.EditData()->setText(QStringLiteral("고친분류"));
           QTest::keyClick(&editor, Qt::Key_F12);
         },
         {kPhraseListBusy}},
    };
    for (const Step& step : steps) {
      messages.clear();
      step.act();
      EXPECT_EQ(messages, step.shown) << step.what;
      EXPECT_EQ(column(), before) << step.what;
    }
    EXPECT_EQ(editor.mode(), TFormQMTableData::Mode::Change);
    EXPECT_EQ(editor.EditData()->text(), QStringLiteral("고친분류"));
  }
  messages.clear();
  QTest::keyClick(&editor, Qt::Key_F12);
  EXPECT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(editor.mode(), TFormQMTableData::Mode::Browse);
  std::vector<std::string> after = before;
  after[2] = "고친분류";
  EXPECT_EQ(column(), after);
}

// Both grids keep the column widths the user left, each under its own window's key.
TEST_F(QMTableTest, PickerAndEditorGridsKeepTheirColumnWidths) {
  xb::Table t;
  OpenPhraseTable(dir.path(), t);
  const std::function<std::unique_ptr<QDialog>()> makers[] = {
      [&] { return std::make_unique<TFormQMTable>(t, PhraseListFor("QMB021"), false); },
      [&] { return std::make_unique<TFormQMTableData>(t, PhraseListFor("QMB021")); },
  };
  for (int w = 0; w < 2; ++w) {
    SCOPED_TRACE(w);
    const int width = 131 + w;
    {
      std::unique_ptr<QDialog> first = makers[w]();
      first->show();
      auto* grid = first->findChild<QTableView*>(QStringLiteral("DBGrid1"));
      ASSERT_TRUE(grid);
      grid->setColumnWidth(1, width);
      first->close();
    }
    std::unique_ptr<QDialog> second = makers[w]();
    second->show();
    EXPECT_EQ(second->findChild<QTableView*>(QStringLiteral("DBGrid1"))->columnWidth(1), width);
    second->close();
  }
  // Another list keeps a layout of its own: its phrase column stays in view, first.
  TFormQMTable other(t, PhraseListFor("QMM04"), false);
  other.show();
  ASSERT_EQ(other.Grid()->model()->columnCount(), 2);
  EXPECT_FALSE(other.Grid()->isColumnHidden(0));
  EXPECT_GT(other.Grid()->columnWidth(0), 0);
  EXPECT_EQ(other.Grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("분류"));
  other.close();
}

// The cash book's description picker: the description first, each column titled with what it holds, in
// that order whatever layout another list or an earlier workstation left.
TEST_F(QMTableTest, ThePickerShowsItsColumnsInTheOrderOfTheirCaptionsAfterAnotherList) {
  xb::Table t;
  OpenPhraseTable(dir.path(), t);
  const auto shownHeadings = [](const TFormQMTable& picker) {
    std::vector<std::string> out;
    const QHeaderView* header = picker.Grid()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
      out.push_back(picker.Grid()->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString().toStdString());
    return out;
  };
  // The layout the picker kept under its window's key before each list had its own: the record number
  // first, as a number column of the description's field.
  ini::writeStrings(paths::logFile("QMTable.INI"), {{"VAR", "STA", "GO"},
                                                    {"FLD", "0", "QMB0211"}, {"LEN", "0", "48"}, {"ALI", "0", "R"},
                                                    {"FLD", "1", "QMB0211"}, {"LEN", "1", "200"}, {"ALI", "1", "L"},
                                                    {"FLD", "2", "QMB0212"}, {"LEN", "2", "60"}, {"ALI", "2", "L"}});
  for (const char* before : {"QMM04", "QMB021", "QMFRONT09"}) {
    SCOPED_TRACE(before);
    {
      TFormQMTable other(t, PhraseListFor(before), false);
      other.show();
      other.close();
    }
    TFormQMTable picker(t, PhraseListFor("QMB021"), false);
    picker.show();
    EXPECT_EQ(shownHeadings(picker), (std::vector<std::string>{"금전적요", "계정코드", "순번"}));
    const QModelIndex first = picker.Grid()->model()->index(0, 0);
    EXPECT_EQ(TrimBlanks(first.data().toString().toStdString()), "적요1");
    EXPECT_GT(picker.Grid()->columnWidth(0), picker.Grid()->columnWidth(2));  // the description is the wide one
    picker.close();
  }
}

TEST(PhraseGridColumnsTest, ColumnsAreTitledWithWhatTheListHoldsNeverAFieldCode) {
  const struct {
    const char* code;
    std::vector<const char*> headings;
  } cases[] = {
      {"QMM04", {"분류", "순번"}},
      {"QMM26", {"직책", "순번"}},
      {"QMFRONT09", {"처리자", "순번"}},
      {"QMB021", {"금전적요", "계정코드", "순번"}},
  };
  for (const auto& c : cases) {
    const auto columns = PhraseGridColumns(PhraseListFor(c.code));
    ASSERT_EQ(columns.size(), c.headings.size()) << c.code;
    for (std::size_t i = 0; i < columns.size(); ++i)
      EXPECT_EQ(columns[i].heading.toStdString(), c.headings[i]) << c.code << ' ' << i;
  }
}

// Two list editors on one data folder, as two workstations, each with its own data set, on the phrase shown
// when the editor opens or on one chosen first: desk A types a phrase while desk B saves its account code
// (and another list's phrase of the same record): both kept; both change the phrase: A is asked naming it,
// both answers honoured; B removes the phrase (the rest of the column moves up): A is asked before its text
// goes over the phrase that moved into its place.
class PhraseEditorTwoDesks : public QMTableTest, public ::testing::WithParamInterface<bool> {
protected:
  bool chooseFirst() const { return GetParam(); }
  std::uint32_t recno() const { return chooseFirst() ? 4 : 3; }
  struct Desk {
    xb::Table table;
    std::unique_ptr<TFormQMTableData> editor;
  };
  std::unique_ptr<Desk> open(const char* code = "QMB021") {
    auto d = std::make_unique<Desk>();
    OpenPhraseTable(dir.path(), d->table);
    d->table.go(3);
    d->editor = std::make_unique<TFormQMTableData>(d->table, PhraseListFor(code));
    d->editor->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d->editor.get()));
    if (chooseFirst()) {
      d->editor->Grid()->setFocus();
      QTest::keyClick(d->editor->Grid(), Qt::Key_Down);
    }
    return d;
  }
  static void change(Desk& d, TxEdit* (TFormQMTableData::*box)() const, const QString& text) {
    d.editor->activateWindow();
    QApplication::processEvents();
    QTest::keyClick(d.editor.get(), Qt::Key_F3);
    ASSERT_EQ(d.editor->mode(), TFormQMTableData::Mode::Change);
    TxEdit* e = (d.editor.get()->*box)();
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    type(e, text);
  }
  static void save(Desk& d) { QTest::keyClick(d.editor.get(), Qt::Key_F12); }
  // The list `code` starts with `list`, then "목록<n>" in the other records; the column as written.
  std::vector<std::string> setList(const char* code, const std::vector<std::string>& list) {
    std::vector<std::string> written;
    xb::Table t;
    OpenPhraseTable(dir.path(), t);
    for (t.first(); !t.eof(); t.next()) {
      const std::size_t r = written.size();
      written.push_back(r < list.size() ? list[r] : "목록" + std::to_string(r + 1));
      t.edit();
      t.setString(code, written.back());
      t.post();
    }
    t.commit();
    return written;
  }
  std::vector<std::string> column(const char* code) {
    std::vector<std::string> out;
    xb::Table t;
    OpenPhraseTable(dir.path(), t);
    for (t.first(); !t.eof(); t.next()) out.push_back(TrimBlanks(t.getString(code)));
    return out;
  }
  std::string stored(const char* field) {
    xb::Table t;
    OpenPhraseTable(dir.path(), t);
    EXPECT_TRUE(t.go(recno()));
    return TrimBlanks(t.getString(field));
  }
};

TEST_P(PhraseEditorTwoDesks, SaveKeepsTheOtherDesksColumnsAndAsksWhereBothChanged) {
  const std::string phrase = "적요" + std::to_string(recno());
  {
    auto a = open(), b = open(), other = open("QMM04");
    EXPECT_EQ(a->editor->EditData()->text(), QString::fromStdString(phrase));
    change(*a, &TFormQMTableData::EditData, QStringLiteral("A적요"));
    change(*b, &TFormQMTableData::EditCode, QStringLiteral("B9"));
    save(*b);
    change(*other, &TFormQMTableData::EditData, QStringLiteral("B분류"));
    save(*other);
    save(*a);
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(stored("QMB0211"), "A적요");
    EXPECT_EQ(stored("QMB0212"), "B9");
    EXPECT_EQ(stored("QMM04"), "B분류");
  }
  for (const bool keepMine : {true, false}) {
    SCOPED_TRACE(keepMine);
    messages.clear();
    answerYes = keepMine;
    const std::string mine = keepMine ? "A둘" : "A셋", theirs = keepMine ? "B둘" : "B셋";
    auto a = open(), b = open();
    change(*a, &TFormQMTableData::EditData, QString::fromStdString(mine));
    change(*b, &TFormQMTableData::EditData, QString::fromStdString(theirs));
    save(*b);
    save(*a);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("이 문구(" + (keepMine ? std::string("A적요") : std::string("A둘")) + ")을(를) 먼저 고쳐"),
              std::string::npos)
        << messages[0];
    EXPECT_NE(messages[0].find("금전적요 : " + theirs + " → " + mine), std::string::npos) << messages[0];
    EXPECT_EQ(stored("QMB0211"), keepMine ? mine : theirs);
    EXPECT_EQ(stored("QMB0212"), "B9");
  }
  // Removed on B: the next phrase moves up into the record A read; A's save is refused naming the phrase A
  // changed, and neither it nor the phrase that moved up is written over.
  messages.clear();
  answerYes = true;
  auto a = open(), b = open();
  const std::string read = a->editor->EditData()->text().toStdString();
  const std::string next = "적요" + std::to_string(recno() + 1);
  change(*a, &TFormQMTableData::EditData, QStringLiteral("지운뒤"));
  b->editor->activateWindow();
  b->editor->removeCurrent();
  ASSERT_EQ(stored("QMB0211"), next);
  messages.clear();
  save(*a);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 문구(" + read + ")을(를) 삭제하여"), std::string::npos) << messages[0];
  EXPECT_EQ(stored("QMB0211"), next);
  EXPECT_EQ(a->editor->mode(), TFormQMTableData::Mode::Change) << "the typed phrase stays to be cancelled";
}

// Another desk inserts or deletes a phrase while A changes one: the phrases below move to other records, and
// A's change still goes to the phrase A read, with no question; an insert or delete below A's phrase moves
// nothing of it. A phrase B deleted is refused, naming it.
TEST_P(PhraseEditorTwoDesks, AnotherDesksInsertOrDeleteMovesNoPhraseUnderAChange) {
  struct Case {
    const char* code;
    std::vector<std::string> list;  // records 1 on
    int bRow;                       // the grid row B acts on
    bool bInserts;                  // B's 빈칸추가 below that row, filled with "B-new"; else B's 자료삭제 of it
  } cases[] = {
      {"QMM04", {"개인", "거래처", "법인", "단체", "기타", "공공"}, 1, false},
      {"GVM23", {"다마스", "라보", "카고", "윙바디", "탑차", "냉동"}, 0, true},
      {"QMM04", {"개인", "거래처", "법인", "단체", "기타", "공공"}, 5, false},
      {"GVM23", {"다마스", "라보", "카고", "윙바디", "탑차", "냉동"}, 4, true},
      {"QMM04", {"개인", "거래처", "법인", "단체", "기타", "공공"}, -1, false},  // A's own phrase
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.bRow) + (c.bInserts ? " insert" : " delete"));
    std::vector<std::string> expected = setList(c.code, c.list);
    const int aRow = int(recno()) - 1;
    const int bRow = c.bRow < 0 ? aRow : c.bRow;
    const std::string read = expected[std::size_t(aRow)];
    messages.clear();
    answerYes = true;

    auto a = open(c.code), b = open(c.code);
    ASSERT_EQ(a->editor->EditData()->text().toStdString(), read);
    change(*a, &TFormQMTableData::EditData, QStringLiteral("A-new"));
    b->editor->activateWindow();
    b->editor->Grid()->setCurrentIndex(b->editor->Grid()->model()->index(bRow, 0));
    if (c.bInserts) {
      QTest::keyClick(b->editor.get(), Qt::Key_F2);
      ASSERT_EQ(b->editor->mode(), TFormQMTableData::Mode::New);
      type(b->editor->EditData(), QStringLiteral("B-new"));
      save(*b);
      expected.insert(expected.begin() + bRow + 1, "B-new");
    } else {
      QTest::keyClick(b->editor.get(), Qt::Key_F4);
      expected.erase(expected.begin() + bRow);
      expected.emplace_back();
    }
    messages.clear();
    save(*a);

    if (bRow == aRow && !c.bInserts) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 문구(" + read + ")을(를) 삭제하여"), std::string::npos)
          << messages[0];
    } else {
      EXPECT_TRUE(messages.empty()) << messages[0];
      *std::find(expected.begin(), expected.end(), read) = "A-new";
    }
    EXPECT_EQ(column(c.code), expected);
  }
}

// A's editor shows a phrase while B inserts or deletes one above it, so that another phrase moves into A's
// record: A's 자료삭제 removes the phrase A's boxes show, and A's 빈칸추가 puts the blank right after it. A phrase
// B deleted is not deleted again in its place: refused, naming it, and nothing moves.
TEST_P(PhraseEditorTwoDesks, ADeleteOrBlankGoesToThePhraseShownAfterTheOtherDeskMovedIt) {
  struct Case {
    bool bInserts;  // B's 빈칸추가 below the first phrase, filled with "B-new"; else B's 자료삭제
    bool bOnAs;     // B deletes A's own phrase
    bool aInserts;  // A's 빈칸추가; else A's 자료삭제
  } cases[] = {
      {true, false, false}, {false, false, false}, {true, false, true}, {false, false, true}, {false, true, false},
  };
  const std::vector<std::string> list{"개인", "거래처", "법인", "단체", "기타", "공공"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bInserts ? "B inserts" : c.bOnAs ? "B deletes A's" : "B deletes") +
                 (c.aInserts ? ", A inserts" : ", A deletes"));
    std::vector<std::string> expected = setList("QMM04", list);
    const int aRow = int(recno()) - 1;
    const int bRow = c.bOnAs ? aRow : 0;
    const std::string shown = expected[std::size_t(aRow)];
    answerYes = true;
    auto a = open("QMM04"), b = open("QMM04");
    ASSERT_EQ(a->editor->EditData()->text().toStdString(), shown);
    b->editor->activateWindow();
    b->editor->Grid()->setCurrentIndex(b->editor->Grid()->model()->index(bRow, 0));
    if (c.bInserts) {
      QTest::keyClick(b->editor.get(), Qt::Key_F2);
      type(b->editor->EditData(), QStringLiteral("B-new"));
      save(*b);
      expected.insert(expected.begin() + bRow + 1, "B-new");
    } else {
      QTest::keyClick(b->editor.get(), Qt::Key_F4);
      expected.erase(expected.begin() + bRow);
      expected.emplace_back();
    }
    messages.clear();
    a->editor->activateWindow();
    QTest::keyClick(a->editor.get(), c.aInserts ? Qt::Key_F2 : Qt::Key_F4);
    const auto at = std::find(expected.begin(), expected.end(), shown);
    if (c.bOnAs) {
      ASSERT_EQ(messages.size(), 2u);  // the confirmation, then the refusal
      EXPECT_NE(messages[1].find("다른 컴퓨터에서 이 문구(" + shown + ")을(를) 삭제하여"), std::string::npos) << messages[1];
    } else if (c.aInserts) {
      EXPECT_EQ(a->editor->mode(), TFormQMTableData::Mode::New);
      QTest::keyClick(a->editor.get(), Qt::Key_Escape);
      expected.insert(at + 1, "");
    } else {
      expected.erase(at);
      expected.emplace_back();
    }
    EXPECT_EQ(column("QMM04"), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(RowShownOnOpeningOrChosenFirst, PhraseEditorTwoDesks, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ChosenFirst" : "ShownOnOpening"; });

}  // namespace
