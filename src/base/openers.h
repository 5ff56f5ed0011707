// Table openers: every screen and routine opens a shared table through the opener named for it. An opener
// points the data set at its file, builds the catalogue's tags when the index is missing (taking the table
// exclusively first), opens it shared with the commit level the automatic-save setting asks for, and
// selects the default order. Period tables are created on first use.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/Table.h"

// Runs the catalogue entry `opener` (e.g. "OpenPartnerTable"): `folder` is the data folder; `tableName`
// replaces the catalogue's file name for openers that take the name the caller chose (and names the
// table of OpenRegionZipTable). A rebuild request is honoured only by openers that allow it: the table is
// taken exclusively first and the index then rebuilt; when exclusive use cannot be had the engine's error
// is raised and the index is left alone.
void OpenCatalogueTable(std::string_view opener, const std::filesystem::path& folder, xb::Table& table,
                        bool autoSave, bool rebuild = false, std::string_view tableName = {});

// The period openers: the table of one month, year or key, created in its sub-folder when missing.
void OpenCashBookYear(const std::filesystem::path& folder, xb::Table& table, bool autoSave,
                      std::string_view yearMonth, bool rebuild = false);
void OpenPlannerYear(const std::filesystem::path& folder, xb::Table& table, bool autoSave, int year);
void OpenBillTable(const std::filesystem::path& folder, xb::Table& table, bool autoSave, std::string_view key,
                   bool rebuild = false);
void OpenDocPayTable(const std::filesystem::path& folder, xb::Table& table, bool autoSave, std::string_view key,
                     bool rebuild = false);
void OpenDocMemTable(const std::filesystem::path& folder, xb::Table& table, bool autoSave, std::string_view key,
                     bool rebuild = false);
void OpenDocAutTable(const std::filesystem::path& folder, xb::Table& table, bool autoSave, std::string_view key,
                     bool rebuild = false);

// Generic openers without index work.
void OpenTableInFolder(const std::filesystem::path& folder, xb::Table& table, bool autoSave,
                       std::string_view tableName, xb::OpenMode mode = xb::OpenMode::Shared);
void OpenTableShared(const std::filesystem::path& folder, xb::Table& table, bool autoSave,
                     std::string_view tableName);
void OpenUserTableIn(const std::filesystem::path& folder, xb::Table& table, const std::string& password);

// The index tags a catalogue opener builds (empty for openers without tags); for work that rebuilds an index
// on a table it already holds exclusively.
std::vector<xb::TagSpec> CatalogueTags(std::string_view opener);

// The tables created by the program (the cash book, the planner and four document tables); each makes
// the table file at `path` with its fixed layout. The index is built by the opener afterwards.
bool CreateCashBookTable(const std::filesystem::path& path);
bool CreatePlannerTable(const std::filesystem::path& path);
bool CreateBillTable(const std::filesystem::path& path);
bool CreateDocPayTable(const std::filesystem::path& path);
bool CreateDocMemTable(const std::filesystem::path& path);
bool CreateDocAutTable(const std::filesystem::path& path);
// The fields the program opens a period table with, by its "/" path relative to the data folder
// ("COIN/DB202612.DBF", "DocPay/p20261201.DBF": the folder and the prefix in either case, a key of digits);
// nullptr for any other file, of a period folder no opener reads (DATA, MONTH) or of a name no opener makes.
const xb::FieldList* PeriodTableLayout(std::string_view path);

// The fields the program opens the table at `path` with: its "/" path relative to the data folder, as a
// backup stores it, its names matched without regard to case. A table of the data folder itself is held to
// its registered layout, a related product's to the fields its tags are built on
// (schema::findRelatedProductTable); the ZIPCODE folder's road-name, parcel-number and province tables to
// theirs; a period folder's table as PeriodTableLayout. Nothing for a table no opener reads.
std::optional<xb::FieldList> TableLayoutAt(std::string_view path);

