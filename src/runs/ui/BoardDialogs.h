// What the board's small dialogs (assignment, arrival, removal, driver SMS) share: F12 as their OK, a
// captioned box, check boxes kept in QMSTRING.INI, and the driver picker filling a name and mobile box.
#pragma once

#include <QDialog>
#include <QString>
#include <QCheckBox>
#include <QGridLayout>

class FormLayout;
class QCheckBox;
class QGridLayout;
class QPushButton;
class TxEdit;

class BoardDialog : public QDialog {
public:
  // A modal dialog named `objectName`, placed by FormLayout under `positionKey` (default top 330, left 310).
  BoardDialog(QWidget* parent, const char* objectName, const char* caption, const char* positionKey);

protected:
  // "확인[F12]" and F12 call ok(); "취소[Esc]" and Esc close without writing.
  virtual void ok() = 0;
  void keyPressEvent(QKeyEvent* event) override;
  // The two buttons, named ButtonOk and ButtonCancel; a null cancel caption makes only the OK button.
  QLayout* okCancelButtons(const char* okCaption, const char* cancelCaption);

  FormLayout* layout_ = nullptr;
};

// A box named "Edit" + `field` with `format` (a mask) or `maxLength` bytes, on row `row` of `grid` behind a
// caption label (none for an empty caption: the caller puts its own there).
TxEdit* CaptionedBox(QGridLayout* grid, int row, const char* caption, const char* field, const char* format,
                     int maxLength = 0, bool readOnly = false);

// A check box named "CheckBox" + `key`, ticked when [section] `key` of QMSTRING.INI is "Y"; the lines are
// joined as the box's text. SaveIniCheckBox writes its state back as "Y" or "N".
QCheckBox* IniCheckBox(const char* section, const char* key, std::initializer_list<const char*> lines);
void SaveIniCheckBox(const QCheckBox* box, const char* section, const char* key);

// The driver picker, started with `startText`; on OK the trimmed name and mobile of the chosen driver fill
// the two boxes. True when a driver was chosen.
bool PickDriverInto(QWidget* parent, const QString& startText, TxEdit* name, TxEdit* mobile);  // mobile may be null
