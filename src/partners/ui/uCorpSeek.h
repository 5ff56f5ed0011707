// The four small partner windows every place that finds a partner opens: the quick search " 빠른검색"
// (search and pick, remembering its last result on the workstation), the sort order " 정렬순서", all
// records in a grid " 전체자료보기" over the caller's data set, and the duplicate list " 자료중복확인".
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <cstdint>
#include <string>

#include "base/ui/SearchPickDialog.h"
#include "base/ui/SortOrderDialog.h"
#include "partners/PartnerSearch.h"
#include "xbase/Table.h"

class FunctionKeys;
class QCheckBox;
class QLabel;
class QRadioButton;
class RegisterGrid;

struct CorpSeekTable {
  xb::Table partners;
};

class TFormCorpSeek : private CorpSeekTable, public SearchPickDialog {
public:
  // `baseFilterOn` > 0 keeps every search inside `baseFilter` (the register list's filter).
  TFormCorpSeek(int baseFilterOn, const std::string& baseFilter, QWidget* parent = nullptr);
  ~TFormCorpSeek() override;

  void search(const QString& typed) override;
  void selectScope(int scope);  // 0..2
  int scope() const;            // 3 when none is ticked
  // F8: the prompt, the text selected, the focus in the search box.
  void ResetPrompt();

  QCheckBox* continuousBox() const { return next_; }
  QLabel* message() const { return message_; }
  xb::Table& table() { return partners; }
  // The outputs after OK.
  const partners::PartnerPick& pick() const { return pick_; }

protected:
  void done(int result) override;

private:
  int baseFilterOn_;
  std::string baseFilter_;
  std::string searchQuery_;
  int hitCount_ = 0;
  QRadioButton* scopes_[3] = {};
  QCheckBox* next_ = nullptr;
  QLabel* message_ = nullptr;
  partners::PartnerPick pick_;
};

// Shows the quick search modally; true with the picked partner.
bool ShowPartnerSearch(int baseFilterOn, const std::string& baseFilter, partners::PartnerPick& pick,
                       QWidget* parent = nullptr);

class TFormCorpSort : public SortOrderDialog {
public:
  explicit TFormCorpSort(xb::Table& partners, QWidget* parent = nullptr);
  // A digit 1 to 9 chooses that order and closes.
  static KeyAnswer keyRule(QChar typed);
};

// All partners over the caller's data set: moving in the grid moves the caller's record.
class TFormCorpAll : public QDialog {
public:
  TFormCorpAll(xb::Table& partners, QWidget* parent = nullptr);
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }

private:
  xb::Table& partners_;
  RegisterGrid* grid_;
  FunctionKeys* keys_;
};

struct CorpDupeTable {
  xb::Table partners;
};

// The partners whose QMM65 holds the text; OK when the operator chose one ("해당자료로 이동[F12]").
class TFormCorpDupe : private CorpDupeTable, public QDialog {
public:
  explicit TFormCorpDupe(const std::string& dupeText, QWidget* parent = nullptr);
  ~TFormCorpDupe() override;
  std::uint32_t PickRecNo() const { return pickRecNo_; }
  RegisterGrid* grid() const { return grid_; }

protected:
  void done(int result) override;

private:
  RegisterGrid* grid_;
  FunctionKeys* keys_;
  std::uint32_t pickRecNo_ = 0;
};
