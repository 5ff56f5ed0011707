// The print preview (see TFormPrtBoard.h).
#include "print/ui/TFormPrtBoard.h"

#include "base/textwidth.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The memo of the preview, with the page's right edge drawn over it.
class PageMemo : public QPlainTextEdit {
public:
  // Paper width in character columns; at 0 no edge is drawn.
  int columns = 0;

  // The viewport x of the page edge; the memo's font is fixed pitch, a column the width of a digit.
  int edgeX() const {
    // contentOffset() carries the horizontal scroll, so the edge moves with the text. With a
    // document margin of 4, a digit 6 pixels wide and 80 columns the edge is at 4 + 480 = 484;
    // scrolled 100 pixels right it is at 384.
    if (columns <= 0) return -1;
    const QFontMetricsF metrics(font());
    const double left = document()->documentMargin() + contentOffset().x();
    return static_cast<int>(left + columns * metrics.horizontalAdvance(QLatin1Char('0')));
  }

protected:
  void paintEvent(QPaintEvent* event) override {
    // The text is painted first so that the tint and the dashed line lie over it; the painter
    // opens on viewport(), where a scroll area draws its contents.
    QPlainTextEdit::paintEvent(event);
    const int x = edgeX();
    if (x < 0) return;
    QPainter painter(viewport());
    const QRect r = viewport()->rect();
    // QRect::right() is the last pixel inside, hence the + 1: with x = 484 and right() = 799 the
    // tint covers 316 pixels, 484 to 799.
    if (x < r.right()) painter.fillRect(QRect(x, r.top(), r.right() - x + 1, r.height()), QColor(128, 128, 128, 48));
    painter.setPen(QPen(QColor(220, 0, 0), 1, Qt::DashLine));
    painter.drawLine(x, r.top(), x, r.bottom());
  }
};

}  // namespace

// pages_ is at least 1 so that the clamp in ShowPage has a valid range; a negative pageColumns
// becomes 0, which turns off both the edge and the count of cut lines.
TFormPrtBoard::TFormPrtBoard(const std::filesystem::path& file, int pages, QWidget* parent, int pageColumns)
    : QDialog(parent), pages_(std::max(1, pages)), pageColumns_(std::max(0, pageColumns)) {
  setObjectName("FormPrtBoard");
  setWindowTitle(QStringLiteral(" 미리보기"));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMaximizeButtonHint);
  setWindowState(Qt::WindowMaximized);
  auto* root = new QVBoxLayout(this);
  auto* memo = new PageMemo;
  memo->columns = pageColumns_;
  memo_ = memo;
  memo_->setReadOnly(true);
  // Wrapping would fold a long line back inside the page edge and hide that it is cut.
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setFont(QFont(QStringLiteral("굴림체"), 9));
  root->addWidget(memo_);
  edgeNote_ = new QLabel;
  edgeNote_->setObjectName("LabelPageEdge");
  edgeNote_->setStyleSheet("color: #c00000");
  edgeNote_->hide();
  root->addWidget(edgeNote_);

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
      memo_->viewport()->update();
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

  // Opened before ShowPage reads from it. The first page is shown by a direct call because the
  // scroll bar already stands at 1 and setting it again would emit nothing.
  reader_.open(file);
  ShowPage(1);
}

void TFormPrtBoard::ShowPage(int n) {
  page_ = std::clamp(n, 1, pages_);
  QStringList lines;
  linesPastEdge_ = 0;
  for (const auto& line : reader_.pageLines(page_)) {
    lines << QString::fromStdString(line);
    std::string bare = line;
    // Trailing blanks are not cut text: 78 columns padded to 90 pass on an 80-column page. For a
    // line of blanks npos + 1 wraps to 0 and everything is erased.
    bare.erase(bare.find_last_not_of(' ') + 1);
    if (pageColumns_ > 0 && TextWidth(bare) > pageColumns_) ++linesPastEdge_;
  }
  memo_->setPlainText(lines.join('\n'));
  caption_->setText(QStringLiteral("Page: %1 / %2").arg(page_).arg(pages_));
  // Moving the bar emits valueChanged, which calls ShowPage again for the same page; that nested
  // call finds the bar in place and goes no deeper.
  if (scroll_->value() != page_) scroll_->setValue(page_);
  edgeNote_->setVisible(linesPastEdge_ > 0);
  if (linesPastEdge_ > 0)
    edgeNote_->setText(QStringLiteral("이 페이지의 %1줄이 용지 폭(%2자)을 넘어 점선 오른쪽이 인쇄되지 않습니다. "
                                      "인쇄작업에서 넓은방향이나 글자간격 15를 고르십시오.")
                           .arg(linesPastEdge_)
                           .arg(pageColumns_));
  memo_->viewport()->update();
}

int TFormPrtBoard::pageEdgeX() const { return static_cast<const PageMemo*>(memo_)->edgeX(); }
