// The one exception type of the table engine: every failure carries a message a user can read.
#pragma once

#include <stdexcept>
#include <string>

namespace xb {

class Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace xb
