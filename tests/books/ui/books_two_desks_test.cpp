// The cash book, the bank, card and loan ledgers and their name lists on two desks over one data folder: desk A is the window,
// desk B saves through the book's own rules on its own data set. On the row the window shows when it opens and
// on a row chosen first in its grid, a box B changed survives A's save of another box, a box both changed is
// asked about (yes keeps A's value, no B's), and a row B removed is refused naming it, nothing written.
#include "books/ui/LedgerDialogs.h"
#include "books/ui/LedgerMain.h"
#include "books/ui/uCoinMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/openers.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "books/AnnualEventRecord.h"
#include "books/BankLedger.h"
#include "books/CashBook.h"
#include "books/LedgerRecord.h"
#include "support/DataFolderFixture.h"
#include "support/TypeText.h"
#include "support/WhileAsked.h"
#include "xbase/Table.h"

namespace {

using books::LedgerKind;
using books::LedgerRecord;
using C = books::CashEntryRecord;
using qtext::str;

enum class Start { Opening, Chosen };
enum class OtherDesk { ChangesAnotherBox, ChangesTheSameBox, Removes };

struct Case {
  const char* name;
  Start start;
  OtherDesk other;
  bool answer;
};
constexpr Case kCases[] = {
    {"opening row, another box", Start::Opening, OtherDesk::ChangesAnotherBox, false},
    {"opening row, same box, yes", Start::Opening, OtherDesk::ChangesTheSameBox, true},
    {"opening row, same box, no", Start::Opening, OtherDesk::ChangesTheSameBox, false},
    {"opening row, removed", Start::Opening, OtherDesk::Removes, false},
    {"chosen row, another box", Start::Chosen, OtherDesk::ChangesAnotherBox, false},
    {"chosen row, same box, yes", Start::Chosen, OtherDesk::ChangesTheSameBox, true},
    {"chosen row, same box, no", Start::Chosen, OtherDesk::ChangesTheSameBox, false},
    {"chosen row, removed", Start::Chosen, OtherDesk::Removes, false},
};

// What desk B can do to one book, and how a row of it is named and read back.
struct Book {
  // Adds two rows for round `n`, each with a key its window shows in a box (a date, a description).
  std::function<void(int n)> addRows;
  // The record whose key is `key`.
  std::function<std::uint32_t(const std::string& key)> find;
  // Desk B's save of `remark` (or, with `other`, of the box A types in) on `recno`; and its removal.
  std::function<void(std::uint32_t recno, const std::string& remark, const std::string& other)> save;
  std::function<void(std::uint32_t recno)> remove;
  // The stored remark and other box of `recno`; nullopt once it is removed.
  std::function<std::optional<std::pair<std::string, std::string>>(std::uint32_t recno)> stored;
  std::function<int()> liveRows;
  // Desk B's save of another row than `recno`, waiting for no lock: true when it was written.
  std::function<bool(std::uint32_t recno)> saveAnotherAtOnce;
};

// Desk A: the window, driven from its keys and grid.
struct Window {
  QWidget* widget;
  RegisterGrid* grid;
  FunctionKeys* keys;
  TxEdit* key;    // the box that names the row shown
  TxEdit* other;  // the box A types in
  const char* saveButton;
};

class BooksOnTwoDesks : public DataFolderFixture {
protected:
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
  }

