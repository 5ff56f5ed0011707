// The driver SMS dialog: see uHBDayBDCall.h. The requests are built by the dispatch rules.
#include "dispatch/ui/uHBDayBDCall.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/text.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/DialogControls.h"
#include "base/startup.h"
#include "base/ui/TxEdit.h"
#include "phrases/ui/uQMTable.h"
#include "dispatch/Assignment.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/DriverRecord.h"

namespace {

// Three ways of texting drivers share one message, copied into text_ when the dialog opens. The
// single send reads its own name and mobile boxes, while the other two build a filter and go
// through sendFiltered, which narrows drivers_ and hands it to DriverGroupSms. That table is
// opened in the constructor and closed in done() or, failing that, in the destructor, so sends
// belong between those points. No send closes the dialog, so several can follow one another.
QString trimmedText(const std::string& s) { return QString::fromStdString(TrimBlanks(s)); }

}  // namespace

TFormHBDayBDCall::TFormHBDayBDCall(const Values& v, QWidget* parent)
    : BoardDialog(parent, "FormHBDayBDCall", " 기사님 문자전송", "HBDayBDCall"), text_(v.text) {
  OpenHBDriverTable(GetDataPath(), drivers_, false);
  auto* root = new QVBoxLayout(this);

  auto* one = new QGroupBox(QStringLiteral(" 아래의 기사님에게만 문자를 보냅니다 "));
  auto* oneGrid = new QGridLayout(one);
  QPushButton* caption = CaptionButton(one, QStringLiteral("*기 사 명"));
  caption->setObjectName(QStringLiteral("LabelKWD10"));
  oneGrid->addWidget(caption, 0, 0);
  name_ = CaptionedBox(oneGrid, 0, "", dispatch::BoardRecord::kDriver, "", 20);
  mobile_ = CaptionedBox(oneGrid, 1, " 휴 대 폰", dispatch::BoardRecord::kDriverMobile, "", 14);
  QPushButton* sendOneButton = NoFocusButton("ButtonSendOne", " 개별문자전송");
  oneGrid->addWidget(sendOneButton, 0, 2, 2, 1);
  root->addWidget(one);

  auto* all = new QGroupBox(QStringLiteral(" 전체 기사님들에게 문자를 보냅니다 "));
  auto* allLayout = new QGridLayout(all);
  allLayout->addWidget(new QLabel(QStringLiteral("휴가상태인 기사님과 휴대폰번호가 없는 기사님은 자동으로\n"
                                                 "문자전송에서 제외됩니다.")),
                       0, 0);
  QPushButton* sendAllButton = NoFocusButton("ButtonSendAll", "단체문자전송");
  allLayout->addWidget(sendAllButton, 0, 1);
  root->addWidget(all);

  auto* group = new QGroupBox(QStringLiteral(" 아래 조건의 기사님들에게만 문자를 보냅니다 "));
  auto* groupGrid = new QGridLayout(group);
  const char* captions[3] = {"차 고 지", "차    종*", "톤    수"};
  const char* fields[3] = {dispatch::DriverRecord::kGarage, dispatch::DriverRecord::kVehicle, dispatch::DriverRecord::kTonnage};
  // One index ties the captions, fields, checks_ and group_ together: 0 is the garage, 1 the
  // vehicle type, 2 the tonnage. The texts filled in at the end of the constructor and the
  // arguments in sendGroup rely on the same order.
  for (int i = 0; i < 3; ++i) {
    checks_[i] = new QCheckBox(QString::fromUtf8(captions[i]));
    checks_[i]->setObjectName(QStringLiteral("CheckBox") + QString::fromLatin1(fields[i]));
    checks_[i]->setFocusPolicy(Qt::NoFocus);
    groupGrid->addWidget(checks_[i], i, 0);
    group_[i] = CaptionedBox(groupGrid, i, "", fields[i], "", 10);
  }
  QPushButton* sendGroupButton = NoFocusButton("ButtonSendGroup", "그룹문자전송");
  groupGrid->addWidget(sendGroupButton, 0, 2, 3, 1);
  root->addWidget(group);
  root->addLayout(okCancelButtons("확인[Esc]", nullptr));

  connect(sendOneButton, &QPushButton::clicked, this, [this] { sendOne(); });
  connect(sendAllButton, &QPushButton::clicked, this, [this] { sendAll(); });
  connect(sendGroupButton, &QPushButton::clicked, this, [this] { sendGroup(); });
  // ok() does nothing in this dialog, so this connection is what closes it. The button is looked
  // up by object name, so its row must already have been added.
  connect(findChild<QPushButton*>(QStringLiteral("ButtonOk")), &QPushButton::clicked, this, &QDialog::reject);
  connect(caption, &QPushButton::clicked, this, [this] { PickDriverInto(this, {}, name_, mobile_); });
  name_->setKeyEnter(false);
  connect(name_, &QLineEdit::returnPressed, this, [this] {
    PickDriverInto(this, name_->text().trimmed(), name_, mobile_);
    focusNextChild();
  });

  group_[1]->setKeyEnter(false);
  connect(group_[1], &QLineEdit::returnPressed, this, [this] {
    PickPhraseInto(group_[1], "GVM23", this);
  });

  name_->setText(trimmedText(v.driver));
  mobile_->setText(trimmedText(v.mobile));
  // sendGroup passes these three texts on untrimmed, so surrounding blanks are removed here.
  // Filling them ticks nothing: the order's garage counts only once its box is ticked.
  group_[0]->setText(trimmedText(v.garage));
  group_[1]->setText(trimmedText(v.type));
  group_[2]->setText(trimmedText(v.tonnage));
}

TFormHBDayBDCall::~TFormHBDayBDCall() {
  if (drivers_.isOpen()) drivers_.close();
}

void TFormHBDayBDCall::sendOne() {
  const std::string mobile = mobile_->text().trimmed().toStdString();
  if (mobile.empty()) {
    ShowMessageBox(dispatch::kNoDriverMobile);
    return;
  }
  dispatch::SingleDriverSms(name_->text().trimmed().toStdString(), mobile, text_).Send();
}

void TFormHBDayBDCall::sendAll() { sendFiltered(dispatch::DriverGroupFilter({}, {}, {})); }

// An unticked box stays nullopt, while a ticked box with no text passes an empty string. With only
// the tonnage ticked and "5" typed, the filter is built from nullopt, nullopt and "5".
void TFormHBDayBDCall::sendGroup() {
  std::optional<std::string> parts[3];
  for (int i = 0; i < 3; ++i)
    if (checks_[i]->isChecked()) parts[i] = group_[i]->text().toStdString();
  sendFiltered(dispatch::DriverGroupFilter(parts[0], parts[1], parts[2]));
}

void TFormHBDayBDCall::sendFiltered(const std::string& filter) {
  drivers_.setFilter(filter);
  // The move comes after the filter so that the table starts on the first matching driver, not on
  // the row an earlier send left it on.
  drivers_.first();
  dispatch::DriverGroupSms(drivers_, text_).Send();
}

// Qt runs this for accept and reject alike, so the table is released as soon as the dialog closes,
// even if the object lives on.
void TFormHBDayBDCall::done(int r) {
  if (drivers_.isOpen()) drivers_.close();
  BoardDialog::done(r);
}
