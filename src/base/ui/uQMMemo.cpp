// The memo pad: see uQMMemo.h.
#include "base/ui/uQMMemo.h"

#include "base/MessageBox.h"
#include "codec/codec.h"
#include "base/ini.h"
#include "base/memofiles.h"
#include "base/paths.h"
#include "base/rowsave.h"
#include "base/ui/FormLayout.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Shows one memo file as editable text and writes it back only when the user saves. Each showing
// reads the file afresh and keeps the lines as read, so that saving can compare them with what the
// file holds by then. The opener has to set the public fields before the window is shown, because
// the text, caret and layout are worked out from them at that moment. Every way of closing runs
// through done(), which stores the check box state.
constexpr int kSyncWidth = 723;

std::filesystem::path SettingsFile() { return paths::logFile("QMMemo.INI"); }

bool IsBlankLine(const QString& line) { return line.trimmed().isEmpty(); }

}  // namespace

TFormQMMemo::TFormQMMemo(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormQMMemo"));
  setWindowTitle(QStringLiteral(" 메 모 장"));
  layout_ = FormLayout::install(this, "QMMemo", 260, 300, Border::Sizeable);

  memo_ = new QPlainTextEdit;
  memo_->setObjectName(QStringLiteral("Memo"));
  // Tab leaves the memo for the next control instead of typing a tab character.
  memo_->setTabChangesFocus(true);
  memo_->installEventFilter(this);
  designFontSize_ = memo_->font().pointSize();
  sync_ = new QCheckBox(QStringLiteral("앱페이지에서 보여지는 상태"));
  sync_->setObjectName(QStringLiteral("CheckBoxSync"));
  buttonSave_ = new QPushButton(QStringLiteral("  자료저장[F12]"));
  buttonSave_->setObjectName(QStringLiteral("ButtonSave"));
  buttonCancel_ = new QPushButton(QStringLiteral(" 저장취소[Esc]"));
  buttonCancel_->setObjectName(QStringLiteral("ButtonCancel"));
  // Without this a QDialog may treat a push button as its default, and Enter would press it.
  for (QPushButton* b : {buttonSave_, buttonCancel_}) b->setAutoDefault(false);

  connect(sync_, &QCheckBox::clicked, this, &TFormQMMemo::ApplySyncLayout);
  connect(buttonSave_, &QPushButton::clicked, this, &TFormQMMemo::saveAndClose);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(sync_);
  bottom->addStretch();
  bottom->addWidget(buttonSave_);
  bottom->addWidget(buttonCancel_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(memo_);
  main->addLayout(bottom);
  resize(kSyncWidth, 420);
}

void TFormQMMemo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  sync_->setChecked(ini::readString(SettingsFile(), "SET", "SYNC", "Y") == "Y");

  std::vector<std::string> lines;
  // Only a memo that was read is offered for saving: a pad that never held the file's text would replace
  // it with what it shows, or remove it when that is empty.
  loaded_ = false;
  // Cleared first, so a failed read leaves no lines of an earlier showing as the basis for
  // comparison.
  memoAsRead_.clear();
  try {
    lines = LoadMemoFromFile(MemoFileName);
    memoAsRead_ = lines;
    loaded_ = true;
  } catch (const std::exception& error) {
    ShowMessageBox(error.what());
  }
  buttonSave_->setEnabled(loaded_);
  QStringList text;
  for (const std::string& line : lines) text << QString::fromStdString(line);
  // Gives the user an empty line to write on at the end where the caret goes. Lines "a", "b" with
  // CaretAtTop false become "a", "b", "" with the caret on the third; a memo already blank at that
  // end, or with no lines, gets nothing added.
  if (CaretAtTop) {
    if (!text.isEmpty() && !IsBlankLine(text.front())) text.prepend(QString());
  } else if (!text.isEmpty() && !IsBlankLine(text.back())) {
    text.append(QString());
  }
  memo_->setPlainText(text.join(QLatin1Char('\n')));
  QTextCursor caret(memo_->document());
  if (CaretAtTop)
    caret.movePosition(QTextCursor::Start);
  else
    caret = QTextCursor(memo_->document()->lastBlock());
  memo_->setTextCursor(caret);
  memo_->setFocus();
  // setChecked() does not emit clicked, so the layout for the stored state is applied by hand.
  ApplySyncLayout();
}

void TFormQMMemo::ApplySyncLayout() {
  if (sync_->isChecked()) {
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    resize(kSyncWidth, height());
    return;
  }
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // An opener's box of 400 pixels gives a window 425 wide; 0 leaves the current width.
  if (MemoWidth != 0) resize(MemoWidth + 25, height());
  // The cards hand over their memo box's font in pixels, as the forms' fonts are set.
  if (MemoFontSize > 0) {
    QFont f = memo_->font();
    f.setPixelSize(MemoFontSize);
    memo_->setFont(f);
  }
}

void TFormQMMemo::saveAndClose() {
  if (!loaded_) return;
  std::vector<std::string> lines;
  // One text block is one line. Even an empty document has one block, so an emptied memo arrives
  // as a single empty string.
  for (QTextBlock b = memo_->document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdString());
  try {
    // A memo emptied here is saved as empty, so its old text does not come back.
    const MemoOwner owner = MemoOwnerOf(MemoFileName);
    SaveMemoOverStored(lines, memoAsRead_, MemoFileName, owner.what, owner.number);
  } catch (const codec::EncodingError& error) {
    ShowMessageBox(std::string("메모에 저장할 수 없는 문자가 있습니다.\r") + error.what());
    // Returning before accept() keeps the window open with the typed text still in it.
    return;
  } catch (const std::exception& error) {
    ShowMessageBox(error.what());
    return;
  }
  accept();
}

// Both accept() and reject() end here, so the tick is remembered after a cancel too. A failed
// write is reported but does not stop the closing.
void TFormQMMemo::done(int result) {
  try {
    ini::writeString(SettingsFile(), "SET", "SYNC", sync_->isChecked() ? "Y" : "N");
  } catch (const std::exception& error) {
    ShowMessageBox(error.what());
  }
  QDialog::done(result);
}

void TFormQMMemo::keyPressEvent(QKeyEvent* e) {
  // click() does nothing on a disabled button, so F12 has no effect while the memo could not be
  // read.
  if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::NoModifier) {
    buttonSave_->click();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    buttonCancel_->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

// The memo box would take F12 and Esc for itself; both belong to the pad wherever the focus is.
bool TFormQMMemo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memo_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_F12 && key->modifiers() == Qt::NoModifier) || key->key() == Qt::Key_Escape) {
      keyPressEvent(key);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
