#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the loopback operator answers: raw replies, and builders for the XML
// envelope and the binary reply frame.
namespace sim {

enum class Encoding { GB18030, UTF8 };

// One HTTP reply, or a way of not giving one.
struct Reply {
  int status = 200;
  std::string body;  // bytes as sent
  std::string contentType = "text/xml; charset=GBK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds delay{0};  // waited before answering (cut short by stop())
  bool drop = false;                   // close the connection without any reply

  // An envelope given as UTF-8 text, sent in `encoding` (GB18030 unless said).
  // Text that cannot be encoded is sent as it is.
  static Reply xml(std::string_view utf8Xml, Encoding encoding = Encoding::GB18030);
  // A binary body (application/octet-stream).
  static Reply binary(std::string body);
  // Status 200 with an empty body.
  static Reply empty();
  // The connection is closed without a reply.
  static Reply dropped();
  // An error status with an empty body.
  static Reply withStatus(int code);

  // Adds a "Set-Cookie" header, e.g. "JSESSIONID=ABC; Path=/x".
  Reply& setCookie(std::string value);
  Reply& header(std::string name, std::string value);
  Reply& after(std::chrono::milliseconds wait);
};

// An element of a reply: text, or children.
struct Node {
  std::string tag;
  std::optional<std::string> text;
  std::vector<Node> children;

  static Node leaf(std::string tag, std::string text) { return Node{std::move(tag), std::move(text), {}}; }
  static Node of(std::string tag, std::vector<Node> children) {
    return Node{std::move(tag), std::nullopt, std::move(children)};
  }
};

using Fields = std::vector<std::pair<std::string, std::string>>;

// A reply envelope:
//   <?xml ...?><VTQS_MOBILE><REP name='NAME'><RESULT>RETCODE MESSAGE ARGS
//   fields...</RESULT><RESULTLIST><REC>...</REC>...</RESULTLIST></REP></VTQS_MOBILE>
// RETCODE, MESSAGE and ARGS appear only when set; RESULTLIST only when rows
// were added (or list() was called). Values are escaped.
class Envelope {
 public:
  explicit Envelope(std::string name);

  // RETCODE 0 and the given MESSAGE.
  static Envelope ok(std::string name, std::string message = "");

  Envelope& retcode(std::int64_t code);
  Envelope& retcode(std::string code);
  Envelope& message(std::string text);
  Envelope& args(std::string text);  // "a|b|c"
  // A text element of RESULT (after RETCODE, MESSAGE and ARGS, in call order).
  Envelope& field(std::string tag, std::string value);
  Envelope& fields(const Fields& values);
  // Any element of RESULT, e.g. a nested list holder.
  Envelope& node(Node element);
  // One REC row of RESULTLIST.
  Envelope& row(const Fields& values);
  Envelope& row(Node rowElement);  // its tag is used as it is
  // RESULTLIST present even without rows.
  Envelope& list();
  // Root element name (VTQS_MOBILE unless set).
  Envelope& root(std::string name);

  // The envelope as UTF-8 text.
  std::string xml() const;
  // The envelope as a reply in `encoding`.
  Reply reply(Encoding encoding = Encoding::GB18030) const;

 private:
  std::string name_;
  std::string root_ = "VTQS_MOBILE";
  std::optional<std::string> retcode_;
  std::optional<std::string> message_;
  std::optional<std::string> args_;
  std::vector<Node> result_;
  std::optional<std::vector<Node>> rows_;
};

// A binary reply body: 16-bit type, 64-bit return code, the message (16-bit
// byte count, UTF-8; absent gives count 0), then `payload`. Big-endian.
std::string binaryReplyBody(std::int16_t type, std::int64_t retCode,
                            const std::optional<std::string>& message, std::string_view payload = {});
Reply binaryReply(std::int16_t type, std::int64_t retCode, const std::optional<std::string>& message,
                  std::string_view payload = {});

}  // namespace sim
