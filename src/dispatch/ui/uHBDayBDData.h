// The small dialog " 기사님 신규등록하고 선택" that adds a driver ("ADD"), adds one to be selected at once
// ("SEL") or changes the current one ("REP") on the data set its caller has open. It has no memo, state or
// leave field, so a change never touches them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include "base/rowsave.h"
#include "base/ui/FormFrame.h"

class TxEdit;

namespace xb {
class Table;
}

class TFormHBDayBDData : public DialogFrame {
public:
  TFormHBDayBDData(xb::Table& drivers, std::string mode, QWidget* parent = nullptr);

  // OK ("확인[F12]"): saves as the mode says and closes with OK; a refused save keeps the dialog open.
  void save();

  // What OK hands back: the saved driver's name, mobile and record number.
  const std::string& name() const { return name_; }
  const std::string& mobile() const { return mobile_; }
  std::uint32_t recno() const { return recno_; }

  TxEdit* edit(const std::string& field) const;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  xb::Table& drivers_;
  std::string mode_;
  std::map<std::string, TxEdit*> edits_;
  std::string name_, mobile_;
  std::uint32_t recno_ = 0;
  RowAsRead asRead_;  // the driver as the dialog showed it, for a change save
};
