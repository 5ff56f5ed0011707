// The system check and the about box; see uQMSystem.h.
#include "maintenance/ui/uQMSystem.h"

#include "base/MessageBox.h"
#include "base/clock.h"
#include "maintenance/backup.h"
#include "base/helppage.h"
#include "maintenance/restore.h"
#include "base/startup.h"
#include "base/ui/DialogControls.h"
#include "base/ui/uQMEvent.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The three action buttons take the keyboard focus: each tab is worked with Tab and Space or Enter.
QPushButton* actionButton(const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption));
  b->setObjectName(QString::fromLatin1(name));
  // Auto-default makes Enter press the button that has the focus; Space does so for a focused
  // button in any case.
  b->setAutoDefault(true);
  return b;
}

// Builds a new box at each call, because a widget has only one parent and each of the three tabs
// shows these lines.
QWidget* headLines() {
  auto* box = new QGroupBox;
  auto* layout = new QVBoxLayout(box);
  for (const char* line : {"작업 전에 다음사항을 확인하십시오.", "1. 클라이언트에서 프로그램을 종료하십시오.",
                           "2. 시스템점검 창 이외에 모두 닫혀있어야 합니다.",
                           "3. 문제가 발생하여 이 작업을 하는 경우라면 프로그램을 ",
                           "   완전히 종료하고 다시 시작하신 후 이 작업을 하십시오."})
    layout->addWidget(new QLabel(QString::fromUtf8(line)));
  return box;
}

// Whether the data folder lies on another computer; the check and delete-all run only where it lies.
bool onClient(const std::filesystem::path& folder) {
  // The text of the path is tested first; the probe is asked only when the text alone does not
  // already show a network path.
  return restore::IsNetworkPathForm(folder.string()) || NetworkFolderProbe().isNetworkFolder(folder);
}

}  // namespace

// The folder and the table list are fixed here, and RunNormalCheck works on them. The list starts
// with the base tables and grows through appendEntries.
TFormQMSystem::TFormQMSystem(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMSystem", .caption = QStringLiteral(" 시스템점검"), .key = "uQMSystem",
                           .top = 150, .left = 150}),
      entries_(systemcheck::BaseTableList()),
      dataFolder_(GetDataPath()) {

  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("PageControl"));

  auto* general = new QWidget;
  buttonCheck_ = actionButton("ButtonCheck", "일반검사진행");
  progressLine_ = new QLabel;
  progressLine_->setObjectName(QStringLiteral("LabelProgress"));
  time_ = new QLabel;
  time_->setObjectName(QStringLiteral("LabelTime"));
  checkBar_ = new QProgressBar;
  checkBar_->setObjectName(QStringLiteral("ProgressBar"));
  auto* generalLayout = new QVBoxLayout(general);
  generalLayout->addWidget(headLines());
  auto* checkRow = new QHBoxLayout;
  checkRow->addWidget(progressLine_, 1);
  checkRow->addWidget(time_);
  generalLayout->addLayout(checkRow);
  generalLayout->addWidget(buttonCheck_, 0, Qt::AlignLeft);
  generalLayout->addWidget(checkBar_);
  generalLayout->addStretch();
  tabs_->addTab(general, QStringLiteral(" 일반검사     "));

  auto* events = new QWidget;
  buttonEvents_ = actionButton("ButtonEvents", "작업이력 / 삭제자료복구");
  auto* eventsLayout = new QVBoxLayout(events);
  eventsLayout->addWidget(headLines());
  eventsLayout->addWidget(buttonEvents_, 0, Qt::AlignLeft);
  eventsLayout->addStretch();
  tabs_->addTab(events, QStringLiteral(" 작업이력+삭제자료복구    "));

  auto* clear = new QWidget;
  code_ = new QLineEdit;
  code_->setObjectName(QStringLiteral("EditCode"));
  code_->setEchoMode(QLineEdit::Password);
  buttonClearAll_ = actionButton("ButtonClearAll", "모든자료삭제");
  clearBar_ = new QProgressBar;
  clearBar_->setObjectName(QStringLiteral("ProgressBarClear"));
  auto* clearLayout = new QVBoxLayout(clear);
  clearLayout->addWidget(headLines());
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(code_, 1);
  codeRow->addWidget(buttonClearAll_);
  clearLayout->addLayout(codeRow);
  clearLayout->addWidget(clearBar_);
  clearLayout->addStretch();
  tabs_->addTab(clear, QStringLiteral(" 모든자료삭제  "));

  buttonClose_ = NoFocusButton("ButtonClose", "닫기[Esc]");
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(buttonClose_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(tabs_, 1);
  main->addLayout(bottom);
  resize(560, 380);

  // The timer can fire during a check only because progress() lets events through; between two
  // progress calls the shown time stands still.
  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &TFormQMSystem::showElapsed);
  connect(buttonCheck_, &QPushButton::clicked, this, &TFormQMSystem::RunNormalCheck);
  connect(buttonClearAll_, &QPushButton::clicked, this, &TFormQMSystem::RunClearAll);
  connect(buttonClose_, &QPushButton::clicked, this, &QDialog::reject);
  // The window is a local object run modally, and it is gone when exec returns.
  connect(buttonEvents_, &QPushButton::clicked, this, [] {
    TFormQMEvent events;
    events.exec();
  });
  connect(code_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // This only ever enables the button. It stays enabled when the text is changed again, so the
    // deciding comparison is the one at the start of RunClearAll.
    if (text == QLatin1String(backup::kArchivePassword)) buttonClearAll_->setEnabled(true);
  });
}

