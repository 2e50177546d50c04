#include "QV_Quotation/Thread/Quotation_BufferedSocketInputStream.h"

#include <sys/socket.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "util/Exception/VelkExceptions.h"

Quotation_BufferedSocketInputStream::Quotation_BufferedSocketInputStream(int socket,
                                                                         std::size_t capacity)
    : socket_(socket),
      capacity_(std::max<std::size_t>(capacity, 1)),
      buffer_(std::make_unique<char[]>(capacity_)) {}

std::size_t Quotation_BufferedSocketInputStream::receiveInto(char* out, std::size_t length) {
  for (;;) {
    ++receives_;
    const ssize_t n = ::recv(socket_, out, length, 0);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && errno == EINTR) continue;
    // 0: the peer closed; < 0: the receive failed or timed out.
    throw IllegalArgumentException("接收数据失败！");
  }
}

void Quotation_BufferedSocketInputStream::fill() {
  // Emptied first: a receive that throws must not leave old bytes readable.
  atHand_ = atHandEnd_ = buffer_.get();
  atHandEnd_ = buffer_.get() + receiveInto(buffer_.get(), capacity_);
}

std::int64_t Quotation_BufferedSocketInputStream::getBytes(void* buffer, std::size_t length) {
  auto* out = static_cast<char*>(buffer);
  std::size_t copied = 0;
  while (copied < length) {
    if (atHandSize() == 0) {
      const std::size_t wanted = length - copied;
      // A read at least as large as the buffer goes straight to the caller.
      if (wanted >= capacity_) {
        copied += receiveInto(out + copied, wanted);
        continue;
      }
      fill();
    }
    const std::size_t take = std::min(length - copied, atHandSize());
    std::memcpy(out + copied, atHand(), take);
    consume(take);
    copied += take;
  }
  return static_cast<std::int64_t>(length);
}