  // Walks every case over `book`, with a window made by `open` for each.
  void walk(const Book& book, const std::function<std::unique_ptr<QWidget>(Window&)>& open) {
    int n = 0;
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      ++n;
      book.addRows(n);
      messages.clear();
      answerYes = c.answer;
      Window w{};
      const std::unique_ptr<QWidget> window = open(w);
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
      if (c.start == Start::Chosen) {
        // ↑ from the keyboard, or ↓ from the first row: another row than the one shown on opening.
        const std::string opening = TrimBlanks(str(w.key->text()));
        w.grid->view()->setFocus();
        QTest::keyClick(w.grid->view(), w.grid->view()->currentIndex().row() > 0 ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_NE(TrimBlanks(str(w.key->text())), opening);
      }
      const std::string shown = TrimBlanks(str(w.key->text()));
      ASSERT_FALSE(shown.empty()) << "the window shows no row";
      const std::uint32_t recno = book.find(shown);
      ASSERT_NE(recno, 0u) << shown;
      const auto before = book.stored(recno);
      ASSERT_TRUE(before);

      const std::string mine = "A" + std::to_string(n), theirs = "B" + std::to_string(n),
                        theirsAnother = std::to_string(7000 + n);
      switch (c.other) {
        case OtherDesk::ChangesAnotherBox: book.save(recno, theirsAnother, before->second); break;
        case OtherDesk::ChangesTheSameBox: book.save(recno, before->first, theirs); break;
        case OtherDesk::Removes: book.remove(recno); break;
      }
      const int rowsBefore = book.liveRows();

      // While A's operator reads the question, B saves another row of the book at once: no lock is held.
      WhileAsked asked([&](int) { EXPECT_TRUE(book.saveAnotherAtOnce(recno)); }, [&](int) { return c.answer; });
      w.keys->press(Qt::Key_F3);
      w.other->setFocus();
      w.other->selectAll();
      type(w.other, QString::fromStdString(mine) + QStringLiteral("기타"));
      // From the keyboard on the opening row, by a click on the chosen one.
      if (c.start == Start::Opening)
        w.keys->press(Qt::Key_F12);
      else
        QTest::mouseClick(w.keys->button(w.saveButton), Qt::LeftButton);

      const std::string typed = mine + "기타";
      const auto after = book.stored(recno);
      switch (c.other) {
        case OtherDesk::ChangesAnotherBox:
          EXPECT_TRUE(messages.empty() && asked.questions.empty());
          ASSERT_TRUE(after);
          EXPECT_EQ(after->first, theirsAnother);
          EXPECT_EQ(after->second, typed);
          break;
        case OtherDesk::ChangesTheSameBox:
          ASSERT_EQ(asked.questions.size(), 1u);
          EXPECT_NE(asked.questions[0].find(theirs + " → " + typed), std::string::npos) << asked.questions[0];
          ASSERT_TRUE(after);
          EXPECT_EQ(after->second, c.answer ? typed : theirs);
          EXPECT_EQ(after->first, before->first);
          break;
        case OtherDesk::Removes:
          ASSERT_EQ(messages.size(), 1u);
          EXPECT_NE(messages[0].find("삭제하여 저장하지 않았습니다"), std::string::npos) << messages[0];
          EXPECT_NE(messages[0].find(shown), std::string::npos) << messages[0];
          EXPECT_TRUE(asked.questions.empty());
          EXPECT_FALSE(after);
          EXPECT_EQ(book.liveRows(), rowsBefore);
          break;
      }
      window->close();
    }
  }

