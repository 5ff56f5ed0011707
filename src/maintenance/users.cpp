// The users table and its switches; see users.h.
#include "maintenance/users.h"

#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace users {

// Carries the user list between the table in the data folder and memory, and judges and flips its
// cells. Load fills a fixed block of thirty rows, OnScreen lays the administrator's values over
// the first, and Save writes the block back record by record. CheckCredentials is separate from
// Save, so a caller that wants the list checked runs it first. The order of this array ties the
// code together: an index into a UserRecord is the index of its column here, and kFirstRight and
// kEnabled count on it.
const std::array<const char*, kFieldCount> kFields = {"UserName", "UserID",  "UserPass", "UserAdd",
                                                      "UserRep",  "UserDel", "UserPrt",  "UserCos",
                                                      "UserCMS",  "UserSup", "UserEna"};

namespace {

// These words are both what the table stores and what Toggle and IsOn compare, so a changed word
// would no longer match rows already saved.
constexpr const char* kAllowed = "가능";
constexpr const char* kDenied = "불가";
constexpr const char* kInUse = "사용";
constexpr const char* kStopped = "중지";

fs::path settingsFile(const fs::path& dataFolder) { return paths::join(dataFolder, "LOG/QMUSER.INI"); }

void openTable(const fs::path& dataFolder, xb::Table& table) {
  OpenUserTableIn(dataFolder, table, schema::kUsersTablePassword);
}

}  // namespace

Users Load(const fs::path& dataFolder) {
  Users u;
  std::error_code ec;
  fs::create_directories(paths::join(dataFolder, "LOG"), ec);
  u.passNoUse = ini::readString(settingsFile(dataFolder), "PASS", "PassNoUse", "Y") == "Y";
  u.seekLogOk = ini::readString(settingsFile(dataFolder), "PASS", "SeekLogOk", "N") == "Y";
  xb::Table table;
  openTable(dataFolder, table);
  // A table may hold fewer or more records than the form has rows. With 12 records, rows 0 to 11
  // are read here and the last loop fills 12 to 29; with 40, the records after the 30th are left
  // unread.
  const std::uint32_t stored = std::min<std::uint32_t>(table.recordCount(), kUserCount);
  for (std::uint32_t n = 1; n <= stored; ++n) {
    table.go(n);
    UserRecord& r = u.rows[n - 1];
    for (int f = 0; f < kFieldCount; ++f) r[f] = TrimBlanks(table.getString(kFields[f]));
    // This covers indexes 3 to 8. Index 9 has its own default below, and the mark at index 10
    // stays as stored, even when empty.
    for (int f = kFirstRight; f < kEnabled - 1; ++f)
      if (r[f].empty()) r[f] = kAllowed;
    if (r[kEnabled - 1].empty()) r[kEnabled - 1] = kDenied;
  }
  for (std::uint32_t n = stored; n < kUserCount; ++n) {
    UserRecord& r = u.rows[n];
    for (int f = kFirstRight; f < kEnabled; ++f) r[f] = kDenied;
    r[kEnabled] = kStopped;
  }
  table.close();
  return u;
}

// Works on a copy, so the caller's list keeps what the table held unless it takes the result over.
Users OnScreen(Users u) {
  UserRecord& admin = u.rows[0];
  admin[0] = "전산관리자";
  for (int f = kFirstRight; f < kEnabled; ++f) admin[f] = kAllowed;
  admin[kEnabled] = kInUse;
  return u;
}

void Save(const fs::path& dataFolder, const Users& u) {
  ini::writeString(settingsFile(dataFolder), "PASS", "PassNoUse", u.passNoUse ? "Y" : "N");
  ini::writeString(settingsFile(dataFolder), "PASS", "SeekLogOk", u.seekLogOk ? "Y" : "N");
  xb::Table table;
  openTable(dataFolder, table);
  for (int n = 1; n <= kUserCount; ++n) {
    // A copy, so that stopping a row without an ID changes the stored record and not the caller's
    // list.
    UserRecord r = u.rows[n - 1];
    if (TrimBlanks(r[1]).empty()) r[kEnabled] = kStopped;
    // The count is read again on each pass because append raises it. With 12 records, rows 1 to 12
    // are edited, and row 13 finds a count of 12 and is appended, so row and record numbers stay
    // equal.
    if (table.recordCount() < static_cast<std::uint32_t>(n)) {
      table.append();
    } else {
      table.go(static_cast<std::uint32_t>(n));
      table.edit();
    }
    for (int f = 0; f < kFieldCount; ++f) table.setString(kFields[f], r[f]);
    table.post();
    table.commit();
  }
  table.close();
}

// A text that is neither word, an empty one included, becomes denied or stopped. Any field but
// kEnabled is taken for a right, so the caller must keep the name, ID and password columns away.
std::string Toggle(int field, const std::string& text) {
  if (field == kEnabled) return text == kStopped ? kInUse : kStopped;
  return text == kDenied ? kAllowed : kDenied;
}

bool IsOn(const std::string& text) { return text == kAllowed || text == kInUse; }

std::string CheckCredentials(const Users& users, int& row, int& field) {
  const auto sound = [](const std::string& text) {
    for (char c : text) {
      // The bytes of a Hangul character lie outside these ranges whether char is signed or not. A
      // blank passes, and so does an empty text, which lets unused rows through.
      const bool latin = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
      if (!latin) return false;
    }
    return true;
  };
  for (int r = 0; r < kUserCount; ++r)
    for (int f : {1, 2}) {
      if (sound(users.rows[r][f])) continue;
      row = r;
      field = f;
      return std::string(f == 1 ? "아이디" : "패스워드") + "는 알파벳과 숫자만 가능합니다 ( " +
             std::to_string(r + 1) + "번째 사용자: " + users.rows[r][f] +
             " ).\r\r한글이나 기호를 지우고 다시 저장하세요.";
    }
  // A sign-in finds a user by the ID without regard to case: "admin" and "ADMIN" would be one user with two
  // passwords. And a user with an ID but no password is signed in by anybody who knows the ID.
  const auto key = [](const std::string& text) {
    std::string k = TrimBlanks(text);
    for (char& c : k)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
  };
  for (int r = 0; r < kUserCount; ++r) {
    const std::string id = key(users.rows[r][1]);
    if (id.empty()) continue;
    const std::string who = std::to_string(r + 1) + "번째 사용자: " + TrimBlanks(users.rows[r][1]);
    // Looking only at earlier rows puts the cell on the later of two equal IDs: for the 3rd and
    // 7th user, `row` becomes 6 and the message names both.
    for (int earlier = 0; earlier < r; ++earlier) {
      if (key(users.rows[earlier][1]) != id) continue;
      row = r;
      field = 1;
      return "아이디가 겹칩니다 ( " + std::to_string(earlier + 1) + "번째 사용자: " +
             TrimBlanks(users.rows[earlier][1]) + ", " + who +
             " ).\r\r아이디는 대소문자를 구분하지 않으므로 사용자마다 다른 아이디를 입력하세요.";
    }
    if (TrimBlanks(users.rows[r][2]).empty()) {
      row = r;
      field = 2;
      return "패스워드가 없습니다 ( " + who + " ).\r\r아이디가 있는 사용자는 패스워드를 입력해야 저장됩니다.";
    }
  }
  row = field = -1;
  return {};
}

}  // namespace users
