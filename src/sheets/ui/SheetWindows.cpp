// The spreadsheet windows installed into the logic layer: see SheetWindows.h.
#include "sheets/ui/SheetWindows.h"

#include <QApplication>

#include "print/TxPrtOn.h"
#include "base/handover.h"
#include "sheets/sheetentry.h"
#include "sheets/ui/TFormDBF2Excel.h"
#include "sheets/ui/TFormExcel2DBF.h"
#include "base/ui/uQMEvent.h"

// Registers four handlers with the handover layer, so that logic code can open the spreadsheet
// windows without knowing their classes. Each handler builds a window on the stack, copies the
// request into its public fields and runs it modally. The fields have to be set before exec(),
// because the export window reads its source when it is first shown. Tables are passed as pointers
// and stay the caller's.
void InstallSheetWindows() {
  handover::install<sheet::TableExporter>([](const sheet::TableExport& request) {
    TFormDBF2Excel form(QApplication::activeWindow());
    form.SourceMode = "DBF";
    form.SettingsKey = request.settingsKey;
    form.SourceTable = request.table;
    form.ColumnList = request.columns;
    form.OnUserCell = request.userCell;
    form.exec();
  });
  handover::install<sheet::SheetImporter>([](const sheet::SheetImport& request) {
    TFormExcel2DBF form(QApplication::activeWindow());
    form.ImportTitle = request.title;
    form.RowHandler = request.handler;
    form.TargetTable = request.target;
    form.LinkedDataSet = request.linked;
    form.ExpectedTitles = request.titles;
    form.exec();
    // The caller learns whether the window holds import counts at its closing, not which button
    // closed it.
    return form.counts().has_value();
  });
  handover::install<BufferExport>([](const std::string& reportKey, const std::filesystem::path& bufferFile) {
    TFormDBF2Excel form(QApplication::activeWindow());
    form.SourceMode = "SDF";
    form.SettingsKey = reportKey;
    form.BufferFileName = bufferFile.string();
    form.exec();
  });
  handover::install<TFormQMEvent::SpreadsheetExport>([](QWidget* owner, xb::Table& table,
                                        const std::vector<TFormQMEvent::ExportColumn>& columns,
                                        const std::string& sourceKind, const std::string& name) {
    // The owner comes from the caller here, not from the active window as in the other handlers.
    TFormDBF2Excel form(owner);
    form.SourceMode = sourceKind;
    form.SettingsKey = name;
    form.SourceTable = &table;
    // The change log's column type differs from TableColumn, so field and heading are carried over
    // one by one.
    for (const auto& c : columns) form.ColumnList.push_back({c.field, c.heading});
    form.exec();
  });
}
