// The yes/no box: see uQMMessageYN.h.
#include "base/ui/uQMMessageYN.h"

#include "base/ui/MessageBoxForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The Y and N keys also answer while the Korean keyboard layout is on, where they type ㅛ and ㅜ.
bool isKey(const QKeyEvent* event, Qt::Key key, QChar latin, QChar hangul) {
  // Shift is let through, so a capital Y counts. Alt is left to the buttons' own &Y and &N
  // shortcuts.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  if (event->key() == key) return true;
  const QString text = event->text();
  // Reached when the key code differs, as under a Korean layout: a key typing ㅛ matches the hangul
  // given for yes. Only a single character counts, and a small "y" is raised to "Y" first.
  return text.size() == 1 && (text[0].toUpper() == latin || text[0] == hangul);
}

}  // namespace

// Yes ends in accept() and No in reject(), so exec() carries the answer. The closing setMessage()
// needs both buttons to exist, because it moves them.
TFormQMMessageYN::TFormQMMessageYN() : QDialog(nullptr) {
  setObjectName(QStringLiteral("FormQMMessageYN"));
  message_box_form::setUpWindow(this);
  setFont(message_box_form::boxFont());

  const message_box_form::Frame frame = message_box_form::buildFrame(this, 60);
  labelMessage_ = frame.message;
  QWidget* bottomPanel = frame.buttonStrip;
  buttonYes_ = new QPushButton(QStringLiteral("    예 ( &Y )"), bottomPanel);
  buttonYes_->setObjectName(QStringLiteral("ButtonYes"));
  buttonYes_->resize(120, 27);
  buttonNo_ = new QPushButton(QStringLiteral("   아니오( &N )"), bottomPanel);
  buttonNo_->setObjectName(QStringLiteral("ButtonNo"));
  buttonNo_->resize(120, 27);
  connect(buttonYes_, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttonNo_, &QPushButton::clicked, this, &QDialog::reject);

  setMessage({});
}

void TFormQMMessageYN::setMessage(const std::string& text) {
  message_ = text;
  layout_ = message_box::yesNoLayout(text);
  labelMessage_->setText(message_box_form::labelText(text));
  const int top = (42 - 27) / 2;
  buttonYes_->move(layout_.firstButtonLeft, top);
  // The buttons are 120 wide, so a step of 128 leaves 8 pixels between them.
  buttonNo_->move(layout_.firstButtonLeft + 128, top);
  message_box_form::applySize(this, layout_);
}

// Other keys go on to QDialog, whose Esc handling rejects and so answers no.
void TFormQMMessageYN::keyPressEvent(QKeyEvent* event) {
  if (isKey(event, Qt::Key_Y, QLatin1Char('Y'), QChar(0x315B))) {
    buttonYes_->click();
    return;
  }
  if (isKey(event, Qt::Key_N, QLatin1Char('N'), QChar(0x315C))) {
    buttonNo_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}
