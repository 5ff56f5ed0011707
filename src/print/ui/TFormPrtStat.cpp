// The print status window (see TFormPrtStat.h).
#include "print/ui/TFormPrtStat.h"

#include "base/MessageBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Shows the progress of a print job in a small window kept on top and lets the operator stop it.
// The button and F12 both go through cancel(), which records the stop in cancelled_, while Esc is
// swallowed. ShowStatus runs the waiting events, so a press made during the job is handled there.
TFormPrtStat::TFormPrtStat(const QString& jobTitle, QWidget* parent) : QDialog(parent) {
  setObjectName("FormPrtStat");
  setWindowTitle(QStringLiteral(" 인쇄중"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  auto* root = new QVBoxLayout(this);
  group_ = new QGroupBox(jobTitle);
  auto* gl = new QVBoxLayout(group_);
  status_ = new QLineEdit(QStringLiteral("현재 인쇄중인 페이지 : 1"));
  status_->setReadOnly(true);
  gl->addWidget(status_);
  root->addWidget(group_);
  buttonCancel_ = new QPushButton(QStringLiteral("인쇄취소[F12]"));
  buttonCancel_->setObjectName("ButtonCancel");
  root->addWidget(buttonCancel_);
  connect(buttonCancel_, &QPushButton::clicked, this, [this] { cancel(); });
  resize(360, sizeHint().height());
  if (const QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TFormPrtStat::ShowStatus(const std::string& text) {
  // A cancel can take effect inside this call, so cancelled_ may have changed by the time it
  // returns.
  QApplication::processEvents();
  status_->setText(QString::fromStdString(text));
}

void TFormPrtStat::cancel() {
  // A further press after the stop shows no second message.
  if (cancelled_) return;
  ShowMessageBox("인쇄가 취소되었습니다.");
  cancelled_ = true;
  hide();
}

void TFormPrtStat::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    cancel();
    return;
  }
  if (event->key() == Qt::Key_Escape) return;  // only the cancel button stops a print
  QDialog::keyPressEvent(event);
}
