// The partner equipment window " 기타내역 ( name )" with its twenty category values, and its caption
// settings " 환경설정". Opened modally by the partner card; the rules live in partners/EquipmentRecord.
#pragma once

#include <QString>
#include <QPushButton>
#include <array>
#include <filesystem>
#include <string>

#include "base/ui/FormFrame.h"
#include "partners/EquipmentRecord.h"
#include "xbase/Table.h"

class QAbstractButton;
class QPushButton;
class TxEdit;

class TFormQMCom : public DialogFrame {
public:
  explicit TFormQMCom(QWidget* parent = nullptr);

  // Set before showing: the owner key (partner number + "C") and the partner name as stored.
  void setOwner(const std::string& ownerKey, const std::string& name);

  void save();
  void openSettings();
  // The pick list of category n (1-12) into its edit.
  void pick(int category);

  TxEdit* value(int category) const { return values_[category - 1]; }
  QAbstractButton* caption(int category) const { return captions_[category - 1]; }
  QPushButton* settingsButton() const { return settings_; }

  static constexpr const char* kPositionKey = "QMCom";

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void showCaptions();

  std::filesystem::path folder_;
  std::string owner_, name_;
  xb::Table equipment_;
  RowAsRead asRead_;  // the owner's row as the window shows it (empty: it had none)
  std::array<TxEdit*, partners::kEquipmentCategories> values_{};
  std::array<QAbstractButton*, partners::kEquipmentCategories> captions_{};
  QPushButton* settings_ = nullptr;
};

class TFormQMComSet : public DialogFrame {
public:
  explicit TFormQMComSet(QWidget* parent = nullptr);
  void save();
  TxEdit* caption(int category) const { return edits_[category - 1]; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  std::array<TxEdit*, partners::kEquipmentCategories> edits_{};
};
