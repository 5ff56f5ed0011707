// The workstation's start-up choices in <program folder>/LOG/QMUSER.INI [SERVER]: where the data folder is,
// the automatic-save switch, and the main window's start-up configuration (caption, title, colour, window
// mode, partner wording) computed as plain values that the main window applies.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/layout.h"

// The data folder for every screen and routine: [SERVER] ServerName as written (its case kept, blanks
// around it dropped), or the program folder when it is blank, missing, or there is no LOG folder. Creates
// nothing.
std::filesystem::path GetDataPath();

// [SERVER] AutoSaveMode: false exactly when it is "0" (true without a LOG folder; creates nothing).
bool IsAutoSave();

// Tells whether a folder lies on a network file system (CIFS, SMB, NFS). Tests substitute their answer.
class NetworkFolderProbe {
public:
  virtual ~NetworkFolderProbe() = default;
  virtual bool isNetworkFolder(const std::filesystem::path& folder) const;
};

struct TServerInformation {
  std::string ServerName;  // the data folder text; the program folder when blank or missing
  bool IsServer = false;   // this workstation's own disk holds the data folder
  std::string AutoBackMode;
};

// Fills the record above; creates <program folder>/LOG when missing. IsServer is false for a network form
// ("\\\\computer\\share" or "//computer/share") and for a folder on a network file system; otherwise it is
// true when ServerName names the program folder (compared without regard to case or a trailing separator).
TServerInformation ReadServerInformation(const NetworkFolderProbe& probe = NetworkFolderProbe());

// The six captions that the partner wording W changes.
struct PartnerWording {
  std::string word;             // W itself
  std::string toolButton;       // "업체자료"
  std::string menu;             // "업체관리(&W)  "
  std::string menuEntryRegister;  // "&1. 업체자료  고 객 관 리"
  std::string menuEntryLedger;  // "&2. 업체자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송"
  std::string corpMainCaption;  // the partner register window
  std::string corpRepCaption;   // the partner ledger window
};
PartnerWording MakePartnerWording(const std::string& word);
// The wording of LOG/CORPMAIN.INI: only when the file exists and [SET] CCorpMode is "Y", with the word of
// FCorpMode ("거래처" when missing). Pellinor reads it alone for the partner card's title.
std::optional<PartnerWording> ReadPartnerWording();

// What the main window shows after start-up and after the settings dialog, system check, backup or restore.
struct StartupSettings {
  ColorNumber color = kColorWhite;       // menu bar and tool bar colour
  std::filesystem::path dataFolder;      // the main window's data folder
  std::string title;                     // the application title
  std::string caption;                   // the main window's caption
  bool maximised = true;                 // start maximised, else only the menu strip shows
  std::optional<PartnerWording> partnerWording;  // absent: leave the captions as they are
};

// Reads the settings above (creating <program folder>/LOG when missing). Today's date comes from the
// program clock; the operator name from the signed-in operator's settings.
StartupSettings LoadStartupSettings();

// What the data-folder settings dialog edits: [SERVER] of QMUSER.INI and [COLOR] of QMCOLOR.INI.
struct ServerSettings {
  std::string serverName;
  std::string appName;
  bool appMode = false;
  bool homePageMode = false;
  bool autoSaveMode = true;
  bool dispFullMode = true;
  bool dateShowMode = true;
  bool autoBackMode = true;
  int colorMode = 1;  // 1 no colours, 2 automatic rotation, 3 the user's colour
  ColorNumber colorUser = kColorLightGrey;
  bool operator==(const ServerSettings&) const = default;
};

// The dialog's values (creating <program folder>/LOG when missing): ServerName trimmed, the program
// folder when empty; AppName defaulting to `currentTitle`; a switch is on when its value is "1".
ServerSettings ReadServerSettings(const std::string& currentTitle);

// Writes every key of the dialog; ServerName is written as given. Throws, writing nothing, when a text has
// no CP949 form.
void WriteServerSettings(const ServerSettings& settings);
