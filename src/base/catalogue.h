// The catalogue of shared tables: for every opener, its table file, folder kind, index tags in creation
// order, default order and whether it honours a rebuild request. One algorithm walks this data; no
// table gets an opener of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace catalogue {

struct TagDef {
  std::string name;        // up to 10 characters
  std::string key;         // key expression
  bool descending = false;
  bool unique = false;
};

// Where an opener finds its table.
enum class Place {
  DataFolder,        // <folder>\<table>
  CallerNamed,       // <folder>\<name the caller set on the data set>
  PostCode,          // <program>\ZIPCODE when it holds ZIPCODE.DBF, else <folder>
  ProgramZipCode,    // always <program>\ZIPCODE
  RegionZip,         // <folder>\ZIPCODE\<name the caller set>
  Period,            // <folder>\<sub-folder>\<prefix><key>.DBF, created when missing
};

struct OpenerDef {
  std::string opener;          // routine name, e.g. "OpenPartnerTable"
  std::string table;           // file name, e.g. "QMC.DBF" (for Period: the prefix, e.g. "DB")
  Place place = Place::DataFolder;
  std::vector<TagDef> tags;    // creation order; numbered from 1
  int order = 1;               // default tag number
  bool rebuild = false;        // honours the rebuild request
  std::string subFolder;       // Period: "COIN", "TIME", ...
  bool exclusive = false;      // left open exclusively (the route work table)
};

// Parses the compact tag notation used in the catalogue: "QMM01; QMB02 = QMB02+QMB01; X (desc); Y (unique)".
// A bare name indexes the field of the same name.
std::vector<TagDef> parseTags(std::string_view notation);

// Every opener of the shared tables and of the dispatch tables.
const std::vector<OpenerDef>& openers();

// The opener entry by routine name; throws std::out_of_range for an unknown name.
const OpenerDef& opener(std::string_view name);

}  // namespace catalogue
