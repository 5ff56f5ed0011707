// The cash book's period range dialog: see xQMScope93.h.
#include "books/ui/xQMScope93.h"

#include "base/textwidth.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "phrases/ui/uQMTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using qtext::qs;
using qtext::str;

// Builds the dialog that collects a date range, a VAT choice, three print switches and two text
// filters for the cash book's printout. The dates come from the caller, while everything else is
// preset from the scope last saved through books::ReadCashScope. The widgets themselves hold the
// state: scope() reads them back into a books::CashScope whenever it is asked, and done() saves
// that result as the dialog closes. Only the OK button sets ok_, so a caller tells a confirmed
// range from a cancelled one by accepted(), not by scope().
TFormQMScope93::TFormQMScope93(const std::string& start, const std::string& end, QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMScope93", .caption = QStringLiteral(" 금전관리 범위설정"),
                           .key = "QMScope93", .top = 330, .left = 360, .border = FrameBorder::Dialog,
                           .formFont = true}) {
  const books::CashScope kept = books::ReadCashScope();
  auto* grid = new QGridLayout(this);
  // Each layout row is used by several addWidget calls; only the last one of a row increments the
  // counter, so a widget added to a row must go before that call.
  int row = 0;
  start_ = Control<TxEdit>("xEditStart");
  end_ = Control<TxEdit>("xEditEnd");
  for (TxEdit* e : {start_, end_}) {
    e->setTextFormat(QStringLiteral("9999.99.99"));
    e->setMaxLength(10);
  }
  start_->setText(qs(start));
  end_->setText(qs(end));
  grid->addWidget(new QLabel(QStringLiteral(" 시작일자"), this), row, 0);
  grid->addWidget(start_, row++, 1);
  grid->addWidget(new QLabel(QStringLiteral(" 종료일자"), this), row, 0);
  grid->addWidget(end_, row++, 1);

  // The radio buttons share this group box as parent, which makes Qt treat them as mutually
  // exclusive; scope() relies on that.
  auto* vatGroup = new QGroupBox(this);
  auto* vatLayout = new QVBoxLayout(vatGroup);
  const char* captions[3] = {"부가세가 포함된 자료만 인쇄합니다.", "부가세가 포함되지 않은 자료만 인쇄합니다.",
                             "모든 자료를 인쇄합니다."};
  for (int i = 0; i < 3; ++i) {
    vat_[i] = Control<QRadioButton>(QString::asprintf("RadioVat%d", i + 1), QString::fromUtf8(captions[i]), vatGroup);
    vatLayout->addWidget(vat_[i]);
  }
  // Saved "1" and "2" select the first and second button. Anything else, an empty value from a
  // first run included, selects the third, so one button is checked from the start.
  vat_[kept.vatMode == "1" ? 0 : kept.vatMode == "2" ? 1 : 2]->setChecked(true);
  grid->addWidget(vatGroup, row++, 0, 1, 3);
  noDescription_ = Control<QCheckBox>("CheckBoxNoQMB02", QStringLiteral("적요별 소계를 출력하지 않습니다."), this);
  noRemark_ = Control<QCheckBox>("CheckBoxNoQMB03", QStringLiteral("비고별 소계를 출력하지 않습니다."), this);
  noBalance_ = Control<QCheckBox>("CheckBoxNoQMB13", QStringLiteral("잔액 항목을 출력하지 않습니다."), this);
  noDescription_->setChecked(kept.noDescriptionSums);
  noRemark_->setChecked(kept.noRemarkSums);
  noBalance_->setChecked(kept.noBalance);
  for (QCheckBox* b : {noDescription_, noRemark_, noBalance_}) grid->addWidget(b, row++, 0, 1, 3);

  description_ = Control<TxEdit>("xEditScope02");
  description_->setMaxLength(12);
  remark_ = Control<TxEdit>("xEditScope03");
  remark_->setMaxLength(26);
  // An empty filter is shown as "_", and scope() turns the underscore back into an empty string.
  description_->setText(qs(kept.description.empty() ? "_" : kept.description));
  remark_->setText(qs(kept.remark.empty() ? "_" : kept.remark));
  auto* table = Control<QPushButton>("BitBtnTable", QStringLiteral("테이블"), this);
  auto* blank = Control<QPushButton>("BitBtnBlank", QStringLiteral("공 백"), this);
  grid->addWidget(new QLabel(QStringLiteral(" 적    요"), this), row, 0);
  grid->addWidget(description_, row, 1);
  grid->addWidget(table, row++, 2);
  grid->addWidget(new QLabel(QStringLiteral(" 비    고"), this), row, 0);
  grid->addWidget(remark_, row, 1);
  grid->addWidget(blank, row++, 2);
  grid->addWidget(new QLabel(QStringLiteral("적요와 비고를 지정하게 되면 해당 조건에 해당"), this), row++, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("하는 자료만을 출력합니다."), this), row++, 0, 1, 3);
  connect(table, &QPushButton::clicked, this, [this] {
    TxTable picker;
    // The description changes only when the picker reports a choice; otherwise the text already
    // there stays.
    if (picker.Execute("QMB021", this)) description_->setText(qs(picker.ResultText));
  });
  connect(blank, &QPushButton::clicked, this, [this] {
    description_->setText({});
    remark_->setText({});
  });

  auto* ok = Control<QPushButton>("BitBtnOk", QStringLiteral("설정[F12]"), this);
  auto* cancel = Control<QPushButton>("BitBtnCancel", QStringLiteral("취소[Esc]"), this);
  grid->addWidget(ok, row, 1);
  grid->addWidget(cancel, row, 2);
  // accept() ends in done(), so ok_ is set first and is already true while the dialog closes.
  connect(ok, &QPushButton::clicked, this, [this] {
    ok_ = true;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  WindowKey(this, Qt::Key_F12, ok);
  start_->setFocus();
}

books::CashScope TFormQMScope93::scope() const {
  books::CashScope s;
  s.start = str(start_->text());
  s.end = str(end_->text());
  s.vatMode = vat_[0]->isChecked() ? "1" : vat_[1]->isChecked() ? "2" : "3";
  s.noDescriptionSums = noDescription_->isChecked();
  s.noRemarkSums = noRemark_->isChecked();
  s.noBalance = noBalance_->isChecked();
  // Blanks are trimmed only for the comparison: " _ " gives an empty filter, but any other text is
  // returned exactly as typed, outer blanks included.
  const auto filter = [](const TxEdit* e) {
    const std::string t = str(e->text());
    return TrimBlanks(t) == "_" ? std::string() : t;
  };
  s.description = filter(description_);
  s.remark = filter(remark_);
  return s;
}

// QDialog sends both accept() and reject() through done(), so this one override saves the settings
// after OK and after Cancel alike.
void TFormQMScope93::done(int result) {
  books::WriteCashScope(scope());
  DialogFrame::done(result);
}
