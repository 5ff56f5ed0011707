// The print template editor (see TFormTemplateEdit.h).
#include "print/ui/TFormTemplateEdit.h"

#include "base/MessageBox.h"
#include "codec/codec.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>

// Loads a layout file into a plain text box and writes it back through a check, a conversion and a
// swap of files. While it is edited the text has bare LF line ends; save() turns them back into
// the file's form. The button and F12 share one path, and the dialog is accepted only after save()
// returned true, so a failed save leaves it open with the text still in the box.
TFormTemplateEdit::TFormTemplateEdit(std::filesystem::path file, QWidget* parent)
    : QDialog(parent), file_(std::move(file)) {
  setWindowTitle(QString::fromStdString(" 출력양식 " + file_.filename().string()));
  auto* root = new QVBoxLayout(this);
  editor_ = new QPlainTextEdit;
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setFont(QFont(QStringLiteral("굴림체"), 9));
  root->addWidget(editor_);
  auto* buttons = new QHBoxLayout;
  buttonSave_ = new QPushButton(QStringLiteral("저장[F12]"));
  auto* close = new QPushButton(QStringLiteral("닫기[Esc]"));
  buttons->addStretch();
  buttons->addWidget(buttonSave_);
  buttons->addWidget(close);
  root->addLayout(buttons);
  connect(buttonSave_, &QPushButton::clicked, this, [this] {
    if (save()) accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(900, 600);

  std::ifstream in(file_, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QString text = QString::fromStdString(codec::toUtf8(bytes));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  editor_->setPlainText(text);
}

bool TFormTemplateEdit::save() {
  QString text = editor_->toPlainText();
  // Testing one character at a time lets the message name the first that fails. A high surrogate
  // and its partner form one character, so they are tested together and stepped over together.
  for (const QChar* c = text.constData(); !c->isNull(); ++c) {
    const QString one = c->isHighSurrogate() ? QString(c, 2) : QString(*c);
    if (!codec::isCp949Text(one.toStdString())) {
      ShowMessageBox("출력양식에 쓸 수 없는 글자입니다: " + one.toStdString() + "\r다른 글자로 바꾼 다음 저장하십시오.");
      return false;
    }
    if (c->isHighSurrogate()) ++c;
  }
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  const std::string bytes = codec::toCp949(text.toStdString());
  // The text goes to a sibling first ("a.txt" to "a.txt.new"), so a failed write leaves the old
  // layout whole.
  const auto temp = std::filesystem::path(file_.string() + ".new");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing here brings out errors that buffering would hide until the stream closes, and the
    // block's end closes it before the rename.
    if (!out.flush()) {
      ShowMessageBox("출력양식을 저장할 수 없습니다: " + file_.string());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file_, ec);
  if (ec) {
    ShowMessageBox("출력양식을 저장할 수 없습니다: " + file_.string());
    return false;
  }
  return true;
}

void TFormTemplateEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    buttonSave_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}
