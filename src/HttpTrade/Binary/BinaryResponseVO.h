#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "HttpTrade/Communicate/VelkError.h"

class DataInputStream;

// What the transport asks of a binary reply record.
class ProtocolBinaryResponseVO {
 public:
  virtual ~ProtocolBinaryResponseVO() = default;
  // Reads the record's payload (what follows the reply header).
  virtual void readData(DataInputStream& in) = 0;
};

// Base of binary reply records. Subclasses override readData(); `delegate`
// refers to the record itself (also in copies). The bare record reads no payload.
//
// Body: 16-bit protocol type, 64-bit return code, the message (16-bit byte
// count and UTF-8), then the payload. All numbers big-endian.
class BinaryResponseVO : public ProtocolBinaryResponseVO {
 public:
  BinaryResponseVO() : delegate(this) {}
  BinaryResponseVO(const BinaryResponseVO& other)
      : protocolType(other.protocolType),
        retCode(other.retCode),
        retMessage(other.retMessage),
        delegate(other.delegate ? this : nullptr),
        error_(other.error_) {}
  BinaryResponseVO& operator=(const BinaryResponseVO& other) {
    protocolType = other.protocolType;
    retCode = other.retCode;
    retMessage = other.retMessage;
    delegate = other.delegate ? this : nullptr;
    error_ = other.error_;
    return *this;
  }

  void readData(DataInputStream&) override {}

  // Fills the record from a reply body. Fields read before a fault keep their
  // values. Returns false when the body was cut short (the header or the
  // payload ran past its end) or readData() threw; the exchange then fails
  // instead of handing on made-up values.
  bool readByData(std::string_view body);

  // The transport error; set only on the bare reply of a failed synchronous send.
  const VelkError* error() const { return error_ ? &*error_ : nullptr; }
  void setError(VelkError error) { error_ = std::move(error); }

  std::int16_t protocolType = 0;  // stored as read, not compared with the request's
  std::int64_t retCode = 0;
  std::optional<std::string> retMessage;
  ProtocolBinaryResponseVO* delegate;

 private:
  std::optional<VelkError> error_;
};
