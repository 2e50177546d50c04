#pragma once

#include <memory>
#include <string>

#include "HttpTrade/Record/VelkRecord.h"

class ResponseVO;

// What the writer and the transport ask of a request record.
class ProtocolRequestVO {
 public:
  virtual ~ProtocolRequestVO() = default;
  // A new, empty reply record of the class that answers this request (may be null).
  virtual std::unique_ptr<ResponseVO> getResponseVO() const = 0;
  // The constant request name, written as the `name` attribute of REQ.
  virtual std::string getProtocolName() const = 0;
};

// Base of every XML request record. `delegate` refers to the record itself
// (also in copies); a record whose delegate was cleared cannot be sent.
class RequestVO : public velk::VelkRecord, public ProtocolRequestVO {
 public:
  RequestVO() : delegate(this) {}
  RequestVO(const RequestVO& other) : velk::VelkRecord(other), delegate(other.delegate ? this : nullptr) {}
  RequestVO& operator=(const RequestVO& other) {
    velk::VelkRecord::operator=(other);
    delegate = other.delegate ? this : nullptr;
    return *this;
  }

  // The envelope text of this request. Throws IllegalArgumentException
  // "delegate is nil " / "protocol name is nil".
  std::string getXmlString() const;

  const ProtocolRequestVO* delegate;
};

// Declares the request name and reply class of a request record.
#define VELK_REQUEST(protocolName, ReplyClass)                                           \
  std::unique_ptr<::ResponseVO> getResponseVO() const override {                         \
    return std::make_unique<ReplyClass>();                                               \
  }                                                                                      \
  std::string getProtocolName() const override { return protocolName; }
