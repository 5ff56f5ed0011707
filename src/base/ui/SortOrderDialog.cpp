// The registers' sort-order dialog: see SortOrderDialog.h.
#include "base/ui/SortOrderDialog.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/ui/FormLayout.h"
#include "xbase/Table.h"

namespace {

// Offers a table's index orders as radio buttons and applies a choice to the table at once, not
// when the dialog closes. The table itself holds the state: the constructor ticks the button whose
// tag matches the current order, and chosen() asks the table again. Clicks and typed characters
// both end in choose(). Tags are compared without regard to case.
bool sameTag(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

SortOrderDialog::SortOrderDialog(xb::Table& table, Config config, QWidget* parent)
    : QDialog(parent), table_(table), config_(std::move(config)) {
  setWindowTitle(config_.title);
  auto* root = new QVBoxLayout(this);
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("RadioGroupSort"));
  auto* list = new QVBoxLayout(group);
  const std::string current = table_.isOpen() ? table_.indexOrderName() : std::string();
  for (int i = 0; i < static_cast<int>(config_.items.size()); ++i) {
    auto* b = new QRadioButton(config_.items[i].caption, group);
    b->setObjectName(QStringLiteral("RadioSort%1").arg(i + 1));
    b->setChecked(sameTag(current, config_.items[i].tag));
    // clicked, unlike toggled, is not sent by setChecked(), so neither the initial tick nor the
    // one in choose() sets the order again.
    connect(b, &QRadioButton::clicked, this, [this, i] { choose(i); });
    buttons_.push_back(b);
    list->addWidget(b);
  }
  root->addWidget(group);
  auto* close = new QPushButton(config_.closeCaption, this);
  close->setObjectName(QStringLiteral("ButtonOk"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  root->addWidget(close);
  // Wide enough for the caption in the title bar.
  setMinimumWidth(fontMetrics().horizontalAdvance(config_.title) + 120);
  FormLayout::install(this, config_.layoutKey, config_.defaultTop, config_.defaultLeft);
}

int SortOrderDialog::chosen() const {
  const std::string current = table_.isOpen() ? table_.indexOrderName() : std::string();
  for (int i = 0; i < static_cast<int>(config_.items.size()); ++i)
    if (sameTag(current, config_.items[i].tag)) return i;
  return -1;
}

void SortOrderDialog::choose(int item) {
  // The number may come from a key rule, so one outside the list is ignored.
  if (item < 0 || item >= static_cast<int>(config_.items.size())) return;
  table_.setIndexOrder(config_.items[item].tag);
  // A click has already ticked the button; a choice made by key or by a caller has not.
  buttons_[item]->setChecked(true);
}

void SortOrderDialog::keyPressEvent(QKeyEvent* event) {
  // Handled before the key rule, which therefore never sees these keys. Esc accepts too and does
  // not undo an order already set.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  const QString text = event->text();
  // Keys that give no text, such as the arrows, skip the rule and go to the base class.
  if (config_.keyRule && text.size() == 1) {
    const KeyAnswer answer = config_.keyRule(text.at(0));
    if (answer.act == KeyAnswer::Act::Choose) {
      choose(answer.item);
      accept();
      return;
    }
    if (answer.act == KeyAnswer::Act::Close) {
      accept();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}
