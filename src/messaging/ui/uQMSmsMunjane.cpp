// The Munjane send form: see uQMSmsMunjane.h.
#include "messaging/ui/uQMSmsMunjane.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <fstream>

#include "base/boxrules.h"
#include "base/MessageBox.h"
#include "base/clock.h"
#include "codec/codec.h"
#include "base/ini.h"
#include "base/layout.h"
#include "base/paths.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/DialogControls.h"
#include "base/ui/TFormProgressTerm.h"
#include "base/ui/TxEdit.h"
#include "messaging/ComGateways.h"
#include "messaging/MSoftGateway.h"
#include "messaging/SendForm.h"
#include "messaging/ui/uQMSMSExcel.h"
#include "messaging/ui/uQMSmsMessage.h"
#include "base/ui/qtext.h"

namespace {

// Takes the place of the gateway's own notice in showMessage() and leads the operator to the form
// where the address is entered.
const char* const kHostWhere =
    "문자메시지 서버 주소가 설정되어 있지 않습니다.\r\r"
    "{ 부가서비스-문자메시지 회원가입 및 이용안내 }의 [ 5. 문자네2012 ] 서버주소에\r"
    "서버 주소(https://...)를 입력하세요";

using qtext::qs;
using qtext::str;

// The two files of the default keeping method: the INI holds the two check boxes and the subject,
// the TXT the message. Forms configured as Lines or Namoo use neither.
std::filesystem::path keptIni() { return paths::logFile("QMSMSMSG.INI"); }
std::filesystem::path keptText() { return paths::logFile("QMSMSMSG.TXT"); }

QPushButton* commandButton(const char* name, const char* caption) {
  QPushButton* b = NoFocusButton(name, caption);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// Zero bytes means that no limit is set here, not that the field takes nothing.
TxEdit* textEdit(const char* name, int bytes) {
  auto* e = Control<TxEdit>(name);
  if (bytes > 0) e->setMaxLength(bytes);
  return e;
}

QPlainTextEdit* messageBox(const char* name) {
  auto* m = Control<QPlainTextEdit>(name);
  m->setFixedHeight(150);
  return m;
}

QLabel* counter(const char* name) { return Control<QLabel>(name, QStringLiteral("0")); }


}  // namespace

// Sets no more than the caption and the gateway; all other options keep the defaults of
// SendFormConfig. The factory gets the form as a SendFormView, through which the gateway shows
// messages, balance and progress.
SendFormConfig MunjaneFormConfig() {
  SendFormConfig c;
  c.caption = QStringLiteral(" 문자메시지 ( 문자네2012 )");
  c.makeGateway = [](messaging::SendFormView& view) { return std::make_unique<messaging::MunjaneGateway>(view); };
  return c;
}

// The gateway is made in the initializer list, before any widget exists. It may keep the reference
// to the form but must not call the view from its constructor, as the labels and buttons behind
// those calls are not there yet. Closing only hides the window, so one object lives through many
// showings, and showEvent() has to bring it up to date each time.
TFormQMSmsMunjane::TFormQMSmsMunjane(QWidget* owner, const SendFormConfig& config)
    : WindowFrame(owner, {.name = config.name,
                          .caption = config.caption,
                          .key = config.name,
                          .top = 100,
                          .left = 100,
                          .stayOnTop = true,
                          .onClose = OnClose::HideOnly,
                          .formFont = true,
                          .escCloses = true}),
      config_(config),
      gateway_(config.makeGateway(*this)) {
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  auto* left = new QWidget;
  // The 8 is the sum of the root layout's left and right margins, 4 each, so the left part fills
  // the normal width exactly.
  left->setFixedWidth(config_.normalWidth - 8);
  root->addWidget(left);
  auto* leftBox = new QVBoxLayout(left);
  leftBox->setContentsMargins(0, 0, 0, 0);

  GroupBoxBase_ = Control<QGroupBox>("GroupBoxBase", QStringLiteral(" 전송정보 "));
  auto* base = new QGridLayout(GroupBoxBase_);
  xEditTo_ = textEdit("xEditTo", 0);
  xEditFrom_ = textEdit("xEditFrom", 20);
  xEditHead_ = textEdit("xEditHead", config_.subjectChars);
  MemoMessage_ = messageBox("MemoMessage");
  LabelMessage_ = counter("LabelMessage");
  RadioButtonSMS_ = Control<QRadioButton>("RadioButtonSMS", QStringLiteral("SMS전송"));
  RadioButtonMMS_ = Control<QRadioButton>("RadioButtonMMS", QStringLiteral("MMS전송"));
  RadioButtonSMS_->setChecked(true);
  // Both pairs of radio buttons end up in the same group box, where Qt would let just one of the
  // four be checked. A button group for each pair lets the kind and the time be chosen
  // independently.
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(RadioButtonSMS_);
  kinds->addButton(RadioButtonMMS_);
  RadioButtonS0_ = Control<QRadioButton>("RadioButtonS0", QStringLiteral("즉시전송"));
  RadioButtonS1_ = Control<QRadioButton>("RadioButtonS1", QStringLiteral("예약전송"));
  RadioButtonS0_->setChecked(true);
  auto* when = new QButtonGroup(this);
  when->addButton(RadioButtonS0_);
  when->addButton(RadioButtonS1_);
  xEditDate_ = textEdit("xEditDate", 0);
  // showEvent() writes date and time in just these shapes, four digits and two pairs with dots,
  // and two pairs with a colon; mask and format must be changed together.
  xEditDate_->setTextFormat(QStringLiteral("9999.99.99"));
  xEditTime_ = textEdit("xEditTime", 0);
  xEditTime_->setTextFormat(QStringLiteral("99:99"));
  LabelCost_ = counter("LabelCost");
  LabelDanga_ = counter("LabelDanga");
  LabelCount_ = counter("LabelCount");

  int row = 0;
  base->addWidget(new QLabel(QStringLiteral("받는사람")), row, 0);
  base->addWidget(xEditTo_, row, 1);
  base->addWidget(new QLabel(QStringLiteral("보내는사람")), row, 2);
  base->addWidget(xEditFrom_, row++, 3);
  auto* subjectLabel = new QLabel(QString::fromUtf8(config_.subjectCaption));
  base->addWidget(subjectLabel, row, 0);
  base->addWidget(xEditHead_, row, 1);
  // A form without a subject hides the field but still creates it, so inputs() and the keeping
  // methods can read it without a test. The SMS and MMS buttons below are handled the same way,
  // and updateCounter() goes on setting them while hidden.
  subjectLabel->setVisible(config_.subjectChars > 0);
  xEditHead_->setVisible(config_.subjectChars > 0);
  RadioButtonSMS_->setVisible(config_.kinds);
  RadioButtonMMS_->setVisible(config_.kinds);
  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(RadioButtonSMS_);
  kindRow->addWidget(RadioButtonMMS_);
  kindRow->addWidget(LabelMessage_);
  base->addLayout(kindRow, row++, 2, 1, 2);
  base->addWidget(MemoMessage_, row++, 0, 1, 4);
  auto* whenRow = new QHBoxLayout;
  whenRow->addWidget(RadioButtonS0_);
  whenRow->addWidget(RadioButtonS1_);
  whenRow->addWidget(xEditDate_);
  whenRow->addWidget(xEditTime_);
  base->addLayout(whenRow, row++, 0, 1, 4);
  auto* money = new QHBoxLayout;
  money->addWidget(new QLabel(QStringLiteral("현재잔액")));
  money->addWidget(LabelCost_);
  money->addWidget(new QLabel(QStringLiteral("건당금액")));
  money->addWidget(LabelDanga_);
  money->addWidget(new QLabel(QStringLiteral("가능건수")));
  money->addWidget(LabelCount_);
  base->addLayout(money, row++, 0, 1, 4);
  leftBox->addWidget(GroupBoxBase_);
  leftBox->addWidget(buildSymbols());

  CheckBoxSave_ = Control<QCheckBox>("CheckBoxSave", QStringLiteral("문자메시지 내용을 계속 사용하도록 남겨둡니다"));
  CheckBoxDown_ = Control<QCheckBox>("CheckBoxDown", QStringLiteral("메시지전송 성공 후에 창을 자동으로 닫습니다"));
  leftBox->addWidget(CheckBoxSave_);
  leftBox->addWidget(CheckBoxDown_);
  // Exists with namooExtras alone. SendCommand() tests the pointer, but the Namoo keeping method
  // uses it directly, so a configuration with Kept::Namoo must also set namooExtras.
  if (config_.namooExtras) {
    CheckBoxDupe_ = Control<QCheckBox>("CheckBoxDupe", QStringLiteral("단체발송목록에서 중복된 전화번호는 제외합니다"));
    leftBox->addWidget(CheckBoxDupe_);
  }

  PageControl1_ = Control<QStackedWidget>("PageControl1");
  ListBoxNames_ = Control<QListWidget>("ListBoxNames");
  ListBoxNames_->setContextMenuPolicy(Qt::CustomContextMenu);
  Image1_ = Control<QLabel>("Image1");
  Image1_->setAlignment(Qt::AlignCenter);
  // The order fixes the page numbers used elsewhere: 0 is the recipient list, 1 the picture.
  PageControl1_->addWidget(ListBoxNames_);
  PageControl1_->addWidget(Image1_);
  leftBox->addWidget(PageControl1_, 1);

  leftBox->addLayout(buildCommands());

  panelRight_ = Control<QWidget>("PanelRight");
  // The width that the two-recipient form has over the normal one, less 8. Together with the left
  // part and the margins this leaves 8 for the gap between the two halves.
  panelRight_->setFixedWidth(config_.twoRecipientWidth - config_.normalWidth - 8);
  auto* right = new QGridLayout(panelRight_);
  xEditToR_ = textEdit("xEditToR", 0);
  xEditFromR_ = textEdit("xEditFromR", 20);
  MemoMessageR_ = messageBox("MemoMessageR");
  LabelMessageR_ = counter("LabelMessageR");
  right->addWidget(new QLabel(QStringLiteral("  받을사람")), 0, 0);
  right->addWidget(xEditToR_, 0, 1);
  right->addWidget(new QLabel(QStringLiteral("보내는사람")), 1, 0);
  right->addWidget(xEditFromR_, 1, 1);
  right->addWidget(MemoMessageR_, 2, 0, 1, 2);
  right->addWidget(LabelMessageR_, 3, 1, Qt::AlignRight);
  right->addWidget(new QLabel(QStringLiteral("왼쪽의 문자를 전송시에")), 4, 0, 1, 2);
  right->addWidget(new QLabel(QStringLiteral("동시에 전송됩니다.")), 5, 0, 1, 2);
  if (config_.namooExtras) {
    auto* loadR = commandButton("SpeedButtonLoadR", "문장가져오기");
    auto* saveR = commandButton("SpeedButtonSaveR", "문장저장하기");
    auto* packR = commandButton("StaticTextPackR", "PACK");
    auto* rightCommands = new QHBoxLayout;
    for (QPushButton* b : {loadR, saveR, packR}) rightCommands->addWidget(b);
    right->addLayout(rightCommands, 6, 0, 1, 2);
    connect(loadR, &QPushButton::clicked, this, [this] {
      QString text;
      if (PickSmsTemplate(this, text)) MemoMessageR_->setPlainText(text);
    });
    // Reports success only if something was stored; for a blank message saveTemplateOf() has
    // already given its own notice.
    connect(saveR, &QPushButton::clicked, this, [this] {
      if (saveTemplateOf(MemoMessageR_)) ShowMessageBox("저장이 완료되었습니다.");
    });
    connect(packR, &QPushButton::clicked, this, [this] { pack(MemoMessageR_); });
  }
  right->setRowStretch(7, 1);
  root->addWidget(panelRight_);
  // Stays hidden until Fill() gets a request for two recipients, which also widens the window.
  panelRight_->hide();
  setFixedWidth(config_.normalWidth);
  resize(config_.normalWidth, 700);

  // Runs for typed text and for text set by code alike, such as templates and symbols. The refusal
  // comes first, so the counter works on the text that remains and not on the rejected one.
  connect(MemoMessage_, &QPlainTextEdit::textChanged, this, [this] {
    refuseUnstorable(MemoMessage_, lastGood_);
    updateCounter(MemoMessage_, LabelMessage_, true);
  });
  // The right message is counted but does not choose between SMS and MMS; that choice follows the
  // left message alone.
  connect(MemoMessageR_, &QPlainTextEdit::textChanged, this, [this] {
    refuseUnstorable(MemoMessageR_, lastGoodR_);
    updateCounter(MemoMessageR_, LabelMessageR_, false);
  });
  MemoMessage_->installEventFilter(this);
  MemoMessageR_->installEventFilter(this);
  auto* popup = Control<QMenu>("PopupMenuList", {}, this);
  if (config_.exclusion) {
    QAction* dele = popup->addAction(QStringLiteral("발송대상에서 제외/제외취소"));
    dele->setObjectName(QStringLiteral("PopUpDele"));
    dele->setShortcut(Qt::Key_F4);
    dele->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the form as well makes F4 work while the menu is closed; an action that
    // sits in a hidden popup alone would not answer to its key.
    addAction(dele);
    connect(dele, &QAction::triggered, this, [this] { ToggleSelectedLine(); });
    connect(ListBoxNames_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(ListBoxNames_->mapToGlobal(at)); });
  }
  // The keyboard walks the form as the operator fills it: number, sender, subject, message, then the time.
  for (QPlainTextEdit* m : {MemoMessage_, MemoMessageR_}) m->setTabChangesFocus(true);
  QWidget::setTabOrder(xEditTo_, xEditFrom_);
  QWidget::setTabOrder(xEditFrom_, xEditHead_);
  QWidget::setTabOrder(xEditHead_, MemoMessage_);
  QWidget::setTabOrder(MemoMessage_, RadioButtonSMS_);
  QWidget::setTabOrder(xEditToR_, xEditFromR_);
  QWidget::setTabOrder(xEditFromR_, MemoMessageR_);
  setAccountButtons(false);
}

