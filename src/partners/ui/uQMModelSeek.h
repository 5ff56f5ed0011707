// The shipment search " 업체자료-일련번호검색": a text contained in the search key QMMODEL66, over the
// whole table or inside the caller's filter until the first search; one hit is chosen at once.
#pragma once

#include <cstdint>
#include <string>

#include "base/ui/SearchPickDialog.h"
#include "xbase/Table.h"
#include <QLabel>

class QLabel;

struct ModelSeekTable {
  xb::Table shipments;
};

class TFormQMModelSeek : private ModelSeekTable, public SearchPickDialog {
public:
  // `baseFilterOn` > 0 shows `baseFilter`'s rows until the first search (and again on a blank search).
  TFormQMModelSeek(int baseFilterOn, const std::string& baseFilter, QWidget* parent = nullptr);
  ~TFormQMModelSeek() override;

  void search(const QString& typed) override;
  std::uint32_t PickRecNo() const { return chosenRecno(); }
  QLabel* hint() const { return hint_; }

private:
  int baseFilterOn_;
  std::string baseFilter_;
  QLabel* hint_ = nullptr;
};
