// What the postal-code and the road-name address registers share: the grid over their table, the card of
// one row with its edits, the card states, the key table, deleting, finding a row through the address
// search, and cancelling or closing. Each register adds its table, its card's reading and writing, and
// its own keys and pop-up entries.
#pragma once

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/ui/CardState.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/TableModel.h"
#include "xbase/Table.h"

class FormLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QVBoxLayout;
class RegisterGrid;
class TxEdit;

class AddressRegister : public QDialog {
public:
  struct CardField {
    const char* field;
    const char* label;
    int maxLength;  // bytes; 0: the field's own width
  };
  struct Design {
    const char* objectName;
    QString title;
    std::string layoutKey;
    int defaultTop, defaultLeft;
    bool roadName;  // which tab the find opens
    std::vector<TableModel::Column> columns;
    std::vector<CardField> fields;
    std::vector<FunctionKey> keys;  // besides the shared ones
  };

  ~AddressRegister() override;

  // The shared keys' actions.
  void newCard();
  void changeCard();
  void deleteRow();
  void findRow();
  void saveCard();
  void cancelOrClose();

  const CardState& cardState() const { return *state_; }
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  TxEdit* edit(const std::string& field) const;
  QGroupBox* card() const { return card_; }
  xb::Table& table() { return table_; }

protected:
  explicit AddressRegister(Design design, QWidget* parent);
  // Builds the buttons and states; the register calls it once its own controls are in place.
  void finish(QVBoxLayout* root);

  virtual void openTable() = 0;
  // Shows the current row in the edits (browse mode).
  virtual void displayCard() = 0;
  // Fills the edits for a new row.
  virtual void prefillNew() = 0;
  // Writes the edits to the current row (or a new one); returns the record written.
  virtual std::uint32_t writeCard(bool append) = 0;
  // After a change was saved: where the table goes (0: the row written).
  virtual std::uint32_t afterChange(std::uint32_t /*next*/) { return 0; }
  virtual void tableClosing() {}
  // Adds the register's own pop-up entries.
  virtual void fillMenu(QMenu& menu) = 0;

  std::string text(const char* field) const;
  void setText(const char* field, const std::string& value);
  void enter(CardState::State state);
  QString modeCaption(const char* caption);

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

  Design design_;
  std::filesystem::path folder_;
  xb::Table table_;
  QGroupBox* card_ = nullptr;
  QGridLayout* cardFields_ = nullptr;
  QLabel* position_ = nullptr;
  std::map<std::string, TxEdit*> edits_;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  FormLayout* layout_ = nullptr;
  std::unique_ptr<CardState> state_;
  std::uint32_t editing_ = 0;

private:
  void showMenu(const QPoint& at);
};
