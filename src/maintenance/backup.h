// The backup without its windows: which files of the data folder go into the archive, the password-protected
// zip itself, the log table QMBACK.DBF, the upload to the backup server and the whole run that joins them.
#pragma once

#include "base/clock.h"
#include "http/http.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace backup {

// The fixed archive password; it is also the approval code of delete-all in the system check.
inline constexpr const char* kArchivePassword = "90815063";

// The message of a backup stopped by the user.
inline constexpr const char* kCancelled = "작업이 취소되었습니다.";

// Told how far long work has come; answers false when the user asked to stop.
using ProgressFn = std::function<bool(double fraction)>;

// The files to archive as "/" paths relative to the data folder, in archive order (each table followed by
// its memo file). Only files that exist are listed.
std::vector<std::string> CollectFiles(const std::filesystem::path& dataFolder, bool includePictures = true);

// Writes the archive at `target` (its folder is created, a file there replaced once the new archive is
// complete) with every file encrypted with the archive password. False on any failure or a stop, with the
// earlier file at `target` as it was; `error` then says why in the user's words (kCancelled for a stop); a
// folder of special files is refused before it is read. Temporaries that killed backups of this
// workstation left in the folder are removed first.
bool MakeArchive(const std::filesystem::path& dataFolder, const std::vector<std::string>& files,
                 const std::filesystem::path& target, const ProgressFn& progress, std::string* error = nullptr);

// <program folder>/LOG/QMBACK.INI [BACKUP] DIRECTORY, by default (and when it names a folder of special
// files) <data folder>/BackUp. Written only after a backup into that folder succeeded.
std::filesystem::path ArchiveFolder(const std::filesystem::path& dataFolder);
void SaveArchiveFolder(const std::filesystem::path& folder);
// "veldor-YYYY-MM-DD-HHMM.zip".
std::string LocalArchiveName(clock_::TimePoint t);
// installation + "-YY-MM-DD-HHMM-" + six-digit count + ".zip"; the installation without separators and
// leading "-", "veldor" when it is blank.
std::string WebArchiveName(const std::string& installation, clock_::TimePoint t, std::int64_t masterCount);

// Rows of KWM.DBF (opened directly, shared), 0 when the table is missing or cannot be read.
std::int64_t MasterRecordCount(const std::filesystem::path& dataFolder);
// Bytes as megabytes, cut one digit after the point: 1572864 -> "1.5".
std::string SizeInMegabytes(std::uint64_t bytes);

// The backup server of [WEB] in <program folder>/LOG/QMBACK.INI; blank host: no server configured.
struct WebServer {
  std::string host;
  int port = 3387;
  std::string user;
  std::string password;
  std::string installation;
};
WebServer ReadWebServer();
// The refusal of a web backup while no server is set, naming where it is set.
std::string NoWebServerMessage();

// Uploads `localPath` into /WEB-BACK/YYYY-MM-DD/ of the server as `name`. "1|YYYY.MM.DD HH:MM" (the backup
// time) only when the server holds the whole archive, "0" on any failure; `outcome` receives why.
std::string UploadArchive(const WebServer& server, const std::string& name, const std::filesystem::path& localPath,
                          clock_::TimePoint backupTime, http::FtpPutResult* outcome = nullptr);

// One row of QMBACK.DBF.
struct LogRow {
  std::string date;      // "YYYY.MM.DD"
  std::string time;      // "HH:MM"
  std::string computer;  // the workstation's name
  std::string place;     // archive path, or "웹" + name
  std::string sizeMb;
  std::int64_t masterCount = 0;
};
void AppendLogRow(const std::filesystem::path& dataFolder, const LogRow& row);

// The whole backup. `askPath` is asked for the archive path when the last location is not used (given the
// folder and the default name; nullopt: cancelled). `status` receives the progress bar's format ("%.0f%%
// Ready", "%.0f%% Compress") and the message line's text ("전송작업").
struct Request {
  std::filesystem::path dataFolder;
  bool useLastLocation = false;
  bool web = false;
  std::function<std::optional<std::filesystem::path>(const std::filesystem::path& folder, const std::string& name)>
      askPath;
  std::function<void(const std::string& barFormat)> barFormat;
  std::function<void(const std::string& line)> messageLine;
  ProgressFn progress;
};
struct Outcome {
  // Cancelled: the save dialog was cancelled (nothing to say); Stopped: the user stopped the compression.
  enum Kind { Cancelled, Stopped, Failed, Done } kind = Cancelled;
  std::string message;  // for the message line ("" when cancelled)
  std::filesystem::path archive;
};
Outcome RunBackup(const Request& request);

}  // namespace backup
