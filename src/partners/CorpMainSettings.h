// The partner card's workstation settings in <program folder>/LOG/CORPMAIN.INI [SET]: what the card reads
// of them (LoadCardSettings: the memo jump, the picture window, the postal-code format, the input modes,
// the captions and the duplicate tests) and every key the settings dialog shows and writes, as tables.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace partners {

// A caption that a switch (CHKnn) replaces with the text of FLDnn.
struct CaptionSetting {
  const char* check;          // "CHK07"
  const char* text;           // "FLD07"
  const char* field;          // the box whose caption it is ("QMM07")
  const char* cardCaption;    // the card's own caption without its "*" ("구분일자")
  const char* dialogDefault;  // what the dialog proposes when the key is missing ("가입일자")
  const char* dialogItem;     // the dialog's switch ("1. 구분일자")
  bool picks;                 // a caption that opens a chooser: shown behind "*"
};
const std::vector<CaptionSetting>& CaptionSettings();

// A box that starts in Hangul input when its HANnn key is "Y" (the default), else in Latin input.
struct InputModeSetting {
  const char* key;    // "HAN09"
  const char* field;  // "QMC09"
};
const std::vector<InputModeSetting>& InputModeSettings();

// A duplicate test in new mode: the boxes Enter tests and the box whose caption turns red.
struct DuplicateSetting {
  const char* key;  // "DUP27"
  std::vector<const char*> fields;
  const char* dialogItem;  // "4. 사업부전화번호"
};
const std::vector<DuplicateSetting>& DuplicateSettings();

// What the card takes from the file. Switches are on only for exactly "Y".
struct CardSettings {
  bool goMemo = false;
  bool addPic = false;
  bool noZip = false;
  std::map<std::string, bool> hangul;          // by field
  std::map<std::string, std::string> captions; // by field, as shown ("*구분일자")
  std::set<std::string> duplicateTested;       // boxes whose Enter runs the duplicate test
  std::set<std::string> redCaptions;           // boxes whose caption is red
};
// Reads CORPMAIN.INI (creating the LOG folder when missing); a missing file or key gives the default.
CardSettings LoadCardSettings();

// The dialog's values of every key, as stored or, when missing, as the dialog proposes them ("N" for the
// switches except the HAN and DUP ones, "Y" for those; "병원" for FCorpMode; the dialog's captions).
std::map<std::string, std::string> ReadSettingsDialogValues();
// Writes every key the dialog has (the picture key as "AddPic").
void WriteSettingsDialogValues(const std::map<std::string, std::string>& values);

}  // namespace partners
