#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// Big-endian typed streams over byte sinks and sources, in memory and on a
// connected TCP socket. UTF texts are a 16-bit byte count and UTF-8.

// Byte source.
class InputStream {
 public:
  virtual ~InputStream() = default;
  // Copies up to `length` bytes into `buffer`; returns the count copied, or -1
  // at the end of in-memory data. A socket source blocks until all `length`
  // bytes arrived and throws IllegalArgumentException("接收数据失败！") when
  // the peer closed or the receive failed.
  virtual std::int64_t getBytes(void* buffer, std::size_t length) = 0;
  // Bytes the source still holds, or -1 when it cannot tell (a socket). Readers
  // check a count taken off the wire against it before allocating.
  virtual std::int64_t available() const { return -1; }

  // The bytes the source holds in memory and has not handed out yet (none
  // when it holds none in memory): a reader takes its fields from them in
  // place, with no call per field, and marks them read with consume().
  // getBytes() hands these out first.
  std::size_t atHandSize() const { return static_cast<std::size_t>(atHandEnd_ - atHand_); }
  const char* atHand() const { return atHand_; }
  void consume(std::size_t length) { atHand_ += length; }
  // Whether the bytes at hand are all the source will ever give (memory).
  bool allAtHand() const { return allAtHand_; }

 protected:
  // A source sets these when it holds bytes in memory, and moves atHand_ on
  // as getBytes() hands them out.
  const char* atHand_ = nullptr;
  const char* atHandEnd_ = nullptr;
  bool allAtHand_ = false;
};

// Byte sink.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // Takes the whole block. Returns false when it could not be delivered.
  virtual bool write(std::string_view block) = 0;
};

// Bytes held in memory, all at hand; reads past the end copy nothing and
// return -1. Neither copied nor moved: its bytes are read where they lie.
class NSDataInputStream final : public InputStream {
 public:
  explicit NSDataInputStream(std::string data);
  // Reads `bytes` in place; they must outlive the stream.
  static NSDataInputStream over(std::string_view bytes) { return NSDataInputStream(bytes, InPlace{}); }
  NSDataInputStream(const NSDataInputStream&) = delete;
  NSDataInputStream& operator=(const NSDataInputStream&) = delete;
  std::int64_t getBytes(void* buffer, std::size_t length) override;
  std::int64_t available() const override { return remaining(); }
  std::int64_t length() const { return static_cast<std::int64_t>(atHandEnd_ - begin_); }
  std::int64_t offset() const { return static_cast<std::int64_t>(atHand_ - begin_); }
  std::int64_t remaining() const { return static_cast<std::int64_t>(atHandSize()); }
  // Up to `length` of the bytes not read yet, taken as read: a reader of
  // memory takes its fields in place, without a copy per field.
  std::string_view take(std::size_t length) {
    const std::string_view taken = unread().substr(0, length);
    consume(taken.size());
    return taken;
  }
  std::string_view unread() const { return {atHand(), atHandSize()}; }

 private:
  struct InPlace {};
  NSDataInputStream(std::string_view bytes, InPlace);
  std::string data_;  // the bytes when the stream holds them
  const char* begin_ = nullptr;
};

// Keeps the last block written.
class NSDataOutputStream final : public OutputStream {
 public:
  bool write(std::string_view block) override;
  const std::string& getData() const { return data_; }

 private:
  std::string data_;
};

// A connected socket, not owned: its owner closes it.
class SocketInputStream final : public InputStream {
 public:
  explicit SocketInputStream(int socket) : socket_(socket) {}
  // A count of 0 returns 0 at once. Otherwise receives until every byte has
  // arrived (partial receives are joined, EINTR retried) and returns the count.
  std::int64_t getBytes(void* buffer, std::size_t length) override;

 private:
  int socket_;
};

class SocketOutputStream final : public OutputStream {
 public:
  explicit SocketOutputStream(int socket) : socket_(socket) {}
  // Sends every byte (looping over partial sends, no SIGPIPE); false on failure.
  bool write(std::string_view block) override;

 private:
  int socket_;
};

// Collects a message in a buffer and hands it to the sink on flush().
class DataOutputStream {
 public:
  explicit DataOutputStream(OutputStream& sink) : sink_(sink) {}

  void writeByte(int value);                  // low 8 bits
  void writeShort(int value);                 // low 16 bits
  void writeInt(std::int64_t value);          // low 32 bits
  void writeLong(std::int64_t value);
  void writeFloat(float value);
  void writeDouble(double value);
  // Absent text writes count 0. A text over 65535 UTF-8 bytes throws
  // IllegalArgumentException and writes nothing (no message of the system
  // carries one).
  void writeUTF(const std::optional<std::string>& text);
  void writeBytes(std::string_view bytes);

  // Hands the buffer to the sink in one write and clears it. A writer serves
  // one message: what is written after flush() is dropped and a second flush()
  // hands nothing. Returns what the sink returned.
  bool flush();
  const std::string& buffer() const { return buffer_; }

 private:
  void append(const void* bytes, std::size_t length);
  OutputStream& sink_;
  std::string buffer_;
  bool flushed_ = false;
};

