// The statement's settings dialog (see uQMLstSet.h).
#include "partners/ui/uQMLstSet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/startup.h"
#include "base/ui/qtext.h"
#include "partners/TransactionPrint.h"
#include "print/printtemplates.h"
#include "print/ui/TFormTemplateEdit.h"

#include <algorithm>
#include <filesystem>

using qtext::qs;
using qtext::str;

// Lets the user choose the statement's layout and an optional closing line, and open the chosen
// layout's template for editing. The constructor builds and wires the controls first and loads the
// stored settings into them last. From then on the widgets hold the only pending copy: save()
// reads all three values back, writes them together and accepts, while Cancel rejects without
// writing. editTemplate() works on a template file and writes none of these settings itself.
TFormQMLstSet::TFormQMLstSet(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMLstSet",
                           .caption = QStringLiteral(" 환경설정"),
                           .key = "QMLSTSET",
                           .top = 120,
                           .left = 100,
                           .border = FrameBorder::Dialog,
                           .formFont = true}) {
  auto* root = new QVBoxLayout(this);
  auto* group = Control<QGroupBox>("GroupBoxSet", QStringLiteral(" 양식을 다음과 같이 설정합니다. "));
  auto* g = new QVBoxLayout(group);
  g->addWidget(new QLabel(QStringLiteral("1. 거래내역서에 사용할 양식을 선택하세요.")));
  layouts_ = Control<QListWidget>("ListBoxForm");
  for (const auto& item : partners::StatementLayoutItems()) layouts_->addItem(qs(item));
  g->addWidget(layouts_);
  auto* change = Control<QPushButton>("ButtonFormChange", QStringLiteral("양식변경"));
  g->addWidget(change, 0, Qt::AlignRight);
  lineOn_ = Control<QCheckBox>("CheckBoxLine", QStringLiteral("2. 거래내역서 하단에 다음과 같이 인쇄합니다"));
  line_ = Control<QLineEdit>("EditLine");
  g->addWidget(lineOn_);
  g->addWidget(line_);
  root->addWidget(group);
  auto* buttons = new QHBoxLayout;
  auto* ok = Control<QPushButton>("BitBtnOk", QStringLiteral("저장[F12]"));
  auto* cancel = Control<QPushButton>("BitBtnCancel", QStringLiteral("취소[Esc]"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(change, &QPushButton::clicked, this, [this] { editTemplate(); });
  WindowKey(this, Qt::Key_F12, ok);

  const partners::StatementSettings s = partners::ReadStatementSettings();
  // A stored number outside the list selects nothing instead of a wrong layout: with five items 0
  // to 4 are kept, while 5 or -2 gives -1.
  layouts_->setCurrentRow(s.form >= 0 && s.form < layouts_->count() ? s.form : -1);
  line_->setText(qs(s.line));
  lineOn_->setChecked(s.lineOn);
}

void TFormQMLstSet::save() {
  partners::StatementSettings s;
  // currentRow() is -1 when no layout is selected, so saving in that state stores 0, the first
  // layout.
  s.form = std::max(layouts_->currentRow(), 0);
  s.lineOn = lineOn_->isChecked();
  s.line = str(line_->text());
  partners::WriteStatementSettings(s);
  accept();
}

void TFormQMLstSet::editTemplate() {
  // The template follows the row highlighted now, not the stored setting, so a layout can be
  // edited before it is saved as the choice. No selection counts as the first one, as in save().
  const std::string key = partners::StatementReportKey(std::max(layouts_->currentRow(), 0));
  const std::filesystem::path file = PrintFormPath(GetDataPath(), key);
  // Without a template file at that path the button does nothing and shows no message.
  if (!std::filesystem::exists(file)) return;
  // The print engine's own template window keeps the file in its code page, as the report reads it.
  TFormTemplateEdit editor(file, this);
  editor.exec();
}
