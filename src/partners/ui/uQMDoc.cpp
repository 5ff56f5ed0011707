// The document windows: see uQMDoc.h.
#include "partners/ui/uQMDoc.h"

#include "base/ui/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textutil.h"
#include "base/ui/DesktopFiles.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "xbase/Table.h"

using namespace qtext;
namespace fs = std::filesystem;

namespace {

// Keeps the list of document files that belong to one record, and copies, opens and checks those
// files in a common document folder. The opener sets OwnerKey and OwnerName before showing the
// window, since the first showEvent loads the slots by that key. Attaching and clearing change the
// boxes, and the slot list itself reaches the table in save. The row image taken at loading,
// asRead_, is handed back at saving. A second dialog sets the document folder, after which the
// main window reads the folder again and repeats its check.
const char* const kNoFileInSlot = "이 칸에는 문서파일이 없습니다.\r\r[첨부] 버튼으로 파일을 먼저 첨부하십시오.";
const char* const kRefused = "문서파일 이름에 사용할 수 없는 문자(.. / \\)가 있습니다.\r\r확인 후 다시 작업바랍니다.";

// Changes the text colour through the palette; isRed reads the same palette role, so the colour
// also serves as the record of a missing file.
void paint(TxEdit* e, const QColor& colour) {
  QPalette p = e->palette();
  p.setColor(QPalette::Text, colour);
  e->setPalette(p);
}

// Goes through UTF-8 as a u8string, because a path built from plain char bytes would be read in
// the local code page on Windows, and Korean names could be garbled.
fs::path pathOf(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The counterpart of pathOf. The cast only changes the pointer type from char8_t to char; the
// bytes are already UTF-8.
QString qpath(const fs::path& path) {
  const std::u8string u = path.u8string();
  return QString::fromUtf8(reinterpret_cast<const char*>(u.data()), static_cast<qsizetype>(u.size()));
}

}  // namespace

TFormQMDoc::TFormQMDoc(QWidget* parent)
    : DialogFrame(parent, {"FormQMDoc", QStringLiteral(" 문서관리"), "QMDoc", 120, 300, FrameBorder::Fixed, false,
                           OnClose::Hide, true}) {
  auto* root = new QVBoxLayout(this);
  folderLabel_ = Control<QLabel>("LabelPath", {}, this);
  root->addWidget(folderLabel_);
  auto* rows = new QGridLayout;
  rows->addWidget(new QLabel(QStringLiteral("문서설명"), this), 0, 1);
  rows->addWidget(new QLabel(QStringLiteral("문서파일"), this), 0, 2);
  for (int i = 0; i < partners::kDocumentSlots; ++i) {
    SlotRow& s = slots_[i];
    // Labels and object names count from 1, while the slot index passed to the handlers counts
    // from 0: EditFile1 belongs to slots_[0].
    const QString n = QString::number(i + 1);
    rows->addWidget(new QLabel(n, this), i + 1, 0);
    s.description = Control<TxEdit>(QStringLiteral("EditDesc") + n, {}, this);
    s.description->setMaxLength(20);
    s.file = Control<TxEdit>(QStringLiteral("EditFile") + n, {}, this);
    // The name cannot be typed; it changes through attach and clearSlot, so it normally names a
    // file that was copied into the folder.
    s.file->setReadOnly(true);
    s.file->setMinimumWidth(320);
    s.view = Control<QPushButton>(QStringLiteral("ButtonView") + n, QStringLiteral("보기"), this);
    auto* attachButton = Control<QPushButton>(QStringLiteral("ButtonAttach") + n, QStringLiteral("첨부"), this);
    auto* clearButton = Control<QPushButton>(QStringLiteral("ButtonClear") + n, QStringLiteral("삭제"), this);
    rows->addWidget(s.description, i + 1, 1);
    rows->addWidget(s.file, i + 1, 2);
    rows->addWidget(s.view, i + 1, 3);
    rows->addWidget(attachButton, i + 1, 4);
    rows->addWidget(clearButton, i + 1, 5);
    // The index is captured by value, since the loop variable is gone by the time a button is
    // clicked.
    connect(s.view, &QPushButton::clicked, this, [this, i] { view(i); });
    connect(attachButton, &QPushButton::clicked, this, [this, i] { attach(i); });
    connect(clearButton, &QPushButton::clicked, this, [this, i] { clearSlot(i); });
  }
  root->addLayout(rows);
  root->addWidget(new QLabel(QStringLiteral("빨간색으로 표시된 내용은 문서파일이 존재하지 않는 경우입니다."), this));
  root->addWidget(new QLabel(QStringLiteral("클라이언트에서는 [ 상태검사]를 해야 확인됩니다."), this));
  auto* buttons = new QHBoxLayout;
  auto* check = Control<QPushButton>("ButtonCheck", QStringLiteral("상태검사"), this);
  settings_ = Control<QPushButton>("ButtonSettings", QStringLiteral("환경설정"), this);
  auto* saveButton = Control<QPushButton>("ButtonSave", QStringLiteral("자료저장[F12]"), this);
  auto* cancel = Control<QPushButton>("ButtonCancel", QStringLiteral("저장취소[Esc]"), this);
  for (QPushButton* b : {check, settings_, saveButton, cancel}) buttons->addWidget(b);
  root->addLayout(buttons);
  connect(check, &QPushButton::clicked, this, [this] { checkStatus(); });
  connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(settings_, &QPushButton::clicked, this, [this] {
    TFormQMDocPath dialog(this);
    // The folder dialog ends with 1 when its setting was written; any other result leaves the
    // folder and colours as they are.
    if (dialog.exec() != 1) return;
    readFolder();
    checkStatus();
  });
  WindowKey(this, Qt::Key_F12, saveButton);

  // Held in a replaceable function, so that attach can run without a real dialog. A cancelled
  // dialog gives an empty path, which attach takes as the sign to stop.
  chooseFile = [](QWidget* owner, const QString& start) {
    const QString chosen = ChooseOpenFileIn(
        owner, {}, start,
        QStringLiteral("엑셀문서(*.xls);;파워포인트문서(*.ppt);;한글워드문서(*.hwp);;MS워드문서(*.doc);;"
                       "텍스트문서(*.txt);;모든문서 (*)"));
    return chosen.isEmpty() ? fs::path{} : pathOf(chosen);
  };
}

// Also resets the start folder of the file dialog, so that after a folder change the next
// attachment starts there.
void TFormQMDoc::readFolder() {
  folder_ = partners::DocumentFolder(dataFolder_);
  folderLabel_->setText(qpath(folder_));
  startFolder_ = qpath(folder_);
}

void TFormQMDoc::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  // The slots are loaded on the first show only. A later show of the same window must not
  // overwrite what the operator has changed in the boxes.
  if (shown_) return;
  shown_ = true;
  dataFolder_ = GetDataPath();
  readFolder();
  xb::Table documents;
  OpenDocumentTable(dataFolder_, documents, true);
  // asRead_ is filled by the same call that reads the slots, so it describes the row that the
  // boxes show.
  const partners::DocumentSlots stored = partners::LoadDocumentSlots(documents, OwnerKey, &asRead_);
  for (int i = 0; i < partners::kDocumentSlots; ++i) {
    slots_[i].description->setText(qs(stored[i].description));
    slots_[i].file->setText(qs(stored[i].file));
  }
  settings_->setEnabled(IsSupervisor(dataFolder_));
  // On a network folder the check asks the server once per file: it waits for the operator.
  if (!NetworkFolderProbe().isNetworkFolder(dataFolder_)) checkStatus();
}

