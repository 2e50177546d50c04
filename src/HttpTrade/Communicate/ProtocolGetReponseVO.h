#pragma once

#include <memory>

#include "HttpTrade/Communicate/VelkError.h"

class ResponseVO;
class BinaryResponseVO;

// Gives a receiver a token that lives exactly as long as the receiver. A
// channel keeps a weak reference to it with every queued callback and drops
// the callback when the receiver is gone. Receivers live on the main thread,
// where the callbacks run, so the check and the call cannot race with the
// receiver's destruction.
class VelkReceiverLifetime {
 public:
  VelkReceiverLifetime() : token_(std::make_shared<char>()) {}
  // A copy is another receiver with a token of its own.
  VelkReceiverLifetime(const VelkReceiverLifetime&) : token_(std::make_shared<char>()) {}
  VelkReceiverLifetime& operator=(const VelkReceiverLifetime&) { return *this; }
  virtual ~VelkReceiverLifetime() = default;

  std::weak_ptr<const void> lifetimeToken() const { return token_; }

 private:
  std::shared_ptr<const void> token_;
};

// Receiver of an XML exchange. Exactly one of the two calls arrives, on the
// main queue, unless the receiver was destroyed first.
class ProtocolGetReponseVO : public VelkReceiverLifetime {
 public:
  // The exchange completed and the reply was read. Null when the request's
  // getResponseVO() gave no reply record (nothing was sent).
  virtual void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) = 0;
  // The exchange failed: code 1 to 4 with its text (HttpTrade::errorTextForCode).
  virtual void didFailWithError(const VelkError& error) = 0;
};

// Receiver of a binary exchange; the same rules.
class ProtocolGetBinaryReponseVO : public VelkReceiverLifetime {
 public:
  virtual void didReceiveBinaryResponseVO(std::shared_ptr<BinaryResponseVO> response) = 0;
  virtual void didFailWithError(const VelkError& error) = 0;
};
