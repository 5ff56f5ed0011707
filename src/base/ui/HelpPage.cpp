// Opening support-site pages: see HelpPage.h.
#include "base/ui/HelpPage.h"

#include "base/MessageBox.h"
#include "base/helppage.h"

#include <QDesktopServices>
#include <QUrl>

bool OpenHelpPage(std::string_view topic, std::string_view kind) {
  const QUrl url(QString::fromStdString(HelpPageAddress(topic, kind)));
  if (!QDesktopServices::openUrl(url)) ShowMessageBox(HelpPageFailureText());
  return true;
}
