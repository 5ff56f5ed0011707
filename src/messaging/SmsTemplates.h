// The SMS message templates of QMSMS.DBF: the record of one template (group, one-line summary, full text),
// adding and changing one under its record lock, deleting, and what the picker shows (the "pos / count"
// counter and the previews of the current template and the next five in tag order).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/rowsave.h"

namespace xb {
class Table;
}

namespace messaging {

struct SmsTemplateRecord {
  static constexpr const char* kGroup = "SMSGRP";
  static constexpr const char* kSummary = "SMSMSG";
  static constexpr const char* kText = "SMSMEM";
  static constexpr int kGroupBytes = 20;
  static constexpr int kSummaryBytes = 84;

  std::string group;    // SMSGRP
  std::string summary;  // SMSMSG: the non-empty trimmed lines joined by ",", cut to 84 bytes
  std::string text;     // SMSMEM: the whole text with its line breaks (CR LF)

  // A template from the editor's group and text box.
  static SmsTemplateRecord FromText(std::string_view group, std::string_view text);
  static SmsTemplateRecord read(const xb::Table& templates);
  // Into the row being edited or appended; the caller posts.
  void write(xb::Table& templates) const;
  // How a change writes over the stored row: the summary follows the text the merge keeps.
  static const RowSaveRule& saveRule();
  // The group and the summary's start as the editor showed them, as messages name the template: a group holds
  // many templates, so its name alone tells none apart.
  static std::string nameAsRead(const xb::Table& templates, const RowAsRead& asRead);
};

// A template as messages name it: its group and its first words ("기사: 배차 완료 안내"), as the picker's grid
// shows them; either alone when the other is blank.
std::string TemplateName(std::string_view group, std::string_view words);

// The editor's save: "ADD" appends a row, "REP" changes the current one; the row is locked, written and
// posted, and the lock goes with the post. With `asRead` (the row as the editor showed it) a change writes
// only what its operator changed over the row as stored now, asks where another workstation changed the same
// field, and refuses a row removed meanwhile (RowGoneError, naming it).
void SaveTemplate(xb::Table& templates, bool add, const SmsTemplateRecord& record, const RowAsRead* asRead = nullptr);

// The same save for any template record with write(), saveRule() and nameAsRead(): the SMS and the e-mail templates.
template <class Record>
void SaveTemplateRow(xb::Table& templates, bool add, const Record& record, const RowAsRead* asRead = nullptr);

// The current template's place among the rows, "pos / count".
std::string TemplatePosition(xb::Table& templates);

// The texts of the current template and of up to five after it in the table's order, read on a second
// cursor so the grid's stays where it is.
std::vector<std::string> TemplatePreviews(xb::Table& preview, unsigned currentRecno);

inline constexpr const char* kNoTemplateToDelete = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
std::string DeleteTemplateQuestion(const SmsTemplateRecord& record);

}  // namespace messaging
