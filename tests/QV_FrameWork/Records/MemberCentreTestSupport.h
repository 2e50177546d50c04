#pragma once

// Checks shared by the member-centre and main-page record tests: the request
// table, the row rules (copy, equality, keyed archive) and a loopback channel
// for the demo answers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "HttpTrade/Communicate/HTTPCommunicate.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "SimServer.h"
#include "platform/foundation/KeyedArchive.h"

namespace membercentretest {

using Elements = std::vector<std::pair<std::string, std::string>>;

// The request name and the REQ children (name, text) of a request's envelope.
inline std::pair<std::string, Elements> readRequest(const RequestVO& request) {
  const std::string xml = request.getXmlString();
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
  const pugi::xml_node req = doc.child("VTQS_MOBILE").child("REQ");
  Elements elements;
  for (const pugi::xml_node child : req.children()) elements.emplace_back(child.name(), child.text().get());
  return {req.attribute("name").value(), elements};
}

// One row of the request table: the request name, its elements in wire order,
// and whether getResponseVO gives the reply class of the table.
struct RequestCase {
  std::string name;
  std::vector<std::string> tags;
  std::function<std::unique_ptr<RequestVO>()> make;
  std::function<bool(const ResponseVO*)> isReplyClass;
};

template <class Request, class Reply>
RequestCase requestCase(std::string name, std::vector<std::string> tags) {
  return {std::move(name), std::move(tags), [] { return std::make_unique<Request>(); },
          [](const ResponseVO* reply) { return dynamic_cast<const Reply*>(reply) != nullptr; }};
}

// For every request: the name; an unset record writes every element empty, in
// order; a filled one writes each value under its tag; the reply class; and
// the description hides the values of `secretTags` and shows the others.
inline void checkRequestTable(const std::vector<RequestCase>& cases, const std::set<std::string>& secretTags) {
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<RequestVO> request = c.make();
    EXPECT_EQ(request->getProtocolName(), c.name);
    Elements empty;
    for (const std::string& tag : c.tags) empty.emplace_back(tag, "");
    EXPECT_EQ(readRequest(*request), std::make_pair(c.name, empty));

    Elements filled;
    for (const std::string& tag : c.tags) {
      velk::Text* field = request->textField(tag);
      ASSERT_NE(field, nullptr) << tag;
      *field = "v<" + tag + ">&";
      filled.emplace_back(tag, **field);
    }
    EXPECT_EQ(readRequest(*request), std::make_pair(c.name, filled));

    const std::string description = request->description();
    for (const auto& [tag, value] : filled) {
      if (secretTags.count(tag))
        EXPECT_EQ(description.find(value), std::string::npos) << tag << " in " << description;
      else
        EXPECT_NE(description.find(value), std::string::npos) << tag << " missing in " << description;
    }

    const std::unique_ptr<ResponseVO> reply = request->getResponseVO();
    EXPECT_TRUE(c.isReplyClass(reply.get()));
  }
}

// A reply record of class `Reply` read from an envelope text answering `Request`.
template <class Request, class Reply>
Reply readReply(const std::string& xml) {
  Request request;
  Reply reply;
  reply.setValueFromXmlStr(xml, &request);
  return reply;
}

// The copy, equality and archive rules of a row class whose key field has
// tag `keyTag`.
template <class Row>
void checkRowRules(const std::string& keyTag) {
  SCOPED_TRACE(Row::staticFieldTable().className);
  const auto& fields = Row::staticFieldTable().fields;

  // Copy: every absent field is the empty text, present ones are kept.
  Row partial;
  *partial.textField(keyTag) = "K1";
  const Row copy = partial.copy();
  for (const velk::FieldInfo& field : fields)
    EXPECT_EQ(field.constText(copy), field.tag == keyTag ? velk::Text("K1") : velk::Text("")) << field.tag;

  // Equality compares the key alone; an absent key equals nothing but itself.
  Row other;
  for (const velk::FieldInfo& field : fields) field.text(other) = "other " + std::string(field.tag);
  *other.textField(keyTag) = "K1";
  EXPECT_TRUE(partial == other) << "fields other than the key are not compared";
  *other.textField(keyTag) = "K2";
  EXPECT_FALSE(partial == other);
  const Row keyless1, keyless2;
  EXPECT_TRUE(keyless1 == keyless1);
  EXPECT_FALSE(keyless1 == keyless2) << "two rows without key differ";
  EXPECT_FALSE(keyless1 == keyless1.copy()) << "the copy holds an empty key, the original none";
  Row emptyKey;
  *emptyKey.textField(keyTag) = "";
  EXPECT_TRUE(emptyKey == keyless1.copy()) << "empty keys are equal texts";

  // Archive: every field under its wire tag, absent ones stay absent.
  Row full;
  for (const velk::FieldInfo& field : fields) field.text(full) = "值 " + std::string(field.tag);
  if (fields.size() > 1) *full.textField(fields.back().tag) = std::nullopt;
  const nlohmann::json archive = platform::KeyedArchiver::archive(full);
  EXPECT_EQ(archive.at("$class"), Row::staticFieldTable().className);
  EXPECT_EQ(archive.at("$values").at(std::string(fields.front().tag)), "值 " + std::string(fields.front().tag));
  std::string error;
  const std::unique_ptr<platform::Archivable> back = platform::KeyedUnarchiver::unarchive(archive, &error);
  ASSERT_TRUE(back) << error;
  const auto* row = dynamic_cast<const Row*>(back.get());
  ASSERT_TRUE(row);
  for (const velk::FieldInfo& field : fields) EXPECT_EQ(field.constText(*row), field.constText(full)) << field.tag;
}

// A loopback server with one servlet and a channel to it.
class LoopbackChannel {
 public:
  LoopbackChannel() {
    server_.start();
    HttpTradeSettings settings = HttpTradeSettings::current();
    settings.probeURL = server_.probeURL();
    settings.probeTimeoutSeconds = 2;
    HttpTradeSettings::set(settings);
    channel_ = std::make_unique<HttpTrade>(std::make_shared<HTTPCommunicate>(server_.url(kPath), 5));
  }
  ~LoopbackChannel() {
    channel_.reset();
    server_.stop();
    HttpTradeSettings::reset();
  }

  sim::Servlet& servlet() { return server_.servlet(kPath); }
  sim::LoopbackServer& server() { return server_; }

  // Sends `request` and returns the reply as `Reply` (null on a failed exchange
  // or another reply class).
  template <class Reply>
  std::shared_ptr<Reply> send(std::shared_ptr<const RequestVO> request) {
    std::shared_ptr<ResponseVO> reply = channel_->sendSynchronousRequestVO(request);
    EXPECT_TRUE(reply && !reply->error()) << request->getProtocolName();
    return std::dynamic_pointer_cast<Reply>(reply);
  }

 private:
  static constexpr const char* kPath = "/torvex/communicateServlet";
  sim::LoopbackServer server_;
  std::unique_ptr<HttpTrade> channel_;
};

// Whether an unset `Request` is answered with a `Reply` whose RESULT has code
// "0" and, when `tag` is given, a non-empty text under that tag.
template <class Request, class Reply>
bool answersWithCodeZero(LoopbackChannel& loop, const std::string& tag = "") {
  const std::shared_ptr<Reply> reply = loop.send<Reply>(std::make_shared<Request>());
  if (!reply || !reply->result || reply->result->RETCODE != "0") return false;
  if (tag.empty()) return true;
  const velk::Text* field = reply->result->textField(tag);
  return field && *field && !(*field)->empty();
}

}  // namespace membercentretest
