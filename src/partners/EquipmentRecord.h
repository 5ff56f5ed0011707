// A partner's equipment row (QMCOM.DBF, twenty category values under the owner key number + "C"), the
// shared category captions of the data folder's LOG/QMCOM.INI, and the value lists of QMCOMT.DBF, one
// list per column, whose removal and insertion shift a single column.
#pragma once

#include "base/rowsave.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace xb {
class Table;
}

namespace partners {

inline constexpr int kEquipmentCategories = 20;
inline constexpr int kPickedCategories = 12;  // categories 1-12 pick their values from QMCOMT.DBF
inline constexpr int kEquipmentValueWidth = 20;

using EquipmentValues = std::array<std::string, kEquipmentCategories>;
using EquipmentCaptions = std::array<std::string, kEquipmentCategories>;

const EquipmentCaptions& DefaultEquipmentCaptions();

// The owner key of a partner number as stored.
std::string EquipmentOwnerKey(std::string_view partnerNumber);

// The values of the owner's live row, trimmed and cut to 20 bytes; twenty blanks without a row. `asRead`
// receives the row as read (empty without a row).
EquipmentValues LoadEquipment(xb::Table& equipment, std::string_view ownerKey, RowAsRead* asRead = nullptr);
// Updates the owner's live row, or appends one. With `asRead` (the row as the window showed it) only the
// values changed from it are written over the row as stored now (SaveOverStored: a value both changed is
// asked about, naming its caption; a row removed meanwhile throws RowGoneError naming `name`); a window
// that showed no row saves over one another workstation appended meanwhile as over a blank row.
void SaveEquipment(xb::Table& equipment, std::string_view ownerKey, const EquipmentValues& values,
                   const RowAsRead* asRead = nullptr, std::string_view name = {},
                   const EquipmentCaptions& captions = DefaultEquipmentCaptions());
// The save rule of an equipment row: the categories named by their captions, the owner key its identity.
RowSaveRule EquipmentSaveRule(const EquipmentCaptions& captions);

// The value field of category n (1-20), "QMCOM02" ... "QMCOM21"; its pick-list column, "QMCOMT02" ...
// "QMCOMT13", is empty for categories 13-20.
std::string EquipmentField(int category);
std::string EquipmentListField(int category);

std::filesystem::path EquipmentSettingsFile(const std::filesystem::path& dataFolder);
EquipmentCaptions LoadEquipmentCaptions(const std::filesystem::path& dataFolder);
void SaveEquipmentCaptions(const std::filesystem::path& dataFolder, const EquipmentCaptions& captions);
// The caption as shown beside the value: "*" before the categories with a pick list, else " ".
std::string EquipmentCaptionText(int category, std::string_view caption);

// The value lists. Every operation holds the numbering lock of QMCOMT.DBF, so a removal or an insertion
// and another workstation's cell save of the same table follow one another, never interleave.
inline constexpr const char* kValueListBusy =
    "다른 컴퓨터에서 항목 목록을 고치는 중이라 저장하지 못했습니다.\r잠시후 다시 저장하세요.";

// Writes one cell: appends a row first when `recno` is 0. Returns the row written.
std::uint32_t SaveValueCell(xb::Table& lists, std::string_view field, std::uint32_t recno, std::string_view value,
                            std::chrono::milliseconds wait = std::chrono::milliseconds(60000));
// Writes the cell of row `recno` that the window showed as `asRead` and its operator changed to `value`, over
// what is stored now: where another workstation changed the cell meanwhile (a value typed there, or a removal
// or insertion that moved another value into the row) to something else, the operator is asked, naming the
// column `title`, with the lock let go while the question is open; "no" writes nothing. Returns `recno`.
std::uint32_t SaveChangedValueCell(xb::Table& lists, std::string_view field, std::uint32_t recno,
                                   std::string_view asRead, std::string_view value, std::string_view title,
                                   std::chrono::milliseconds wait = std::chrono::milliseconds(60000));
// Takes the value of row `recno` out of the column: the later values move up one row and the last cell
// becomes blank. No row is deleted and no other column changes.
void RemoveListValue(xb::Table& lists, std::string_view field, std::uint32_t recno,
                     std::chrono::milliseconds wait = std::chrono::milliseconds(60000));
// Puts a blank entry below row `recno` (0: at the top of an empty table) and appends one row to make room.
// Returns the record number of the blank.
std::uint32_t InsertListBlank(xb::Table& lists, std::string_view field, std::uint32_t recno,
                              std::chrono::milliseconds wait = std::chrono::milliseconds(60000));

}  // namespace partners
