// The partner card " 업체 자료관리": one partner at a time in a chosen order, with entry, change, deletion,
// the memo, the picture and the side buttons. Made once at program start, it stays on top and is hidden,
// not freed, when closed; other windows bring a partner up in it through GotoPartner. The rules live in
// partners/PartnerCard and partners/CorpMainSettings; the card's states, navigator, counter and keys are
// the registers' shared pattern.
#pragma once

#include <QPointer>
#include <QWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "base/ui/CardState.h"
#include "base/ui/FormFrame.h"
#include "partners/CorpMainSettings.h"
#include "partners/PartnerCard.h"
#include "xbase/Table.h"

class FunctionKeys;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class RegisterGrid;
class TFormQMImage;
class TxEdit;

class TFormCorpMain : public WindowFrame {
public:
  explicit TFormCorpMain(QWidget* parent = nullptr);
  ~TFormCorpMain() override;

  // Shows the partner with this number for another window: a card being typed is saved first, and when
  // that save is refused the card stays as typed and the answer is false. A number not found leaves the
  // card on the partner it showed. The call serial is kept for the next save; the box whose telephone is
  // the calling number is coloured.
  bool GotoPartner(QWidget* caller, const std::string& callingNumber, const std::string& callSerial,
                   const std::string& partnerNo);
  // A new partner for a caller: a pending card is saved first (false when that is refused), then a new
  // card with the number in the mobile (a "01" number) or the business-site telephone, keeping the serial.
  bool NewPartnerFromCaller(const std::string& telephone, const std::string& callSerial);

  // The keys' actions.
  void ShowRecord();
  void newPartner();
  void changePartner();
  void deletePartner();
  // True when the card was saved (or there was nothing to save).
  bool saveCard();
  void cancelOrClose();
  void moveToMemo();
  void pagePartner(int step);
  void openMemoPad();
  void openPicture();
  void sendSms();
  void openSettings();
  void seekPartner();
  void sortPartners();
  void showAllPartners();
  void printCard();

  // The card's state by its caption: "조회", "입력", "수정".
  QString mode() const;
  TxEdit* edit(const std::string& field) const;
  QLabel* caption(const std::string& field) const;
  QCheckBox* check(const char* name) const;
  QPlainTextEdit* memo() const { return memo_; }
  QPushButton* sideButton(const char* name) const;
  FunctionKeys* keys() const { return keys_; }
  xb::Table& partners() { return partners_; }
  const partners::CardSettings& settings() const { return settings_; }
  const std::string& pendingCallSerial() const { return callSerial_; }
  bool openedForCaller() const { return openedForCaller_; }

  static constexpr const char* kPositionKey = "QMCorpMain";

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildCard(QLayout* into);
  QGroupBox* buildAddressBlock(const char* name, const QString& title, bool headOffice);
  void buildSideButtons(QLayout* into);
  void openTables();
  void applySettings();
  void enter(CardState::State state);
  void showCard(const partners::PartnerCard& card);
  partners::PartnerCard cardFromBoxes() const;
  void leaveNumber();
  // In a new card, Enter in a box under the duplicate test lists the partners already holding its text;
  // true when the key was used.
  bool checkDuplicate(QObject* watched);
  void pickInto(TxEdit* box);
  bool lookUpAddress(TxEdit* box);
  void roadNameClicked(bool headOffice);
  void applySideRights();

  std::filesystem::path folder_;
  xb::Table partners_, events_, documents_, calls_;
  QGroupBox* card_ = nullptr;
  QGroupBox* site_ = nullptr;
  QGroupBox* head_ = nullptr;
  std::map<std::string, TxEdit*> edits_;
  std::map<std::string, QLabel*> captions_;
  std::map<std::string, QCheckBox*> checks_;
  std::map<std::string, QPushButton*> side_;
  QPlainTextEdit* memo_ = nullptr;
  RegisterGrid* grid_ = nullptr;
  QLabel* sortCaptions_[2] = {nullptr, nullptr};
  FunctionKeys* keys_ = nullptr;
  TFormQMImage* picture_ = nullptr;
  std::unique_ptr<CardState> state_;
  partners::CardSettings settings_;
  std::uint32_t editing_ = 0;
  // The row and memo as the card last showed them: a change save writes only what the operator changed.
  RowAsRead asRead_;
  std::vector<std::string> memoAsRead_;
  std::string callSerial_;
  QPointer<QWidget> caller_;
  bool openedForCaller_ = false;
};
