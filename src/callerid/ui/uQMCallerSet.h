// Pellinor's caller-ID settings " 환경설정": the nine pages of options, device kind, ports and their devices,
// line labels and carrier accounts (TFormQMCallerSet), and the labels of lines 6 to 20 (TFormQMCallerPortSet).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/ui/FormFrame.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace callerid {
class KtTestPanel;
class InternetPhonePanel;
}  // namespace callerid

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;

class TFormQMCallerSet : public DialogFrame {
public:
  explicit TFormQMCallerSet(QWidget* parent = nullptr);
  ~TFormQMCallerSet() override;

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
  // Pages 5 and 6: the carriers' accounts with their test panels.
  void buildKtPage(QVBoxLayout* page);
  void buildPhonePage(QVBoxLayout* page);
  void showKtPanel();
  // Brings the nine line rows and the shared buttons up to the panel's line states.
  void ShowInternetLineStates();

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
  QPushButton *ktLogin_ = nullptr, *ktSetMyInfo_ = nullptr, *ktKickOut_ = nullptr, *ktLogout_ = nullptr;
  std::unique_ptr<callerid::KtTestPanel> kt_;
  QCheckBox* lgOn_ = nullptr;
  QComboBox* lgLine_ = nullptr;
  struct LgRow {
    QCheckBox* use;
    QLineEdit *id, *pw, *extension, *party, *target, *start;
    QComboBox* kind;
    QPushButton *reject, *hold, *record;
  };
  LgRow lg_[9] = {};
  QComboBox* lgPickUpLine_ = nullptr;
  QLineEdit* lgNumber_ = nullptr;
  QPushButton *lgLogin_ = nullptr, *lgLogout_ = nullptr, *lgCall_ = nullptr, *lgPickUp_ = nullptr,
              *lgForward_ = nullptr;
  std::unique_ptr<callerid::InternetPhonePanel> phone_;
  bool filled_ = false;
  bool filling_ = false;    // the boxes that exclude one another leave each other alone while filled
  std::string storedKind_;  // CIDIS as read: kept when no kind button is checked
};

class TFormQMCallerPortSet : public DialogFrame {
public:
  explicit TFormQMCallerPortSet(QWidget* parent = nullptr);
  void accept() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QLineEdit* labels_[15] = {};
};
