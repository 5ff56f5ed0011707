// The document files of a record (" 문서관리"): nine slots of description and file, each with view, attach
// and delete; the status check that draws missing files in red; save and cancel; and the document folder
// dialog (" 환경설정") for the supervisor.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "base/ui/FormFrame.h"
#include "partners/DocumentFiles.h"
#include <QLabel>
#include <QPushButton>

class QLabel;
class QPushButton;
class TxEdit;

class TFormQMDoc : public DialogFrame {
public:
  explicit TFormQMDoc(QWidget* parent = nullptr);

  std::string OwnerKey;   // "C" + partner number, "M" + customer number
  std::string OwnerName;  // the record's name as its card shows it

  // The file dialog of "첨부"; tests answer it. Empty: cancelled.
  std::function<std::filesystem::path(QWidget* parent, const QString& startFolder)> chooseFile;

  void attach(int slot);
  void clearSlot(int slot);
  void view(int slot);
  void checkStatus();
  void save();

  TxEdit* description(int slot) const { return slots_[slot].description; }
  TxEdit* file(int slot) const { return slots_[slot].file; }
  QPushButton* viewButton(int slot) const { return slots_[slot].view; }
  bool isRed(int slot) const;
  const std::filesystem::path& folder() const { return folder_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  struct SlotRow {
    TxEdit* description = nullptr;
    TxEdit* file = nullptr;
    QPushButton* view = nullptr;
  };
  void readFolder();

  std::array<SlotRow, partners::kDocumentSlots> slots_;
  std::filesystem::path dataFolder_, folder_;
  QString startFolder_;
  QLabel* folderLabel_ = nullptr;
  QPushButton* settings_ = nullptr;
  bool shown_ = false;
  RowAsRead asRead_;  // the owner's row as the window shows it (empty: it had none)
};

class TFormQMDocPath : public DialogFrame {
public:
  explicit TFormQMDocPath(QWidget* parent = nullptr);
  TxEdit* pathBox() const { return path_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  QLabel* dataLabel_ = nullptr;
  TxEdit* path_ = nullptr;
};