bool TFormQMDoc::isRed(int slot) const {
  return slots_[slot].file->palette().color(QPalette::Text) == QColor(Qt::red);
}

void TFormQMDoc::checkStatus() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (SlotRow& s : slots_) {
    const std::string name = trimmedStr(s.file->text());
    // An empty slot has no file to look for, so its colour and view button are left as they are.
    if (name.empty()) continue;
    const bool there = partners::DocumentExists(folder_, name);
    const QColor colour = there ? QColor(Qt::black) : QColor(Qt::red);
    paint(s.description, colour);
    paint(s.file, colour);
    s.view->setEnabled(there);
  }
  QApplication::restoreOverrideCursor();
}

// Copies the chosen file into the document folder at once, whereas the slot's new text is stored
// later by save. Cancelling the window therefore does not take the copied file back.
void TFormQMDoc::attach(int slot) {
  const fs::path chosen = chooseFile(this, startFolder_);
  if (chosen.empty()) return;
  // The plan works out the target name from the owner's name and the chosen file. No plan means
  // that the name was refused, and nothing has been copied yet.
  auto plan = partners::PlanAttach(folder_, OwnerName, chosen);
  if (!plan) {
    ShowMessageBox(kRefused);
    return;
  }
  // The question has to come before the copy, which would replace the existing file.
  if (plan->replaces &&
      !AskYesNo("문서폴더에 같은 이름의 파일이 이미 있습니다.\r\r" + plan->fileName + "\r\r바꾸어 저장하겠습니까 ?"))
    return;
  std::string error;
  if (!partners::CopyAttachment(*plan, chosen, error)) {
    ShowMessageBox(error);
    return;
  }
  SlotRow& s = slots_[slot];
  s.file->setText(qs(plan->fileName));
  // The next attachment starts in the folder this file came from, not in the document folder.
  startFolder_ = qpath(chosen.parent_path());
  const std::u8string own = chosen.filename().u8string();
  const std::string proposed = partners::ProposedDescription(std::string(own.begin(), own.end()));
  // A description already typed is kept; the proposal fills a blank one only.
  if (!proposed.empty() && trimmedStr(s.description->text()).empty()) s.description->setText(qs(proposed));
  // The slot may still be red from a missing file. The copy has just succeeded, so no new check is
  // needed.
  paint(s.description, Qt::black);
  paint(s.file, Qt::black);
  s.view->setEnabled(true);
  s.description->setFocus();
}

