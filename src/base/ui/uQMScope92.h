// The range dialog of the change-log export and of the reports built on it: one day, one month or a period,
// with defaults from today; "설정[F12]" confirms, "취소[Esc]" (and Esc) leaves without a range.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>
#include <optional>
#include <string>

class QPushButton;
class QRadioButton;
class TxEdit;

class TFormQMScope92 : public QDialog {
  Q_OBJECT
public:
  explicit TFormQMScope92(QWidget* owner = nullptr);
  // The same dialog for another caller: its own position key and default place, and a title on the group
  // of the three kinds.
  TFormQMScope92(QWidget* owner, const char* positionKey, int top, int left, const QString& kindsTitle);

  // A check of the chosen texts on OK (mode, first, to): a message refuses them, shown to the user, and the
  // focus goes back to the field it names (0 the first, 1 the "to" date).
  using Check = std::function<std::optional<std::pair<int, std::string>>(int mode, const std::string& first,
                                                                        const std::string& to)>;
  void setCheck(Check check) { check_ = std::move(check); }

  // After the dialog closed with OK: 1 day, 2 month, 3 period; the day, month or from day; the to day
  // (period only). Before that: 0 and empty texts.
  int scopeMode() const { return mode_; }
  const std::string& firstText() const { return first_; }
  const std::string& toText() const { return to_; }

  QRadioButton* radioDay() const;
  QRadioButton* radioMonth() const;
  QRadioButton* radioPeriod() const;
  TxEdit* editDay() const;
  TxEdit* editMonth() const;
  TxEdit* editFrom() const;
  TxEdit* editTo() const;
  QPushButton* buttonOK() const { return buttonOK_; }
  QPushButton* buttonCancel() const { return buttonCancel_; }

protected:
  void keyPressEvent(QKeyEvent* e) override;
  // For a dialog built on this one: a group shown above the button, whose `lastEdit` is entered last
  // before the button.
  void addGroupAboveButton(QWidget* group, QWidget* lastEdit);

private:
  void confirm();

  class PeriodChoiceBox* choice_;
  QPushButton* buttonOK_;
  QPushButton* buttonCancel_;
  class QVBoxLayout* right_;
  Check check_;
  int mode_ = 0;
  std::string first_;
  std::string to_;
};
