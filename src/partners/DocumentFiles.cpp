// Document slots, folder and attaching: see DocumentFiles.h.
#include "partners/DocumentFiles.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "base/ini.h"
#include "base/paths.h"
#include "base/textutil.h"
#include "xbase/Table.h"

namespace partners {
using textutil::trimmed;
namespace fs = std::filesystem;
namespace {

std::string slotField(int slot, char part) { return "QMDOC" + std::to_string(slot + 1) + part; }

bool seekOwner(xb::Table& documents, std::string_view ownerKey) {
  documents.setIndexOrder(kDocumentTag);
  return documents.seek(ownerKey) && trimmed(documents.getString(kDocumentOwner)) == trimmed(ownerKey);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view head) {
  if (head.size() > text.size()) return false;
  return std::equal(head.begin(), head.end(), text.begin(), [](char a, char b) {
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
  int written = 0;
  for (const DocumentSlot& s : slots) {
    if (trimmed(s.file).empty()) continue;
    documents.setString(slotField(written, '1'), s.description);
    documents.setString(slotField(written, '2'), s.file);
    ++written;
  }
  for (int i = written; i < kDocumentSlots; ++i) {
    documents.setString(slotField(i, '1'), "");
    documents.setString(slotField(i, '2'), "");
  }
  documents.setInt(kDocumentCount, written);
  return written;
}

}  // namespace

DocumentSlots LoadDocumentSlots(xb::Table& documents, std::string_view ownerKey, RowAsRead* asRead) {
  if (asRead) *asRead = RowAsRead{};
  if (!seekOwner(documents, ownerKey)) return DocumentSlots{};
  if (asRead) *asRead = RowAsRead::of(documents);
  return slotsOf(documents);
}

const RowSaveRule& DocumentSaveRule() {
  static const RowSaveRule rule = [] {
    RowSaveRule r;
    r.what = "문서";
    for (int i = 0; i < kDocumentSlots; ++i) {
      r.captions.emplace_back(slotField(i, '1'), std::to_string(i + 1) + ". 문서설명");
      r.captions.emplace_back(slotField(i, '2'), std::to_string(i + 1) + ". 문서파일");
    }
    r.identity = {kDocumentOwner};
    r.derived = {kDocumentCount};
    // A slot emptied here and described there, or filled on both desks, leaves gaps: packed again.
    r.rederive = [](xb::Table& t) { writeSlots(t, slotsOf(t)); };
    return r;
  }();
  return rule;
}

int SaveDocumentSlots(xb::Table& documents, std::string_view ownerKey, const DocumentSlots& slots,
                      const RowAsRead* asRead, std::string_view name) {
  const bool found = seekOwner(documents, ownerKey);
  if (asRead && (!asRead->empty() || found)) {
    SaveOverStored(documents, !asRead->empty() ? *asRead : BlankRowAsRead(documents, DocumentSaveRule()),
                   DocumentSaveRule(), name, [&](xb::Table& t) { writeSlots(t, slots); });
    documents.commit();
    return static_cast<int>(documents.getInt(kDocumentCount));
  }
  if (found) {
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
  return folder / fs::path(std::u8string(name.begin(), name.end()));
}

bool DocumentExists(const fs::path& folder, std::string_view name) {
  auto path = DocumentPath(folder, name);
  std::error_code ec;
  return path && fs::is_regular_file(*path, ec);
}

std::string ProposedDescription(std::string_view fileName) {
  auto dot = fileName.find('.');
  return dot == std::string_view::npos ? std::string{} : std::string(fileName.substr(0, dot));
}

std::optional<AttachPlan> PlanAttach(const fs::path& folder, std::string_view ownerName, const fs::path& chosen) {
  const std::string prefix = DocumentPrefix(ownerName);
  const std::u8string own8 = chosen.filename().u8string();
  std::string own(own8.begin(), own8.end());
  if (startsWithIgnoringCase(own, prefix)) own.erase(0, prefix.size());
  AttachPlan plan;
  plan.fileName = prefix + own;
  auto target = DocumentPath(folder, plan.fileName);
  if (own.empty() || !target) return std::nullopt;
  plan.target = *target;
  std::error_code ec;
  plan.sameFile = fs::equivalent(chosen, plan.target, ec);
  plan.replaces = !plan.sameFile && fs::exists(plan.target, ec);
  return plan;
}

bool CopyAttachment(const AttachPlan& plan, const fs::path& chosen, std::string& error) {
  if (plan.sameFile) return true;
  std::error_code ec;
  fs::create_directories(plan.target.parent_path(), ec);
  if (!ec) fs::copy_file(chosen, plan.target, fs::copy_options::overwrite_existing, ec);
  if (ec) error = "문서파일을 복사할 수 없습니다.\r\r" + plan.target.string();
  return !ec;
}

}  // namespace partners
