// The arrival dialog: see uHBDayBDEnd.h. The writes are RecordArrival's.
#include "dispatch/ui/uHBDayBDEnd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QVBoxLayout>

#include "base/clock.h"
#include "base/textnumber.h"
#include "base/ui/TxEdit.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/OrderFormRules.h"
#include "xbase/Table.h"

namespace {
// Loads the board's current order into boxes, proposes an arrival time and passes the operator's
// entries to RecordArrival. The board must therefore stand on the right order when the dialog is
// constructed, and the four tables, held by reference, must outlive it. Leaving the arrival box
// recalculates the elapsed time, and ok() reads the boxes only after that is up to date. The tick
// for clearing the order is remembered between uses, but it reaches the caller only when the
// arrival was recorded.
constexpr const char* kSection = "HBDayBDEnd";

QString amount(std::int64_t v) { return QString::number(v); }
}  // namespace

TFormHBDayBDEnd::TFormHBDayBDEnd(xb::Table& board, xb::Table& history, xb::Table& customers, xb::Table& drivers,
                                 dispatch::DayWindow window, QWidget* parent)
    : BoardDialog(parent, "FormHBDayBDEnd", " 도착완료", "HBDayBDEnd"),
      board_(board),
      history_(history),
      customers_(customers),
      drivers_(drivers),
      window_(std::move(window)) {
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  TxEdit* departDate = CaptionedBox(grid, 0, " 출발일자", dispatch::BoardRecord::kDepartDate, dispatch::kDateMask, 0, true);
  departTime_ = CaptionedBox(grid, 1, " 출발시간", dispatch::BoardRecord::kDepartTime, dispatch::kTimeMask, 0, true);
  arrival_ = CaptionedBox(grid, 2, " 도착시간", dispatch::BoardRecord::kArrivalTime, dispatch::kTimeMask);
  elapsed_ = CaptionedBox(grid, 3, " 소요시간", dispatch::BoardRecord::kElapsed, dispatch::kTimeMask);
  TxEdit* fare = CaptionedBox(grid, 4, "운행요금", dispatch::BoardRecord::kFare, "9,999,999", 0, true);
  TxEdit* planned = CaptionedBox(grid, 5, "지불예정", dispatch::BoardRecord::kPlanned, "9,999,999", 0, true);
  paid_ = CaptionedBox(grid, 6, "지불금액", dispatch::BoardRecord::kPaid, "9,999,999");
  root->addLayout(grid);
  auto_ = IniCheckBox(kSection, "Auto", {"도착완료된 자료는 화면에서 지웁니다."});
  auto_->setFocusPolicy(Qt::NoFocus);
  root->addWidget(auto_);
  root->addLayout(okCancelButtons("확인[F12]", "취소[Esc]"));

  const dispatch::BoardRecord order = dispatch::BoardRecord::read(board_);
  departDate->setText(QString::fromStdString(order.departDate));
  departTime_->setText(QString::fromStdString(order.departTime));
  fare->setText(amount(order.fare.value_or(0)));
  planned->setText(amount(order.planned.value_or(0)));
  paid_->setText(amount(order.paid.value_or(0)));
  elapsed_->setText(QString::fromStdString(order.elapsed));
  const std::string& arrival = order.arrivalTime;
  // This compares text, not times: an empty or blank value sorts before "00:00" because a space
  // comes before the digit 0, so the current time is proposed, padded to two digits as in "09:05".
  // A stored "08:30" is not below "00:00" and is kept.
  if (arrival < "00:00") {
    const clock_::Civil now = clock_::toCivil(clock_::now());
    arrival_->setText(QStringLiteral("%1:%2").arg(now.hour, 2, 10, QLatin1Char('0')).arg(now.minute, 2, 10, QLatin1Char('0')));
  } else {
    arrival_->setText(QString::fromStdString(arrival));
  }
  connect(arrival_, &TxEdit::exited, this, [this] { updateElapsed(); });
  arrival_->setFocus();
}

// Overwrites whatever the elapsed box holds, including a value typed by hand. Such a correction
// survives only if the arrival box is not left again afterwards.
void TFormHBDayBDEnd::updateElapsed() {
  elapsed_->setText(QString::fromStdString(
      dispatch::ElapsedTime(departTime_->text().toStdString(), arrival_->text().toStdString())));
}

void TFormHBDayBDEnd::ok() {
  // F12 in the arrival box leaves it as surely as Tab does.
  if (arrival_->hasFocus()) updateElapsed();
  dispatch::Arrival a;
  a.time = arrival_->text().toStdString();
  a.elapsed = elapsed_->text().toStdString();
  a.paid = StrToIntSafe(paid_->text().toStdString());
  // An order another workstation took off the board meanwhile is refused with its message; the board is
  // shown again as it now stands.
  if (!dispatch::RecordArrival(board_, history_, customers_, drivers_, a, window_)) {
    reject();
    return;
  }
  // Set only once the arrival has been recorded, so a refused order is never reported as ready to
  // come off the board.
  takeOff_ = auto_->isChecked();
  accept();
}

// The tick is saved even on cancel, as a preference for next time, while takeOff_ is cleared so
// that a cancelled dialog asks nothing of the board.
void TFormHBDayBDEnd::done(int r) {
  if (r != Accepted) takeOff_ = false;
  SaveIniCheckBox(auto_, kSection, "Auto");
  BoardDialog::done(r);
}
