// The board settings dialog: see uHBDaySet.h. The file itself is read and written by BoardSettings.
#include "dispatch/ui/uHBDaySet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "base/MessageBox.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"

namespace {

// The box is made without a parent. Adding it to a layout that sits on a group box hands it to
// that group box, which then owns and deletes it.
QCheckBox* checkBox(const QString& text, const char* name) {
  auto* box = new QCheckBox(text);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

TxEdit* edit(const char* name) {
  auto* e = new TxEdit;
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

// The default indent of 20 pixels matches the left margin given to the fare learning choices, so
// notes and choices line up under their item.
QLabel* note(const QString& text, int indent = 20) {
  auto* label = new QLabel(text);
  label->setIndent(indent);
  return label;
}

// Counterpart of the == "Y" tests in load(): a stored value other than "Y" shows as unticked and
// is written back as "N".
std::string yn(const QCheckBox* box) { return box->isChecked() ? "Y" : "N"; }

using qtext::trimmedStr;

}  // namespace

// Only builds the controls. Their values arrive in load() when the dialog is shown, so until then
// values() returns the state set here laid over an unread loaded_.
TFormHBDaySet::TFormHBDaySet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormHBDaySet"));
  setWindowTitle(QStringLiteral(" 환경설정(운행일보)"));
  setModal(true);
  layout_ = FormLayout::install(this, "KWDaySet", 250, 300);

  // How the order form leads and whether the board follows the other workstations.
  auto* basic = new QGroupBox(QStringLiteral(" 기본설정 "));
  auto* basicLayout = new QVBoxLayout(basic);
  firstOk_ = checkBox(QStringLiteral("1. 신규고객입력시에 고객정보가 아닌 접수내역을 먼저 입력합니다."), "CheckBoxFirstOk");
  hisOn_ = checkBox(QStringLiteral("2. 접수입력시에 속도개선을 위하여 최근거래내역만을 보여줍니다."), "CheckBoxHisOn");
  dupeOn_ = checkBox(QStringLiteral("3. 신규고객등록시에 고객성명,고객정보,전화번호,휴대폰번호로 중복검사를 합니다."),
                     "CheckBoxDupeOn");
  netOk_ = checkBox(QStringLiteral("4. 네트워크의 다른 컴퓨터에 입력한 자료를 실시간으로 내 컴퓨터에 보여줍니다."),
                    "CheckBoxNetOk");
  goMemo_ = checkBox(QStringLiteral("5. 고객정보를 입력하다가 ALT+M을 누르면 메모장으로 이동합니다."), "CheckBoxGoMemo");
  // The captions carry their own numbers 1 to 5, so this list has to keep the same order as those
  // numbers.
  for (QCheckBox* box : {firstOk_, hisOn_, dupeOn_, netOk_, goMemo_}) basicLayout->addWidget(box);
  basicLayout->addWidget(note(QStringLiteral("이때 자료의 마지막이 아니라 첫 번째 줄로 이동하게 합니다.")));

  // Route fares, the fixed origin and base fare, and learning fares from saved orders.
  auto* fares = new QGroupBox(QStringLiteral(" 출발지,도착지의 요금관련설정 "));
  auto* faresLayout = new QVBoxLayout(fares);
  isCost_ = checkBox(QStringLiteral("1. 출발지->도착지의 구간요금 테이블을 사용합니다."), "CheckBoxIsCost");
  faresLayout->addWidget(isCost_);

  fromOk_ = checkBox(QStringLiteral("2. 출발지를"), "CheckBoxFromOk");
  from_ = edit("EditFrom");
  from_->setMaxLength(20);  // the order's origin field holds 20 bytes
  from_->setFixedWidth(170);
  auto* fromRow = new QHBoxLayout;
  fromRow->addWidget(fromOk_);
  fromRow->addWidget(from_);
  fromRow->addWidget(new QLabel(QStringLiteral("로 지정합니다. ")));
  fromRow->addStretch();
  faresLayout->addLayout(fromRow);

  baseOk_ = checkBox(QStringLiteral("3. 기본요금을"), "CheckBoxBaseOk");
  base_ = edit("EditBase");
  base_->setTextFormat(QStringLiteral("999,999"));
  base_->setFixedWidth(90);
  auto* baseRow = new QHBoxLayout;
  baseRow->addWidget(baseOk_);
  baseRow->addWidget(base_);
  baseRow->addWidget(new QLabel(QStringLiteral("원으로 지정합니다. 기본요금이")));
  baseRow->addStretch();
  faresLayout->addLayout(baseRow);
  faresLayout->addWidget(note(QStringLiteral("지정되면 구간요금 테이블의 요금 대신 이 요금으로 시작하며, "
                                             "운행요금의 경험치도 반영하지 않습니다.")));

  // Item 4 is a plain label because it offers three exclusive choices instead of an on/off state.
  faresLayout->addWidget(new QLabel(QStringLiteral("4. 출발지->도착지의 요금계산방식이 운행요금자료 기준인 경우")));
  faresLayout->addWidget(note(QStringLiteral(" 운행요금에 대한 경험치 데이타베이스를 구축하는 기능입니다.")));
  const QString knowTexts[3] = {QStringLiteral("운행요금에 경험치를 반영하지 않습니다."),
                                QStringLiteral("기존자료의 운행요금이 0인 경우에만 반영합니다."),
                                QStringLiteral("기존자료를 무시하고 최근값을 반영합니다.")};
  auto* knowLayout = new QVBoxLayout;
  knowLayout->setContentsMargins(20, 0, 0, 0);
  // Qt makes radio buttons with the same parent exclusive. All three end up in the fares group
  // box, which holds no others, so checking one clears the other two. Index i stands for the
  // stored code i + 1.
  for (int i = 0; i < 3; ++i) {
    isKnow_[i] = new QRadioButton(knowTexts[i]);
    isKnow_[i]->setObjectName(QStringLiteral("RadioIsKnow%1").arg(i + 1));
    knowLayout->addWidget(isKnow_[i]);
  }
  // Gives the group a defined choice before load() runs; values() would then report "2".
  isKnow_[1]->setChecked(true);
  faresLayout->addLayout(knowLayout);

  // SMS texts to the customer and to the driver.
  auto* customer = new QGroupBox(QStringLiteral(" 고객문자(SMS) 전송내용 "));
  auto* customerLayout = new QVBoxLayout(customer);
  gMessageOk_ = checkBox(QStringLiteral("고객에게 문자 보낼 때 다음의 내용으로 보냅니다  "
                                        "( 문자는 영문 80자, 한글 40자로 제한되오니 주의바랍니다 )"),
                         "CheckBoxGMessageOk");
  gMessage_ = edit("EditGMessage");
  gPhoneOk_ = checkBox(QStringLiteral("지정된 기사님의 휴대폰번호를 발신자번호로 사용합니다."), "CheckBoxGPhoneOk");
  customerLayout->addWidget(gMessageOk_);
  customerLayout->addWidget(gMessage_);
  customerLayout->addWidget(note(QStringLiteral("변수) .기사명  .기사휴대폰")));
  customerLayout->addWidget(note(QStringLiteral("예) 고객님 .기사명 기사가 도착할 예정입니다 (.기사휴대폰)")));
  customerLayout->addWidget(gPhoneOk_);

  auto* driver = new QGroupBox(QStringLiteral(" 기사님문자(SMS) 전송내용 "));
  auto* driverLayout = new QVBoxLayout(driver);
  bMessageOk_ = checkBox(QStringLiteral("기사님에게 문자 보낼 때 다음의 내용으로 보냅니다  "
                                        "( 문자는 영문 80자, 한글 40자로 제한되오니 주의바랍니다 )"),
                         "CheckBoxBMessageOk");
  bMessage_ = edit("EditBMessage");
  driverLayout->addWidget(bMessageOk_);
  driverLayout->addWidget(bMessage_);
  driverLayout->addWidget(note(QStringLiteral("변수) .고객명 .고객정보 .고객전화 .출발일자 .출발시간 .출발지 "
                                              ".도착일자 .도착지 .운행요금 .화물내용 .차종 .톤수")));
  driverLayout->addWidget(note(QStringLiteral("예) .고객정보◇.출발일자-.출발시간-.출발지▷.도착일자-.도착지◇"
                                              ".화물내용/.차종.톤수[.운행요금]")));
  // This is the template of the note above with values filled in. A dot starts each variable, so
  // ".차종.톤수" needs no separator and reads as "카고5톤", and "[.운행요금]" becomes "[150,000]".
  driverLayout->addWidget(note(QStringLiteral("    → 대한상사◇05.12-14:30-서울 강남▷05.12-부산◇가구/카고5톤[150,000]")));

  // Wide enough to show the whole default driver template, the longest text a workstation starts with.
  const int templateWidth = bMessage_->fontMetrics().horizontalAdvance(QString::fromUtf8(kDefaultDriverMessage)) + 24;
  gMessage_->setMinimumWidth(templateWidth);
  bMessage_->setMinimumWidth(templateWidth);

  auto* saveButton = new QPushButton(QStringLiteral("저장[F12]"));
  saveButton->setObjectName(QStringLiteral("ButtonSave"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
  // would then press one of them. With this off on both buttons, Enter neither saves nor cancels.
  saveButton->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"));
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  cancel->setAutoDefault(false);
  // The result of save() can be dropped here, because a failure has already been reported and has
  // left the dialog open.
  connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(saveButton);
  buttons->addWidget(cancel);

  auto* main = new QVBoxLayout(this);
  main->addWidget(basic);
  main->addWidget(fares);
  main->addWidget(customer);
  main->addWidget(driver);
  main->addLayout(buttons);
  // Holds the dialog at its size hint, so the user cannot resize it and the template width set
  // above decides how wide it becomes.
  main->setSizeConstraint(QLayout::SetFixedSize);
}

// Reading on show and not in the constructor means that a dialog object shown again starts from
// the stored settings, not from edits that were cancelled.
void TFormHBDaySet::showEvent(QShowEvent* event) {
  load();
  QDialog::showEvent(event);
}

// F12 counts only without modifiers. Everything else goes to QDialog, whose own handling of Esc
// rejects the dialog.
void TFormHBDaySet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
    save();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Keeps the whole record in loaded_, not just what the controls show, because values() builds its
// result on it.
void TFormHBDaySet::load() {
  loaded_ = LoadBoardSettings();
  const TKWSet& s = loaded_;
  firstOk_->setChecked(s.FIRSTOK == "Y");
  hisOn_->setChecked(s.HisOn == "Y");
  dupeOn_->setChecked(s.DupeOn == "Y");
  // NETOK, GoMemo and FromOk are plain flags, while the other ticks are kept as "Y" or "N" text,
  // so the two kinds must not be mixed up when a setting is added.
  netOk_->setChecked(s.NETOK);
  goMemo_->setChecked(s.GoMemo);
  // Whatever is not "NONE" ticks the box, an empty value included, and saving it ticked writes
  // "AUTO".
  isCost_->setChecked(s.ISCOST != "NONE");
  fromOk_->setChecked(s.FromOk);
  from_->setText(QString::fromStdString(s.From));
  baseOk_->setChecked(s.BaseOk == "Y");
  base_->setText(QString::fromStdString(s.Base));
  // The choice is used as 1 to 3 and the array starts at 0, so a result of 3 checks isKnow_[2]. A
  // result outside that range would index past the array.
  isKnow_[FareLearningChoice(s.ISKNOW) - 1]->setChecked(true);
  gMessageOk_->setChecked(s.GMessageOK == "Y");
  gMessage_->setText(QString::fromStdString(s.GMessage));
  gPhoneOk_->setChecked(s.GPhoneOK == "Y");
  bMessageOk_->setChecked(s.BMessageOK == "Y");
  bMessage_->setText(QString::fromStdString(s.BMessage));
}

// Works on a copy, so loaded_ stays as it was read even if the write fails and the user goes on
// editing.
TKWSet TFormHBDaySet::values() const {
  TKWSet s = loaded_;
  s.FIRSTOK = yn(firstOk_);
  s.HisOn = yn(hisOn_);
  s.DupeOn = yn(dupeOn_);
  s.NETOK = netOk_->isChecked();
  s.GoMemo = goMemo_->isChecked();
  s.ISCOST = isCost_->isChecked() ? "AUTO" : "NONE";
  s.FromOk = fromOk_->isChecked();
  // Tick and text are stored separately. Unticking the box does not clear the origin, so it is
  // there again when the box is ticked later; the base fare and both SMS texts work the same way.
  s.From = trimmedStr(from_->text());
  s.BaseOk = yn(baseOk_);
  s.Base = trimmedStr(base_->text());
  // Tests only the first two buttons; "3" is what remains, which also covers the case that none is
  // checked.
  s.ISKNOW = isKnow_[0]->isChecked() ? "1" : isKnow_[1]->isChecked() ? "2" : "3";
  s.GMessageOK = yn(gMessageOk_);
  s.GMessage = trimmedStr(gMessage_->text());
  s.GPhoneOK = yn(gPhoneOk_);
  s.BMessageOK = yn(bMessageOk_);
  s.BMessage = trimmedStr(bMessage_->text());
  return s;
}

// The write comes before accept(), so the dialog closes as accepted only when nothing was thrown.
// On an exception the controls keep what was typed and the user can correct it or cancel.
bool TFormHBDaySet::save() {
  try {
    WriteBoardSettings(values());
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
    return false;
  }
  accept();
  return true;
}
