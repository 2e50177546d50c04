/*
 * Builds the replies that the loopback server sends. An Envelope gathers optional header values,
 * RESULT elements and rows in memory, and nothing becomes XML until xml() walks them into a
 * pugixml document. That text stays UTF-8 until Reply::xml() encodes it for the wire. Binary
 * replies skip this path: their fields are written through a DataOutputStream and wrapped as they
 * are.
 */
#include "SimReplies.h"

#include <charconv>
#include <sstream>

#include <pugixml.hpp>

#include "platform/text/Gb18030.h"
#include "util/DataStream/DataStream.h"

namespace sim {

Reply Reply::xml(std::string_view utf8Xml, Encoding encoding) {
  Reply reply;
  if (encoding == Encoding::GB18030) {
    auto encoded = platform::text::utf8ToGb18030(utf8Xml);
    // When encoding fails, the UTF-8 bytes go out under the default GBK content type, since only
    // the other branch changes it.
    reply.body = encoded ? std::move(*encoded) : std::string(utf8Xml);
  } else {
    reply.body = std::string(utf8Xml);
    reply.contentType = "text/xml; charset=UTF-8";
  }
  return reply;
}

Reply Reply::binary(std::string body) {
  Reply reply;
  reply.body = std::move(body);
  reply.contentType = "application/octet-stream";
  return reply;
}

Reply Reply::empty() { return Reply{}; }

Reply Reply::dropped() {
  Reply reply;
  reply.drop = true;
  return reply;
}

Reply Reply::withStatus(int code) {
  Reply reply;
  reply.status = code;
  return reply;
}

Reply& Reply::setCookie(std::string value) { return header("Set-Cookie", std::move(value)); }

// Appends without looking for the same name, so two setCookie() calls give two Set-Cookie entries.
Reply& Reply::header(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

Reply& Reply::after(std::chrono::milliseconds wait) {
  delay = wait;
  return *this;
}

Envelope::Envelope(std::string name) : name_(std::move(name)) {}

Envelope Envelope::ok(std::string name, std::string message) {
  Envelope envelope(std::move(name));
  envelope.retcode(0).message(std::move(message));
  return envelope;
}

Envelope& Envelope::retcode(std::int64_t code) {
  // The longest value, -9223372036854775808, takes 20 characters, so 24 are enough and to_chars
  // cannot run out of room. It writes no terminating zero, which is why the string is built from
  // the two pointers.
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, code).ptr;
  return retcode(std::string(text, end));
}

Envelope& Envelope::retcode(std::string code) {
  retcode_ = std::move(code);
  return *this;
}

Envelope& Envelope::message(std::string text) {
  message_ = std::move(text);
  return *this;
}

Envelope& Envelope::args(std::string text) {
  args_ = std::move(text);
  return *this;
}

Envelope& Envelope::field(std::string tag, std::string value) {
  result_.push_back(Node::leaf(std::move(tag), std::move(value)));
  return *this;
}

Envelope& Envelope::fields(const Fields& values) {
  for (const auto& [tag, value] : values) field(tag, value);
  return *this;
}

Envelope& Envelope::node(Node element) {
  result_.push_back(std::move(element));
  return *this;
}

Envelope& Envelope::row(const Fields& values) {
  Node rec = Node::of("REC", {});
  for (const auto& [tag, value] : values) rec.children.push_back(Node::leaf(tag, value));
  return row(std::move(rec));
}

// Calls list() first because rows_ may still be unset, and pushing into an empty optional would be
// undefined.
Envelope& Envelope::row(Node rowElement) {
  list();
  rows_->push_back(std::move(rowElement));
  return *this;
}

// Rows already added are kept; only an unset rows_ is created.
Envelope& Envelope::list() {
  if (!rows_) rows_.emplace();
  return *this;
}

Envelope& Envelope::root(std::string name) {
  root_ = std::move(name);
  return *this;
}

namespace {

// Copies a Node and its descendants depth first. A node with both text and children gets its text
// first, and pugixml escapes the text when the document is saved.
void append(pugi::xml_node parent, const Node& node) {
  pugi::xml_node element = parent.append_child(node.tag.c_str());
  if (node.text) element.append_child(pugi::node_pcdata).set_value(node.text->c_str());
  for (const Node& child : node.children) append(element, child);
}

}  // namespace

std::string Envelope::xml() const {
  pugi::xml_document doc;
  pugi::xml_node rep = doc.append_child(root_.c_str()).append_child("REP");
  rep.append_attribute("name").set_value(name_.c_str());
  pugi::xml_node result = rep.append_child("RESULT");
  if (retcode_) append(result, Node::leaf("RETCODE", *retcode_));
  if (message_) append(result, Node::leaf("MESSAGE", *message_));
  if (args_) append(result, Node::leaf("ARGS", *args_));
  for (const Node& node : result_) append(result, node);
  // Tests whether the list exists, not whether it has rows: after list() alone this writes an
  // empty RESULTLIST.
  if (rows_) {
    pugi::xml_node list = rep.append_child("RESULTLIST");
    for (const Node& row : *rows_) append(list, row);
  }
  std::ostringstream out;
  // The declaration is written by hand and pugixml's own is switched off, otherwise there could be
  // two. It names GBK although the string is still UTF-8 here.
  out << "<?xml version='1.0' encoding='GBK' standalone='yes'?>";
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

Reply Envelope::reply(Encoding encoding) const { return Reply::xml(xml(), encoding); }

// With type 16, code 0, no message and a 3-byte payload, the body is 2 + 8 + 2 + 3 = 15 bytes. The
// payload has no length of its own, so it runs to the end of the body. The flush comes before
// getData() so that the sink holds all that was written.
std::string binaryReplyBody(std::int16_t type, std::int64_t retCode,
                            const std::optional<std::string>& message, std::string_view payload) {
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  out.writeShort(type);
  out.writeLong(retCode);
  out.writeUTF(message);
  out.writeBytes(payload);
  out.flush();
  return sink.getData();
}

Reply binaryReply(std::int16_t type, std::int64_t retCode, const std::optional<std::string>& message,
                  std::string_view payload) {
  return Reply::binary(binaryReplyBody(type, retCode, message, payload));
}

}  // namespace sim
