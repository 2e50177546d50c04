#pragma once

#include <cstdint>
#include <memory>
#include <string>

class BinaryResponseVO;
class DataOutputStream;

// What the transport asks of a binary request record.
class ProtocolBinaryRequestVO {
 public:
  virtual ~ProtocolBinaryRequestVO() = default;
  // A new, empty reply record of the matching class (may be null: nothing is sent).
  virtual std::unique_ptr<BinaryResponseVO> getResponseVO() const = 0;
  // Writes the record's payload (big-endian fields).
  virtual void writeData(DataOutputStream& out) const = 0;
  virtual std::int16_t getProtocolType() const = 0;
};

// Base of binary request records. `delegate` refers to the record itself
// (also in copies); a record whose delegate was cleared cannot be sent.
//
// Body: the 16-bit protocol type, then the payload.
class BinaryRequestVO : public ProtocolBinaryRequestVO {
 public:
  BinaryRequestVO() : delegate(this) {}
  BinaryRequestVO(const BinaryRequestVO& other) : delegate(other.delegate ? this : nullptr) {}
  BinaryRequestVO& operator=(const BinaryRequestVO& other) {
    delegate = other.delegate ? this : nullptr;
    return *this;
  }

  // The request body. Throws IllegalArgumentException "delegate is nil " when
  // the delegate is absent. An exception raised while the payload is written
  // propagates, so a half-written body is never sent.
  std::string getData() const;

  const ProtocolBinaryRequestVO* delegate;
};