  // A ledger where B changes `another` box or `same`, the box A types in.
  Book ledgerBook(LedgerKind kind, const std::string& another, const std::string& same) {
    Book b;
    const std::filesystem::path folder = dir.path();
    auto openTable = [kind, folder](xb::Table& t) { books::OpenLedger(kind, folder, t, true); };
    static const auto text = [](LedgerRecord& r, const std::string& field) -> std::string* {
      if (field == LedgerRecord::kRemark) return &r.remark;
      if (field == LedgerRecord::kOther) return &r.other;
      if (field == LedgerRecord::kName) return &r.name;
      return nullptr;
    };
    static const auto set = [](LedgerRecord& r, const std::string& field, const std::string& value) {
      if (std::string* t = text(r, field))
        *t = value;
      else
        r.amounts[1] = std::stoll(value);
    };
    static const auto get = [](LedgerRecord r, const std::string& field) {
      const std::string* t = text(r, field);
      return t ? TrimBlanks(*t) : std::to_string(r.amounts[1]);
    };
    b.addRows = [=](int n) {
      xb::Table t;
      openTable(t);
      for (int k = 0; k < 2; ++k) {
        LedgerRecord r;
        r.date = "2024.05." + PadLeft(std::to_string(2 * n + k), 2, '0');
        r.text = "적요";
        r.name = "국민";
        r.amounts = {10000, 0, 0, 0};
        if (kind == LedgerKind::Bank)
          books::SaveBankRow(folder, 0, r, books::CurrentBankBalanceMode(folder));
        else
          books::SaveLedgerRow(t, 0, r);
      }
    };
    b.find = [=](const std::string& date) -> std::uint32_t {
      xb::Table t;
      openTable(t);
      t.setIndexOrder(0);
      for (t.first(); !t.eof(); t.next())
        if (TrimBlanks(t.getString(LedgerRecord::kDate)) == date) return t.recNo();
      return 0;
    };
    b.save = [=](std::uint32_t recno, const std::string& remark, const std::string& other) {
      xb::Table t;
      openTable(t);
      ASSERT_TRUE(t.go(recno));
      LedgerRecord r = LedgerRecord::read(t);
      const RowAsRead read = RowAsRead::of(t);
      set(r, another, remark);
      set(r, same, other);
      if (kind == LedgerKind::Bank)
        books::SaveBankRow(folder, recno, r, books::CurrentBankBalanceMode(folder), &read);
      else
        books::SaveLedgerRow(t, recno, r, &read);
    };
    b.remove = [=](std::uint32_t recno) {
      if (kind == LedgerKind::Bank) {
        books::DeleteBankRow(folder, recno, books::CurrentBankBalanceMode(folder));
      } else {
        xb::Table t;
        openTable(t);
        books::DeleteLedgerRow(t, recno);
      }
    };
    b.stored = [=](std::uint32_t recno) -> std::optional<std::pair<std::string, std::string>> {
      xb::Table t;
      openTable(t);
      if (!t.go(recno) || t.isDeleted()) return std::nullopt;
      const LedgerRecord r = LedgerRecord::read(t);
      return std::pair{get(r, another), get(r, same)};
    };
    b.liveRows = [=] {
      xb::Table t;
      openTable(t);
      int count = 0;
      for (t.first(); !t.eof(); t.next()) ++count;
      return count;
    };
    b.saveAnotherAtOnce = [=](std::uint32_t recno) {
      xb::Table t;
      openTable(t);
      t.setLockWait(std::chrono::milliseconds(0));
      for (t.first(); !t.eof() && t.recNo() == recno;) t.next();
      if (t.eof()) return false;
      const std::uint32_t another = t.recNo();
      LedgerRecord r = LedgerRecord::read(t);
      const RowAsRead read = RowAsRead::of(t);
      r.remark = "B곧";
      const auto wait = books::gLedgerLockWait;
      books::gLedgerLockWait = std::chrono::milliseconds(0);
      bool written = true;
      try {
        if (kind == LedgerKind::Bank)
          books::SaveBankRow(folder, another, r, books::CurrentBankBalanceMode(folder), &read);
        else
          books::SaveLedgerRow(t, another, r, &read);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        written = false;
      }
      books::gLedgerLockWait = wait;
      return written;
    };
    return b;
  }

