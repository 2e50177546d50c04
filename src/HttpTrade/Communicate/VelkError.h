#pragma once

#include <cstdint>
#include <map>
#include <string>

// An error object: the system's error domain, a code and its user text
// (the localized description), with optional details.
class VelkError {
 public:
  static constexpr const char* kDomain = "com.sarvolen.velk.HttpTrade";

  VelkError() = default;
  VelkError(std::int64_t code, std::string localizedDescription,
            std::map<std::string, std::string> userInfo = {}, std::string domain = kDomain)
      : domain_(std::move(domain)),
        code_(code),
        localizedDescription_(std::move(localizedDescription)),
        userInfo_(std::move(userInfo)) {}

  const std::string& domain() const { return domain_; }
  std::int64_t code() const { return code_; }
  const std::string& localizedDescription() const { return localizedDescription_; }
  const std::map<std::string, std::string>& userInfo() const { return userInfo_; }

 private:
  std::string domain_ = kDomain;
  std::int64_t code_ = 0;
  std::string localizedDescription_;
  std::map<std::string, std::string> userInfo_;
};
