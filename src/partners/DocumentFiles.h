// The document files of a record (QMDOC): the nine slots of one owner's row, stored packed; the document
// folder setting; the name a chosen file takes in the folder (the owner's prefix and the file's own name),
// and the copy that attaches it. Names that would lead out of the folder are refused everywhere.
#pragma once

#include "base/rowsave.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace xb {
class Table;
}

namespace partners {

inline constexpr int kDocumentSlots = 9;
inline constexpr const char* kDocumentOwner = "QMDOC01";
inline constexpr const char* kDocumentCount = "QMDOC02";
inline constexpr const char* kDocumentTag = "QMDOC01";

struct DocumentSlot {
  std::string description, file;
  bool operator==(const DocumentSlot&) const = default;
};
using DocumentSlots = std::array<DocumentSlot, kDocumentSlots>;

// The owner's slots (trimmed); all empty when the owner has no row. `asRead` receives the row as read (empty
// without a row).
DocumentSlots LoadDocumentSlots(xb::Table& documents, std::string_view ownerKey, RowAsRead* asRead = nullptr);
// Writes the slots with a file name packed from slot 1 on (a description without a file is dropped), the
// rest emptied and QMDOC02 the number written; the owner's row is appended when missing. Returns that number.
// With `asRead` (the row as the window showed it) only the slots' boxes changed from it are written over the
// row as stored now (SaveOverStored: a box both changed is asked about; a row removed meanwhile throws
// RowGoneError naming `name`), and the merged slots are packed again; a window that showed no row saves over
// one another workstation appended meanwhile as over a blank row.
int SaveDocumentSlots(xb::Table& documents, std::string_view ownerKey, const DocumentSlots& slots,
                      const RowAsRead* asRead = nullptr, std::string_view name = {});
// The save rule of a document row: the slots' boxes by their captions, the owner key its identity, the count
// and the packing rebuilt from the merged slots.
const RowSaveRule& DocumentSaveRule();

// LOG/QMDOC.INI of the program folder.
std::filesystem::path DocumentSettingsFile();
// The folder [QMDOC] PATH names, or <data folder>/DOCRUN when it names none.
std::filesystem::path DocumentFolder(const std::filesystem::path& dataFolder);
// The text the settings dialog shows: PATH trimmed, or the default folder.
std::string DocumentFolderSetting(const std::filesystem::path& dataFolder);
void WriteDocumentFolder(std::string_view folder);

// The owner's name without blanks and the characters a file name cannot hold, followed by "_".
std::string DocumentPrefix(std::string_view ownerName);
// A bare file name that stays in the folder: not empty, no "..", "/" or "\".
bool IsSafeDocumentName(std::string_view name);
// The path of a stored name inside the folder, none for a name that is not safe.
std::optional<std::filesystem::path> DocumentPath(const std::filesystem::path& folder, std::string_view name);
// The stored file of a slot exists in the folder.
bool DocumentExists(const std::filesystem::path& folder, std::string_view name);
// The description proposed for a chosen file: its name up to the first "." (empty without a ".").
std::string ProposedDescription(std::string_view fileName);

// Where attaching a chosen file puts it.
struct AttachPlan {
  std::string fileName;            // prefix + the chosen name without a leading prefix
  std::filesystem::path target;    // folder / fileName
  bool sameFile = false;           // the chosen file is the target itself: nothing to copy
  bool replaces = false;           // another file of that name is in the folder
};
// Refuses (none) a chosen name that is not safe once the prefix is put on.
std::optional<AttachPlan> PlanAttach(const std::filesystem::path& folder, std::string_view ownerName,
                                     const std::filesystem::path& chosen);
// Copies the chosen file to the plan's target, creating the folder; false with the reason in Korean.
bool CopyAttachment(const AttachPlan& plan, const std::filesystem::path& chosen, std::string& error);

}  // namespace partners
