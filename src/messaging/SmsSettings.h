// The workstation's SMS settings, section [SMS] of <program folder>/LOG/QMUSER.INI: the gateway in use, the
// account of each gateway, the sender number and the sending options, as the accounts form edits them and
// the send forms read them. Passwords are kept there in clear text, as every installation's forms read
// them; nothing here logs or shows one.
#pragma once

#include <array>
#include <string>

namespace messaging {

// The ten account keys, in the order the accounts form lists its edits.
inline constexpr std::array<const char*, 10> kAccountKeys = {"User5ID", "User5PASS", "User4ID", "User4PASS",
                                                             "UserSID", "UserSPASS", "UserMID", "UserMPASS",
                                                             "UserNID", "UserNPASS"};

struct SmsSettings {
  std::string gateway = "5";              // SMS as the accounts form reads it (default "5", as a send takes it)
  std::array<std::string, 10> accounts;   // kAccountKeys' values, empty when never stored
  std::string host5;                      // User5Host: the default gateway's address ("https://...")
  std::string host4;                      // User4Host: M-Soft's address ("https://...")
  std::string userTele = "0";
  bool okTele = false;
  bool answ = false;
  bool dupe = true;
};

// The section as the accounts form shows it; a gateway value outside "1".."5" reads as "5", the gateway a
// send uses then.
SmsSettings ReadSmsSettings();

// Stores the section as the accounts form's OK does: every value as given, the switches as "Y"/"N", and
// UserCash made "N" unless it already holds "Y". Creates the LOG folder when missing. The two server
// addresses carry the accounts to wherever they point, so a changed one is stored only under the supervisor
// right and when its gateway can use it (SmsHostRefusal), and the change goes to the change log as "SMS";
// otherwise the stored address stays.
void StoreSmsSettings(const SmsSettings& settings);

// Why a server address typed into the accounts form cannot be kept, in Korean; empty when it can (blank
// included: no gateway address).
std::string SmsHostRefusal(const std::string& host);

// The Munjane account and options a send reads at each login, trimmed.
struct MunjaneAccount {
  std::string id;
  std::string password;
  std::string host;  // [SMS] User5Host: the gateway's base address ("https://...")
  bool askBeforeSend = false;
  bool skipDuplicates = true;
};
MunjaneAccount ReadMunjaneAccount();

// The M-Soft account and options, read at each login, trimmed; its pictures go over FTP to the same host.
struct MSoftAccount {
  std::string id;
  std::string password;
  std::string host;  // [SMS] User4Host: the gateway's base address ("https://...")
  int ftpPort = 21;  // [SMS] User4FtpPort
  bool askBeforeSend = false;
  bool skipDuplicates = true;
};
MSoftAccount ReadMSoftAccount();

}  // namespace messaging
