// The phrase picker: see uQMTable.h. The search and the choice rules live in base/phrases.
#include "base/ui/DialogControls.h"
#include "phrases/ui/uQMTable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/layout.h"
#include "base/startup.h"
#include "base/text.h"
#include "base/ui/FormLayout.h"
#include "base/textwidth.h"
#include "base/ui/TableModel.h"
#include "base/ui/BoxRules.h"
#include "base/ui/TxEdit.h"
#include "phrases/ui/uQMTableData.h"
#include "xbase/Table.h"

namespace {

// Lets the user pick one or several phrases from a phrase table in a modal window. Execute opens
// the table, runs the picker over it and then takes the result from one of two places: the help
// line for a one-column list, the table's current record for a two-column one. Within the window,
// search, step and the navigator move the grid's current row, toggle gathers phrases in chosen_,
// and choose settles both the help line and the record before it accepts. The picker borrows the
// table, which must stay open until the result is read.
const char* kMultiHint = "SpaceBar 키를 사용하면 다중선택이 가능합니다.";
const char* kSingleHint = "[자료관리]를 사용하여 테이블의 내용을 변경할 수 있습니다";

}  // namespace

// The base class is initialised before the members, so the caption is read from list before list_
// takes its contents; the body must therefore use list_. table_ is a reference, and the caller's
// table has to outlive the window.
TFormQMTable::TFormQMTable(xb::Table& table, PhraseList list, bool multiSelect, QWidget* owner)
    : DialogFrame(owner, {.name = "FormQMTable",
                          .caption = QString::fromStdString(list.caption),
                          .key = "QMTable",
                          .top = 100,
                          .left = 100,
                          .border = FrameBorder::Dialog}),
      table_(table),
      list_(std::move(list)),
      multiSelect_(multiSelect) {
  FormLayout* layout = formLayout();

  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("EditSearch"));
  search_->setMaxLength(30);
  // The filter sees Enter, the arrows and Space before the line edit does.
  search_->installEventFilter(this);
  buttonNext_ = NoFocusButton("ButtonNext", "▷");
  noSeek_ = new QCheckBox(QStringLiteral("중간문자검색을 하지 않습니다"));
  noSeek_->setObjectName(QStringLiteral("CheckBoxNoSeek"));
  noSeek_->setFocusPolicy(Qt::NoFocus);
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(new QLabel(QStringLiteral("검색[F8]")));
  searchRow->addWidget(search_, 1);
  searchRow->addWidget(buttonNext_);
  searchRow->addWidget(noSeek_);

  model_ = new TableModel(table_, PhraseGridColumns(list_), this);
  grid_ = PhraseGrid(model_, layout, PhraseGridKey("QMTable", list_));
  grid_->installEventFilter(this);
  connect(grid_, &QTableView::doubleClicked, this, [this] { choose(); });

  auto* navigator = new QHBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    std::function<void()> act;
  } nav[] = {
      {"NavFirst", "|◀", [this] { goToRecno(model_->recnoAt(0)); }},
      {"NavPrior", "◀", [this] { step(-1); }},
      {"NavNext", "▶", [this] { step(1); }},
      {"NavLast", "▶|", [this] { goToRecno(model_->recnoAt(model_->rowCount() - 1)); }},
      {"NavRefresh", "↻", [this] {
         // The record number is noted before the reload, so the cursor can return to the same
         // record afterwards.
         const std::uint32_t at = currentRecno();
         model_->reload();
         goToRecno(at);
       }},
  };
  for (const auto& n : nav) {
    QPushButton* b = NoFocusButton(n.name, n.caption);
    // connect keeps its own copy of n.act, so the local nav array may go away when the constructor
    // ends.
    connect(b, &QPushButton::clicked, this, n.act);
    navigator->addWidget(b);
  }
  navigator->addStretch();

  help_ = new QLabel(QString::fromUtf8(multiSelect_ ? kMultiHint : kSingleHint));
  help_->setObjectName(QStringLiteral("LabelHelp"));
  buttonSelect_ = NoFocusButton("ButtonSelect", "자료선택[Ent]");
  buttonData_ = NoFocusButton("ButtonData", "자료관리[F5]");
  buttonCancel_ = NoFocusButton("ButtonCancel", "선택취소[Esc]");
  connect(buttonNext_, &QPushButton::clicked, this, [this] { search(true); });
  connect(buttonSelect_, &QPushButton::clicked, this, &TFormQMTable::choose);
  connect(buttonData_, &QPushButton::clicked, this, &TFormQMTable::manage);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(buttonSelect_);
  buttons->addWidget(buttonData_);
  buttons->addWidget(buttonCancel_);

  auto* main = new QVBoxLayout(this);
  main->addLayout(searchRow);
  main->addWidget(grid_, 1);
  main->addLayout(navigator);
  main->addWidget(help_);
  main->addWidget(new QLabel(QStringLiteral("찾을 내용을 입력하고 [Enter], 다음 찾기는 [▷], /번호는 그 번호로 이동")));
  main->addLayout(buttons);
  resize(420, 520);
}

TFormQMTable::~TFormQMTable() = default;

QString TFormQMTable::helpText() const { return help_->text(); }

void TFormQMTable::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  noSeek_->setChecked(ReadStringIni("QMTable", "NOSEEK", "N") == "Y");
  model_->reload();
  goToRecno(model_->recnoAt(0));
  search_->setFocus();
}

// accept() and reject() both end here, so the checkbox state is kept whether the user chose or
// cancelled.
void TFormQMTable::done(int result) {
  WriteStringIni("QMTable", "NOSEEK", noSeek_->isChecked() ? "Y" : "N");
  QDialog::done(result);
}

