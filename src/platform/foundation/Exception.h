#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The platform's exception type: a name and a reason text. The system's own
// exception kinds derive from it without members of their own.
class Exception : public std::runtime_error {
 public:
  Exception(std::string name, std::string reason)
      : std::runtime_error(reason), name_(std::move(name)), reason_(std::move(reason)) {}
  const std::string& name() const noexcept { return name_; }
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::string name_;
  std::string reason_;
};

}  // namespace platform
