// The removal dialog: see uKWDayMagam.h.
#include "dispatch/ui/uKWDayMagam.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/clock.h"
#include "base/dates.h"
#include "base/ui/TxEdit.h"
#include "dispatch/OrderFormRules.h"

// Offers three ways of taking orders off the screen and reports the choice as mode(), fromDate()
// and toDate(); it changes no data. The last two choices each have a date range of their own, so a
// range typed for one does not carry over to the other. The getters read the widgets directly, so
// the dialog object must still exist when the caller asks.
TFormKWDayMagam::TFormKWDayMagam(const std::string& name, const std::string& info, QWidget* parent)
    : BoardDialog(parent, "FormKWDayMagam", " 화면에서 지움", "KWDayMagam") {
  auto* root = new QVBoxLayout(this);
  auto* nameLabel = new QLabel(QString::fromStdString(name));
  nameLabel->setObjectName(QStringLiteral("LabelName"));
  auto* infoLabel = new QLabel(QString::fromStdString(info));
  infoLabel->setObjectName(QStringLiteral("LabelInfo"));
  root->addWidget(nameLabel);
  root->addWidget(infoLabel);

  const char* captions[3] = {"1.확실히 현재위치의 일보내역을 화면에서 지우겠습니까 ?",
                             "2.도착완료된 자료중에 다음범위의 운행내역 전체를 한꺼번에 지웁니다.",
                             "3.도착여부와 관계없이 다음범위의 운행내역 전체를 한꺼번에 지웁니다."};
  // The proposed end of both ranges is the day before today, which leaves today's orders out
  // unless the date is changed.
  const QString yesterday = QString::fromStdString(PrevDayText(DateToText(clock_::now())));
  for (int i = 0; i < 3; ++i) {
    buttons_[i] = new QRadioButton(QString::fromUtf8(captions[i]));
    buttons_[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    root->addWidget(buttons_[i]);
    // The first choice has no range, so range i - 1 belongs to button i: from_[0] to the second
    // button, from_[1] to the third.
    if (i == 0) continue;
    auto* range = new QHBoxLayout;
    range->addSpacing(20);
    range->addWidget(new QLabel(QStringLiteral(" 출발일자")));
    from_[i - 1] = new TxEdit;
    to_[i - 1] = new TxEdit;
    for (TxEdit* box : {from_[i - 1], to_[i - 1]}) {
      box->setTextFormat(QString::fromLatin1(dispatch::kDateMask));
      range->addWidget(box);
      range->addWidget(new QLabel(box == from_[i - 1] ? QStringLiteral("부터") : QStringLiteral("까지")));
    }
    from_[i - 1]->setObjectName(QStringLiteral("EditFrom%1").arg(i + 1));
    to_[i - 1]->setObjectName(QStringLiteral("EditTo%1").arg(i + 1));
    // Compared as text this sorts before any real date, so an untouched range has no lower limit.
    from_[i - 1]->setText(QStringLiteral("0000.00.00"));
    to_[i - 1]->setText(yesterday);
    range->addStretch();
    root->addLayout(range);
    QRadioButton* button = buttons_[i];
    TxEdit* to = to_[i - 1];
    // toggled also fires with false on the button that loses the mark; only the newly chosen one
    // moves the focus.
    connect(button, &QRadioButton::toggled, this, [to](bool on) {
      if (on) to->setFocus();
    });
  }
  buttons_[0]->setChecked(true);
  root->addWidget(new QLabel(QStringLiteral("화면에서 지우면 운행일보에만 안보이게 됩니다.")));
  root->addWidget(new QLabel(QStringLiteral("지워진 자료는 [모든운행자료]에서 다시 가져올 수 있습니다.")));
  root->addLayout(okCancelButtons("확인[F12]", "취소[Esc]"));
}

std::string TFormKWDayMagam::mode() const {
  for (int i = 0; i < 3; ++i)
    if (buttons_[i]->isChecked()) return std::to_string(i + 1);
  return "1";
}

// Mode "1" gives an empty text. Mode "2" reads range 0 and mode "3" range 1, as toDate() does.
std::string TFormKWDayMagam::fromDate() const {
  const std::string m = mode();
  return m == "1" ? std::string() : from_[m == "2" ? 0 : 1]->text().toStdString();
}

std::string TFormKWDayMagam::toDate() const {
  const std::string m = mode();
  return m == "1" ? std::string() : to_[m == "2" ? 0 : 1]->text().toStdString();
}
