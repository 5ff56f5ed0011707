// The information box: see uQMMessage.h.
#include "base/ui/uQMMessage.h"

#include "base/ui/MessageBoxForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormQMMessage::TFormQMMessage() : QDialog(nullptr) {
  setObjectName(QStringLiteral("FormQMMessage"));
  message_box_form::setUpWindow(this);
  setFont(message_box_form::boxFont());

  auto* leftPanel = new QWidget(this);
  leftPanel->setFixedWidth(45);
  labelMessage_ = new QLabel(this);
  labelMessage_->setObjectName(QStringLiteral("LabelMessage"));
  labelMessage_->setTextFormat(Qt::PlainText);
  labelMessage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* bottomPanel = new QWidget(this);
  bottomPanel->setFixedHeight(42);
  buttonOK_ = new QPushButton(QStringLiteral("     확인[Esc]"), bottomPanel);
  buttonOK_->setObjectName(QStringLiteral("ButtonOK"));
  buttonOK_->resize(139, 24);
  connect(buttonOK_, &QPushButton::clicked, this, &QDialog::accept);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  top->addWidget(leftPanel);
  top->addWidget(labelMessage_, 1);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addLayout(top, 1);
  main->addWidget(bottomPanel);

  setMessage({});
}

void TFormQMMessage::setMessage(const std::string& text) {
  message_ = text;
  layout_ = message_box::informationLayout(text);
  labelMessage_->setText(message_box_form::labelText(text));
  buttonOK_->move(layout_.firstButtonLeft, (42 - 24) / 2);
  message_box_form::applySize(this, layout_);
}

void TFormQMMessage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    buttonOK_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}
