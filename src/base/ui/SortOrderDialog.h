// The sort-order dialog of the registers: a radio group of orders, each an index tag of the register's data
// set; choosing one sets the order at once. A key rule says what a typed character does: choose an entry
// and close, close with nothing chosen, or nothing. Registers configure it with their items and rule.
#pragma once

#include <QDialog>
#include <QString>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

class QRadioButton;

namespace xb {
class Table;
}

class SortOrderDialog : public QDialog {
public:
  struct Item {
    QString caption;
    std::string tag;  // the index tag this entry orders by
  };
  // A typed character's meaning: an entry to choose (and close), or close with none, or nothing.
  struct KeyAnswer {
    enum class Act { Nothing, Choose, Close } act = Act::Nothing;
    int item = 0;
  };
  using KeyRule = std::function<KeyAnswer(QChar typed)>;

  struct Config {
    QString title;
    std::string layoutKey;
    int defaultTop = 0, defaultLeft = 0;
    std::vector<Item> items;
    KeyRule keyRule;
    QString closeCaption = QStringLiteral("확인[Esc]");
  };

  SortOrderDialog(xb::Table& table, Config config, QWidget* parent = nullptr);

  // The entry of the data set's order (-1 when the order is none of them).
  int chosen() const;
  void choose(int item);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  xb::Table& table_;
  Config config_;
  std::vector<QRadioButton*> buttons_;
};
