// The related persons of one partner (" 관계인 자료"): the grid of the partner's persons, and a card that
// browses, enters, changes and deletes one person under the operator's rights, with the calendar for
// the date, the position phrases and the address lookup for the home and workplace addresses.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "base/ui/CardState.h"
#include "base/ui/FormFrame.h"
#include "base/rowsave.h"
#include "partners/RelationRecord.h"
#include "xbase/Table.h"
#include <QGroupBox>

class FunctionKeys;
class QGroupBox;
class RegisterGrid;
class ShownRow;
class TxEdit;

class TFormQMRelMain : public DialogFrame {
public:
  explicit TFormQMRelMain(QWidget* parent = nullptr);
  ~TFormQMRelMain() override;

  std::string OwnerKey;  // the partner number as stored + "C"

  void newPerson();
  void changePerson();
  void savePerson();
  void deletePerson();
  void cancelOrClose();
  // Enter in a home (true) or workplace address box: the lookup, its area code on the two telephones.
  void lookUpAddress(bool home);

  TxEdit* box(const char* field) const { return boxes_.at(field); }
  const CardState& cardState() const { return *state_; }
  RegisterGrid* grid() const { return grid_; }
  xb::Table& table() { return table_; }

protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void reject() override;

private:
  void showPerson();
  partners::RelationRecord typed() const;
  void enter(CardState::State state);

  xb::Table table_;
  std::filesystem::path folder_;
  RegisterGrid* grid_ = nullptr;
  ShownRow* shown_ = nullptr;  // the card follows the grid; a change of a person removed meanwhile is refused
  QGroupBox* card_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  std::unique_ptr<CardState> state_;
  std::map<std::string, TxEdit*> boxes_;
  RowAsRead asRead_;  // the person as the card shows them, for a change's save
};
