// A row of the parcel-number postal-code table for tests of the address lookup, with its area code and
// address text derived as the register derives them.
#pragma once

#include <filesystem>

#include "base/openers.h"
#include "address/zipcode.h"
#include "xbase/Table.h"

inline void AddPostCodeRow(const std::filesystem::path& dataFolder, const char* zip, const char* sido,
                           const char* gugun, const char* dong) {
  xb::Table t;
  OpenPostCodeTable(dataFolder, t, false);
  t.append();
  t.setString("ZIPCODE", zip);
  t.setString("SIDO", sido);
  t.setString("GUGUN", gugun);
  t.setString("DONG", dong);
  t.setString("DDD", zipcode::PostAreaCode(sido, gugun));
  t.setString("ETC", zipcode::PostEtc(sido, gugun, dong, ""));
  t.post();
}
