// Hand-overs between windows that carry widgets: the window asking gives itself as the parent, so the
// window it gets opens above it. They live in the same directory as the logic hand-overs (base/handover.h).
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace handover {

// The driver picker over `parent`, started with a text: true when a driver was chosen, with its trimmed
// name and mobile.
struct DriverPicker : std::function<bool(QWidget* parent, const QString& startText, QString& name, QString& mobile)> {
  using function::function;
};

}  // namespace handover
