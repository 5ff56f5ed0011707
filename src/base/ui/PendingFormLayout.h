// The one place where the windows of this folder (picture, progress and font windows) take their
// remembered look: the screen colour of QMCOLOR.INI and the position of QMPOSITION.INI. The shared
// form-layout helper is wired in here when it lands; until then the windows keep their designed colour
// and place.
#pragma once

#include <QWidget>
#include <string_view>

// Gives the window its background colour and, with a key, its stored position.
inline void restoreFormLook(QWidget* /*window*/, std::string_view /*positionKey*/ = {}) {}

// Stores the window's position under the key.
inline void saveFormPosition(QWidget* /*window*/, std::string_view /*positionKey*/) {}
