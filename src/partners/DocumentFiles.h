// The document files of a record (QMDOC): the nine slots of one owner's row, stored packed; the document
// folder setting; the name a chosen file takes in the folder (the owner's prefix and the file's own name),
// and the copy that attaches it. Names that would lead out of the folder are refused everywhere.
#pragma once

#include "base/rowsave.h"

#include <array>
#include <chrono>
#include <stdexcept>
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
// With `asRead` (the row as the window showed it) the window's list is merged over the list as stored now,
// file by file: the files it removed are taken out, those it attached are added, a description it changed is
// written, and what another workstation attached, removed or described meanwhile stays; a description both
// changed is asked about (naming its slot), a row removed meanwhile throws RowGoneError naming `name`, and a
// merged list of more than nine files throws DocumentListFull, nothing written. A window that showed no row
// saves over one another workstation added meanwhile as over an empty list (never a second row).
int SaveDocumentSlots(xb::Table& documents, std::string_view ownerKey, const DocumentSlots& slots,
                      const RowAsRead* asRead = nullptr, std::string_view name = {});

inline constexpr const char* kDocumentListFull =
    "다른 컴퓨터에서 첨부한 문서와 합치면 문서파일이 9개를 넘어 저장하지 않았습니다.\r"
    "필요 없는 문서를 삭제한 후 다시 저장하십시오.";
class DocumentListFull : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
inline constexpr std::chrono::milliseconds kDocumentLockWait{60000};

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
