/*
 * Turns typed values into big-endian bytes and back, over memory or a socket. The writer gathers
 * fields in buffer_ and hands them to its sink as one block on flush, so the sink sees nothing
 * earlier. The reader copies straight from memory when the source has all its bytes at hand, and
 * otherwise pulls them through getBytes. A read that runs short sets truncated_, whereas a failed
 * socket receive throws.
 */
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
  // Bytes above the low N fall away, so a sign-extended negative keeps its two's complement form:
  // -2 in two bytes gives FF FE.
  for (std::size_t i = 0; i < N; ++i) out[N - 1 - i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

// ---- memory source and sink -------------------------------------------------

NSDataInputStream::NSDataInputStream(std::string data) : data_(std::move(data)) {
  // Taken from data_, since the parameter has been moved from; the pointers hold only while data_
  // stays unchanged and in place.
  begin_ = atHand_ = data_.data();
  atHandEnd_ = begin_ + data_.size();
  allAtHand_ = true;
}

// Copies nothing: the caller's bytes must outlive the stream.
NSDataInputStream::NSDataInputStream(std::string_view bytes, InPlace) {
  begin_ = atHand_ = bytes.data();
  atHandEnd_ = begin_ + bytes.size();
  allAtHand_ = true;
}

std::int64_t NSDataInputStream::getBytes(void* buffer, std::size_t count) {
  // The end is -1, even for a count of 0.
  if (remaining() <= 0) return -1;
  const std::string_view copied = take(count);
  if (!copied.empty()) std::memcpy(buffer, copied.data(), copied.size());
  return static_cast<std::int64_t>(copied.size());
}

bool NSDataOutputStream::write(std::string_view block) {
  // Replaces the previous block, so data_ holds just the last message written.
  data_.assign(block);
  return true;
}

// ---- socket source and sink -------------------------------------------------

std::int64_t SocketInputStream::getBytes(void* buffer, std::size_t length) {
  // Without this, a zero-length request could not be told from a closed peer, which throws below.
  if (length == 0) return 0;
  auto* out = static_cast<char*>(buffer);
  std::size_t received = 0;
  while (received < length) {
    // One call may bring less than asked: with 10 wanted and 4 received, the next asks for 6 at
    // out + 4.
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
      // Part of the block may already have gone out, so sending it again from the start would
      // repeat bytes.
      return false;
    }
  }
  return true;
}

// ---- writer -----------------------------------------------------------------

void DataOutputStream::append(const void* bytes, std::size_t length) {
  // Fields written after the flush are dropped silently.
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
  // Sends the bit pattern, not a converted number: 1.0f goes out as 3F 80 00 00.
  writeInt(std::bit_cast<std::uint32_t>(value));
}

void DataOutputStream::writeDouble(double value) {
  writeLong(static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(value)));
}

void DataOutputStream::writeUTF(const std::optional<std::string>& text) {
  const std::string_view bytes = text ? std::string_view(*text) : std::string_view();
  // Checked before anything is appended, so a throw leaves the buffer as it was. The prefix counts
  // bytes, not characters, and absent text is written as 00 00, just like empty text.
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
  // Set before the write, so the message reaches the sink at most once, even if that write fails.
  flushed_ = true;
  std::string message;
  message.swap(buffer_);
  return sink_.write(message);
}

// ---- reader -----------------------------------------------------------------

bool DataInputStream::readExact(void* buffer, std::size_t length) {
  auto* out = static_cast<char*>(buffer);
  if (source_.allAtHand()) {
    // What is left of memory, and the read cut short.
    const std::size_t taken = std::min(length, source_.atHandSize());
    if (taken > 0) std::memcpy(out, source_.atHand(), taken);
    // A short read still uses up what is left: with 10 wanted and 3 left, 3 are copied and the
    // source stands at its end.
    source_.consume(taken);
    if (taken == length) return true;
    truncated_ = true;
    return false;
  }
  std::size_t got = 0;
  while (got < length) {
    const std::int64_t n = source_.getBytes(out + got, length - got);
    // Stopping on 0 as well as -1 keeps a source that yields nothing from looping forever.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got == length) return true;
  truncated_ = true;
  return false;
}

void DataInputStream::readUTF(std::optional<std::string>& text) {
  const std::size_t count = readBigEndian<std::uint16_t>();
  if (truncated_) return text.reset();
  if (source_.atHandSize() >= count) {
    // At hand: checked and taken in place, with no call to the source.
    const std::string_view bytes(source_.atHand(), count);
    // Consumed before the check, so invalid text is still passed over and the next field starts in
    // the right place.
    source_.consume(count);
    if (!DataStream_isValidUtf8(bytes)) return text.reset();
    if (text) text->assign(bytes);
    else text.emplace(bytes);
    return;
  }
  const std::int64_t available = source_.available();
  // A negative available() skips this branch and leaves readExact to find the end.
  if (available >= 0 && static_cast<std::uint64_t>(available) < count) {
    // Cut short: drop what is left rather than allocate by the wire count.
    char sink[256];
    while (source_.getBytes(sink, sizeof sink) > 0) {
    }
    truncated_ = true;
    return text.reset();
  }
  // The count comes from two bytes, so this allocates at most 65535 characters.
  std::string read(count, '\0');
  if (!readExact(read.data(), count) || !DataStream_isValidUtf8(read)) return text.reset();
  text = std::move(read);
}

std::optional<std::string_view> DataInputStream::unread() const {
  if (!source_.allAtHand()) return std::nullopt;
  return std::string_view(source_.atHand(), source_.atHandSize());
}

void DataInputStream::skip(std::size_t length) {
  // Clamped: skipping 10 with 4 left moves 4 and leaves truncated_ alone. A source not wholly at
  // hand does not move.
  if (source_.allAtHand()) source_.consume(std::min(length, source_.atHandSize()));
}

bool DataStream_isValidUtf8(std::string_view bytes) {
  // Plain ASCII (codes and times, as a rule) needs no decoder.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return true;
  return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}
