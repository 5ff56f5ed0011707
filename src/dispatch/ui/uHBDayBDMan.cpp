// The driver assignment dialog: see uHBDayBDMan.h. The writes are AssignDriver's.
#include "dispatch/ui/uHBDayBDMan.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/text.h"
#include "base/textnumber.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/TxEdit.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/BoardRecord.h"
#include "xbase/Table.h"

namespace {
constexpr const char* kSection = "HBDayBDMan";
}

TFormHBDayBDMan::TFormHBDayBDMan(xb::Table& board, xb::Table& history, xb::Table& drivers,
                                 dispatch::DayWindow window, QWidget* parent)
    : BoardDialog(parent, "FormHBDayBDMan", " 기사님 지정", "HBDayBDMan"),
      board_(board),
      history_(history),
      drivers_(drivers),
      window_(std::move(window)) {
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  name_ = CaptionedBox(grid, 0, "", dispatch::BoardRecord::kDriver, "", 20);
  QPushButton* caption = CaptionButton(this, QStringLiteral("*기사명/차량번호"));
  caption->setObjectName(QStringLiteral("LabelKWD10"));
  grid->addWidget(caption, 0, 0);
  planned_ = CaptionedBox(grid, 1, "지불예정금액", dispatch::BoardRecord::kPlanned, "9,999,999");
  mobile_ = CaptionedBox(grid, 2, " 휴 대 폰", dispatch::BoardRecord::kDriverMobile, "", 14);
  root->addLayout(grid);
  root->addWidget(new QLabel(QStringLiteral("비고금액에는 착불예정금액을 기록하세요.")));
  root->addWidget(new QLabel(QStringLiteral("실제지급된 금액은 [ 도착처리 ]에서 기록하면 됩니다.")));
  askPicker_ = IniCheckBox(kSection, dispatch::BoardRecord::kDriver,
                           {" 기사명을 클릭하지 않아도 기사님 조회 화면이 바로",
                            "나타나게 합니다. ( 기사명 변경시에는 제외됩니다 )"});
  driverSms_ = IniCheckBox(kSection, dispatch::BoardRecord::kDriverMobile,
                           {" 기사님 지정 작업이 끝나면 기사에게 업무내용을 지시",
                            "하도록 문자메시지 창이 열립니다.", "( 기사님 휴대폰번호가 공백이면 제외됩니다 )"});
  customerSms_ = IniCheckBox(kSection, dispatch::BoardRecord::kMobile,
                             {" 기사님 지정 작업이 끝나면 고객에게 정상적으로",
                              "접수되었음을 알리도록 문자메시지 창이 열립니다.",
                              "( 고객님 휴대폰번호가 공백이면 제외됩니다 )"});
  for (QCheckBox* box : {askPicker_, driverSms_, customerSms_}) {
    box->setFocusPolicy(Qt::NoFocus);
    root->addWidget(box);
  }
  root->addLayout(okCancelButtons("확인[F12]", "취소[Esc]"));

  connect(caption, &QPushButton::clicked, this, [this] { pickFromCaption(); });
  name_->setKeyEnter(false);
  connect(name_, &QLineEdit::returnPressed, this, [this] { pickFromBox(); });

  const dispatch::BoardRecord order = dispatch::BoardRecord::read(board_);
  recno_ = board_.recNo();
  orderNo_ = order.orderNo;
  driverAsRead_ = TrimBlanks(order.driver);
  name_->setText(QString::fromStdString(driverAsRead_));
  planned_->setText(QString::number(order.planned.value_or(0)));
  mobile_->setText(QString::fromStdString(TrimBlanks(order.driverMobile)));
}

void TFormHBDayBDMan::showEvent(QShowEvent* event) {
  BoardDialog::showEvent(event);
  name_->setFocus();
  if (shown_) return;
  shown_ = true;
  // A blank order goes straight to the picker when asked; a name being changed never does.
  if (name_->text().trimmed().isEmpty() && askPicker_->isChecked())
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) pickFromBox();
    });
}

void TFormHBDayBDMan::pickFromCaption() {
  if (!PickDriverInto(this, {}, name_, mobile_)) return;
  planned_->setFocus();
  planned_->selectAll();
}

void TFormHBDayBDMan::pickFromBox() {
  PickDriverInto(this, name_->text().trimmed(), name_, mobile_);
  focusNextChild();
}

void TFormHBDayBDMan::ok() {
  dispatch::Assignment a;
  a.driver = name_->text().trimmed().toStdString();
  a.planned = StrToIntSafe(planned_->text().toStdString());
  a.mobile = mobile_->text().trimmed().toStdString();
  a.driverAsRead = driverAsRead_;
  // The grid behind may have been painted while the dialog was open, which moves the data set: the order
  // the dialog opened on is the one assigned, also when another workstation has removed its row meanwhile
  // (the assignment sees that and refuses).
  struct ShowRemoved {
    xb::Table& t;
    bool on;
    ~ShowRemoved() {
      if (on) t.setShowDeleted(false);
    }
  } removed{board_, !board_.go(recno_)};
  dispatch::AssignOutcome outcome = dispatch::AssignOutcome::LeftBoard;
  if (removed.on) board_.setShowDeleted(true);
  if (board_.go(recno_))
    outcome = dispatch::AssignDriver(board_, history_, drivers_, a, window_);
  else
    ShowMessageBox(dispatch::LeftBoardText(orderNo_, dispatch::LeftBoard::Gone) + dispatch::kAssignNotDone);
  // An order another workstation took off the board, or whose driver it chose while the operator kept the
  // other one, is left as it is stored; the board shows it again as it now stands.
  if (outcome != dispatch::AssignOutcome::Assigned) {
    reject();
    return;
  }
  result_ = dispatch::AssignmentResult(driverSms_->isChecked(), customerSms_->isChecked());
  accept();
}

void TFormHBDayBDMan::done(int r) {
  if (r != Accepted) result_ = 0;
  SaveIniCheckBox(askPicker_, kSection, dispatch::BoardRecord::kDriver);
  SaveIniCheckBox(driverSms_, kSection, dispatch::BoardRecord::kDriverMobile);
  SaveIniCheckBox(customerSms_, kSection, dispatch::BoardRecord::kMobile);
  BoardDialog::done(r);
}