// Named openers of the tables the screens use; each runs its catalogue entry.
#define ORV_CATALOGUE_OPENER(Name)                                                                   \
  inline void Name(const std::filesystem::path& folder, xb::Table& table, bool autoSave,          \
                   bool rebuild = false, std::string_view tableName = {}) {                       \
    OpenCatalogueTable(#Name, folder, table, autoSave, rebuild, tableName);                        \
  }
ORV_CATALOGUE_OPENER(OpenPartnerTable)
ORV_CATALOGUE_OPENER(OpenBankLedgerTable)
ORV_CATALOGUE_OPENER(OpenBankAccountTable)
ORV_CATALOGUE_OPENER(OpenLoanLedgerTable)
ORV_CATALOGUE_OPENER(OpenLenderTable)
ORV_CATALOGUE_OPENER(OpenCardLedgerTable)
ORV_CATALOGUE_OPENER(OpenCardTable)
ORV_CATALOGUE_OPENER(OpenAnnualEventTable)
ORV_CATALOGUE_OPENER(OpenPostCodeTable)
ORV_CATALOGUE_OPENER(OpenZipCodeTable)
ORV_CATALOGUE_OPENER(OpenRegionZipTable)
ORV_CATALOGUE_OPENER(OpenTransactionTable)
ORV_CATALOGUE_OPENER(OpenFamTable)
ORV_CATALOGUE_OPENER(OpenMemberTable)
ORV_CATALOGUE_OPENER(OpenEquipmentTable)
ORV_CATALOGUE_OPENER(OpenCompanyRegTable)
ORV_CATALOGUE_OPENER(OpenCompanyDocLineTable)
ORV_CATALOGUE_OPENER(OpenStaffTable)
ORV_CATALOGUE_OPENER(OpenRasaTable)
ORV_CATALOGUE_OPENER(OpenConsultationTable)
ORV_CATALOGUE_OPENER(OpenSmsTemplateTable)
ORV_CATALOGUE_OPENER(OpenCallLogTable)
ORV_CATALOGUE_OPENER(OpenCallArchiveTable)
ORV_CATALOGUE_OPENER(OpenSerialShipmentTable)
ORV_CATALOGUE_OPENER(OpenRelationTable)
ORV_CATALOGUE_OPENER(OpenTaxInvoiceTable)
ORV_CATALOGUE_OPENER(OpenTaxInvoiceItemTable)
ORV_CATALOGUE_OPENER(OpenDocumentTable)
ORV_CATALOGUE_OPENER(OpenCcmTable)
ORV_CATALOGUE_OPENER(OpenSongTable)
ORV_CATALOGUE_OPENER(OpenCmsTable)
ORV_CATALOGUE_OPENER(OpenCmshTable)
ORV_CATALOGUE_OPENER(OpenCmsbTable)
ORV_CATALOGUE_OPENER(OpenCmspTable)
ORV_CATALOGUE_OPENER(OpenCmsdTable)
ORV_CATALOGUE_OPENER(OpenCmsbkTable)
ORV_CATALOGUE_OPENER(OpenTransTable)
ORV_CATALOGUE_OPENER(OpenMailTemplateTable)
ORV_CATALOGUE_OPENER(OpenGjTable)
ORV_CATALOGUE_OPENER(OpenGjsTable)
ORV_CATALOGUE_OPENER(OpenBackupLogTable)
ORV_CATALOGUE_OPENER(OpenEcashTable)
ORV_CATALOGUE_OPENER(OpenSyncTable)
ORV_CATALOGUE_OPENER(OpenEventLogTable)
ORV_CATALOGUE_OPENER(OpenHBDriverTable)
ORV_CATALOGUE_OPENER(OpenHBCustomerTable)
ORV_CATALOGUE_OPENER(OpenKWCustomerTable)
ORV_CATALOGUE_OPENER(OpenHBRunHistoryTable)
ORV_CATALOGUE_OPENER(OpenKWRunHistoryTable)
ORV_CATALOGUE_OPENER(OpenHBOrderBoardTable)
ORV_CATALOGUE_OPENER(OpenHBRouteFareTable)
ORV_CATALOGUE_OPENER(OpenJZRouteFareTable)
ORV_CATALOGUE_OPENER(OpenJZRoutePairTable)
ORV_CATALOGUE_OPENER(OpenJZRouteWorkTable)
#undef ORV_CATALOGUE_OPENER
