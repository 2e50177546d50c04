#pragma once

#include "platform/foundation/Exception.h"

// The system's three exception kinds. Each carries a name and a reason; where
// one is caught the reason is logged or shown.

// Set-up faults: a missing argument, a module entry given bad input.
class IllegalArgumentException : public platform::Exception {
 public:
  explicit IllegalArgumentException(std::string reason,
                                    std::string name = "IllegalArgumentException")
      : platform::Exception(std::move(name), std::move(reason)) {}
};

// A reply that cannot be read.
class ParseXmlException : public platform::Exception {
 public:
  ParseXmlException(std::string name, std::string reason)
      : platform::Exception(std::move(name), std::move(reason)) {}
};

// An exchange that returned nothing usable.
class CommunicateException : public platform::Exception {
 public:
  explicit CommunicateException(std::string reason, std::string name = "CommunicateException")
      : platform::Exception(std::move(name), std::move(reason)) {}
};
