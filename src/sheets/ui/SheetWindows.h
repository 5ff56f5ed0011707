// The spreadsheet windows installed where the rest of the program calls them: the registers' table export
// and import (base/sheetentry), the report runners' "EXC" target and the change log's range export.
#pragma once

void InstallSheetWindows();
