// Phrase lists over QMWITH.DBF: see phrases.h.
#include "phrases/phrases.h"

#include "base/numberinglock.h"
#include "base/openers.h"
#include "base/rowsave.h"
#include "base/textwidth.h"
#include "base/text.h"
#include "xbase/Table.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>

namespace {

const std::map<std::string_view, std::string_view>& Captions() {
  static const std::map<std::string_view, std::string_view> captions = {
      {"FXM03", " 모델명"},      {"FXM04", " 제품사양"},   {"FXM10", " 고장증상"},   {"FXM11", " 고장부분"},
      {"FXM13", " 고장원인"},    {"FXM14", " 조치사항"},   {"FXM17", " 보증기간"},   {"FXM19", " 누구"},
      {"GVM23", " 간병인특기"},  {"GVY20", " 환자구분"},   {"XJ032", " 가족관계"},   {"QMB021", " 금전적요"},
      {"QMB022", " 예금적요"},   {"QMC14", " 업태"},       {"QMC15", " 종목"},       {"QMM04", " 분류"},
      {"QMM26", " 직책"},        {"VFM12", " 모터명"},     {"QMLST03", " 거래내용"}, {"QMFRONT06", " 상담제목"},
      {"QMFRONT09", " 처 리 자"}, {"QMFRONT11", " 기타사항1"}, {"QMFRONT13", " 기타사항2"},
      {"QMFRONT14", " 기타사항3"}, {"QMFRONT15", " 기타사항4"}, {"QMFRONT16", " 기타사항5"},
      {"QMCCM21", " 보험종류"},  {"EJN04", " 판매방식"},   {"FXM21", " 테이블"},     {"FXM51", " 제품정보1"},
      {"FXM52", " 제품정보2"},
  };
  return captions;
}

// The visible records in record order, as the list's n-th phrase is its n-th record.
std::vector<std::uint32_t> Records(xb::Table& table) {
  std::vector<std::uint32_t> recnos;
  for (table.first(); !table.eof(); table.next()) recnos.push_back(table.recNo());
  return recnos;
}

struct Column {
  std::vector<std::string> first, second;
};

Column ReadColumn(xb::Table& table, const PhraseList& list, const std::vector<std::uint32_t>& recnos) {
  Column c;
  for (std::uint32_t r : recnos) {
    table.go(r);
    c.first.push_back(table.getString(list.field));
    c.second.push_back(list.twoColumns() ? table.getString(list.second) : std::string());
  }
  return c;
}

// Writes the column back from place `from` on, each record locked on its own while it is set.
void WriteColumn(xb::Table& table, const PhraseList& list, const std::vector<std::uint32_t>& recnos,
                 const Column& c, std::size_t from) {
  for (std::size_t i = from; i < recnos.size(); ++i) {
    table.go(recnos[i]);
    table.edit();
    table.setString(list.field, c.first[i]);
    if (list.twoColumns()) table.setString(list.second, c.second[i]);
    table.post();
  }
  table.commit();
}

std::size_t PlaceOf(const std::vector<std::uint32_t>& recnos, std::uint32_t recno) {
  return std::size_t(std::find(recnos.begin(), recnos.end(), recno) - recnos.begin());
}

}  // namespace

PhraseList PhraseListFor(std::string_view code) {
  PhraseList list;
  auto it = Captions().find(code);
  list.caption = it != Captions().end() ? std::string(it->second) : " 테이블";
  if (code == "QMB021") {
    list.field = "QMB0211";
    list.second = "QMB0212";
  } else {
    list.field = std::string(code);
  }
  return list;
}

void OpenPhraseTable(const std::filesystem::path& dataFolder, xb::Table& table) {
  OpenTableInFolder(dataFolder, table, true, kPhraseTableName);
}

std::optional<std::uint32_t> FindPhrase(xb::Table& table, std::string_view field, std::string_view searchText,
                                        std::uint32_t startRecno, bool beginsOnly) {
  const std::string text = TrimBlanks(searchText);
  if (text.size() > 1 && text[0] == '/') {
    std::uint32_t recno = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data() + 1, end, recno);
    if (ec == std::errc() && p == end) {
      if (table.go(recno) && !table.isDeleted()) return recno;
      return std::nullopt;
    }
  }
  const int index = table.fieldIndex(field);
  if (!table.go(startRecno)) return std::nullopt;
  for (; !table.eof(); table.next()) {
    const std::string value = table.getString(index);
    const auto at = value.find(text);
    if (at == 0 || (!beginsOnly && at != std::string::npos)) return table.recNo();
  }
  return std::nullopt;
}

