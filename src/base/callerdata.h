// The result of a caller lookup, which Pellinor's call log, its pop-up and the windows a caller is handed
// to share: the record found among customers, drivers or partners, and how it is shown.
#pragma once

#include <string>

struct TCallerData {
  std::string recordNo;     // QMM05 or KWN01 as stored (ten characters); empty when nothing was found
  std::string name;         // the display name
  std::string address1;     // first address line, as stored
  std::string address2;     // second address line, as stored
  std::string description;  // label-and-value lines joined by CR LF; empty when nothing was found
  std::string kind = "P";   // "P" customer (also when nothing was found), "D" driver, "C" partner
};
