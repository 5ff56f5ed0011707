// The system check " 시스템점검": the general check with its elapsed time, the change log, and delete-all
// behind its approval code; and the about box " 제작자정보". The work is in base/systemcheck.h.
#pragma once

#include "base/clock.h"

#include <filesystem>

#include "maintenance/systemcheck.h"
#include "base/ui/FormFrame.h"
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

class TFormQMSystem : public DialogFrame {
public:
  explicit TFormQMSystem(QWidget* parent = nullptr);

  // The caller adds its own tables and names its data folder before showing the form.
  void appendEntries(const std::vector<systemcheck::TableEntry>& entries);
  void setDataFolder(const std::filesystem::path& folder) { dataFolder_ = folder; }
  const std::vector<systemcheck::TableEntry>& entries() const { return entries_; }

  // "일반검사진행": the check, its message, and OK.
  void RunNormalCheck();
  // "모든자료삭제": delete-all, its message, and OK.
  void RunClearAll();

  QLineEdit* codeField() const { return code_; }
  QPushButton* clearAllButton() const { return buttonClearAll_; }
  QLabel* timeLabel() const { return time_; }

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

private:
  bool progress(QProgressBar* bar, const std::string& line, int step, int total);
  void showElapsed();

  std::vector<systemcheck::TableEntry> entries_;
  std::filesystem::path dataFolder_;
  QTabWidget* tabs_;
  QPushButton* buttonCheck_;
  QPushButton* buttonEvents_;
  QPushButton* buttonClose_;
  QPushButton* buttonClearAll_;
  QLabel* progressLine_;
  QLabel* time_;
  QProgressBar* checkBar_;
  QProgressBar* clearBar_;
  QLineEdit* code_;
  QTimer* timer_;
  clock_::TimePoint started_{};  // the program clock, so a test can hold the time still
  bool busy_ = false;
  bool stopRequested_ = false;
};

class TFormLogoVer : public DialogFrame {
public:
  explicit TFormLogoVer(QWidget* parent = nullptr);
  void setTexts(const QString& description, const QString& program, const QString& version);
  QLabel* link() const { return url_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void paintLink(const QColor& colour);
  QLabel* desc_;
  QLabel* prog_;
  QLabel* vers_;
  QLabel* url_;
};
