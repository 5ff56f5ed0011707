// The report menu's place in Orvanta: each of the eleven period reports opens its dialog modally.
#pragma once

class TFormMainHB;

void InstallPeriodReports(TFormMainHB& mainWindow);
