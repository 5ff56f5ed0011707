// Radio groups worked from the keyboard the way operators know them: Tab into a group lands on the chosen
// button, and the arrows choose as they move. Qt lands on whichever button comes first in the tab order,
// and its arrows then only move the focus, so a range dialog's "기간별" could be reached but not chosen.
#pragma once

class QCoreApplication;

// Watches every radio button of the program (done once by the application frame).
void InstallRadioGroupKeys(QCoreApplication* app);
