// orvanta-setup DIR: creates a complete, empty data folder in DIR.
#include <cstdio>
#include <exception>

#include "DataFolderSetup.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "사용법: orvanta-setup <자료폴더>\n");
    return 2;
  }
  try {
    CreateDataFolder(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("자료폴더를 만들었습니다: %s\n", argv[1]);
  return 0;
}