// Adds tables behind those already listed, without looking for duplicates. Call it before the
// check is started, since RunNormalCheck passes on the list as it then stands.
void TFormQMSystem::appendEntries(const std::vector<systemcheck::TableEntry>& entries) {
  entries_.insert(entries_.end(), entries.begin(), entries.end());
}

void TFormQMSystem::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  time_->hide();
  progressLine_->hide();
  checkBar_->hide();
  clearBar_->hide();
  tabs_->setCurrentIndex(0);
  // Sets the button both ways, unlike the textChanged handler, so at each showing it matches what
  // the code field holds.
  buttonClearAll_->setEnabled(code_->text() == QLatin1String(backup::kArchivePassword));
  // Left to Qt the focus goes to the tab bar, where Space does nothing; the check button is what the
  // window is opened for.
  buttonCheck_->setFocus(Qt::OtherFocusReason);
}

// accept, reject and the window's close button all end here, so this one test keeps the dialog
// open during the work. It also means that busy_ must be cleared before accept() is called, or the
// window would stay.
void TFormQMSystem::done(int result) {
  if (busy_) return;
  QDialog::done(result);
}

void TFormQMSystem::keyPressEvent(QKeyEvent* event) {
  if (IsPlainKey(event) && event->key() == Qt::Key_Escape) {
    // During the work Esc stops it after the table at hand; nothing is left half done.
    if (busy_)
      stopRequested_ = true;
    else
      reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Minutes and seconds with at least two digits each: 125 seconds give 02:05. There are no hours;
// 6000 seconds show as 100:00.
void TFormQMSystem::showElapsed() {
  const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(clock_::now() - started_).count();
  time_->setText(QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

// Called back from the running work, for the check and for delete-all. The result false asks the
// work to stop, and it reflects an Esc that came in during this very call.
bool TFormQMSystem::progress(QProgressBar* bar, const std::string& line, int step, int total) {
  progressLine_->setText(QString::fromStdString(line));
  // A maximum of 0 would turn the bar into Qt's endless busy display, so an empty list counts as
  // one step.
  bar->setMaximum(std::max(total, 1));
  bar->setValue(step);
  // The work runs on the interface thread, so painting, the timer and the Esc key get their turn
  // only here. Clicks come through as well, which is why the Run methods refuse to start while
  // busy_ is set.
  QCoreApplication::processEvents();
  return !stopRequested_;
}

void TFormQMSystem::RunNormalCheck() {
  if (busy_) return;
  // Refused before any state is changed, so the dialog stays open and usable after the message.
  if (onClient(dataFolder_)) {
    ShowMessageBox(systemcheck::ServerOnlyMessage(dataFolder_.string()));
    return;
  }
  busy_ = true;
  // An Esc from an earlier run must not stop this one at its first step.
  stopRequested_ = false;
  for (QPushButton* b : {buttonCheck_, buttonEvents_, buttonClose_}) b->setEnabled(false);
  // Override cursors are stacked, so each one set needs its restore. The exception is caught below
  // so that the restore is reached in any case.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  started_ = clock_::now();
  // Shows 00:00 at once; the timer's first tick comes only after a second.
  showElapsed();
  timer_->start();
  progressLine_->show();
  time_->show();
  checkBar_->show();
  systemcheck::CheckResult result;
  try {
    result = systemcheck::CheckIndexes(dataFolder_, entries_, [this](const std::string& line, int step, int total) {
      return progress(checkBar_, line, step, total);
    });
  } catch (const std::exception& e) {
    // An exception becomes a failed result, so the clean-up and the closing message take the same
    // way as after a normal run.
    result.ok = false;
    result.errors.push_back(e.what());
  }
  timer_->stop();
  checkBar_->hide();
  QApplication::restoreOverrideCursor();
  for (QPushButton* b : {buttonCheck_, buttonEvents_, buttonClose_}) b->setEnabled(true);
  // Cleared before accept(), because done() ignores the call while it is set.
  busy_ = false;
  ShowMessageBox(systemcheck::CheckMessage(result, dataFolder_.string()));
  accept();
}

// Deletes only if the code field matches at this moment and the settings name this computer as the
// server. Both tests come before busy_ is set, so a refusal leaves nothing to undo.
void TFormQMSystem::RunClearAll() {
  if (busy_ || code_->text() != QLatin1String(backup::kArchivePassword)) return;
  const TServerInformation server = ReadServerInformation();
  if (!server.IsServer) {
    ShowMessageBox(systemcheck::ServerOnlyMessage(server.ServerName));
    return;
  }
  busy_ = true;
  stopRequested_ = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  clearBar_->show();
  // The field shows the table names during the work, so the typed code is kept here and put back
  // afterwards.
  const QString code = code_->text();
  std::vector<std::string> failures;
  try {
    failures = systemcheck::ClearAllData(GetDataPath(), [this](const std::string& name, int step, int total) {
      // Without the blocker each name would reach the textChanged handler as if the user had typed
      // it.
      const QSignalBlocker quiet(code_);
      // In password mode the names would appear only as dots.
      code_->setEchoMode(QLineEdit::Normal);
      code_->setText(QString::fromStdString(name));
      return progress(clearBar_, name, step, total);
    });
  } catch (const std::exception& e) {
    // Joined to the failures of the single tables, so one message reports them all.
    failures.push_back(e.what());
  }
  {
    const QSignalBlocker quiet(code_);
    // Hiding comes before the text is put back, so the code does not stand readable in the field.
    code_->setEchoMode(QLineEdit::Password);
    code_->setText(code);
  }
  clearBar_->hide();
  QApplication::restoreOverrideCursor();
  busy_ = false;
  ShowMessageBox(systemcheck::ClearAllMessage(failures));
  accept();
}

TFormLogoVer::TFormLogoVer(QWidget* parent)
    : DialogFrame(parent, {.name = "FormLogoVer", .caption = QStringLiteral(" 제작자정보")}) {
  desc_ = new QLabel;
  desc_->setObjectName(QStringLiteral("LabelDesc"));
  prog_ = new QLabel;
  prog_->setObjectName(QStringLiteral("LabelProg"));
  QFont big = prog_->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  prog_->setFont(big);
  vers_ = new QLabel;
  vers_->setObjectName(QStringLiteral("LabelVers"));
  url_ = new QLabel(QString::fromStdString(SupportSite()));
  url_->setObjectName(QStringLiteral("StaticTextURL"));
  url_->setCursor(Qt::PointingHandCursor);
  // Without mouse tracking Qt sends move events only while a button is held down, and the link
  // would not react to the pointer passing over it.
  url_->setMouseTracking(true);
  url_->installEventFilter(this);
  setMouseTracking(true);
  // The form watches itself too: a move over its own surface is what turns the link blue again.
  installEventFilter(this);
  auto* ok = NoFocusButton("ButtonOk", "    확인 [Esc]");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* main = new QVBoxLayout(this);
  for (QLabel* l : {prog_, desc_, vers_, url_}) main->addWidget(l);
  main->addWidget(ok, 0, Qt::AlignRight);
  paintLink(Qt::blue);
}

void TFormLogoVer::setTexts(const QString& description, const QString& program, const QString& version) {
  desc_->setText(description);
  prog_->setText(program);
  vers_->setText(version);
}

// A label draws plain text in the WindowText colour, so changing that palette entry is enough.
void TFormLogoVer::paintLink(const QColor& colour) {
  QPalette p = url_->palette();
  p.setColor(QPalette::WindowText, colour);
  url_->setPalette(p);
}

// The colour follows the object the event was sent to: red for the link, blue for the form. Events
// are only observed and passed on, so normal handling continues.
bool TFormLogoVer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
    paintLink(watched == url_ ? QColor(Qt::red) : QColor(Qt::blue));
  // The page opens when the button is released over a link that has text. fromUserInput adds a
  // missing scheme, so a bare host name works too.
  if (watched == url_ && event->type() == QEvent::MouseButtonRelease && !url_->text().isEmpty())
    QDesktopServices::openUrl(QUrl::fromUserInput(url_->text()));
  return QDialog::eventFilter(watched, event);
}

void TFormLogoVer::keyPressEvent(QKeyEvent* event) {
  if (IsPlainKey(event) && event->key() == Qt::Key_Escape) {
    // Esc closes with the same result as the OK button, where QDialog by itself would reject.
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
