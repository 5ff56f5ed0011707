// The bank ledger's range dialog: the period dialog with a description, blank for every description, that
// narrows the bank's period list.
#pragma once

#include "base/ui/uQMScope92.h"

#include <string>
#include <QPushButton>

class TFormQMScope91 : public TFormQMScope92 {
  Q_OBJECT
public:
  explicit TFormQMScope91(QWidget* owner = nullptr);

  // After the dialog closed with OK: the description as typed or picked, whatever the mode.
  const std::string& scopeText() const { return text_; }
  TxEdit* editText() const { return editText_; }
  QPushButton* captionText() const { return captionText_; }

  void done(int result) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void pickText();

  TxEdit* editText_;
  QPushButton* captionText_;
  std::string text_;
};