// Creates the buttons, lays them out in two groups by the configuration, and connects them. The
// caller places the returned layout.
QGridLayout* TFormQMSmsMunjane::buildCommands() {
  auto* account = new QGridLayout;
  SpeedButtonLogin_ = commandButton("SpeedButtonLogin", config_.loginCaption);
  SpeedButtonCashRefer_ = commandButton("SpeedButtonCashRefer", "잔액조회");
  SpeedButtonPayMent_ = commandButton("SpeedButtonPayMent", "잔액충전");
  SpeedButtonResult_ = commandButton("SpeedButtonResult", config_.resultCaption);
  SpeedButtonManage_ = commandButton("SpeedButtonManage", "예약취소 및 관리메뉴");
  auto* help = commandButton("SpeedButtonHelp", config_.helpCaption);
  auto* load = commandButton("SpeedButtonLoad", "문장가져오기");
  auto* save = commandButton("SpeedButtonSave", "문장저장하기");
  auto* excel = commandButton("SpeedButtonExcel", "엑셀불러오기");
  StaticTextPic_ = commandButton("StaticTextPic", "사진첨부");
  SpeedButtonSendOK_ = commandButton("SpeedButtonSendOK", "전송");
  auto* clear = commandButton("SpeedButtonSaveNo", "취소");
  auto* close = commandButton("SpeedButtonClose", "닫기[Esc]");
  // Each form shows only the commands its gateway has, in rows its width holds.
  QList<QPushButton*> first = {SpeedButtonLogin_, SpeedButtonCashRefer_, SpeedButtonPayMent_, SpeedButtonResult_};
  if (config_.manage) first << SpeedButtonManage_;
  if (config_.namooExtras) first << commandButton("SpeedButtonHome", "고객지원");
  if (config_.systemButton) first << commandButton("SpeedButtonSystem", config_.systemButton);
  first << help;
  QList<QPushButton*> second = {load, save};
  if (config_.pack) second << commandButton("StaticTextPack", "PACK");
  if (config_.excel) second << excel;
  if (config_.picture) second << StaticTextPic_;
  second << SpeedButtonSendOK_ << clear << close;
  // Seven buttons fit in a row from a width of 600 on, five below it. With five columns, button 7
  // of a group goes to its second row, third column.
  const int columns = config_.normalWidth < 600 ? 5 : 7;
  int row = 0;
  for (const QList<QPushButton*>& group : {first, second}) {
    for (int i = 0; i < group.size(); ++i) account->addWidget(group[i], row + i / columns, i % columns);
    // Rounds up to whole rows, so the second group begins on a fresh row: 9 buttons in 5 columns
    // take (9 + 4) / 5 = 2 rows.
    row += (static_cast<int>(group.size()) + columns - 1) / columns;
  }
  // These three are created in every form because members or connections below use them. Where the
  // configuration leaves one out, the form becomes its parent, so that it is owned and does not
  // show up as a window of its own.
  for (QPushButton* b : {SpeedButtonManage_, excel, StaticTextPic_})
    if (!first.contains(b) && !second.contains(b)) {
      b->setParent(this);
      b->hide();
    }

  connect(SpeedButtonSendOK_, &QPushButton::clicked, this, [this] { SendCommand(); });
  // Empties the message and the number. Sender, subject and the recipient list stay for the next
  // message.
  connect(clear, &QPushButton::clicked, this, [this] {
    MemoMessage_->clear();
    xEditTo_->clear();
  });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(save, &QPushButton::clicked, this, [this] { saveTemplateOf(MemoMessage_); });
  connect(load, &QPushButton::clicked, this, [this] {
    QString text;
    if (PickSmsTemplate(this, text)) MemoMessage_->setPlainText(text);
  });
  connect(excel, &QPushButton::clicked, this, [this] { LoadNumbers(); });
  if (QPushButton* packButton = findChild<QPushButton*>(QStringLiteral("StaticTextPack")))
    connect(packButton, &QPushButton::clicked, this, [this] { pack(MemoMessage_); });
  // The balance is asked for only after a log-in that succeeded.
  connect(SpeedButtonLogin_, &QPushButton::clicked, this, [this] {
    if (gateway_->Login(true)) gateway_->RefreshBalance();
  });
  // Refreshes before reporting, so that the notice is built after the new request and not from the
  // balance of an earlier one.
  connect(SpeedButtonCashRefer_, &QPushButton::clicked, this, [this] {
    gateway_->RefreshBalance();
    gateway_->ShowNotice(gateway_->BalanceReport());
  });
  if (config_.namooExtras) {
    // The component opens its own results and payment pages.
    auto& namoo = static_cast<messaging::NamooGateway&>(*gateway_);
    connect(SpeedButtonPayMent_, &QPushButton::clicked, this, [&namoo] { namoo.ShowComponentPage(true); });
    connect(SpeedButtonResult_, &QPushButton::clicked, this, [&namoo] { namoo.ShowComponentPage(false); });
  } else {
    connect(SpeedButtonPayMent_, &QPushButton::clicked, this, [this] { openAccountPage(config_.pages[0]); });
    connect(SpeedButtonResult_, &QPushButton::clicked, this, [this] { openAccountPage(config_.pages[1]); });
  }
  connect(SpeedButtonManage_, &QPushButton::clicked, this, [this] { openAccountPage(config_.pages[2]); });
  // The chosen name goes on as it is; an empty one takes an attached picture off again.
  connect(StaticTextPic_, &QPushButton::clicked, this, [this] {
    AttachPicture(ChooseOpenFile(this, QString(), QStringLiteral("이미지파일 (*.JPG *.jpg)")));
  });
  return account;
}

