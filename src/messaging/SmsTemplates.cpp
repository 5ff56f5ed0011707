// The SMS message templates: see SmsTemplates.h.
#include "messaging/SmsTemplates.h"

#include "messaging/Mail.h"

#include "base/textwidth.h"
#include "messaging/SendForm.h"
#include "xbase/Table.h"

namespace messaging {

// Converts a template between the editor's text, a record and a table row, and saves, lists and
// names the rows. The summary is derived from the text here, and the save rule comes back to this
// function so that a merged text gets a matching summary. SaveTemplate goes through
// SaveTemplateRow, which appends, overwrites the current row, or merges with the stored one when
// it is given the row as the editor showed it.
SmsTemplateRecord SmsTemplateRecord::FromText(std::string_view group, std::string_view text) {
  SmsTemplateRecord r;
  r.group = CutText(group, kGroupBytes);
  r.summary = CutText(MemoToText(MessageLines(text), 0), kSummaryBytes);
  r.text = WireText(text);
  return r;
}

SmsTemplateRecord SmsTemplateRecord::read(const xb::Table& t) {
  // The values fill the fields in the order they are declared. All three are strings, so the
  // compiler would not notice two of them swapped.
  return {t.getString(kGroup), t.getString(kSummary), t.getMemo(kText)};
}

void SmsTemplateRecord::write(xb::Table& t) const {
  t.setString(kGroup, group);
  t.setString(kSummary, summary);
  t.setMemo(kText, text);
}

const RowSaveRule& SmsTemplateRecord::saveRule() {
  // Built on the first call and shared by later ones. Its last entry recomputes the summary from
  // the row's memo; the group is passed as "" because only the summary is used.
  static const RowSaveRule rule{"문자메시지",
                                {{kGroup, "메시지 그룹"}, {kText, "메시지 내용"}},
                                {},
                                {},
                                {kSummary},
                                [](xb::Table& t) { t.setString(kSummary, FromText("", t.getMemo(kText)).summary); }};
  return rule;
}

std::string SmsTemplateRecord::nameAsRead(const xb::Table& templates, const RowAsRead& asRead) {
  return TemplateName(TextAsRead(templates, asRead, kGroup), TextAsRead(templates, asRead, kSummary));
}

std::string TemplateName(std::string_view group, std::string_view words) {
  // The first words only: a message names the template in a line of its own.
  constexpr int kWordsBytes = 40;
  // The inner trim keeps leading blanks from using up the 40 bytes, and the outer one removes a
  // blank the cut may leave at the end.
  const std::string g = TrimBlanks(group), w = TrimBlanks(CutText(TrimBlanks(words), kWordsBytes));
  // With one part empty the sum is simply the other part, without a colon; with both empty it is
  // empty.
  if (g.empty() || w.empty()) return g + w;
  return g + ": " + w;
}

template <class Record>
void SaveTemplateRow(xb::Table& templates, bool add, const Record& record, const RowAsRead* asRead) {
  // The merge needs a change and a non-empty row as read. Otherwise the code below writes all the
  // record's fields over whatever the row holds.
  if (!add && asRead && !asRead->empty()) {
    // Named as the editor showed it, whatever was typed since.
    SaveOverStored(templates, *asRead, Record::saveRule(), Record::nameAsRead(templates, *asRead),
                   [&](xb::Table& t) { record.write(t); });
    return;
  }
  if (add)
    templates.append();
  else
    templates.edit();  // the lock, held until the post has written the row
  record.write(templates);
  templates.post();
}

void SaveTemplate(xb::Table& templates, bool add, const SmsTemplateRecord& record, const RowAsRead* asRead) {
  SaveTemplateRow(templates, add, record, asRead);
}

// The template's body is in a .cpp, so other sources can link only to instances made here. Another
// record type saved from elsewhere needs its own line like this.
template void SaveTemplateRow<MailTemplateRecord>(xb::Table&, bool, const MailTemplateRecord&, const RowAsRead*);

std::string TemplatePosition(xb::Table& templates) {
  // Record number 0 means no current row, shown as "0 / n" without asking for a position.
  const unsigned pos = templates.recNo() == 0 ? 0 : templates.position();
  return std::to_string(pos) + " / " + std::to_string(templates.count());
}

std::vector<std::string> TemplatePreviews(xb::Table& preview, unsigned currentRecno) {
  std::vector<std::string> texts;
  preview.refresh();
  // With no current row, or one this cursor cannot go to, the list is empty instead of showing
  // some other row's text.
  if (currentRecno == 0 || !preview.go(currentRecno)) return texts;
  // Six is the current row and five more; from the last row but one, only two texts come back.
  for (int k = 0; k < 6 && !preview.eof(); ++k) {
    texts.push_back(preview.getMemo(SmsTemplateRecord::kText));
    preview.next();
  }
  return texts;
}

std::string DeleteTemplateQuestion(const SmsTemplateRecord& record) {
  return "메시지 그룹 : " + record.group + "\r\r메시지 내용 : " + record.summary + "\r\r\r 확실히 삭제하겠습니까 ?";
}

}  // namespace messaging
