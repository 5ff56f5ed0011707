// The auto-close question: see uQMCallerYN.h.
#include "callerid/ui/uQMCallerYN.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>

#include "base/layout.h"
#include "base/textwidth.h"
#include "base/ui/WindowsColor.h"

namespace {

// A program window rather than a menu, tool tip or the like: those carry no name.
bool isNamedWindow(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return w->isWindow() && !w->objectName().isEmpty() && type != Qt::Popup && type != Qt::ToolTip &&
         type != Qt::Desktop && type != Qt::SplashScreen;
}

// Here most work windows are kept on top as well (they must open above the board and the caller
// windows), so staying on top tells nothing; the floating caller windows are tool windows instead.
bool isWorkWindow(const QWidget* w) {
  return isNamedWindow(w) && w->windowType() != Qt::Tool &&
         !w->objectName().toUpper().startsWith(QLatin1String("FORMMAIN"));
}

}  // namespace

int CountWorkWindows() {
  // Only windows the operator has open: windows made once at start and kept hidden would otherwise put the
  // question at every call, although no work is going on.
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (isWorkWindow(w) && w->isVisible()) ++n;
  return n;
}

void CloseWorkWindows() {
  // Modal windows first: the rest cannot close while one of them holds the program.
  {
    std::vector<QPointer<QWidget>> modal;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isModal() && w->objectName() != QLatin1String("FormQMCallerYN")) modal.emplace_back(w);
    for (const QPointer<QWidget>& w : modal)
      if (w) w->close();
  }
  // Closing one window may free others; each is looked at through a guard.
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets()) windows.emplace_back(w);
  for (const QPointer<QWidget>& w : windows) {
    if (!w || !isNamedWindow(w) || w->isModal()) continue;
    const QString name = w->objectName().toUpper();
    if (name.startsWith(QLatin1String("FORMMAIN")) || name == QLatin1String("FORMQMCALLERMAIN") ||
        name == QLatin1String("FORMQMCALLERYN"))
      continue;
    try {
      w->close();
    } catch (const std::exception&) {
      break;  // a window that fails to close ends the pass; the caller's record still opens
    }
  }
}

TFormQMCallerYN::TFormQMCallerYN(QWidget* parent)
    // A dialog, not a tool window: a window manager gives a tool window no focus when it maps it, and the
    // question is answered with Y and N.
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FormQMCallerYN"));
  setWindowTitle(QStringLiteral(" 자동닫기-확인"));
  setFixedSize(600, 345);
  auto* layout = new QVBoxLayout(this);
  memo_ = new QPlainTextEdit;
  memo_->setObjectName(QStringLiteral("MemoCID2"));
  memo_->setReadOnly(true);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(19);
  f.setBold(true);
  memo_->setFont(f);
  QPalette p = memo_->palette();
  p.setColor(QPalette::Base, Qt::blue);
  p.setColor(QPalette::Text, Qt::white);
  memo_->setPalette(p);
  memo_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(memo_, 1);
  yes_ = new QPushButton(QStringLiteral("    작업중이던 창들을 닫고 전화가 걸려온 고객정보로 이동합니다. ( &Y )"));
  yes_->setObjectName(QStringLiteral("AdvSmoothButtonYes"));
  no_ = new QPushButton(QStringLiteral("  아니오( &N )"));
  no_->setObjectName(QStringLiteral("AdvSmoothButtonNo"));
  for (QPushButton* b : {yes_, no_}) {
    b->setMinimumHeight(40);
    layout->addWidget(b);
  }
  connect(yes_, &QPushButton::clicked, this, [this] { YesClick(); });
  connect(no_, &QPushButton::clicked, this, [this] { NoClick(); });
}

void TFormQMCallerYN::setCall(const std::string& text, const std::string& recordNo, const std::string& kind,
                              const std::string& line, const std::string& serial, OpenCallerRecord openCallerRecord) {
  QString t = QString::fromStdString(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  memo_->setPlainText(t);
  recordNo_ = recordNo;
  kind_ = kind;
  line_ = line;
  serial_ = serial;
  openCallerRecord_ = std::move(openCallerRecord);
}

void TFormQMCallerYN::YesClick() {
  CloseWorkWindows();
  if (openCallerRecord_) openCallerRecord_({}, {}, PadLeft(TrimBlanks(recordNo_), 10), kind_, line_, serial_);
  done(1);
}

void TFormQMCallerYN::NoClick() { done(2); }

void TFormQMCallerYN::showEvent(QShowEvent* event) {
  setWindowBackground(this, GetScreenColor());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
  }
  QDialog::showEvent(event);
  // It comes up while the operator works in another window: it takes the keys (asked for before the
  // window is mapped, the activation follows the map). The focus rests on 아니오, so that a key meant for
  // the other window closes nothing.
  no_->setFocus(Qt::ActiveWindowFocusReason);
  raise();
  activateWindow();
}

void TFormQMCallerYN::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Y) {
    YesClick();
    return;
  }
  if (event->key() == Qt::Key_N) {
    NoClick();
    return;
  }
  QDialog::keyPressEvent(event);
}