  // A ledger's name list where B changes the field `another` or `same`, the box A types in (indexes into the
  // family's list fields); each row is named by its key, the first field.
  Book listBook(LedgerKind kind, std::size_t another, std::size_t same) {
    Book b;
    const std::filesystem::path folder = dir.path();
    const std::vector<books::ListField>& fields = books::Family(kind).listFields;
    auto openList = [kind, folder](xb::Table& t) { books::OpenLedgerList(kind, folder, t, true); };
    auto shown = [fields](const books::ListRecord& r, std::size_t i) {
      return fields[i].number ? std::to_string(StrToIntSafe(r.values[i])) : TrimBlanks(r.values[i]);
    };
    auto saveRow = [=](xb::Table& t, std::uint32_t recno, const std::function<void(books::ListRecord&)>& change) {
      ASSERT_TRUE(t.go(recno));
      books::ListRecord r = books::ListRecord::read(t, fields);
      const RowAsRead read = RowAsRead::of(t);
      change(r);
      books::SaveListRow(t, kind, recno, r, &read);
    };
    b.addRows = [=](int n) {
      xb::Table t;
      openList(t);
      for (int k = 0; k < 2; ++k) {
        books::ListRecord r;
        for (const books::ListField& f : fields) r.values.push_back(f.number ? "10000" : "");
        r.values[0] = "이름" + PadLeft(std::to_string(2 * n + k), 2, '0');
        books::SaveListRow(t, kind, 0, r, nullptr);
      }
    };
    b.find = [=](const std::string& key) -> std::uint32_t {
      xb::Table t;
      openList(t);
      for (t.first(); !t.eof(); t.next())
        if (TrimBlanks(t.getString(fields[0].field)) == key) return t.recNo();
      return 0;
    };
    b.save = [=](std::uint32_t recno, const std::string& theirsAnother, const std::string& theirsSame) {
      xb::Table t;
      openList(t);
      saveRow(t, recno, [&](books::ListRecord& r) {
        r.values[another] = theirsAnother;
        r.values[same] = theirsSame;
      });
    };
    b.remove = [=](std::uint32_t recno) {
      xb::Table t;
      openList(t);
      ASSERT_TRUE(t.go(recno));
      t.remove();
      t.commit();
    };
    b.stored = [=](std::uint32_t recno) -> std::optional<std::pair<std::string, std::string>> {
      xb::Table t;
      openList(t);
      if (!t.go(recno) || t.isDeleted()) return std::nullopt;
      const books::ListRecord r = books::ListRecord::read(t, fields);
      return std::pair{shown(r, another), shown(r, same)};
    };
    b.liveRows = [=] {
      xb::Table t;
      openList(t);
      int count = 0;
      for (t.first(); !t.eof(); t.next()) ++count;
      return count;
    };
    b.saveAnotherAtOnce = [=](std::uint32_t recno) {
      xb::Table t;
      openList(t);
      t.setLockWait(std::chrono::milliseconds(0));
      for (t.first(); !t.eof() && t.recNo() == recno;) t.next();
      if (t.eof()) return false;
      try {
        saveRow(t, t.recNo(), [&](books::ListRecord& r) { r.values[another] = fields[another].number ? "1" : "B곧"; });
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        return false;
      }
      return true;
    };
    return b;
  }
};

TEST_F(BooksOnTwoDesks, BankCardAndLoanLedgers) {
  // The loan ledger has no remark boxes: its unpaid amount and its bank are the boxes changed.
  const struct {
    LedgerKind kind;
    const char *another, *same;
  } ledgers[] = {{LedgerKind::Bank, LedgerRecord::kRemark, LedgerRecord::kOther},
                 {LedgerKind::Card, LedgerRecord::kRemark, LedgerRecord::kOther},
                 {LedgerKind::Loan, LedgerRecord::kAmounts[1], LedgerRecord::kName}};
  for (const auto& l : ledgers) {
    SCOPED_TRACE(static_cast<int>(l.kind));
    walk(ledgerBook(l.kind, l.another, l.same), [l](Window& w) {
      auto window = std::make_unique<TFormLedgerMain>(l.kind);
      w = {window.get(), window->grid(), window->keys(), window->edit(LedgerRecord::kDate),
           window->edit(l.same), "BitBtnSaveOk"};
      return std::unique_ptr<QWidget>(std::move(window));
    });
  }
}

