// Small readers that tests of saved rows and files share: a field's text without its padding, and a whole
// file's bytes.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
