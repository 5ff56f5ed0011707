// The users form " 로그인 - 사용자 등록(ID/Password)": thirty users with name, ID, password, seven rights and
// the in-use mark, and the data folder's two [PASS] switches. The rules are in base/users.h.
#pragma once


#include "maintenance/users.h"
#include "base/ui/FormFrame.h"
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

class QCheckBox;
class QPushButton;
class QTableWidget;

class TFormQMPass21 : public DialogFrame {
public:
  explicit TFormQMPass21(QWidget* parent = nullptr);

  // "확인[F12]": stores everything and closes with OK.
  void Save();
  // A click on a right or in-use cell of rows 2-30 toggles it; row 1 does not react.
  void ClickCell(int row, int column);

  QTableWidget* grid() const { return grid_; }
  QPushButton* saveButton() const { return buttonSave_; }
  users::Users values() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void load();
  void setCell(int row, int column, const QString& text);

  QTableWidget* grid_;
  QCheckBox* passNoUse_;
  QCheckBox* seekLogOk_;
  QPushButton* buttonSave_;
  QPushButton* buttonCancel_;
};
