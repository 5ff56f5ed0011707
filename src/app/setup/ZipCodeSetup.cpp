// Installing the road-name address table: see ZipCodeSetup.h.
#include "app/setup/ZipCodeSetup.h"

#include <ostream>

#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "address/zipimport.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

int RunZipCodeSetup(const fs::path& source, std::ostream& out, std::ostream& err) {
  schema::registerBaseTables();
  const fs::path folder = paths::join(paths::programDir(), "ZIPCODE");
  try {
    fs::create_directories(folder);
    const fs::path table = paths::join(folder, "ZIPCODE.DBF");
    int shown = 0;
    const auto r = zipcode::ImportPostalFiles(source, table, [&](int file, int total, const std::string& name, std::int64_t line) {
      if (file != shown) {
        shown = file;
        out << file << "/ " << total << ' ' << name << " (" << line << "줄까지 읽음)\n" << std::flush;
      }
      return true;
    });
    if (r.outcome != zipcode::ImportResult::Outcome::Done) {
      std::string message = r.message;
      for (char& c : message)
        if (c == '\r') c = '\n';
      err << message << '\n';
      return 1;
    }
    // The parcel-number table stays where it is kept, in the data folder: an empty one made here would
    // hide it.
    xb::Table check;
    OpenZipCodeTable(folder, check, false);
    out << "도로명주소 " << r.rows << "건을 설치했습니다: " << table.string() << '\n';
    return 0;
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return 1;
  }
}
