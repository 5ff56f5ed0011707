// A partner's business registration (" 사업자등록증", stays on top): the stored row, or the card's data
// proposed for a new one; warnings for an invalid registration or sub-place number that never block the
// save.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/ui/FormFrame.h"
#include "partners/BusinessRegistration.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

class QComboBox;
class QGroupBox;
class QLabel;
class TxEdit;

class TFormQMSaup : public DialogFrame {
public:
  explicit TFormQMSaup(QWidget* parent = nullptr);

  std::string OwnerNo, OwnerKind = "C";
  partners::RegistrationProposal Proposal;  // the card's name, representative, address, contact, mobile, e-mail

  void save();
  TxEdit* box(const char* field) const { return boxes_.at(field); }
  QGroupBox* group() const { return group_; }
  QLabel* numberWarning() const { return numberWarning_; }
  QLabel* subPlaceWarning() const { return subPlaceWarning_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void showRegistration(const partners::BusinessRegistration& r);

  QGroupBox* group_ = nullptr;
  QComboBox* receiptKind_ = nullptr;
  QLabel* numberWarning_ = nullptr;
  QLabel* subPlaceWarning_ = nullptr;
  RowAsRead asRead_;  // the owner's row as the boxes show it; empty when the window proposed a new one
  std::optional<partners::BusinessRegistration> proposed_;  // what it proposed then
  std::map<std::string, TxEdit*> boxes_;
};
