// The board dialogs' shared pieces: see BoardDialogs.h.
#include "runs/ui/BoardDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "base/layout.h"
#include "base/text.h"
#include "base/ui/DialogControls.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TxEdit.h"
#include "base/handover.h"
#include "base/ui/WindowHandovers.h"

// Gives the board's dialogs their frame, keys, buttons and boxes. A derived dialog supplies ok(),
// where plain F12 and the OK button both end, while the cancel button goes to reject(). The free
// functions build boxes named after their field or key, carry a tick to and from the INI file, and
// copy the picker's answer into the caller's boxes.
BoardDialog::BoardDialog(QWidget* parent, const char* objectName, const char* caption, const char* positionKey)
    : QDialog(parent) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(QString::fromUtf8(caption));
  setModal(true);
  layout_ = FormLayout::install(this, positionKey, 330, 310);
}

void BoardDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12 && IsPlainKey(event)) {
    ok();
    return;
  }
  // Enter belongs to the boxes (they move on or open the picker), never to a default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

// The row comes back without a parent; the caller must add it to the dialog's layout, which then
// takes it over.
QLayout* BoardDialog::okCancelButtons(const char* okCaption, const char* cancelCaption) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  QPushButton* okButton = NoFocusButton("ButtonOk", okCaption);
  connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
  row->addWidget(okButton);
  if (cancelCaption) {
    QPushButton* cancel = NoFocusButton("ButtonCancel", cancelCaption);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
  }
  return row;
}

// `caption` and `format` are dereferenced, so pass "" and not null for none; a `maxLength` of 0
// sets no limit here.
TxEdit* CaptionedBox(QGridLayout* grid, int row, const char* caption, const char* field, const char* format,
                     int maxLength, bool readOnly) {
  auto* box = new TxEdit;
  box->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(field));
  if (*format) box->setTextFormat(QString::fromUtf8(format));
  if (maxLength) box->setMaxLength(maxLength);
  box->setReadOnly(readOnly);
  if (readOnly) box->setFocusPolicy(Qt::NoFocus);
  if (*caption) {
    auto* label = new QLabel(QString::fromUtf8(caption));
    label->setObjectName(QStringLiteral("Label") + QString::fromLatin1(field));
    grid->addWidget(label, row, 0);
  }
  grid->addWidget(box, row, 1);
  return box;
}

QCheckBox* IniCheckBox(const char* section, const char* key, std::initializer_list<const char*> lines) {
  QStringList text;
  for (const char* line : lines) text << QString::fromUtf8(line);
  auto* box = new QCheckBox(text.join(QLatin1Char('\n')));
  box->setObjectName(QStringLiteral("CheckBox") + QString::fromLatin1(key));
  // Only exactly "Y" ticks the box.
  box->setChecked(ReadStringIni(section, key, "N") == "Y");
  return box;
}

void SaveIniCheckBox(const QCheckBox* box, const char* section, const char* key) {
  WriteStringIni(section, key, box->isChecked() ? "Y" : "N");
}

bool PickDriverInto(QWidget* parent, const QString& startText, TxEdit* name, TxEdit* mobile) {
  // False stands both for no registered picker and for no choice made. The answer lands in local
  // strings first, so the boxes keep their text in either case.
  if (!handover::available<handover::DriverPicker>()) return false;
  QString pickedName, pickedMobile;
  if (!handover::entry<handover::DriverPicker>()(parent, startText, pickedName, pickedMobile)) return false;
  name->setText(pickedName);
  if (mobile) mobile->setText(pickedMobile);
  return true;
}
