#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "util/DataStream/DataStream.h"

// The receive side of the quotation connection: a connected socket (not
// owned) read through a buffer. Each receive takes whatever has arrived, up
// to the buffer's size, and typed reads are served from memory, so a frame of
// many fields costs one system call, or none when it already arrived with the
// one before it. The received bytes not read yet are the stream's bytes at
// hand, so a typed reader takes the fields from them with no call per field.
// One stream serves every frame of a connection: bytes of the next frame that
// arrived early stay in its buffer.
class Quotation_BufferedSocketInputStream final : public InputStream {
 public:
  static constexpr std::size_t kDefaultCapacity = 64 * 1024;

  explicit Quotation_BufferedSocketInputStream(int socket, std::size_t capacity = kDefaultCapacity);

  // Copies exactly `length` bytes, receiving as needed, and returns the count.
  // Throws IllegalArgumentException("接收数据失败！") when the peer closed, a
  // receive failed or the socket's receive time-out ran out; the bytes of a
  // read that failed are lost with the connection.
  std::int64_t getBytes(void* buffer, std::size_t length) override;
  // A socket cannot tell how much is still to come.
  std::int64_t available() const override { return -1; }

  // Bytes received and not yet read.
  std::size_t buffered() const { return atHandSize(); }
  // System calls made to receive so far.
  std::uint64_t receiveCount() const { return receives_; }

 private:
  // One receive into the empty buffer; throws on close or failure.
  void fill();
  // One receive straight into `out`; returns the count.
  std::size_t receiveInto(char* out, std::size_t length);

  int socket_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t receives_ = 0;
};
