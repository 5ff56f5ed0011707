// The shipment register's column-caption settings " 환경설정" and its sort order dialog " 정렬순서",
// which the all-partners list uses as well.
#pragma once

#include <array>

#include "base/ui/FormFrame.h"
#include <QCheckBox>

class QCheckBox;
class TxEdit;

namespace xb {
class Table;
}

class TFormQMModelSet : public DialogFrame {
public:
  explicit TFormQMModelSet(QWidget* parent = nullptr);
  void save();
  QCheckBox* renamed(int i) const { return renamed_[i]; }
  TxEdit* name(int i) const { return names_[i]; }
  QCheckBox* latin(int i) const { return latin_[i]; }

private:
  std::array<QCheckBox*, 3> renamed_{}, latin_{};
  std::array<TxEdit*, 3> names_{};
};

// The sort dialog on `shipments`: choosing an entry orders the data set at once; "1"-"9" and "A"-"E"
// choose by position and close.
void RunShipmentSort(xb::Table& shipments, QWidget* parent);
