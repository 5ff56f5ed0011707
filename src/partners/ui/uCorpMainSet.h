// The partner card's settings dialog " 환경설정": three pages over CORPMAIN.INI [SET] (the basic switches
// and the partner wording, the captions and input modes, the duplicate tests). "저장[F12]" writes every key;
// "취소[Esc]" writes nothing.
#pragma once

#include <map>
#include <string>

#include "base/ui/FormFrame.h"
#include <QCheckBox>
#include <QTabWidget>

class QCheckBox;
class QPushButton;
class QTabWidget;
class TxEdit;

class TFormCorpMainSet : public DialogFrame {
public:
  explicit TFormCorpMainSet(QWidget* parent = nullptr);

  // The switch or the edit of a key ("NOZIP", "FLD07", ...); nullptr for another key.
  QCheckBox* box(const std::string& key) const;
  TxEdit* text(const std::string& key) const;
  QTabWidget* pages() const { return pages_; }

  // "저장[F12]": every key written, the dialog closed with OK.
  void BitBtnOkClick();

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QCheckBox* addBox(const std::string& key, const QString& caption, QWidget* page);
  TxEdit* addText(const std::string& key, QWidget* page);

  QTabWidget* pages_ = nullptr;
  std::map<std::string, QCheckBox*> boxes_;
  std::map<std::string, TxEdit*> texts_;
};
