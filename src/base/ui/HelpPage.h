// Opening the support site's manual or upgrade page in the user's web browser.
#pragma once

#include <string_view>

// Hands the page of the configured support site (see SupportSite, HelpPageAddress) to the desktop; when no
// site is set or the page cannot be opened, the message box says so.
// True in both cases, as callers expect.
bool OpenHelpPage(std::string_view topic, std::string_view kind);