std::string TogglePhraseChoice(std::vector<std::string>& chosen, std::string_view phrase) {
  const std::string value = TrimBlanks(phrase);
  if (!value.empty()) {
    auto it = std::lower_bound(chosen.begin(), chosen.end(), value);
    if (it != chosen.end() && *it == value)
      chosen.erase(it);
    else
      chosen.insert(it, value);
  }
  std::string joined;
  for (const auto& c : chosen) joined += (joined.empty() ? "" : ",") + c;
  return joined;
}

namespace {

// The shifts themselves, under the list's lock the caller holds.
std::uint32_t InsertBlankAt(xb::Table& table, const PhraseList& list, std::uint32_t afterRecno) {
  std::vector<std::uint32_t> recnos = Records(table);
  Column c = ReadColumn(table, list, recnos);
  const std::size_t place = std::min(PlaceOf(recnos, afterRecno) + 1, recnos.size());
  c.first.insert(c.first.begin() + std::ptrdiff_t(place), std::string());
  c.second.insert(c.second.begin() + std::ptrdiff_t(place), std::string());
  table.append();
  table.post();
  recnos.push_back(table.recNo());
  WriteColumn(table, list, recnos, c, place);
  table.go(recnos[place]);
  return recnos[place];
}

void DeleteAt(xb::Table& table, const PhraseList& list, std::uint32_t recno) {
  const std::vector<std::uint32_t> recnos = Records(table);
  const std::size_t place = PlaceOf(recnos, recno);
  if (place >= recnos.size()) return;
  Column c = ReadColumn(table, list, recnos);
  c.first.erase(c.first.begin() + std::ptrdiff_t(place));
  c.second.erase(c.second.begin() + std::ptrdiff_t(place));
  c.first.emplace_back();
  c.second.emplace_back();
  WriteColumn(table, list, recnos, c, place);
  table.go(recno);
}

// The lock over the lists of the table: a shift rewrites every record below its place one by one, so another
// workstation's shift or phrase save coming between those writes would be lost or move the list twice. Held
// only while the work is written, never while a question is open; the table is read again once it is had.
class ListLock {
public:
  explicit ListLock(xb::Table& table) : lock_(table.path(), table.lockWait(), kPhraseListBusy) { table.refresh(); }

private:
  numbering::NumberingLock lock_;
};

}  // namespace

std::uint32_t InsertBlankPhrase(xb::Table& table, const PhraseList& list, std::uint32_t afterRecno) {
  const ListLock lock(table);
  return InsertBlankAt(table, list, afterRecno);
}

void DeletePhrase(xb::Table& table, const PhraseList& list, std::uint32_t recno) {
  const ListLock lock(table);
  DeleteAt(table, list, recno);
}

std::vector<std::pair<std::string, std::string>> PhraseExportColumns(const PhraseList& list) {
  std::vector<std::pair<std::string, std::string>> columns{{list.field, list.field}};
  if (list.twoColumns()) columns.emplace_back(list.second, list.second);
  return columns;
}

std::size_t ImportPhrases(xb::Table& table, const PhraseList& list, const std::vector<std::vector<std::string>>& rows,
                          const std::function<void(std::size_t row)>& progress) {
  auto cell = [](const std::vector<std::string>& row, std::size_t i) {
    return i < row.size() ? TrimBlanks(row[i]) : std::string();
  };
  std::size_t from = 0;
  if (!rows.empty()) {
    const auto captions = PhraseExportColumns(list);
    bool captionRow = true;
    for (std::size_t i = 0; i < captions.size(); ++i) captionRow = captionRow && cell(rows[0], i) == captions[i].second;
    if (captionRow) from = 1;
  }
  const std::size_t count = std::min(rows.size() - from, kMaxPhraseImportRows);
  const ListLock lock(table);
  std::vector<std::uint32_t> recnos = Records(table);
  for (std::size_t r = 0; r < count; ++r) {
    const auto& row = rows[from + r];
    if (r < recnos.size()) {
      table.go(recnos[r]);
      table.edit();
    } else {
      table.append();
    }
    table.setString(list.field, cell(row, 0));
    if (list.twoColumns()) table.setString(list.second, cell(row, 1));
    table.post();
    if (progress) progress(r + 1);
  }
  table.commit();
  return count;
}

