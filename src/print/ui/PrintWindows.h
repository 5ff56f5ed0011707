// Installs the print engine's windows into the line printer and the report runners: the set-up dialog
// (with the printer it chose), the status window and the preview. The program calls it once at start.
#pragma once

class TxPrtOn;
class TFormPrtPageSetUp;

void InstallPrintWindows();

// Copies the dialog's outcome into the line printer (also used by tests that drive the dialog themselves).
void TakePrintSetup(const TFormPrtPageSetUp& dialog, TxPrtOn& printer);
