// The consultation register's tools, each shown modally from it: the quick search " 빠른검색" on a data set
// of its own, the sort order " 정렬순서", the multiple-condition filter " 다중선택 조건 ( ...이면서 ...인 )",
// the bulk deletion by consultation dates " 일괄삭제" and the settings " 환경설정".
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <array>
#include <cstdint>
#include <string>

#include "base/ui/SearchPickDialog.h"
#include "base/ui/SortOrderDialog.h"
#include "consult/ConsultRules.h"
#include "xbase/Table.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class TxEdit;

struct QMFrontSeekTable {
  xb::Table consults;
};

class TFormQMFrontSeek : private QMFrontSeekTable, public SearchPickDialog {
public:
  // The register's counted list (`filterCount` > 0) keeps every search inside it.
  TFormQMFrontSeek(std::uint32_t filterCount, const std::string& filterText, QWidget* parent = nullptr);
  ~TFormQMFrontSeek() override;

  void search(const QString& typed) override;
  void selectScope(int scope);  // 0..3
  int scope() const;
  QLabel* message() const { return message_; }

  static constexpr const char* kLayoutKey = "QMFrontSeek";

protected:
  void done(int result) override;

private:
  std::uint32_t filterCount_;
  std::string filterText_;
  QRadioButton* scopes_[4] = {};
  QLabel* message_ = nullptr;
};

// The five orders of the sort dialog and its keys.
SortOrderDialog::Config QMFrontSortConfig();
SortOrderDialog::KeyAnswer QMFrontSortKey(QChar typed);

class TFormQMFrontScope : public QDialog {
public:
  explicit TFormQMFrontScope(QWidget* parent = nullptr);
  std::string FilterExpression = ".T.";

  QCheckBox* condition(std::size_t i) const { return ticks_[i]; }
  TxEdit* fromEdit(std::size_t i) const { return from_[i]; }
  TxEdit* toEdit(std::size_t i) const { return to_[i]; }

  // Whether by OK or cancel, the ticks and texts are kept and the expression built.
  void done(int result) override;

private:
  std::array<QCheckBox*, consult::kScopeConditions> ticks_{};
  std::array<TxEdit*, consult::kScopeConditions> from_{}, to_{};
};

class TFormQMFrontComp : public QDialog {
public:
  TFormQMFrontComp(xb::Table& consults, QWidget* parent = nullptr);
  TxEdit* fromEdit() const { return from_; }
  TxEdit* toEdit() const { return to_; }
  void confirm();

private:
  xb::Table& consults_;
  TxEdit* from_;
  TxEdit* to_;
};

class TFormQMFrontSet : public QDialog {
public:
  explicit TFormQMFrontSet(QWidget* parent = nullptr);
  QRadioButton* layoutButton(int i) const { return layouts_[i]; }
  void save();

private:
  QRadioButton* layouts_[2] = {};
};