RowSaveRule PhraseSaveRule(const PhraseList& list) {
  RowSaveRule rule;
  rule.what = "문구";
  rule.captions.emplace_back(list.field, TrimBlanks(list.caption));
  if (list.twoColumns()) rule.captions.emplace_back(list.second, "계정코드");
  return rule;
}

namespace {

// A list's entry of the current record as the editor compares it: the phrase, and the code of a two-column list.
std::string EntryOf(const xb::Table& t, const PhraseList& list) {
  std::string entry = TrimBlanksRight(t.getString(list.field));
  if (list.twoColumns()) entry += '\t' + TrimBlanksRight(t.getString(list.second));
  return entry;
}

bool BlankEntry(const std::string& entry) {
  return std::all_of(entry.begin(), entry.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

PhraseAsRead ReadPhraseAsRead(xb::Table& table, const PhraseList& list) {
  PhraseAsRead read;
  const std::uint32_t recno = table.recNo();
  if (recno == 0 || !table.go(recno)) return read;
  read.row = RowAsRead::of(table);
  read.entry = EntryOf(table, list);
  table.prior();
  if (!table.bof() && table.recNo() != recno) read.before = EntryOf(table, list);
  table.go(recno);
  table.next();
  if (!table.eof() && table.recNo() != recno) read.after = EntryOf(table, list);
  table.go(recno);
  return read;
}

std::optional<PhrasePlace> FindPhraseAsRead(xb::Table& table, const PhraseList& list, const PhraseAsRead& asRead) {
  if (asRead.empty()) return std::nullopt;
  table.refresh();
  const std::vector<std::uint32_t> recnos = Records(table);
  std::vector<std::string> entries;
  for (std::uint32_t r : recnos) {
    table.go(r);
    entries.push_back(EntryOf(table, list));
  }
  // Where the phrase was: records are never removed from the lists' table, so its record keeps its place.
  const std::ptrdiff_t was =
      std::lower_bound(recnos.begin(), recnos.end(), asRead.row.recno) - recnos.begin();
  auto neighbours = [&](std::size_t i) {
    const bool above = asRead.before ? i > 0 && entries[i - 1] == *asRead.before : i == 0;
    const bool below = asRead.after ? i + 1 < entries.size() && entries[i + 1] == *asRead.after : i + 1 == entries.size();
    return int(above) + int(below);
  };
  auto best = [&](const std::function<bool(std::size_t)>& takes) -> std::optional<std::size_t> {
    std::optional<std::size_t> found;
    int foundScore = -1;
    std::ptrdiff_t foundDistance = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!takes(i)) continue;
      const int score = neighbours(i);
      const std::ptrdiff_t distance = std::abs(std::ptrdiff_t(i) - was);
      if (score > foundScore || (score == foundScore && distance < foundDistance)) {
        found = i;
        foundScore = score;
        foundDistance = distance;
      }
    }
    return found;
  };
  std::optional<PhrasePlace> place;
  if (const auto same = best([&](std::size_t i) { return entries[i] == asRead.entry; })) {
    place = PhrasePlace{recnos[*same], false};
  } else if (const auto slot = best([&](std::size_t i) { return !BlankEntry(entries[i]) && neighbours(i) == 2; })) {
    // Still between the phrases read around it, with other words: changed where it stood. A blank there is a
    // phrase removed (the end of the list moving up), never one changed.
    place = PhrasePlace{recnos[*slot], true};
  }
  if (place) table.go(place->recno);
  return place;
}

std::uint32_t InsertBlankPhrase(xb::Table& table, const PhraseList& list, const PhraseAsRead& asRead) {
  const ListLock lock(table);
  const std::optional<PhrasePlace> place = FindPhraseAsRead(table, list, asRead);
  return InsertBlankAt(table, list, place && !place->changed ? place->recno : asRead.row.recno);
}

std::uint32_t DeletePhrase(xb::Table& table, const PhraseList& list, const PhraseAsRead& asRead) {
  const ListLock lock(table);
  const std::optional<PhrasePlace> place = FindPhraseAsRead(table, list, asRead);
  const std::string name = TextAsRead(table, asRead.row, list.field);
  if (!place) throw RowGoneError(RowGoneMessage(PhraseSaveRule(list).what, name));
  if (place->changed)
    throw RowGoneError("다른 컴퓨터에서 이 문구(" + name + ")을(를) 먼저 고쳐 저장하여 삭제하지 않았습니다.\r"
                       "화면을 닫고 다시 조회하십시오.");
  DeleteAt(table, list, place->recno);
  return place->recno;
}

std::uint32_t SavePhrase(xb::Table& table, const PhraseList& list, const PhraseAsRead& asRead, std::string_view phrase,
                         std::string_view code) {
  const RowSaveRule rule = PhraseSaveRule(list);
  const std::string name = TextAsRead(table, asRead.row, list.field);
  std::vector<int> listFields{table.fieldIndex(list.field)};
  if (list.twoColumns()) listFields.push_back(table.fieldIndex(list.second));
  // The list's values the record counts as read with: the editor's, or, once the operator answered about
  // another workstation's change, what the answer was given about (yes: the other's value, so that only a
  // further change asks again; no: this screen's, so that the other's stays).
  std::vector<std::string> readValues;
  for (int f : listFields) readValues.push_back(asRead.row.values[std::size_t(f)]);
  // The record where the phrase stands now, as the editor read it in the list's column(s): the record's other
  // lists are no change of this editor's.
  auto rowAsRead = [&] {
    RowAsRead row = RowAsRead::of(table);
    for (std::size_t k = 0; k < listFields.size(); ++k) row.values[std::size_t(listFields[k])] = readValues[k];
    return row;
  };
  for (;;) {
    // First the question, holding no lock: the list's lock would keep every other desk's insert, delete and
    // save waiting while the operator reads it.
    {
      // Found in the list as it stands between two shifts: one read halfway through another desk's shift would
      // take a neighbour for it, changed, and ask about it.
      std::string found;
      {
        const ListLock lock(table);
        if (!FindPhraseAsRead(table, list, asRead)) throw RowGoneError(RowGoneMessage(rule.what, name));
        found = EntryOf(table, list);
      }
      // Each pass of the merge under the record's lock: the list's values stored and those this save would write.
      struct Pass {
        std::vector<std::string> stored, mine;
      };
      std::vector<Pass> passes;
      bool moved = false;
      const RowSaveAnswers answers = AskOverStored(table, rowAsRead(), rule, name, [&](xb::Table& t) {
        Pass pass;
        for (int f : listFields) pass.stored.emplace_back(t.getRaw(f));
        // Another insert or delete while the operator read a question moves another phrase into the record:
        // nothing is written to it, and the phrase is found again.
        moved = EntryOf(t, list) != found;
        if (!moved) {
          t.setString(list.field, phrase);
          if (list.twoColumns()) t.setString(list.second, code);
        }
        for (int f : listFields) pass.mine.emplace_back(t.getRaw(f));
        passes.push_back(std::move(pass));
      });
      if (!answers.asked.clashes.empty() && passes.size() >= 2) {
        const Pass& asked = passes[passes.size() - 2];
        for (std::size_t k = 0; k < listFields.size(); ++k) {
          const std::string& field = table.field(listFields[k]).name;
          if (std::any_of(answers.asked.clashes.begin(), answers.asked.clashes.end(),
                          [&](const FieldClash& c) { return c.field == field; }))
            readValues[k] = answers.asked.keptMine ? asked.stored[k] : asked.mine[k];
        }
      }
      if (moved) continue;
    }
    // Then the write, under the list's lock: no shift can move the phrase between finding it and writing it.
    const ListLock lock(table);
    const std::optional<PhrasePlace> place = FindPhraseAsRead(table, list, asRead);
    if (!place) throw RowGoneError(RowGoneMessage(rule.what, name));
    try {
      MergeAnswered(table, RowSaveAnswers{rowAsRead(), {}, {}}, rule, name, [&](xb::Table& t) {
        t.setString(list.field, phrase);
        if (list.twoColumns()) t.setString(list.second, code);
      });
      table.post();
    } catch (const RowAskAgain&) {
      continue;  // changed once more since the question: asked again, the lock let go
    } catch (...) {
      if (table.state() == xb::Table::State::Edit) table.cancel();
      throw;
    }
    table.commit();
    return place->recno;
  }
}