// Empties the boxes only. The file stays in the folder, and the stored slot stays as it is until
// save.
void TFormQMDoc::clearSlot(int slot) {
  slots_[slot].description->clear();
  slots_[slot].file->clear();
}

void TFormQMDoc::view(int slot) {
  const std::string name = trimmedStr(slots_[slot].file->text());
  if (name.empty()) {
    ShowMessageBox(kNoFileInSlot);
    return;
  }
  // The stored name is checked again when the path is built, because it comes from the table and
  // need not have passed through attach.
  auto path = partners::DocumentPath(folder_, name);
  if (!path) {
    ShowMessageBox(kRefused);
    return;
  }
  OpenWithDesktop(*path, name);
}

void TFormQMDoc::save() {
  partners::DocumentSlots typed;
  for (int i = 0; i < partners::kDocumentSlots; ++i) {
    typed[i].description = str(slots_[i].description->text());
    typed[i].file = trimmedStr(slots_[i].file->text());
    // All nine names are checked before the table is opened, so one refused name means that
    // nothing is written. An empty name is allowed and stands for a free slot.
    if (!typed[i].file.empty() && !partners::IsSafeDocumentName(typed[i].file)) {
      ShowMessageBox(kRefused);
      return;
    }
  }
  xb::Table documents;
  OpenDocumentTable(dataFolder_, documents, true);
  try {
    partners::SaveDocumentSlots(documents, OwnerKey, typed, &asRead_, OwnerName);
  } catch (const RowGoneError& gone) {
    ShowMessageBox(gone.what());
    return;
  } catch (const partners::DocumentListFull& full) {
    ShowMessageBox(full.what());
    return;
  }
  done(1);
}

TFormQMDocPath::TFormQMDocPath(QWidget* parent)
    : DialogFrame(parent, {"FormQMDocPath", QStringLiteral(" 환경설정"), "QMDocPath", 160, 120, FrameBorder::Fixed,
                           false, OnClose::Hide, true}) {
  auto* root = new QVBoxLayout(this);
  auto* group = Control<QGroupBox>("GroupBox1", QStringLiteral(" 문서파일 경로설정 "), this);
  auto* inside = new QVBoxLayout(group);
  inside->addWidget(
      new QLabel(QStringLiteral("{ 환경정보-서버지정 }에서 지정된 데이타베이스의 경로위치는 아래와 같습니다."), group));
  dataLabel_ = Control<QLabel>("LabelData", {}, group);
  inside->addWidget(dataLabel_);
  auto* line = new QHBoxLayout;
  path_ = Control<TxEdit>("EditPath", {}, group);
  path_->setMinimumWidth(360);
  auto* change = Control<QPushButton>("ButtonChange", QStringLiteral("위치변경"), group);
  line->addWidget(path_);
  line->addWidget(change);
  inside->addLayout(line);
  root->addWidget(group);
  auto* buttons = new QHBoxLayout;
  auto* ok = Control<QPushButton>("ButtonOK", QStringLiteral("확인[F12]"), this);
  auto* cancel = Control<QPushButton>("ButtonCancel", QStringLiteral("작업취소[Esc]"), this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(change, &QPushButton::clicked, this, [this] {
    const QString chosen = ChooseOpenFileIn(this, {}, path_->text());
    // The dialog picks a file, but the setting is a folder, so the parent is taken: choosing
    // D:/docs/a.hwp puts D:/docs in the box.
    if (!chosen.isEmpty()) path_->setText(qpath(pathOf(chosen).parent_path()));
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    // Written straight to the setting; the calling window reads it again when this dialog ends
    // with 1.
    partners::WriteDocumentFolder(trimmedStr(path_->text()));
    done(1);
  });
  // The result 2 differs from the 1 that the document window tests for, so nothing is read again.
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  WindowKey(this, Qt::Key_F12, ok);
}

// Runs on each show and fills the box from the stored setting, so an edit that was cancelled
// earlier does not come back.
void TFormQMDocPath::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  const fs::path data = GetDataPath();
  dataLabel_->setText(QStringLiteral("→ ") + qpath(data));
  path_->setText(qs(partners::DocumentFolderSetting(data)));
}
