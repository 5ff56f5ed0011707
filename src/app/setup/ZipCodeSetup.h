// Installing the road-name address table: `orvanta-setup --zipcode SOURCE` builds
// <program folder>/ZIPCODE/ZIPCODE.DBF from the postal service's files in SOURCE/우편번호, with an empty
// POSTCODE.DBF beside it (where the postal-code register then looks), printing its progress.
#pragma once

#include <filesystem>
#include <iosfwd>

int RunZipCodeSetup(const std::filesystem::path& source, std::ostream& out, std::ostream& err);
