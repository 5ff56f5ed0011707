// " 이전달 자료에서 가져오기": the previous month's entries, one of which the cash book copies into its
// entry fields (nothing is written until the operator saves).
#pragma once

#include "base/ui/FormFrame.h"
#include "books/CashBook.h"
#include "xbase/Table.h"

#include <filesystem>
#include <string>

class RegisterGrid;

class TFormCoinBefore : public DialogFrame {
public:
  // `shown` is the cash book's month; the grid stands on the first entry of `day` in the month before.
  TFormCoinBefore(const std::filesystem::path& dataFolder, books::CashMonth shown, const std::string& day,
                  QWidget* parent = nullptr);
  ~TFormCoinBefore() override;

  RegisterGrid* grid() const { return grid_; }
  xb::Table& table() { return previous_; }
  // The entry taken with "자료선택[F12]".
  const books::CashEntryRecord& chosen() const { return chosen_; }
  void takeEntry();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  xb::Table previous_;
  RegisterGrid* grid_;
  books::CashEntryRecord chosen_;
};
