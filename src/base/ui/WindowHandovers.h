// Hand-overs between windows that carry widgets: the window asking gives itself as the parent, so the
// window it gets opens above it. They live in the same directory as the logic hand-overs (base/handover.h).
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace handover {

// The driver picker over `parent`, started with a text: true when a driver was chosen, with its trimmed
// name and mobile.
struct DriverPicker : std::function<bool(QWidget* parent, const QString& startText, QString& name, QString& mobile)> {
  using function::function;
};

// The order form's list of customers like the one being typed, over the form: the chosen customer's
// number, or nothing.
struct CustomerDuplicates : std::function<std::optional<std::string>(QWidget* form, const std::string& text)> {
  using function::function;
};

}  // namespace handover
