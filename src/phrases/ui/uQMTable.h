// Picking a phrase from the office's lists in QMWITH.DBF: TxTable, which forms create to ask for one,
// and its picker window TFormQMTable with the search field, multiple choice and the way to the list editor.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "phrases/phrases.h"
#include "base/ui/FormFrame.h"
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace xb {
class Table;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TableModel;
class TxEdit;

class TxTable {
public:
  std::string ResultText;  // the chosen phrase, or the chosen phrases joined by ","
  std::string SecondText;  // the account code of a "QMB021" choice
  bool MultiSelect = false;

  // Shows the picker for the list `code`; true when the user chose with "자료선택[Ent]".
  bool Execute(std::string_view code, QWidget* owner = nullptr);
};

// The phrase pick of every window: the picker for the list `code`; the phrase chosen (cut to `width` bytes
// when given) goes into `box` as a value chosen for it (TakeChosen, base/ui/BoxRules.h): the caret behind it and the focus
// on the next box. False, with the box left as it was, when nothing was chosen.
bool PickPhraseInto(TxEdit* box, std::string_view code, QWidget* owner, int width = 0);

class TFormQMTable : public DialogFrame {
  Q_OBJECT
public:
  TFormQMTable(xb::Table& table, PhraseList list, bool multiSelect, QWidget* owner = nullptr);
  ~TFormQMTable() override;

  // The help line: the hint, then the choice.
  QString helpText() const;

  QLineEdit* EditSearch() const { return search_; }
  QCheckBox* CheckBoxNoSeek() const { return noSeek_; }
  QTableView* Grid() const { return grid_; }
  QPushButton* ButtonSelect() const { return buttonSelect_; }
  QPushButton* ButtonData() const { return buttonData_; }

  // Searches the field's text from the first record (Enter) or from the next ("▷").
  void search(bool fromNext);
  void choose();
  void toggle();
  void manage();

protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  std::uint32_t currentRecno() const;
  void goToRecno(std::uint32_t recno);
  void step(int rows);

  xb::Table& table_;
  PhraseList list_;
  bool multiSelect_;
  std::vector<std::string> chosen_;
  TableModel* model_;
  QTableView* grid_;
  QLineEdit* search_;
  QCheckBox* noSeek_;
  QLabel* help_;
  QPushButton* buttonNext_;
  QPushButton* buttonSelect_;
  QPushButton* buttonData_;
  QPushButton* buttonCancel_;
};
