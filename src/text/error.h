// SPDX-License-Identifier: MIT
#pragma once
// The one exception type: a failure of the outside world, with its user-visible text.

#include <stdexcept>
#include <string>

namespace torvel {

/// Thrown when a file cannot be opened, decoded or written; what() is the UTF-8 message users
/// see, worded as it always is, and Detail() what more can be said (which file, where in it),
/// or empty.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, std::string detail = {})
      : std::runtime_error(message), detail_(std::move(detail)) {}
  const std::string& Detail() const { return detail_; }

 private:
  std::string detail_;
};

}  // namespace torvel
