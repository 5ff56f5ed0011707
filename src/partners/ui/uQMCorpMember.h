// The partner staff window " 사원정보관리": the partner's staff rows with department, position and name,
// each optionally registered as a person of the member table. Opened modally by the partner card for
// its partner and address block; the rules live in partners/StaffRecord.
#pragma once

#include <QString>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "base/rowsave.h"
#include "base/ui/CardState.h"
#include "base/ui/FormFrame.h"
#include "partners/StaffRecord.h"
#include "xbase/Table.h"

class FunctionKeys;
class QComboBox;
class QGroupBox;
class QLabel;
class RegisterGrid;
class ShownRow;
class TxEdit;

class TFormQMCorpMember : public DialogFrame {
public:
  explicit TFormQMCorpMember(QWidget* parent = nullptr);
  ~TFormQMCorpMember() override;

  // Set before showing: the partner number and name as stored, and the address block its people get.
  void setPartner(const std::string& number, const std::string& name, const partners::StaffAddress& address);

  void ShowStaff();
  void newRow();
  void changeRow();
  void deleteRow();
  void saveRow();
  void cancelRow();
  void pickPosition();

  QString mode() const;
  TxEdit* edit(const char* field) const;
  QComboBox* registration() const { return registration_; }
  QLabel* lastNo() const { return lastNo_; }
  FunctionKeys* keys() const { return keys_; }
  RegisterGrid* grid() const { return grid_; }
  xb::Table& staff() { return staff_; }
  xb::Table& members() { return members_; }

  static constexpr const char* kPositionKey = "QMCorpMember";

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void enter(CardState::State state);
  void registrationChanged();
  void proposeNumber();

  std::filesystem::path folder_;
  std::string number_, name_;
  partners::StaffAddress address_;
  xb::Table staff_, members_;
  RowAsRead asRead_;  // the staff row as the boxes show it, for a change's save
  RegisterGrid* grid_ = nullptr;
  ShownRow* shown_ = nullptr;  // the panel follows the grid; a change of a row removed meanwhile is refused
  QGroupBox* entry_ = nullptr;
  std::map<std::string, TxEdit*> edits_;
  QComboBox* registration_ = nullptr;
  QLabel* lastNo_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  std::unique_ptr<CardState> state_;
  bool showing_ = false;
  std::string offered_;  // the personal number last proposed in the number box
};
