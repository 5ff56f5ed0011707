// The font chooser of lists and prints: a font, a size and a preview of a sample text in them.
#pragma once

#include <QDialog>
#include <QString>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <functional>

class QPoint;

class QComboBox;
class QLabel;
class QTableView;
class QPushButton;
class QSpinBox;

class TFormFontChange : public QDialog {
  Q_OBJECT
public:
  TFormFontChange();

  // Set by the caller before showing it.
  QString SampleText;
  QString InitialFontName;
  QString InitialFontSize;

  // What the caller reads after OK: the drop-down's text and the spin edit's text.
  QString fontName() const;
  QString fontSize() const;

  QComboBox* comboFont() const { return comboFont_; }
  QSpinBox* spinSize() const { return spinSize_; }
  QLabel* labelPreview() const { return labelPreview_; }
  QPushButton* buttonOK() const { return buttonOK_; }

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void updatePreview();

  QComboBox* comboFont_;
  QSpinBox* spinSize_;
  QLabel* labelPreview_;
  QPushButton* buttonOK_;
  QPushButton* buttonCancel_;
};

// Offers the chooser for a grid: on OK the grid's cells and column titles take the chosen font and size,
// and the rows their height. The grid layout keeps it for the next showing.
void ChooseGridFont(QTableView* grid);

// A list's pop-up menu of its two layout entries at `at` (the grid's coordinates): "&1. 폰트지정" runs
// ChooseGridFont, "&2. 셀순서 초기화" runs `resetLayout`.
void ShowGridLayoutMenu(QTableView* grid, const QPoint& at, const std::function<void()>& resetLayout);
