// The range dialog " 범위설정" of the per-company issue list: the company name and a day, a month or a
// period (the period list's dialog without its subtotal choice).
#pragma once

#include "tax/ui/xQMScope02.h"

class TFormQMScope03 : public TFormQMScope02 {
public:
  explicit TFormQMScope03(QWidget* parent = nullptr) : TFormQMScope02(true, parent) {}
};
