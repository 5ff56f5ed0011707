// Opening files with the desktop's program: see DesktopFiles.h.
#include "base/ui/DesktopFiles.h"

#include "base/MessageBox.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace {

// The desktop starts its opener without waiting for it, so an opener that finds no program for the kind
// fails unseen; where the desktop can be asked for the program of a kind, it is asked first.
bool noProgramForKind(const QString& file) {
  const QString ask = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (ask.isEmpty()) return false;
  QProcess query;
  query.start(ask, {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(file).name()});
  if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return false;
  return query.readAllStandardOutput().trimmed().isEmpty();
}

bool desktopOpens(const std::filesystem::path& file) {
  const std::u8string name = file.u8string();
  const QString path = QString::fromUtf8(reinterpret_cast<const char*>(name.data()), qsizetype(name.size()));
  if (noProgramForKind(path)) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

DesktopFileOpener& opener() {
  static DesktopFileOpener current = desktopOpens;
  return current;
}

}  // namespace

DesktopFileOpener SetDesktopFileOpener(DesktopFileOpener next) {
  DesktopFileOpener before = std::move(opener());
  opener() = next ? std::move(next) : DesktopFileOpener(desktopOpens);
  return before;
}

std::string NoViewerMessage(std::string_view fileName) {
  // The kind is the last name's extension: a dot in a folder's name says nothing of the file.
  const auto slash = fileName.find_last_of("/\\");
  const std::string_view last = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const auto dot = last.rfind('.');
  std::string kind;
  if (dot != std::string_view::npos)
    for (char c : last.substr(dot + 1)) kind += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  const std::string what = kind.empty() ? "확장자가 없는 파일" : kind + " 파일";
  return what + "을 열 수 있는 프로그램이 없습니다.\r\r" + std::string(fileName) +
         "\r\r이 종류의 파일을 여는 프로그램을 설치한 후 다시 작업바랍니다.";
}

bool DesktopTakes(const std::filesystem::path& file) { return opener()(file); }

bool OpenWithDesktop(const std::filesystem::path& file, std::string_view shownName) {
  if (opener()(file)) return true;
  if (shownName.empty()) {
    const std::u8string own = file.u8string();
    ShowMessageBox(NoViewerMessage(std::string(own.begin(), own.end())));
  } else {
    ShowMessageBox(NoViewerMessage(shownName));
  }
  return false;
}
