// Opening support-site pages: see HelpPage.h.
#include "base/ui/HelpPage.h"

#include "base/MessageBox.h"
#include "base/helppage.h"

#include <QDesktopServices>
#include <QUrl>

// Builds the page's address from the configured site; an empty address skips the desktop call and
// goes straight to the failure message.
bool OpenHelpPage(std::string_view topic, std::string_view kind) {
  const std::string site = SupportSite();
  const std::string address = HelpPageAddress(site, topic, kind);
  if (address.empty() || !QDesktopServices::openUrl(QUrl(QString::fromStdString(address))))
    ShowMessageBox(HelpPageFailureText(site));
  return true;
}
