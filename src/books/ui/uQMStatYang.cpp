// The solar/lunar picker: see uQMStatYang.h.
#include "books/ui/uQMStatYang.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

// Asks for one of three calendar choices and turns the checked button into the mark to be stored.
// PickSolarLunar runs the dialog modally and reads answer() after acceptance, so cancelling yields
// no value at all.
TFormQMStatYang::TFormQMStatYang(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMStatYang", .caption = QStringLiteral(" 양력/음력구분"), .key = "xYang",
                           .top = 200, .left = 200, .border = FrameBorder::Dialog, .stayOnTop = true,
                           .formFont = true, .escCloses = true}) {
  auto* grid = new QGridLayout(this);
  solar_ = Control<QRadioButton>("RadioSolar", QStringLiteral("양력"), this);
  lunar_ = Control<QRadioButton>("RadioLunar", QStringLiteral("음력"), this);
  unknown_ = Control<QRadioButton>("RadioUnknown", QStringLiteral("모름"), this);
  // Radio buttons under one parent exclude each other; with one checked from the start, accepting
  // at once answers "양".
  solar_->setChecked(true);
  grid->addWidget(solar_, 0, 0);
  grid->addWidget(lunar_, 0, 1);
  grid->addWidget(unknown_, 0, 2);
  auto* ok = Control<QPushButton>("BitBtnOk", QStringLiteral("선택[F12]"), this);
  auto* cancel = Control<QPushButton>("BitBtnCancel", QStringLiteral("취소[Esc]"), this);
  grid->addWidget(ok, 1, 0, 1, 2);
  grid->addWidget(cancel, 1, 2);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  WindowKey(this, Qt::Key_F12, ok);
}

std::string TFormQMStatYang::answer() const {
  if (solar_->isChecked()) return "양";
  if (lunar_->isChecked()) return "음";
  // Two blanks are a real answer, unlike std::nullopt: the register's pickCalendar puts them in
  // the box, replacing an earlier mark.
  return "  ";
}

std::optional<std::string> PickSolarLunar(QWidget* parent) {
  TFormQMStatYang picker(parent);
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  return picker.answer();
}
