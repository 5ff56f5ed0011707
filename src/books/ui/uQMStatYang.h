// The " 양력/음력구분" picker of an annual event's calendar: "양", "음", or two blanks for unknown.
#pragma once

#include "base/ui/FormFrame.h"

#include <optional>
#include <string>
#include <QRadioButton>

class QRadioButton;

class TFormQMStatYang : public DialogFrame {
public:
  explicit TFormQMStatYang(QWidget* parent = nullptr);
  // The chosen calendar mark as the table stores it.
  std::string answer() const;
  QRadioButton* solar() const { return solar_; }
  QRadioButton* lunar() const { return lunar_; }
  QRadioButton* unknown() const { return unknown_; }

private:
  QRadioButton* solar_;
  QRadioButton* lunar_;
  QRadioButton* unknown_;
};

// Runs the picker; the answer, or std::nullopt when cancelled.
std::optional<std::string> PickSolarLunar(QWidget* parent);
