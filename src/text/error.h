// SPDX-License-Identifier: MIT
#pragma once
// The one exception type: a failure of the outside world, with its user-visible text.

#include <stdexcept>
#include <string>

namespace torvel {

/// Thrown when a file cannot be opened, decoded or written; what() is the UTF-8 message.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace torvel
