// orvanta-setup [--demo] DIR: creates a complete data folder in DIR, empty or with the demo data set.
#include <iostream>

#include "app/setup/DataFolderSetup.h"

int main(int argc, char** argv) {
  return RunSetup(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
