// The range dialog of the shipment report " 범위설정": one day, one month or a period of ship dates.
#pragma once

#include "base/ui/uQMScope92.h"

class TFormQMScope44 : public TFormQMScope92 {
public:
  explicit TFormQMScope44(QWidget* owner = nullptr)
      : TFormQMScope92(owner, "QMScope44", 330, 360, QStringLiteral(" 발행일자 범위지정 ")) {
    setObjectName(QStringLiteral("FormQMScope44"));
  }
};
