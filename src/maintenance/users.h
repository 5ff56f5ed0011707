// The users table QMPASS21.DBF and the [PASS] switches of the data folder's QMUSER.INI, as the users form
// shows and saves them: thirty rows of a name, an ID, a password, seven rights and the in-use mark.
#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace users {

inline constexpr int kUserCount = 30;
inline constexpr int kFieldCount = 11;
// Field names in table and grid order: name, ID, password, seven rights, in use.
extern const std::array<const char*, kFieldCount> kFields;
inline constexpr int kFirstRight = 3;
inline constexpr int kEnabled = 10;

using UserRecord = std::array<std::string, kFieldCount>;

struct Users {
  std::array<UserRecord, kUserCount> rows;
  bool passNoUse = true;   // [PASS] PassNoUse, "Y" by default
  bool seekLogOk = false;  // [PASS] SeekLogOk, "N" by default
};

// The stored rows (empty rights read as allowed, an empty supervisor right as denied), the rows after them
// blank, denied and stopped, every text trimmed; and the two switches (the LOG folder is made when missing).
Users Load(const std::filesystem::path& dataFolder);

// What the form shows: row 1 is the administrator, named "전산관리자" with every right and in use.
Users OnScreen(Users users);

// Writes the switches and all thirty rows (appending rows the table lacks); a row without an ID is stored
// stopped.
void Save(const std::filesystem::path& dataFolder, const Users& users);

// IDs and passwords are letters and digits of the Latin alphabet: the first ID or password holding any other
// character (a Hangul syllable, a symbol) as the message that refuses the list; then an ID another user has
// already (case does not count: "admin" is "ADMIN"), then an ID without a password. Empty when every one is
// sound; else `row` and `field` name the cell.
std::string CheckCredentials(const Users& users, int& row, int& field);

// What the users form says of the sign-in: this system has none, so the rights above take effect only where a
// sign-in outside it wrote them to the workstation's LOG/QMSTRING.INI [PASS].
inline constexpr const char* kNoSignInNote =
    "※ 이 시스템에는 로그인 화면이 없습니다. 위의 권한은 별도의 로그인 프로그램이 각 자리의 LOG/QMSTRING.INI [PASS]에\n"
    "기록해야 적용되며, 로그인 기능을 켜는 것만으로는 어느 자리의 권한도 바뀌지 않습니다.";

// A click on a cell of rows 2-30: a right toggles "불가" <-> "가능", the in-use cell "중지" <-> "사용".
std::string Toggle(int field, const std::string& text);
// Cells shown blue (else red).
bool IsOn(const std::string& text);

}  // namespace users
