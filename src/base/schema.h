// The registry of table layouts: each subsystem registers the tables it owns (file name, fields in file
// order, opener). The openers, the system check and the setup program read it.
#pragma once

#include "xbase/Field.h"

#include <string>
#include <string_view>
#include <vector>

namespace schema {

struct TableLayout {
  std::string file;        // "KWD.DBF"
  xb::FieldList fields;    // in file order
  std::string opener;      // catalogue opener that builds its tags ("" = no index)
  bool encrypted = false;  // opened with the table password (users table)
  bool hasMemo() const;
};

// Parses the compact layout notation "KWD00 C11, KWD11 N12, QMM53 N12.2, KWN88 M" into fields.
xb::FieldList parseFields(std::string_view layout);

// Adds (or replaces, by file name without regard to case) a table layout.
void add(TableLayout layout);
const std::vector<TableLayout>& all();
const TableLayout* find(std::string_view file);

// The tables of the shared base: change log, phrase table, users, partners and the call logs, which the
// order form and the caller lookup need from the start.
void registerBaseTables();

// The address tables. POSTCODE.DBF is one of the data folder's tables (registerBaseTables adds it); the
// road-name table ZIPCODE.DBF (program folder) and the sixteen province matching tables ZIPxx.DBF (data
// folder's zipcode folder) are made only by their imports, so a new data folder does not hold them.
const TableLayout& zipCodeLayout();
const TableLayout& regionZipLayout();

// The tables of related products that share the data folder: the system check reindexes them through their
// catalogue openers when they are present, and nothing else of this program opens or makes them. Their whole
// layout is the other product's; what this program needs of them is the fields their catalogue tags are built
// on (a key of one field alone of any type, the fields a key joins text; any width), which is their layout
// here. nullptr for any other table.
const TableLayout* findRelatedProductTable(std::string_view file);
const std::vector<TableLayout>& relatedProductTables();

// The fixed table password of the users table, the same for every installation.
inline constexpr const char* kUsersTablePassword = "19721030";

}  // namespace schema