// Trims each line before joining and wrapping them at a width of 16. Setting the result fires
// textChanged, which brings the counter up to date.
void TFormQMSmsMunjane::pack(QPlainTextEdit* memo) {
  std::vector<std::string> lines;
  for (const std::string& line : messaging::MessageLines(str(memo->toPlainText()))) lines.push_back(TrimBlanks(line));
  memo->setPlainText(qs(LinesToWrappedText(lines, 16)));
}

QWidget* TFormQMSmsMunjane::buildSymbols() {
  auto* box = new QWidget;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  // Two rows of twelve, so kSymbols must hold at least 24 entries. For i = 13 the box is named
  // xEditS14 and stands in row 1, column 1. The name prefix matters: eventFilter() knows the
  // symbol boxes by it.
  for (int i = 0; i < 24; ++i) {
    auto* e = new QLineEdit(QString::fromUtf8(messaging::kSymbols[i]));
    e->setObjectName(QStringLiteral("xEditS%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setCursor(Qt::PointingHandCursor);
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(24);
    e->installEventFilter(this);
    grid->addWidget(e, i / 12, i % 12);
  }
  return box;
}

// Watches the symbol boxes for clicks and the two message boxes for Esc; whatever it does not
// handle goes on to the frame.
bool TFormQMSmsMunjane::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    auto* symbol = qobject_cast<QLineEdit*>(watched);
    if (symbol && symbol->objectName().startsWith(QStringLiteral("xEditS"))) {
      // The symbol is added by AppendSymbol to the left message, whatever the cursor position.
      // Replacing the text puts the cursor at the start, so it is moved to the end for typing to
      // continue there.
      MemoMessage_->setPlainText(qs(messaging::AppendSymbol(str(MemoMessage_->toPlainText()), str(symbol->text()))));
      MemoMessage_->setFocus();
      MemoMessage_->moveCursor(QTextCursor::End);
      return true;
    }
  }
  // Esc inside either message box closes the form and goes no further.
  if (e->type() == QEvent::KeyPress && (watched == MemoMessage_ || watched == MemoMessageR_) &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  return WindowFrame::eventFilter(watched, e);
}

// Keeps a message box to text that CP949 can hold, the encoding in which the kept message is
// written. Good text is remembered in lastGood; anything else brings back the last good text as a
// whole, so a paste with one bad character is refused entirely. Each box needs its own lastGood.
void TFormQMSmsMunjane::refuseUnstorable(QPlainTextEdit* memo, QString& lastGood) {
  const QString text = memo->toPlainText();
  if (codec::isCp949Text(str(text))) {
    lastGood = text;
    return;
  }
  QString bad;
  for (int i = 0; i < text.size(); ++i) {
    // Characters outside the basic plane take two QChars. For "A" followed by an emoji, i = 1
    // finds a high surrogate, and both halves are tested and named together; a half alone would be
    // no valid character.
    const QString one = text[i].isHighSurrogate() && i + 1 < text.size() ? text.mid(i, 2) : text.mid(i, 1);
    if (!codec::isCp949Text(str(one))) {
      bad = one;
      break;
    }
    if (one.size() == 2) ++i;
  }
  // Without the blocker, putting the old text back would fire textChanged and enter this function
  // again from inside itself.
  const QSignalBlocker block(memo);
  memo->setPlainText(lastGood);
  memo->moveCursor(QTextCursor::End);
  // Comes last, when the box already holds good text again, since a modal message lets other
  // events run.
  ShowMessageBox(TxEdit::notStorableMessage(bad));
}

// Shows the message length and, for the left message, picks SMS or MMS by it. This happens on each
// change of the text, so a kind chosen by hand lasts until the next edit.
void TFormQMSmsMunjane::updateCounter(QPlainTextEdit* memo, QLabel* label, bool chooseKind) {
  const std::string text = str(memo->toPlainText());
  const messaging::CounterState s = config_.namooExtras ? messaging::NamooGateway::Count(text)
                                                        : messaging::CountMessage(text, config_.counterLimit);
  // 45 bytes read as "45 / 80" with namooExtras and as "45" elsewhere. The 80 is fixed text here;
  // the colour comes from the count's own red flag.
  label->setText(config_.namooExtras ? QStringLiteral("%1 / 80").arg(s.bytes) : QString::number(s.bytes));
  label->setStyleSheet(s.red ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
  if (!chooseKind) return;
  (s.sms ? RadioButtonSMS_ : RadioButtonMMS_)->setChecked(true);
}

// Takes over a request prepared elsewhere. A message filled in before the form is shown wins over
// the kept one, because restoreKept() writes only into a blank box.
void TFormQMSmsMunjane::Fill(const messaging::FormFill& fill) {
  ListBoxNames_->clear();
  MemoMessage_->setPlainText(qs(fill.message));
  xEditFrom_->setText(qs(fill.sender));
  xEditTo_->setText(qs(fill.to));
  for (const std::string& line : fill.lines) ListBoxNames_->addItem(qs(line));
  if (fill.hasBlock) gateway_->Recipients = fill.block;
  gateway_->TwoRecipients = fill.twoRecipients;
  if (fill.twoRecipients) {
    MemoMessageR_->setPlainText(qs(fill.messageR));
    xEditToR_->setText(qs(fill.toR));
    xEditFromR_->setText(qs(fill.fromR));
  }
  panelRight_->setVisible(fill.twoRecipients);
  // The width is fixed in both directions, so it has to be set again on every fill; otherwise a
  // single request after a double one would keep the wide window.
  setFixedWidth(fill.twoRecipients ? config_.twoRecipientWidth : config_.normalWidth);
}

// If no numbers are loaded, the list and the number field stay as they were. Otherwise the field
// gets a group marker with the count in place of a number, and storeKept() later knows a group
// message by that marker.
void TFormQMSmsMunjane::LoadNumbers() {
  std::vector<std::string> lines;
  if (!LoadSmsNumbers(this, gateway_->Recipients, lines)) return;
  ListBoxNames_->clear();
  for (const std::string& line : lines) ListBoxNames_->addItem(qs(line));
  xEditTo_->setText(qs(messaging::GroupMarker(gateway_->Recipients.Count())));
}

void TFormQMSmsMunjane::AutoSend() {
  gateway_->AutoSend(inputs());
}

// Copies the whole form into one value, so the gateway works from what was entered at the start,
// even if the fields change during a send.
messaging::SendInputs TFormQMSmsMunjane::inputs() const {
  messaging::SendInputs in;
  in.to = str(xEditTo_->text());
  in.from = str(xEditFrom_->text());
  in.message = str(MemoMessage_->toPlainText());
  in.subject = str(xEditHead_->text());
  in.sms = RadioButtonSMS_->isChecked();
  in.reserved = RadioButtonS1_->isChecked();
  in.date = str(xEditDate_->text());
  in.time = str(xEditTime_->text());
  // The caption of the picture button is the sign that a picture is attached. AttachPicture() sets
  // the "(1)" and showEvent() looks for it too, so a new caption must be changed in all three
  // places.
  if (StaticTextPic_->text().contains(QStringLiteral("(1)"))) in.picture = str(picture_);
  in.closeAfterSuccess = CheckBoxDown_->isChecked();
  in.toR = str(xEditToR_->text());
  in.fromR = str(xEditFromR_->text());
  in.messageR = str(MemoMessageR_->toPlainText());
  return in;
}

void TFormQMSmsMunjane::SendCommand() {
  // A second click cannot start another send while one runs.
  if (sending_) return;
  sending_ = true;
  SpeedButtonSendOK_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Undoes cursor, flag and button on every way out, an exception from the gateway included.
  // Without it a failed send would leave the button off and the form refusing to send.
  struct Restore {
    TFormQMSmsMunjane* form;
    ~Restore() {
      QApplication::restoreOverrideCursor();
      form->sending_ = false;
      form->SpeedButtonSendOK_->setEnabled(true);
    }
  } restore{this};
  // Handed over right before sending, so that the gateway follows the box as it stands now and not
  // as it was last stored.
  if (CheckBoxDupe_) static_cast<messaging::NamooGateway&>(*gateway_).CheckBoxDupe = CheckBoxDupe_->isChecked();
  gateway_->Send(inputs());
}

// Switches page, caption and kind together: a picture selects MMS, an empty name goes back to the
// list and SMS.
void TFormQMSmsMunjane::AttachPicture(const QString& file) {
  if (file.isEmpty()) {
    PageControl1_->setCurrentIndex(0);
    StaticTextPic_->setText(QStringLiteral("사진첨부"));
    RadioButtonSMS_->setChecked(true);
    picture_.clear();
    return;
  }
  picture_ = file;
  PageControl1_->setCurrentIndex(1);
  // Fits the picture into the label without distorting it: 400 by 300 in a label of 200 by 200
  // becomes 200 by 150.
  Image1_->setPixmap(QPixmap(file).scaled(Image1_->size(), Qt::KeepAspectRatio));
  StaticTextPic_->setText(QStringLiteral("사진첨부(1)"));
  RadioButtonMMS_->setChecked(true);
}

// Uses the row of the list as the index into the gateway's recipients, so the lines must stand in
// the same order as the block behind them. Sorting the list alone would exclude the wrong person.
void TFormQMSmsMunjane::ToggleSelectedLine() {
  const int line = ListBoxNames_->currentRow();
  if (line < 0) return;
  const char mark = messaging::ToggleExclusion(gateway_->Recipients, line);
  // A zero mark means that nothing was toggled, and the line keeps its look.
  if (!mark) return;
  QListWidgetItem* item = ListBoxNames_->item(line);
  QString text = item->text();
  // The first character of a line is the place of the mark and is overwritten; the rest of the
  // line stays.
  if (!text.isEmpty()) text[0] = QLatin1Char(mark);
  item->setText(text);
}

// Returns true only after storing, and gives the notice for a blank message itself, so callers
// need no message of their own for that case.
bool TFormQMSmsMunjane::saveTemplateOf(QPlainTextEdit* memo) {
  const std::string message = str(memo->toPlainText());
  if (IsBlank(message)) {
    gateway_->ShowNotice(messaging::kTemplateBlank);
    return false;
  }
  messaging::SaveSmsTemplate(GetDataPath(), message);
  return true;
}

// A null path stands for a page that the configuration lacks, and an empty address for one the
// gateway does not give; both do nothing.
void TFormQMSmsMunjane::openAccountPage(const char* path) {
  if (!path) return;
  const std::string url = gateway_->AccountPage(path);
  if (!url.empty()) QDesktopServices::openUrl(QUrl(qs(url)));
}

// Each of the three methods sets the check boxes first, whatever they say. The message comes back
// only if keeping is on and the box is still blank, so text already filled in is not lost.
void TFormQMSmsMunjane::restoreKept() {
  if (config_.kept == SendFormConfig::Kept::Lines) {
    const messaging::MSoftKept kept = messaging::ReadKeptLines(config_.keptSection, config_.keptEndMark);
    CheckBoxSave_->setChecked(kept.save);
    CheckBoxDown_->setChecked(kept.down);
    if (!kept.save || !IsBlank(str(MemoMessage_->toPlainText()))) return;
    QStringList lines;
    for (const std::string& line : kept.lines) lines << qs(line);
    MemoMessage_->setPlainText(lines.join(QLatin1Char('\n')));
    xEditHead_->setText(qs(kept.subject));
    return;
  }
  if (config_.kept == SendFormConfig::Kept::Namoo) {
    auto& namoo = static_cast<messaging::NamooGateway&>(*gateway_);
    const messaging::NamooKept kept = namoo.Read();
    CheckBoxDupe_->setChecked(kept.dupe);
    CheckBoxSave_->setChecked(kept.save);
    CheckBoxDown_->setChecked(kept.down);
    // The kept sender must not replace one that the gateway has been told to hold on to; each side
    // has its own flag.
    if (!namoo.KeepSender) xEditFrom_->setText(qs(kept.sendFrom));
    if (!namoo.KeepSenderR) xEditFromR_->setText(qs(kept.sendFromR));
    if (!kept.save || !IsBlank(str(MemoMessage_->toPlainText()))) return;
    QStringList lines;
    for (const std::string& line : kept.lines) lines << qs(line);
    MemoMessage_->setPlainText(lines.join(QLatin1Char('\n')));
    return;
  }
  CheckBoxSave_->setChecked(ini::readString(keptIni(), "SMS", "UserSave", "N") == "Y");
  CheckBoxDown_->setChecked(ini::readString(keptIni(), "SMS", "UserDown", "N") == "Y");
  if (!CheckBoxSave_->isChecked() || !IsBlank(str(MemoMessage_->toPlainText()))) return;
  xEditHead_->setText(qs(boxrules::settingText(ini::readString(keptIni(), "SMS", "SENDHEAD", "_"))));
  // A missing file is no error here: the stream yields no bytes and the message stays empty.
  std::ifstream in(keptText(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QString text = qs(codec::toUtf8(bytes));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // storeKept() ends the file with one line break that is not part of the message. Taking off just
  // one keeps the blank lines the operator typed, and the text does not grow with each closing.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  MemoMessage_->setPlainText(text);
}

// The counterpart of restoreKept(), run at each close; the two must agree on method, section and
// file. The check boxes are stored in every case, so that switching keeping off is remembered too.
void TFormQMSmsMunjane::storeKept() {
  if (config_.kept == SendFormConfig::Kept::Lines) {
    messaging::MSoftKept kept;
    kept.save = CheckBoxSave_->isChecked();
    kept.down = CheckBoxDown_->isChecked();
    for (const std::string& line : messaging::MessageLines(str(MemoMessage_->toPlainText()))) kept.lines.push_back(line);
    kept.subject = str(xEditHead_->text());
    messaging::StoreKeptLines(kept, config_.keptSection, config_.keptEndMark);
    return;
  }
  if (config_.kept == SendFormConfig::Kept::Namoo) {
    messaging::NamooKept kept;
    kept.dupe = CheckBoxDupe_->isChecked();
    kept.save = CheckBoxSave_->isChecked();
    kept.down = CheckBoxDown_->isChecked();
    kept.sendFrom = str(xEditFrom_->text());
    kept.sendFromR = str(xEditFromR_->text());
    auto& namoo = static_cast<messaging::NamooGateway&>(*gateway_);
    // A group's message belongs to that group: the kept lines stay as they were, unwritten.
    if (messaging::IsGroupMarker(TrimBlanks(str(xEditTo_->text())))) {
      kept.storeLines = false;
    } else {
      const std::vector<std::string> lines = messaging::MessageLines(str(MemoMessage_->toPlainText()));
      // Copies no more lines than kept.lines has places. A longer message is cut there, and places
      // beyond a shorter one keep their initial value.
      for (std::size_t i = 0; i < kept.lines.size() && i < lines.size(); ++i) kept.lines[i] = lines[i];
    }
    namoo.Store(kept);
    return;
  }
  std::error_code ec;
  // The error code form does not throw, so a folder that cannot be made does not stop the form
  // from closing.
  std::filesystem::create_directories(paths::logDir(), ec);
  ini::writeString(keptIni(), "SMS", "UserSave", CheckBoxSave_->isChecked() ? "Y" : "N");
  ini::writeString(keptIni(), "SMS", "UserDown", CheckBoxDown_->isChecked() ? "Y" : "N");
  ini::writeString(keptIni(), "SMS", "SENDHEAD", str(xEditHead_->text()));
  // With keeping off the old text file is left as it is; restoreKept() does not read it while
  // UserSave is "N".
  if (!CheckBoxSave_->isChecked()) return;
  std::ofstream out(keptText(), std::ios::binary | std::ios::trunc);
  // The boxes refuse text that CP949 cannot hold, so the conversion meets nothing it could not
  // write.
  out << codec::toCp949(messaging::WireText(str(MemoMessage_->toPlainText())) + "\r\n");
}

// Prepares the form for each showing: current time, zeroed balance, gateway reset, log-in, then
// the kept settings.
void TFormQMSmsMunjane::showEvent(QShowEvent* e) {
  WindowFrame::showEvent(e);
  // Spontaneous events come from the window system, as when a minimized window returns. Going on
  // would log in again and overwrite the date and time that the operator had entered.
  if (e->spontaneous()) return;
  const clock_::Civil t = clock_::toCivil(clock_::now());
  // The leading zeros keep the digits in their places in the mask: seven minutes past nine gives
  // "09:07".
  xEditDate_->setText(QString::asprintf("%04d.%02d.%02d", t.year, t.month, t.day));
  xEditTime_->setText(QString::asprintf("%02d:%02d", t.hour, t.minute));
  LabelCost_->setText(QStringLiteral("0"));
  LabelCount_->setText(QStringLiteral("0"));
  if (!StaticTextPic_->text().contains(QStringLiteral("(1)"))) StaticTextPic_->setText(QStringLiteral("사진첨부"));
  gateway_->ResetForShow();
  setAccountButtons(false);
  // A missing server address is said when the operator sends, not over a request being handed over.
  showingUp_ = true;
  // Each step depends on the one before: no log-in without a server address, no balance without a
  // log-in.
  if (gateway_->CheckComServers() && gateway_->Login(false)) gateway_->RefreshBalance();
  showingUp_ = false;
  // Cleared after the log-in attempt, so a caller who sets it before showing the form has it for
  // that one showing, and later notices are not affected.
  gateway_->QuietMode = false;
  restoreKept();
  PageControl1_->setCurrentIndex(0);
  // With a first line selected, the exclusion key has something to act on at once.
  if (ListBoxNames_->count() > 0) ListBoxNames_->setCurrentRow(0);
}

// Stores before the frame handles the closing. Since Esc, the close button and closeForm() all
// lead through close(), this one place covers them.
void TFormQMSmsMunjane::closeEvent(QCloseEvent* e) {
  storeKept();
  WindowFrame::closeEvent(e);
}

// Notices are told apart by their full text, so the gateways must pass the two constants
// unchanged; a text put together around them would be shown as an ordinary message.
void TFormQMSmsMunjane::showMessage(const std::string& text) {
  // The address is set in the accounts form, not by editing a settings file: the notice says where.
  const bool noHost = text == messaging::kMunjaneHostMissing || text == messaging::kMSoftHostMissing;
  // Leaves out both missing-address notices while the form opens. Later, the first is replaced by
  // the longer explanation below and the second is shown in its own words.
  if (noHost && showingUp_) return;
  if (text == messaging::kMunjaneHostMissing) {
    ShowMessageBox(kHostWhere);
    return;
  }
  ShowMessageBox(text);
}
bool TFormQMSmsMunjane::ask(const std::string& question) { return AskYesNo(question); }

void TFormQMSmsMunjane::setAccountButtons(bool enabled) {
  // Send stays on: without a log-in it says what is missing (the account, the address, the component).
  for (QPushButton* b : {SpeedButtonCashRefer_, SpeedButtonResult_, SpeedButtonManage_, SpeedButtonPayMent_})
    b->setEnabled(enabled);
}

void TFormQMSmsMunjane::setGroupTitle(const std::string& title) { GroupBoxBase_->setTitle(qs(title)); }

// The values arrive as finished text and are shown unchanged; cost, price and count go to the
// labels in that order.
void TFormQMSmsMunjane::setBalanceLabels(const std::string& cost, const std::string& price, const std::string& count) {
  LabelCost_->setText(qs(cost));
  LabelDanga_->setText(qs(price));
  LabelCount_->setText(qs(count));
}

// Checking this one also releases the immediate button, as both belong to one button group.
void TFormQMSmsMunjane::checkReserved() { RadioButtonS1_->setChecked(true); }

// May be called while a send is running: the window is merely hidden, so the form still exists
// when SendCommand() restores its state afterwards.
void TFormQMSmsMunjane::closeForm() { close(); }

// Fewer than two batches open no window. progress_ then stays null, which the two functions below
// allow for.
void TFormQMSmsMunjane::progressStart(int batches) {
  if (batches < 2) return;
  progress_ = new TFormProgressTerm;
  progress_->SetTitle(QStringLiteral("단체발송 전송중입니다."));
  progress_->SetMax(batches);
  progress_->show();
}

// The answer tells the sender whether to go on: false once the operator has cancelled, and true
// throughout when no window is shown.
bool TFormQMSmsMunjane::progressStep(int done) {
  if (!progress_) return true;
  progress_->SetPosition(done);
  return !progress_->cancelled();
}

// Deleting a null pointer does nothing, so this may follow a start that opened no window. The
// reset keeps later steps from reaching the deleted one.
void TFormQMSmsMunjane::progressEnd() {
  delete progress_;
  progress_ = nullptr;
}
