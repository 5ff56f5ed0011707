// The address lookup without its windows: the address texts and area codes the postal-code and road-name
// tables derive, the rows a search lists and what a pick makes of them, the direct code lookup, cutting an
// address into region and rest, and turning a parcel-number address into its road-name address.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xb {
class Table;
}

namespace zipcode {

// --- derived fields ---
// Area code of a parcel-number row by the short province name (서울, 경기 ...) and the city.
std::string PostAreaCode(std::string_view sido, std::string_view gugun);
// Area code of a road-name row by the full province name (서울특별시, 경기도 ...) and the city.
std::string RoadAreaCode(std::string_view sido, std::string_view gugun);
// ETC of POSTCODE.DBF: the non-blank parts joined by one blank, 세종 written as 세종시.
std::string PostEtc(std::string_view sido, std::string_view gugun, std::string_view dong, std::string_view bunji);
// ETC of an imported ZIPCODE.DBF row, with the legal neighbourhood and bulk recipient in brackets.
std::string ZipImportEtc(std::string_view gugun, std::string_view dong, std::string_view dname,
                         std::string_view bname, std::string_view dr);
// ETC of a ZIPCODE.DBF row saved on the screen (without the part in brackets).
std::string ZipSavedEtc(std::string_view gugun, std::string_view dong, std::string_view dname);
// ETC of a matching-table row: the parcel-number key.
std::string RegionEtc(std::string_view gugun, std::string_view dong, std::string_view ri, std::string_view gbon,
                      std::string_view gbu);
// A postal code as a table stores it: six digits become "123-456"; anything else (the five-digit codes
// in use since 2015) stays as it is.
std::string StoredZipCode(std::string_view code);

// --- where the tables are ---
// <program folder>/ZIPCODE/ZIPCODE.DBF, when it exists: the road-name functions need it.
bool RoadTableExists();
inline constexpr const char* kNoRoadTable = "자료실에서 전국도로명주소 우편번호를 다운받아 설치하셔야 합니다";

// --- the search of the address dialog ---
enum class Source { Road, Parcel };
struct FoundRow {
  std::uint32_t recno = 0;
  std::string zipCode, etc, sido, gugun, dong, dname, dr, bname, ddd;  // trimmed
};
inline constexpr std::size_t kSearchLimit = 1000;
// Opens the source table (road: ZIPCODE.DBF; parcel: POSTCODE.DBF on the data folder).
void OpenSource(Source source, xb::Table& table);
// Digits (with "-" left out, the empty text included) seek the ZIPCODE tag and list the rows from there;
// any other text lists the rows whose ETC contains it, in ETC order. At most `limit` rows.
std::vector<FoundRow> Search(xb::Table& table, std::string_view typed, std::size_t limit = kSearchLimit);

// --- what a lookup hands back (the fields of TxZipCode) ---
struct AddressPick {
  bool roadName = false;
  std::string zipCode, address, detail, areaCode;
  std::uint32_t recno = 0;
};
inline constexpr int kParcelAddressWidth = 40;
// A parcel-number row chosen: the address cut at 40 bytes, the cut-off rest in front of the caller's detail.
AddressPick PickParcel(const FoundRow& row, std::string_view callerDetail);
// A road-name row chosen: the detail is built fresh from the legal neighbourhood and the bulk recipient.
AddressPick PickRoad(const FoundRow& row);
// The direct lookup of a seven-character code: the first live row with that code, with the caller's detail.
std::optional<AddressPick> LookupZipCode(Source source, std::string_view code, std::string_view callerDetail);

// --- address text ---
// Part 1: the administrative region (up to the 동, 가, 읍, 면 or 리); any other part: the rest.
std::string SplitAddress(std::string_view address, int part);

// The matching table of an address by its first word ("" when none): ZIPSW for 서울 ...
std::string RegionTableFor(std::string_view address);
// The parcel-number key a typed address seeks in its matching table, and what follows the key.
struct ParcelKey {
  std::string key, remainder;
};
ParcelKey ParcelNumberKey(std::string_view address);

struct RoadAddress {
  std::string address, detail, zipCode;
};
// The road-name address of a parcel-number address through the matching tables of the folders given, in
// that order (each folder's ZIPCODE subfolder, found without regard to case); nothing when no table or no
// row matches.
std::optional<RoadAddress> ConvertToRoadAddressIn(const std::vector<std::filesystem::path>& folders,
                                                   std::string_view address);
// Looks where the matching import writes (<data folder>/zipcode) and then in <folder>/ZIPCODE. False, and
// the outputs untouched, when nothing matches.
bool ConvertToRoadAddress(const std::filesystem::path& folder, std::string_view address, std::string& roadAddress,
                          std::string& detail, std::string& zipCode);

}  // namespace zipcode
