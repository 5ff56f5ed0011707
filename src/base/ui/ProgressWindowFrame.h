// What both progress windows share: their window kind (on top, no window buttons), the caption, the
// title text of the group box, and the place they appear.
#pragma once

#include <QString>

class QWidget;

namespace progress_window {

void setUpWindow(QWidget* window);

// The trimmed title between single blanks, as the group box shows it.
QString titleText(const QString& title);

// Shown 100 pixels from the top and left of the screen, in the remembered colour.
void placeOnShow(QWidget* window);

}  // namespace progress_window
