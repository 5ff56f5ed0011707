// Document slots, folder and attaching: see DocumentFiles.h.
#include "partners/DocumentFiles.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>
#include <system_error>

#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/textutil.h"
#include "partners/PartnerSideTables.h"
#include "xbase/Table.h"

namespace partners {
using textutil::trimmed;
namespace fs = std::filesystem;
namespace {

// Slots count from 0 in the code and from 1 in the field names: slot 0 has its description in
// QMDOC011 and its file in QMDOC012.
std::string slotField(int slot, char part) { return "QMDOC" + std::to_string(slot + 1) + part; }

bool seekOwner(xb::Table& documents, std::string_view ownerKey) {
  documents.setIndexOrder(kDocumentTag);
  // The owner is compared again after the seek, so a row whose key is not the same text does not
  // count. On success the table stays on the owner's row, which the callers then read or edit.
  return documents.seek(ownerKey) && trimmed(documents.getString(kDocumentOwner)) == trimmed(ownerKey);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view head) {
  if (head.size() > text.size()) return false;
  return std::equal(head.begin(), head.end(), text.begin(), [](char a, char b) {
    // The cast is needed because tolower is undefined for negative values, which the bytes of
    // Korean text can be where char is signed.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

namespace {

DocumentSlots slotsOf(const xb::Table& documents) {
  DocumentSlots slots;
  for (int i = 0; i < kDocumentSlots; ++i) {
    slots[i].description = trimmed(documents.getString(slotField(i, '1')));
    slots[i].file = trimmed(documents.getString(slotField(i, '2')));
  }
  return slots;
}

// The slots with a file from slot 1 on, the rest emptied; the number written.
int writeSlots(xb::Table& documents, const DocumentSlots& slots) {
  // The counter is also the next free slot, so files in slots 1 and 4 end up in slots 1 and 2. The
  // row must already be in edit or append state; posting is left to the caller.
  int written = 0;
  for (const DocumentSlot& s : slots) {
    if (trimmed(s.file).empty()) continue;
    documents.setString(slotField(written, '1'), s.description);
    documents.setString(slotField(written, '2'), s.file);
    ++written;
  }
  // Without this a removed file would remain in the slot it held before the others moved up.
  for (int i = written; i < kDocumentSlots; ++i) {
    documents.setString(slotField(i, '1'), "");
    documents.setString(slotField(i, '2'), "");
  }
  documents.setInt(kDocumentCount, written);
  return written;
}

}  // namespace

DocumentSlots LoadDocumentSlots(xb::Table& documents, std::string_view ownerKey, RowAsRead* asRead) {
  // Cleared before the seek, so a snapshot left from another owner cannot pass for this one when
  // there is no row.
  if (asRead) *asRead = RowAsRead{};
  if (!seekOwner(documents, ownerKey)) return DocumentSlots{};
  if (asRead) *asRead = RowAsRead::of(documents);
  return slotsOf(documents);
}

namespace {

constexpr const char* kDocumentWhat = "문서";
constexpr const char* kDocumentsBusy =
    "다른 컴퓨터에서 이 문서 목록을 저장하는 중이라 저장하지 못했습니다.\r잠시후 다시 저장하세요.";

using DocumentList = std::vector<DocumentSlot>;

// The slots holding a file, in slot order, trimmed.
DocumentList listOf(const DocumentSlots& slots) {
  DocumentList list;
  for (const DocumentSlot& s : slots)
    if (!trimmed(s.file).empty()) list.push_back({trimmed(s.description), trimmed(s.file)});
  return list;
}

// Rebuilds the list the window started from out of its snapshot. It goes through listOf like the
// other two lists, so trimming and dropped slots cannot look like changes in the merge.
DocumentList listAsRead(const xb::Table& documents, const RowAsRead& row) {
  DocumentSlots slots;
  for (int i = 0; i < kDocumentSlots; ++i)
    slots[i] = {TextAsRead(documents, row, slotField(i, '1')), TextAsRead(documents, row, slotField(i, '2'))};
  return listOf(slots);
}

// Files are matched by their exact name, case included. The pointer refers into `list` and is
// valid only while that list is unchanged.
const DocumentSlot* fileIn(const DocumentList& list, const std::string& file) {
  for (const DocumentSlot& s : list)
    if (s.file == file) return &s;
  return nullptr;
}

// The list as stored now with this window's changes from the list it read: the files it removed are taken
// out, those it attached are added after the others, a description it changed is written. Another
// workstation's attachments and removals stay. A description both changed to different texts is a clash
// (`clashes`, in the merged list's slots), written as `keepMine` says.
DocumentList mergeLists(const DocumentList& stored, const DocumentList& read, const DocumentList& mine,
                        bool keepMine, std::vector<FieldClash>& clashes) {
  DocumentList merged;
  for (const DocumentSlot& s : stored) {
    const DocumentSlot* r = fileIn(read, s.file);
    const DocumentSlot* m = fileIn(mine, s.file);
    // Read here and no longer listed here means removed here. The removal wins even when another
    // workstation has changed the description meanwhile.
    if (r && !m) continue;
    DocumentSlot out = s;
    // A file this window attached too, without a description of its own, takes the stored one.
    const bool mineChanged = m && (r ? m->description != r->description : !m->description.empty());
    if (mineChanged && m->description != s.description) {
      // With "a" read and "c" typed here, a stored "a" is replaced without a question, while a
      // stored "b" is a clash. If the box here still says "a", the stored "b" stays.
      const bool storedChanged = !r || s.description != r->description;
      if (storedChanged) {
        const auto shown = [](const std::string& t) { return t.empty() ? std::string("(없음)") : t; };
        // The entry is pushed right after this, so the present size is the slot it will take,
        // which can differ from the slot it has in the stored row.
        const std::size_t slot = merged.size();
        clashes.push_back({slotField(static_cast<int>(slot), '1'), std::to_string(slot + 1) + ". 문서설명",
                           shown(s.description), shown(m->description)});
      }
      if (!storedChanged || keepMine) out.description = m->description;
    }
    merged.push_back(out);
  }
  for (const DocumentSlot& m : mine) {
    if (fileIn(stored, m.file)) continue;
    // Removed elsewhere and left as it was here: it stays removed.
    const DocumentSlot* r = fileIn(read, m.file);
    // Both entries name the same file, so only the description can differ. If it was changed here,
    // the file comes back at the end of the list with the new text.
    if (r && *r == m) continue;
    merged.push_back(m);
  }
  return merged;
}

bool sameClashes(const std::vector<FieldClash>& a, const std::vector<FieldClash>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FieldClash& x, const FieldClash& y) {
    return x.field == y.field && x.stored == y.stored && x.mine == y.mine;
  });
}

// Merges this window's list over the owner's row `recno` as stored now, under the row's lock; a question
// about descriptions both changed is read with no lock held. The number of files written.
int mergeOverStored(xb::Table& documents, std::uint32_t recno, const std::string& ownerAsRead,
                    const DocumentList& read, const DocumentList& mine, std::string_view name) {
  // The clashes the operator has answered for. While it is empty a clash leads to the question, so
  // the starting value of `keepMine` decides nothing that gets written.
  std::optional<std::vector<FieldClash>> asked;
  bool keepMine = true;
  for (;;) {
    if (!documents.go(recno)) throw RowGoneError(RowGoneMessage(kDocumentWhat, name));
    documents.edit();
    try {
      // Checked after edit(), when the row is held. A record that now belongs to another owner
      // counts as gone, since writing to it would put these files under the wrong owner.
      if (documents.isDeleted() || trimmed(documents.getString(kDocumentOwner)) != ownerAsRead)
        throw RowGoneError(RowGoneMessage(kDocumentWhat, name));
      const DocumentList stored = listOf(slotsOf(documents));
      std::vector<FieldClash> clashes;
      DocumentList merged = mergeLists(stored, read, mine, keepMine, clashes);
      // An answer holds only for the clashes it was given for. If the row changed again during the
      // question and the clashes differ, the operator is asked anew. mergeLists reports the same
      // clashes whatever `keepMine` is, so the two lists can be compared.
      if (!clashes.empty() && !(asked && sameClashes(*asked, clashes))) {
        // The edit is given up before the question, so that other workstations do not wait on the
        // operator. The next pass reads the row afresh.
        documents.cancel();
        // "No" does not stop the save: it keeps the stored descriptions where both differ, and the
        // attachments and removals are still written.
        keepMine = AskYesNo(RowClashQuestion(kDocumentWhat, name, clashes));
        asked = clashes;
        continue;
      }
      // This must come before the copy, which would otherwise run past the end of the fixed array.
      // The handler below gives up the edit, so the row stays as it was.
      if (merged.size() > static_cast<std::size_t>(kDocumentSlots)) throw DocumentListFull(kDocumentListFull);
      DocumentSlots slots;
      std::copy(merged.begin(), merged.end(), slots.begin());
      const int written = writeSlots(documents, slots);
      documents.post();
      documents.commit();
      return written;
    } catch (...) {
      if (documents.state() == xb::Table::State::Edit) documents.cancel();
      throw;
    }
  }
}

}  // namespace

int SaveDocumentSlots(xb::Table& documents, std::string_view ownerKey, const DocumentSlots& slots,
                      const RowAsRead* asRead, std::string_view name) {
  const DocumentList mine = listOf(slots);
  if (asRead && !asRead->empty()) {
    // The row is found by the record number and the owner in the snapshot; `ownerKey` plays no
    // part in this case.
    return mergeOverStored(documents, asRead->recno, TextAsRead(documents, *asRead, kDocumentOwner),
                           listAsRead(documents, *asRead), mine, name);
  }
  if (!asRead) {
    // Not a window's save (the setup's): the slots as given.
    if (seekOwner(documents, ownerKey)) {
      documents.edit();
    } else {
      documents.append();
      documents.setString(kDocumentOwner, ownerKey);
    }
    const int written = writeSlots(documents, slots);
    documents.post();
    documents.commit();
    return written;
  }
  // The window showed no row: one another workstation added meanwhile is merged over as a list it read
  // empty, so that both desks' attachments are kept.
  int written = 0;
  SaveOwnersFirstRow(
      documents, [&] { return seekOwner(documents, ownerKey); },
      [&] {
        // Relies on the seek above having left the table on the owner's row. With an empty read
        // list nothing counts as removed: a stored file A and an attached file B give A, B.
        written = mergeOverStored(documents, documents.recNo(), trimmed(documents.getString(kDocumentOwner)), {},
                                  mine, name);
      },
      [&] {
        documents.append();
        documents.setString(kDocumentOwner, ownerKey);
        written = writeSlots(documents, slots);
        documents.post();
        documents.commit();
      },
      kDocumentLockWait, kDocumentsBusy);
  return written;
}

fs::path DocumentSettingsFile() { return paths::logFile("QMDOC.INI"); }

std::string DocumentFolderSetting(const fs::path& dataFolder) {
  std::string path = ini::readString(DocumentSettingsFile(), "QMDOC", "PATH", "");
  return path.empty() ? (dataFolder / "DOCRUN").string() : path;
}

fs::path DocumentFolder(const fs::path& dataFolder) { return paths::resolve(DocumentFolderSetting(dataFolder)); }

void WriteDocumentFolder(std::string_view folder) {
  ini::writeString(DocumentSettingsFile(), "QMDOC", "PATH", folder);
}

std::string DocumentPrefix(std::string_view ownerName) {
  std::string prefix;
  // The name is filtered byte by byte, which leaves UTF-8 Korean whole because its bytes are all
  // above the ASCII range. "A/B Co" gives "ABCo_", and an empty name gives just "_".
  for (char c : ownerName)
    if (std::string_view(" \\/:*?\"<>|").find(c) == std::string_view::npos) prefix += c;
  return prefix + "_";
}

bool IsSafeDocumentName(std::string_view name) {
  return !trimmed(name).empty() && name.find("..") == std::string_view::npos &&
         name.find_first_of("/\\") == std::string_view::npos;
}

std::optional<fs::path> DocumentPath(const fs::path& folder, std::string_view name) {
  if (!IsSafeDocumentName(name)) return std::nullopt;
  // Going through u8string makes the path read the bytes as UTF-8 instead of the system's own code
  // page, so Korean names find their files on Windows.
  return folder / fs::path(std::u8string(name.begin(), name.end()));
}

bool DocumentExists(const fs::path& folder, std::string_view name) {
  auto path = DocumentPath(folder, name);
  std::error_code ec;
  // With the error code an unreachable folder gives false instead of an exception. A folder of
  // that name does not count as the document.
  return path && fs::is_regular_file(*path, ec);
}

std::string ProposedDescription(std::string_view fileName) {
  // The first dot counts, not the last: "plan.v2.pdf" proposes "plan".
  auto dot = fileName.find('.');
  return dot == std::string_view::npos ? std::string{} : std::string(fileName.substr(0, dot));
}

std::optional<AttachPlan> PlanAttach(const fs::path& folder, std::string_view ownerName, const fs::path& chosen) {
  const std::string prefix = DocumentPrefix(ownerName);
  const std::u8string own8 = chosen.filename().u8string();
  std::string own(own8.begin(), own8.end());
  // A file picked from the document folder already has the prefix and would otherwise get it
  // twice. For the owner "ABC", "abc_list.pdf" becomes "ABC_list.pdf".
  if (startsWithIgnoringCase(own, prefix)) own.erase(0, prefix.size());
  AttachPlan plan;
  plan.fileName = prefix + own;
  auto target = DocumentPath(folder, plan.fileName);
  // `own` is empty when the chosen name was nothing but the prefix; the prefix alone would pass
  // the name test, so it is refused here.
  if (own.empty() || !target) return std::nullopt;
  plan.target = *target;
  std::error_code ec;
  // Compares the files themselves, not the spelling of the paths. When the target does not exist
  // the call reports an error and gives false, which is the ordinary case of a new document.
  plan.sameFile = fs::equivalent(chosen, plan.target, ec);
  plan.replaces = !plan.sameFile && fs::exists(plan.target, ec);
  return plan;
}

bool CopyAttachment(const AttachPlan& plan, const fs::path& chosen, std::string& error) {
  if (plan.sameFile) return true;
  std::error_code ec;
  fs::create_directories(plan.target.parent_path(), ec);
  // Skipped when the folder could not be made, so that first error is the one reported. An
  // existing target is overwritten without looking at `plan.replaces`, so any question about it
  // has to come before this call.
  if (!ec) fs::copy_file(chosen, plan.target, fs::copy_options::overwrite_existing, ec);
  if (ec) error = "문서파일을 복사할 수 없습니다.\r\r" + plan.target.string();
  return !ec;
}

}  // namespace partners
