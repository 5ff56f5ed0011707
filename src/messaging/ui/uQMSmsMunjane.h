// The send form of the Munjane gateway, " 문자메시지 ( 문자네2012 )": recipient, sender, message with its
// byte counter and symbols, the recipient list with exclusion, immediate or reserved sending, balance, the
// picture, and the second-recipient panel. Created at program start, stays on top, hidden when closed;
// its gateway routines live in MunjaneGateway.
#pragma once

#include "base/ui/FormFrame.h"
#include <functional>
#include <memory>

#include "messaging/MunjaneGateway.h"
#include "messaging/SmsRequest.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TxEdit;

// What makes the one send form one gateway's: its names, caption, counter limit, gateway routines, its
// layout (widths, the controls it has, the captions that differ) and where it keeps the message.
struct SendFormConfig {
  enum class Kept { Text, Lines, Namoo };
  const char* name = "FormQMSmsMunjane";
  QString caption;
  int counterLimit = 91;
  std::function<std::unique_ptr<messaging::SendGateway>(messaging::SendFormView&)> makeGateway;
  // The Munjane form keeps the message in QMSMSMSG.TXT; M-Soft and SureM as SENDMESS lines under their
  // options section and end mark; Namoo as five lines of QMSTRING.INI.
  Kept kept = Kept::Text;
  const char* keptSection = "SMS";
  const char* keptEndMark = "";
  int normalWidth = 640, twoRecipientWidth = 968;
  int subjectChars = 36;  // 0: no subject edit
  const char* subjectCaption = "문자제목";
  bool kinds = true;      // the SMS/MMS choice
  bool picture = true, excel = true, exclusion = true, manage = true, pack = false;
  const char* systemButton = nullptr;  // the component registration button's caption, when there is one
  bool namooExtras = false;            // CheckBoxDupe, the right panel's template buttons, the support page
  const char* loginCaption = "로 그 인";
  const char* resultCaption = "전송결과조회";
  const char* helpCaption = "도 움 말";
  // The account pages of SpeedButtonPayMent, SpeedButtonResult and SpeedButtonManage (nullptr: none).
  const char* pages[3] = {"/order/orderSel.asp", "/mypage/m_sendList.asp", "/mypage/m_resvList.asp"};
};
SendFormConfig MunjaneFormConfig();

class TFormQMSmsMunjane : public WindowFrame, private messaging::SendFormView {
  Q_OBJECT
public:
  explicit TFormQMSmsMunjane(QWidget* owner = nullptr, const SendFormConfig& config = MunjaneFormConfig());

  static constexpr int kNormalWidth = 640;
  static constexpr int kTwoRecipientWidth = 968;
  const SendFormConfig& config() const { return config_; }

  // Puts a request into the form (TxSMS's fill); the form is then shown by the caller.
  void Fill(const messaging::FormFill& fill);
  // Sends at once without messages of its own (a request with autoSend).
  void AutoSend();
  // The send command (SpeedButtonSendOK).
  void SendCommand();

  messaging::SendGateway& gateway() { return *gateway_; }
  bool twoRecipients() const { return gateway_->TwoRecipients; }

  TxEdit* editTo() const { return xEditTo_; }
  TxEdit* editFrom() const { return xEditFrom_; }
  TxEdit* editHead() const { return xEditHead_; }
  QPlainTextEdit* memoMessage() const { return MemoMessage_; }
  QLabel* labelMessage() const { return LabelMessage_; }
  QListWidget* listNames() const { return ListBoxNames_; }
  QRadioButton* radioSms() const { return RadioButtonSMS_; }
  QRadioButton* radioMms() const { return RadioButtonMMS_; }
  QRadioButton* radioNow() const { return RadioButtonS0_; }
  QRadioButton* radioReserved() const { return RadioButtonS1_; }
  TxEdit* editDate() const { return xEditDate_; }
  TxEdit* editTime() const { return xEditTime_; }
  QCheckBox* checkSave() const { return CheckBoxSave_; }
  QCheckBox* checkDown() const { return CheckBoxDown_; }
  TxEdit* editToR() const { return xEditToR_; }
  TxEdit* editFromR() const { return xEditFromR_; }
  QPlainTextEdit* memoMessageR() const { return MemoMessageR_; }
  QWidget* panelRight() const { return panelRight_; }
  QPushButton* staticTextPic() const { return StaticTextPic_; }
  // Named controls only some forms have (null where the form has none).
  QCheckBox* checkDupe() const { return CheckBoxDupe_; }
  // Attaches a picture as the file dialog would (an empty path: the dialog was cancelled).
  void AttachPicture(const QString& file);
  // SpeedButtonExcel: the recipients from a spreadsheet.
  void LoadNumbers();
  // PopUpDele: excludes or includes the selected list line.
  void ToggleSelectedLine();

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  // SendFormView
  void showMessage(const std::string& text) override;
  bool ask(const std::string& question) override;
  void setAccountButtons(bool enabled) override;
  void setGroupTitle(const std::string& title) override;
  void setBalanceLabels(const std::string& cost, const std::string& price, const std::string& count) override;
  void checkReserved() override;
  void closeForm() override;
  void progressStart(int batches) override;
  bool progressStep(int done) override;
  void progressEnd() override;

  messaging::SendInputs inputs() const;
  void updateCounter(QPlainTextEdit* memo, QLabel* label, bool chooseKind);
  void refuseUnstorable(QPlainTextEdit* memo, QString& lastGood);
  bool saveTemplateOf(QPlainTextEdit* memo);
  void openAccountPage(const char* path);
  void pack(QPlainTextEdit* memo);
  QGridLayout* buildCommands();
  void restoreKept();
  void storeKept();
  QWidget* buildSymbols();

  SendFormConfig config_;
  std::unique_ptr<messaging::SendGateway> gateway_;
  QGroupBox* GroupBoxBase_;
  TxEdit* xEditTo_;
  TxEdit* xEditFrom_;
  TxEdit* xEditHead_;
  QPlainTextEdit* MemoMessage_;
  QLabel* LabelMessage_;
  QRadioButton* RadioButtonSMS_;
  QRadioButton* RadioButtonMMS_;
  QRadioButton* RadioButtonS0_;
  QRadioButton* RadioButtonS1_;
  TxEdit* xEditDate_;
  TxEdit* xEditTime_;
  QLabel* LabelCost_;
  QLabel* LabelDanga_;
  QLabel* LabelCount_;
  QCheckBox* CheckBoxSave_;
  QCheckBox* CheckBoxDown_;
  QCheckBox* CheckBoxDupe_ = nullptr;
  QListWidget* ListBoxNames_;
  QStackedWidget* PageControl1_;
  QLabel* Image1_;
  QPushButton* StaticTextPic_;
  QPushButton* SpeedButtonLogin_;
  QPushButton* SpeedButtonCashRefer_;
  QPushButton* SpeedButtonPayMent_;
  QPushButton* SpeedButtonResult_;
  QPushButton* SpeedButtonManage_;
  QPushButton* SpeedButtonSendOK_;
  bool showingUp_ = false;  // the log-in of the show is running
  QWidget* panelRight_;
  TxEdit* xEditToR_;
  TxEdit* xEditFromR_;
  QPlainTextEdit* MemoMessageR_;
  QLabel* LabelMessageR_;
  QString picture_;
  QString lastGood_, lastGoodR_;
  class TFormProgressTerm* progress_ = nullptr;
  bool sending_ = false;
};
