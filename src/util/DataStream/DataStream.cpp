#include "util/DataStream/DataStream.h"

#include <sys/socket.h>
#include <sys/types.h>

#include <QByteArrayView>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include "util/Exception/VelkExceptions.h"

namespace {

constexpr const char* kReceiveFailed = "接收数据失败！";
constexpr std::size_t kMaxUtfBytes = std::numeric_limits<std::uint16_t>::max();

// Unsigned value of the low `N` bytes of `value`, most significant first.
template <std::size_t N>
void putBigEndian(std::uint64_t value, unsigned char (&out)[N]) {
  for (std::size_t i = 0; i < N; ++i) out[N - 1 - i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

// ---- memory source and sink -------------------------------------------------

NSDataInputStream::NSDataInputStream(std::string data) : data_(std::move(data)) {}

NSDataInputStream NSDataInputStream::over(std::string_view bytes) {
  NSDataInputStream stream;
  stream.outside_ = bytes;
  return stream;
}

std::int64_t NSDataInputStream::getBytes(void* buffer, std::size_t count) {
  if (remaining() <= 0) return -1;
  const auto copied = std::min<std::uint64_t>(count, static_cast<std::uint64_t>(remaining()));
  if (copied > 0) std::memcpy(buffer, bytes().data() + offset_, copied);
  offset_ += static_cast<std::int64_t>(copied);
  return static_cast<std::int64_t>(copied);
}

bool NSDataOutputStream::write(std::string_view block) {
  data_.assign(block);
  return true;
}

// ---- socket source and sink -------------------------------------------------

std::int64_t SocketInputStream::getBytes(void* buffer, std::size_t length) {
  if (length == 0) return 0;
  auto* out = static_cast<char*>(buffer);
  std::size_t received = 0;
  while (received < length) {
    const ssize_t n = ::recv(socket_, out + received, length - received, 0);
    if (n > 0) {
      received += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // 0: the peer closed the connection; < 0: the receive failed.
      throw IllegalArgumentException(kReceiveFailed);
    }
  }
  return static_cast<std::int64_t>(length);
}

bool SocketOutputStream::write(std::string_view block) {
  std::size_t sent = 0;
  while (sent < block.size()) {
    // MSG_NOSIGNAL: a closed peer yields EPIPE instead of ending the process.
    const ssize_t n = ::send(socket_, block.data() + sent, block.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

// ---- writer -----------------------------------------------------------------

void DataOutputStream::append(const void* bytes, std::size_t length) {
  if (flushed_) return;
  buffer_.append(static_cast<const char*>(bytes), length);
}

void DataOutputStream::writeByte(int value) {
  const auto b = static_cast<unsigned char>(value);
  append(&b, 1);
}

void DataOutputStream::writeShort(int value) {
  unsigned char b[2];
  putBigEndian(static_cast<std::uint64_t>(value), b);
  append(b, sizeof b);
}

void DataOutputStream::writeInt(std::int64_t value) {
  unsigned char b[4];
  putBigEndian(static_cast<std::uint64_t>(value), b);
  append(b, sizeof b);
}

void DataOutputStream::writeLong(std::int64_t value) {
  unsigned char b[8];
  putBigEndian(static_cast<std::uint64_t>(value), b);
  append(b, sizeof b);
}

void DataOutputStream::writeFloat(float value) {
  writeInt(std::bit_cast<std::uint32_t>(value));
}

void DataOutputStream::writeDouble(double value) {
  writeLong(static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(value)));
}

void DataOutputStream::writeUTF(const std::optional<std::string>& text) {
  const std::string_view bytes = text ? std::string_view(*text) : std::string_view();
  if (bytes.size() > kMaxUtfBytes)
    throw IllegalArgumentException("UTF text longer than 65535 bytes");
  writeShort(static_cast<int>(bytes.size()));
  writeBytes(bytes);
}

void DataOutputStream::writeBytes(std::string_view bytes) {
  append(bytes.data(), bytes.size());
}

bool DataOutputStream::flush() {
  if (flushed_) return true;
  flushed_ = true;
  std::string message;
  message.swap(buffer_);
  return sink_.write(message);
}

// ---- reader -----------------------------------------------------------------

bool DataInputStream::readExact(void* buffer, std::size_t length) {
  if (memory_) {
    const std::string_view taken = memory_->take(length);
    if (!taken.empty()) std::memcpy(buffer, taken.data(), taken.size());
    if (taken.size() == length) return true;
    truncated_ = true;
    return false;
  }
  auto* out = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < length) {
    const std::int64_t n = source_.getBytes(out + got, length - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got == length) return true;
  truncated_ = true;
  return false;
}

template <typename T>
T DataInputStream::readBigEndian() {
  T value{};
  if (!readExact(&value, sizeof value)) return T{};
  return DataStream_fromBigEndian(value);
}

int DataInputStream::readByte() { return readBigEndian<std::uint8_t>(); }

int DataInputStream::read() { return static_cast<std::int8_t>(readBigEndian<std::uint8_t>()); }

std::int16_t DataInputStream::readShort() {
  return static_cast<std::int16_t>(readBigEndian<std::uint16_t>());
}

std::int32_t DataInputStream::readInt() {
  return static_cast<std::int32_t>(readBigEndian<std::uint32_t>());
}

std::int64_t DataInputStream::readLong() {
  return static_cast<std::int64_t>(readBigEndian<std::uint64_t>());
}

float DataInputStream::readFloat() { return std::bit_cast<float>(readBigEndian<std::uint32_t>()); }

double DataInputStream::readDouble() {
  return std::bit_cast<double>(readBigEndian<std::uint64_t>());
}

std::optional<std::string> DataInputStream::readUTF() {
  const std::size_t count = readBigEndian<std::uint16_t>();
  if (truncated_) return std::nullopt;
  const std::int64_t available = source_.available();
  if (available >= 0 && static_cast<std::uint64_t>(available) < count) {
    // Cut short: drop what is left rather than allocate by the wire count.
    char sink[256];
    while (source_.getBytes(sink, sizeof sink) > 0) {
    }
    truncated_ = true;
    return std::nullopt;
  }
  std::string text;
  if (memory_) {
    const std::string_view taken = memory_->take(count);
    if (taken.size() < count) {
      truncated_ = true;
      return std::nullopt;
    }
    text.assign(taken);
  } else {
    text.assign(count, '\0');
    if (!readExact(text.data(), count)) return std::nullopt;
  }
  if (!DataStream_isValidUtf8(text)) return std::nullopt;
  return text;
}

std::optional<std::string_view> DataInputStream::unread() const {
  if (!memory_) return std::nullopt;
  return memory_->unread();
}

void DataInputStream::skip(std::size_t length) {
  if (memory_) memory_->take(length);
}

bool DataStream_isValidUtf8(std::string_view bytes) {
  // Plain ASCII (codes and times, as a rule) needs no decoder.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return true;
  return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}
