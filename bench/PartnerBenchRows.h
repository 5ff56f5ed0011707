// The partner names and telephone numbers the partner benchmarks fill their tables with.
#pragma once

#include <cstdio>
#include <string>

namespace partner_rows {

inline const char* const kHeads[] = {"한빛", "대성", "동해", "삼진", "우성", "세진", "금강", "태양", "신흥", "제일"};
inline const char* const kTails[] = {"상사", "물산", "산업", "정밀", "유통", "식품", "기계", "물류", "철강", "전자"};

inline std::string phone(const char* area, int i) {
  char b[32];
  std::snprintf(b, sizeof b, "%s-%04d-%04d", area, 2000 + i % 8000, (i * 7919) % 10000);
  return b;
}

}  // namespace partner_rows