std::uint32_t TFormQMTable::currentRecno() const { return CurrentRecno(grid_, model_); }

void TFormQMTable::goToRecno(std::uint32_t recno) { ShowRecno(grid_, model_, recno, 1); }

// With no current row, counting starts from row 0. The target is held within the list: in 10 rows,
// a step of 1 from row 9 stays on 9. The inner max keeps the upper bound at 0 for an empty list,
// as std::clamp needs a bound not below the lower one.
void TFormQMTable::step(int rows) {
  const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
  goToRecno(model_->recnoAt(std::clamp(row + rows, 0, std::max(0, model_->rowCount() - 1))));
}

// Starts at the first row, or for the next match at the row after the current one: from row 4 the
// search begins at row 5, so the phrase just found is not found again.
void TFormQMTable::search(bool fromNext) {
  std::uint32_t start = model_->recnoAt(0);
  if (fromNext) {
    const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() + 1 : 0;
    start = model_->recnoAt(row);
  }
  std::optional<std::uint32_t> found;
  if (start != 0) found = FindPhrase(table_, list_.field, search_->text().toStdString(), start, noSeek_->isChecked());
  // Without a match, or without a record to start from, the cursor goes to the last row. Focus
  // then passes to the grid, where the next Enter chooses the row.
  goToRecno(found ? *found : model_->recnoAt(model_->rowCount() - 1));
  grid_->setFocus();
}

// Puts the table on the grid's row before reading the phrase from it. The text returned goes on
// the help line, which Execute later takes as the result of a one-column list.
void TFormQMTable::toggle() {
  const std::uint32_t recno = currentRecno();
  if (recno == 0 || !table_.go(recno)) return;
  help_->setText(QString::fromStdString(TogglePhraseChoice(chosen_, table_.getString(list_.field))));
}

void TFormQMTable::choose() {
  const std::uint32_t recno = currentRecno();
  // In multiple choice, Enter with nothing gathered takes the current row; once phrases are
  // gathered, the current row is not added to them.
  if (multiSelect_) {
    if (chosen_.empty()) toggle();
  } else if (recno != 0 && table_.go(recno)) {
    help_->setText(QString::fromStdString(table_.getString(list_.field)));
  } else {
    help_->clear();
  }
  // Execute reads both fields of a two-column list from the table's current record, so the table
  // must stand on the grid's row when the window closes.
  if (recno != 0) table_.go(recno);
  accept();
}

void TFormQMTable::manage() {
  const std::uint32_t at = currentRecno();
  {
    TFormQMTableData editor(table_, list_, this);
    editor.exec();
  }
  model_->reload();
  goToRecno(at != 0 ? at : model_->recnoAt(0));
}

bool TFormQMTable::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == search_ && IsPlainKey(key)) {
      if (enter) {
        // Enter on an empty or blank field chooses the current row; with text it searches from the
        // top, so typing, Enter, Enter finds a phrase and then takes it.
        if (search_->text().trimmed().isEmpty())
          choose();
        else
          search(false);
        return true;
      }
      if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        step(key->key() == Qt::Key_Up ? -1 : 1);
        grid_->setFocus();
        return true;
      }
    }
    if (watched == grid_ && IsPlainKey(key) && enter) {
      choose();
      return true;
    }
    // This holds for the search field as well as the grid, so in multiple choice a plain Space
    // marks the row instead of being typed.
    if (multiSelect_ && key->key() == Qt::Key_Space && IsPlainKey(key)) {
      toggle();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormQMTable::keyPressEvent(QKeyEvent* e) {
  if (IsPlainKey(e)) {
    switch (e->key()) {
      case Qt::Key_Escape: buttonCancel_->click(); return;
      case Qt::Key_F8:
        search_->setFocus();
        search_->selectAll();
        return;
      case Qt::Key_F5: buttonData_->click(); return;
      case Qt::Key_Space:
        if (multiSelect_) {
          toggle();
          return;
        }
        break;
      case Qt::Key_Up:
      case Qt::Key_Down:
        step(e->key() == Qt::Key_Up ? -1 : 1);
        grid_->setFocus();
        return;
      default: break;
    }
  }
  QDialog::keyPressEvent(e);
}

bool TxTable::Execute(std::string_view code, QWidget* owner) {
  const PhraseList list = PhraseListFor(code);
  xb::Table table;
  OpenPhraseTable(GetDataPath(), table);
  table.first();
  TFormQMTable picker(table, list, MultiSelect, owner);
  const bool ok = picker.exec() == QDialog::Accepted;
  // recNo() of 0 means there is no record to read, and both texts come out empty.
  if (list.twoColumns()) {
    ResultText = TrimBlanks(table.recNo() != 0 ? table.getString(list.field) : std::string());
    SecondText = TrimBlanks(table.recNo() != 0 ? table.getString(list.second) : std::string());
  } else {
    // After a cancel the help line may still hold the hint, so ResultText counts as a choice just
    // when Execute returns true.
    ResultText = TrimBlanks(picker.helpText().toStdString());
  }
  table.close();
  return ok;
}

// A width of 0 or less passes the phrase whole. On a cancel the box keeps its text and gets the
// focus back.
bool PickPhraseInto(TxEdit* box, std::string_view code, QWidget* owner, int width) {
  TxTable picker;
  if (!picker.Execute(code, owner)) {
    box->setFocus(Qt::OtherFocusReason);
    return false;
  }
  TakeChosen(box, QString::fromStdString(width > 0 ? CutText(picker.ResultText, width) : picker.ResultText));
  return true;
}