// An unsigned integer as read off the wire (big-endian) in the host's order.
template <typename T>
[[gnu::always_inline]] inline T DataStream_fromBigEndian(T wire) {
  if constexpr (std::endian::native == std::endian::big || sizeof(T) == 1)
    return wire;
  else if constexpr (sizeof(T) == 2)
    return static_cast<T>(__builtin_bswap16(wire));
  else if constexpr (sizeof(T) == 4)
    return static_cast<T>(__builtin_bswap32(wire));
  else
    return static_cast<T>(__builtin_bswap64(wire));
}

// Typed reads; each asks the source for exactly its width.
//
// Reading past the end of a memory source sets `truncated()` and yields 0 (or
// an absent text) instead of garbage; callers that must not accept a cut-short
// message check it. A socket source throws instead.
//
// A field the source holds at hand (InputStream::atHand) is read inline;
// only a field beyond them asks the source, through getBytes().
class DataInputStream {
 public:
  explicit DataInputStream(InputStream& source) : source_(source) {}

  int readByte() { return readBigEndian<std::uint8_t>(); }  // unsigned 0..255
  int read() { return static_cast<std::int8_t>(readBigEndian<std::uint8_t>()); }  // the same byte, signed
  std::int16_t readShort() { return static_cast<std::int16_t>(readBigEndian<std::uint16_t>()); }
  std::int32_t readInt() { return static_cast<std::int32_t>(readBigEndian<std::uint32_t>()); }
  std::int64_t readLong() { return static_cast<std::int64_t>(readBigEndian<std::uint64_t>()); }
  float readFloat() { return std::bit_cast<float>(readBigEndian<std::uint32_t>()); }
  double readDouble() { return std::bit_cast<double>(readBigEndian<std::uint64_t>()); }
  // Absent on invalid UTF-8 or a cut-short text. The byte count is checked
  // against the bytes a memory source still holds before anything is
  // allocated; a count beyond them consumes the rest and sets truncated().
  std::optional<std::string> readUTF() {
    std::optional<std::string> text;
    readUTF(text);
    return text;
  }
  // The same into `text` (a field of the record being read), without a move.
  void readUTF(std::optional<std::string>& text);

  bool truncated() const { return truncated_; }
  // The bytes a memory source has not handed out yet, for a reader that
  // takes a run of fields in place (DataViewReader); nothing for a socket.
  // skip() takes that many of them as read.
  std::optional<std::string_view> unread() const;
  void skip(std::size_t length);
  // Bytes the source still holds, or -1 when it cannot tell (a socket): a
  // reader checks a count of records off the wire against it before it
  // allocates for them.
  std::int64_t available() const { return source_.available(); }

 private:
  // Exactly `length` bytes from the source, beyond what it holds at hand.
  bool readExact(void* buffer, std::size_t length);
  template <typename T>
  [[gnu::always_inline]] T readBigEndian() {
    T value{};
    if (source_.atHandSize() >= sizeof value) {
      std::memcpy(&value, source_.atHand(), sizeof value);
      source_.consume(sizeof value);
    } else if (!readExact(&value, sizeof value)) {
      return T{};
    }
    return DataStream_fromBigEndian(value);
  }
  InputStream& source_;
  bool truncated_ = false;
};

// Whether `bytes` are valid UTF-8 (the check every text read makes).
bool DataStream_isValidUtf8(std::string_view bytes);

// The fields of bytes held in memory, read in place as DataInputStream
// reads them: a read past the end yields 0 (an absent text), takes nothing
// and sets truncated(); a text that is not UTF-8 is absent. The number
// reads are inlined also where a library is built for size: a reader of
// thousands of rows per reply spends its time in them.
#define DATA_VIEW_INLINE [[gnu::always_inline]] inline
class DataViewReader {
 public:
  explicit DataViewReader(std::string_view bytes) : rest_(bytes) {}

  DATA_VIEW_INLINE int readByte() { return read<std::uint8_t>(); }
  DATA_VIEW_INLINE std::int16_t readShort() { return static_cast<std::int16_t>(read<std::uint16_t>()); }
  DATA_VIEW_INLINE std::int32_t readInt() { return static_cast<std::int32_t>(read<std::uint32_t>()); }
  DATA_VIEW_INLINE std::int64_t readLong() { return static_cast<std::int64_t>(read<std::uint64_t>()); }
  DATA_VIEW_INLINE double readDouble() { return std::bit_cast<double>(read<std::uint64_t>()); }
  std::optional<std::string> readUTF() {
    std::optional<std::string> text;
    readUTF(text);
    return text;
  }
  // The same into `text` (a field of a row being read), without a move.
  void readUTF(std::optional<std::string>& text) {
    const std::size_t count = read<std::uint16_t>();
    if (truncated_ || count > rest_.size()) {
      truncated_ = true;
      text.reset();
      return;
    }
    const std::string_view bytes = rest_.substr(0, count);
    rest_.remove_prefix(count);
    if (DataStream_isValidUtf8(bytes))
      text.emplace(bytes);
    else
      text.reset();
  }

  // Bytes not read yet.
  std::size_t left() const { return rest_.size(); }
  bool truncated() const { return truncated_; }

 private:
  template <typename T>
  DATA_VIEW_INLINE T read() {
    T value{};
    if (rest_.size() < sizeof value) {
      truncated_ = true;
      return T{};
    }
    std::memcpy(&value, rest_.data(), sizeof value);
    rest_.remove_prefix(sizeof value);
    return DataStream_fromBigEndian(value);
  }

  std::string_view rest_;
  bool truncated_ = false;
};
#undef DATA_VIEW_INLINE
