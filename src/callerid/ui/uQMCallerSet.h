// Pellinor's caller-ID settings " 환경설정": the nine pages of options, device kind, ports and their devices,
// line labels and carrier accounts (TFormQMCallerSet), and the labels of lines 6 to 20 (TFormQMCallerPortSet).
#pragma once

#include <QDialog>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

class TFormQMCallerSet : public QDialog {
public:
  explicit TFormQMCallerSet(QWidget* parent = nullptr);

  QTabWidget* pages() const { return pages_; }
  QCheckBox* box(const std::string& key) const { return boxes_.at(key); }

  void done(int result) override;

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void fill();
  void save();
  void saveAccounts();
  QCheckBox* addBox(QWidget* page, const char* key, const char* name, const char* caption);

  QTabWidget* pages_ = nullptr;
  std::map<std::string, QCheckBox*> boxes_;      // by the key the form reads
  std::map<std::string, QLineEdit*> texts_;      // CIDNpl, MYCALL, FLDNA, FLDNB
  std::map<std::string, QRadioButton*> kinds_;   // CIDIS value → button
  QLineEdit* devices_[5] = {};
  QRadioButton* narrow_ = nullptr;
  QRadioButton* standard_ = nullptr;
  QRadioButton* ten_ = nullptr;
  QRadioButton* six_ = nullptr;
  QCheckBox* ktOn_ = nullptr;
  QLineEdit* ktId_ = nullptr;
  QLineEdit* ktPw_ = nullptr;
  QLabel* ktStatus_ = nullptr;
  QCheckBox* lgOn_ = nullptr;
  QComboBox* lgLine_ = nullptr;
  struct LgRow {
    QCheckBox* use;
    QLineEdit *id, *pw, *target, *start;
    QComboBox* kind;
  };
  LgRow lg_[9] = {};
  bool filled_ = false;
};

class TFormQMCallerPortSet : public QDialog {
public:
  explicit TFormQMCallerPortSet(QWidget* parent = nullptr);
  void accept() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QLineEdit* labels_[15] = {};
};
