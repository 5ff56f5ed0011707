// The dialog " 고유번호(관리번호,고객번호,접수번호)변경": asks for the new number (and extra value) of the
// current record of a table, refusing a blank number or one already in use.
#pragma once

#include <cstdint>
#include <string>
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

class TFormChangeNo : public DialogFrame {
  Q_OBJECT
public:
  TFormChangeNo(xb::Table& table, std::string keyField, std::string oldNo, std::string oldExtra, bool withExtra,
                QWidget* owner = nullptr);

  // After OK: the new number (right-aligned to 10) and the new extra value (trimmed).
  const std::string& newNo() const { return newNo_; }
  const std::string& newExtra() const { return newExtra_; }
  // The record current when the dialog was shown, and the one after it in the order (the last record's
  // own number when it has none).
  std::uint32_t currentRecno() const { return currentRecno_; }
  std::uint32_t followingRecno() const { return followingRecno_; }
  bool moveToFollowing() const;

  QLineEdit* xEditBNo() const { return editBNo_; }
  QLineEdit* xEditANo() const { return editANo_; }
  QLineEdit* xEditBName() const { return editBName_; }
  QLineEdit* xEditAName() const { return editAName_; }
  QCheckBox* CheckBoxPos() const { return checkPos_; }
  QLabel* LabelResult() const { return labelResult_; }
  QPushButton* buttonOK() const { return buttonOK_; }
  QPushButton* buttonCancel() const { return buttonCancel_; }

  void confirm();
  void done(int result) override;

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  xb::Table& table_;
  std::string keyField_;
  std::string oldNo_;
  std::string oldExtra_;
  bool withExtra_;
  std::string newNo_;
  std::string newExtra_;
  std::uint32_t currentRecno_ = 0;
  std::uint32_t followingRecno_ = 0;
  QLineEdit* editBNo_;
  QLineEdit* editANo_;
  QLineEdit* editBName_;
  QLineEdit* editAName_;
  QCheckBox* checkPos_;
  QLabel* labelResult_;
  QPushButton* buttonOK_;
  QPushButton* buttonCancel_;
};
