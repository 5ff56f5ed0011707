// The print preview (see TFormPrtBoard.h).
#include "print/ui/TFormPrtBoard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

TFormPrtBoard::TFormPrtBoard(const std::filesystem::path& file, int pages, QWidget* parent)
    : QDialog(parent), pages_(std::max(1, pages)) {
  setObjectName("FormPrtBoard");
  setWindowTitle(QStringLiteral(" 미리보기"));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMaximizeButtonHint);
  setWindowState(Qt::WindowMaximized);
  auto* root = new QVBoxLayout(this);
  memo_ = new QPlainTextEdit;
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setFont(QFont(QStringLiteral("굴림체"), 9));
  root->addWidget(memo_);

  auto* panel = new QHBoxLayout;
  buttonFirst_ = new QPushButton(QStringLiteral("첫페이지"));
  buttonLast_ = new QPushButton(QStringLiteral("마지막페이지"));
  scroll_ = new QScrollBar(Qt::Horizontal);
  scroll_->setRange(1, pages_);
  scroll_->setMinimumWidth(200);
  caption_ = new QLabel;
  panel->addWidget(buttonFirst_);
  panel->addWidget(scroll_, 1);
  panel->addWidget(buttonLast_);
  panel->addWidget(caption_);
  const std::pair<const char*, int> zooms[] = {{"더작게", 4}, {"작 게", 6}, {"보 통", 9}, {"크게", 12}};
  for (int i = 0; i < 4; ++i) {
    zoom_[i] = new QPushButton(QString::fromUtf8(zooms[i].first));
    const int size = zooms[i].second;
    connect(zoom_[i], &QPushButton::clicked, this, [this, size] {
      QFont f = memo_->font();
      f.setPointSize(size);
      memo_->setFont(f);
    });
    panel->addWidget(zoom_[i]);
  }
  auto* done = new QPushButton(QStringLiteral("작업완료[Esc]"));
  panel->addWidget(done);
  root->addLayout(panel);

  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { ShowPage(v); });
  connect(buttonFirst_, &QPushButton::clicked, this, [this] { scroll_->setValue(1); });
  connect(buttonLast_, &QPushButton::clicked, this, [this] { scroll_->setValue(pages_); });

  reader_.open(file);
  ShowPage(1);
}

void TFormPrtBoard::ShowPage(int n) {
  page_ = std::clamp(n, 1, pages_);
  QStringList lines;
  for (const auto& line : reader_.pageLines(page_)) lines << QString::fromStdString(line);
  memo_->setPlainText(lines.join('\n'));
  caption_->setText(QStringLiteral("Page: %1 / %2").arg(page_).arg(pages_));
  if (scroll_->value() != page_) scroll_->setValue(page_);
}
