// A form caption that opens something when clicked (a picker, the calendar, a route list): drawn like the
// other captions, not greyed as a disabled label would be, and never taking the keyboard focus.
#pragma once

#include <QPushButton>

QPushButton* CaptionButton(QWidget* parent, const QString& text);
