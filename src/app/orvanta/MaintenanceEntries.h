// The supervisor's maintenance entries of Orvanta's main window: users, system check, backup and restore,
// and the about box. After the check, a backup or a restore the main window reads its start-up configuration
// again; a restore that put files back is followed by the deletion of every index file, so that each table
// rebuilds its index on its next open.
#pragma once

class TFormMainHB;

void InstallMaintenanceEntries(TFormMainHB& mainWindow);