TEST_F(BooksOnTwoDesks, CashBook) {
  const books::CashMonth month{2024, 5};
  const std::filesystem::path folder = dir.path();
  auto openMonth = [=](xb::Table& t) { books::OpenCashMonth(folder, t, month); };
  Book b;
  b.addRows = [=](int n) {
    xb::Table t;
    openMonth(t);
    for (int k = 0; k < 2; ++k) {
      C e;
      e.day = PadLeft(std::to_string(2 * n + k), 2, '0');
      e.description = "적요" + std::to_string(2 * n + k);
      e.income = 10000;
      ASSERT_TRUE(books::CashBookWriter(t).save(e, true, 0, month).written);
    }
  };
  b.find = [=](const std::string& description) -> std::uint32_t {
    xb::Table t;
    openMonth(t);
    for (t.first(); !t.eof(); t.next())
      if (TrimBlanks(t.getString(C::kDescription)) == description) return t.recNo();
    return 0;
  };
  b.save = [=](std::uint32_t recno, const std::string& remark, const std::string& other) {
    xb::Table t;
    openMonth(t);
    ASSERT_TRUE(t.go(recno));
    C e = C::read(t);
    const RowAsRead read = RowAsRead::of(t);
    e.remark = remark;
    e.other = other;
    const auto r = books::CashBookWriter(t).save(e, false, recno, month, &read);
    ASSERT_TRUE(r.written) << r.message;
  };
  b.remove = [=](std::uint32_t recno) {
    xb::Table t;
    openMonth(t);
    ASSERT_TRUE(t.go(recno));
    ASSERT_TRUE(books::CashBookWriter(t).remove().written);
  };
  b.stored = [=](std::uint32_t recno) -> std::optional<std::pair<std::string, std::string>> {
    xb::Table t;
    openMonth(t);
    if (!t.go(recno) || t.isDeleted()) return std::nullopt;
    const C e = C::read(t);
    return std::pair{TrimBlanks(e.remark), TrimBlanks(e.other)};
  };
  b.liveRows = [=] {
    xb::Table t;
    openMonth(t);
    int count = 0;
    for (t.first(); !t.eof(); t.next()) ++count;
    return count;
  };
  b.saveAnotherAtOnce = [=](std::uint32_t recno) {
    xb::Table t;
    openMonth(t);
    for (t.first(); !t.eof() && t.recNo() == recno;) t.next();
    if (t.eof()) return false;
    C e = C::read(t);
    const RowAsRead read = RowAsRead::of(t);
    e.remark = "B곧";
    const auto r = books::CashBookWriter(t, std::chrono::milliseconds(0)).save(e, false, t.recNo(), month, &read);
    EXPECT_TRUE(r.written) << r.message;
    return r.written;
  };
  walk(b, [](Window& w) {
    auto window = std::make_unique<TFormCoinMain>();
    w = {window.get(), window->grid(), window->keys(), window->editDescription(), window->editOther(),
         "BitBtnSave"};
    return std::unique_ptr<QWidget>(std::move(window));
  });
}

TEST_F(BooksOnTwoDesks, LedgerNameLists) {
  // The loan list's only text boxes wide enough to type in are its key and its rate: A types over the key, and
  // a removed row is still named by the key the window showed. B's other change there is the loan amount.
  const struct {
    LedgerKind kind;
    std::size_t another, same;
  } lists[] = {{LedgerKind::Bank, 6, 3}, {LedgerKind::Card, 3, 2}, {LedgerKind::Loan, 4, 0}};
  for (const auto& l : lists) {
    SCOPED_TRACE(books::Family(l.kind).listFile);
    walk(listBook(l.kind, l.another, l.same), [l](Window& w) {
      auto window = std::make_unique<TFormLedgerData>(l.kind);
      w = {window.get(), window->grid(), window->keys(), window->edit(0), window->edit(static_cast<int>(l.same)),
           "BitBtnSaveOk"};
      return std::unique_ptr<QWidget>(std::move(window));
    });
  }
}

}  // namespace
