// The day / month / period choice of the range dialogs: the kind buttons with the day, month and from-to
// date boxes (today, this month, the first of this month to today), only the chosen kind's boxes shown and
// the first of them given the focus, and the period of dates the choice stands for.
#pragma once

#include <QString>
#include <QWidget>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>
#include <string>

class QRadioButton;
class QLabel;
class QVBoxLayout;
class TxEdit;

class PeriodChoiceBox : public QWidget {
  Q_OBJECT
public:
  // Other: a dialog's extra choice beside the three kinds ("전  체", "지정안함"), with no date boxes.
  enum Kind { Day = 1, Month = 2, Period = 3, Other = 4 };

  struct Options {
    // Rows: each kind on its row with its boxes beside it (from and to on the period's row). Columns: the
    // kinds in a column and the shown boxes in one row beside them, with "~" between from and to.
    enum class Arrangement { Rows, Columns };
    Arrangement arrangement = Arrangement::Rows;
    // Columns only: the kinds and the boxes each in a frame, the kinds' frame under this title.
    bool framed = false;
    QString kindsTitle;
    // The extra choice's caption (none when empty), listed before the three kinds or after them.
    QString otherCaption;
    bool otherFirst = false;
  };

  explicit PeriodChoiceBox(QWidget* parent = nullptr) : PeriodChoiceBox(Options{}, parent) {}
  PeriodChoiceBox(const Options& options, QWidget* parent = nullptr);

  Kind kind() const;
  // Checks the kind's button; its boxes show and the first takes the focus.
  void setKind(Kind kind);

  // The chosen kind's text: the day, the month or the from day (empty for Other), and the to day.
  std::string firstText() const;
  std::string toText() const;

  // The first and last day the choice stands for: a day itself, a month from its first to its last day, a
  // period from its from to its to day. None for a date no calendar has, an empty box or a period that
  // ends before it starts; Other stands for every day, with both ends empty.
  struct Dates {
    std::string first, last;
  };
  std::optional<Dates> period() const;

  QRadioButton* radio(Kind kind) const { return radios_[kind - 1]; }
  TxEdit* editDay() const { return day_; }
  TxEdit* editMonth() const { return month_; }
  TxEdit* editFrom() const { return from_; }
  TxEdit* editTo() const { return to_; }
  // Columns with frames: the column beside the kinds under the boxes' frame, where a dialog puts its
  // further groups and its button.
  QVBoxLayout* besideBoxes() const { return beside_; }

private:
  void showKind();

  QRadioButton* radios_[4] = {};
  TxEdit *day_, *month_, *from_, *to_;
  QLabel* tilde_ = nullptr;
  QVBoxLayout* beside_ = nullptr;
};
