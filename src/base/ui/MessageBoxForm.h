// What the information box and the yes/no box share: their window kind, colour, font, the label that
// shows the message two lines down, and placing the sized window in the middle of the screen.
#pragma once

#include "base/MessageBox.h"

#include <QFont>
#include <QString>
#include <QLabel>
#include <string>

class QDialog;
class QLabel;
class QWidget;

namespace message_box_form {

// The design's "굴림체" 12 pixels high.
QFont boxFont();

// Tool window with only the close box, on top of everything, pale yellow.
void setUpWindow(QDialog* dialog);

// The text the label shows: two empty lines, then the message with its breaks as the label draws them.
QString labelText(const std::string& message);

// The parts every box lays out alike: a blank panel of the given width on the left, the message label beside it,
// and the 42-pixel button strip below, where the caller places its buttons by hand.
struct Frame {
  QLabel* message;
  QWidget* buttonStrip;
};
Frame buildFrame(QDialog* dialog, int leftPanelWidth);

// Gives the dialog its computed size and centres it on the screen it is on.
void applySize(QDialog* dialog, const message_box::Layout& layout);

}  // namespace message_box_form
