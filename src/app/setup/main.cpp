// orvanta-setup DIR: creates a complete, empty data folder in DIR.
#include <iostream>

#include "app/setup/DataFolderSetup.h"

int main(int argc, char** argv) {
  return RunSetup(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
