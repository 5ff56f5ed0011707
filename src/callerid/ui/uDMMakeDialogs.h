// The anniversary list's dialogs: the sort order " 정렬순서" (seven orders, keys "1" to "7"), the quick
// search " 빠른검색" over its own view of QMMS, the range " 기념일현황 범위설정" and the report settings
// " 보고서 환경설정".
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <cstdint>
#include <string>

#include "base/ui/FormFrame.h"
#include "base/ui/SearchPickDialog.h"
#include "base/ui/SortOrderDialog.h"
#include "callerid/AnniversaryList.h"
#include "xbase/Table.h"

class FunctionKeys;
class QCheckBox;
class QLabel;
class QRadioButton;
class TxEdit;

class TFormDMSort : public SortOrderDialog {
public:
  explicit TFormDMSort(xb::Table& events, QWidget* parent = nullptr);
  // "1" to "7" choose that order and close; any other key does nothing.
  static KeyAnswer keyRule(QChar typed);
};

struct DMSeekTable {
  xb::Table events;
};

class TFormDMSeek : private DMSeekTable, public SearchPickDialog {
public:
  explicit TFormDMSeek(QWidget* parent = nullptr);
  ~TFormDMSeek() override;

  // Alt+1 .. Alt+4: the search field (0 .. 3); the result line cleared and the text selected.
  void selectField(int field);
  int field() const;
  void RunSearch();
  void ResetSearchInput();
  std::uint32_t FoundRecNo = 0;
  QLabel* result() const { return result_; }
  xb::Table& table() { return events; }

  void search(const QString& typed) override;

protected:
  void done(int result) override;

private:
  QRadioButton* fields_[4] = {};
  QLabel* result_ = nullptr;
};

class TFormQMScope94 : public DialogFrame {
public:
  explicit TFormQMScope94(const callerid::AnniversaryRange& range, QWidget* parent = nullptr);
  callerid::AnniversaryRange range() const { return range_; }
  bool ScopeApplied = false;
  TxEdit* contentEdit() const { return content_; }
  TxEdit* categoryEdit() const { return category_; }
  void apply();

protected:
  // Enter on a blank content or class box opens its phrase list.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void pickPhrase(TxEdit* edit, const char* code);
  callerid::AnniversaryRange range_;
  TxEdit *content_, *category_, *from_, *to_;
  FunctionKeys* keys_;
};

class TFormDMMakePSet : public DialogFrame {
public:
  explicit TFormDMMakePSet(const std::string& defaultTitle, QWidget* parent = nullptr);
  // After "작업진행[F12]": the settings as written.
  const callerid::ReportSettings& settings() const { return settings_; }
  void confirm();

private:
  callerid::ReportSettings settings_;
  QRadioButton *formWith_, *formWithout_;
  QCheckBox *titleOk_, *noScope_, *noLine_;
  TxEdit* title_;
  FunctionKeys* keys_;
};
