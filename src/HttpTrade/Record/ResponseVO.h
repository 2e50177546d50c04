#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "HttpTrade/Communicate/VelkError.h"
#include "HttpTrade/Record/VelkRecord.h"

class RequestVO;
namespace platform {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace platform

// Base of every XML reply record. Subclasses declare RESULT (a result record)
// and, for list replies, RESULTLIST after it.
class ResponseVO : public velk::VelkRecord {
 public:

  // Fills this record from a reply envelope (UTF-8 text; the declared
  // encoding is ignored) answering `request`: REP under any root, its `name`
  // equal to the request name, then each field from the first child element
  // bearing its tag (see VelkRecord.h for aliases and lists). Entities and
  // CDATA are expanded; absent elements leave fields absent.
  // Throws IllegalArgumentException ("requestVO is nil", "protocol name is
  // nil") or ParseXmlException (text that is not UTF-8 or not XML, no root,
  // no REP, no name, "protocolName inconsistent ").
  void setValueFromXmlStr(std::string_view xml, const RequestVO* request);

  // The reply envelope of this record answering `protocolName`, as a server
  // writes it: root VTQS_MOBILE, REP named by the request, the fields in
  // declaration order, rows as repeated elements. Absent fields and lists
  // are left out, so the text reads back to an equal record (an empty list
  // reads back as absent). Values are escaped. Used by the loopback operator
  // and tests.
  std::string getXmlString(std::string_view protocolName) const;

  // The transport error; set only on the bare reply of a failed synchronous send.
  const VelkError* error() const { return error_ ? &*error_ : nullptr; }
  void setError(VelkError error) { error_ = std::move(error); }

  // The RESULT record of the reply, if the class declares one and it was read
  // (reply classes name their own typed member `result`).
  velk::VelkRecord* resultRecord() { return recordField("RESULT"); }
  const velk::VelkRecord* resultRecord() const { return recordField("RESULT"); }

  // Keyed archiving of every text field that `record`'s own class declares,
  // under the field's tag; other fields are skipped.
  static void encodeWithCoder(platform::KeyedArchiver& coder, const velk::VelkRecord& record);
  static void initWithCoder(const platform::KeyedUnarchiver& coder, velk::VelkRecord& record);

  const velk::FieldTable& fieldTable() const override;

 private:
  std::optional<VelkError> error_;
};

namespace velk {
// RETCODE read as its leading decimal number; absent or non-numeric gives 0.
std::int64_t retCodeOf(const Text& retcode);
// Whether RETCODE is present and begins with a number (after blanks and an
// optional sign): the server really gave a return code. A reply to a request
// that changes something is a protocol error without one.
bool hasRetCode(const Text& retcode);
}  // namespace velk

// Declares a result record: RETCODE and MESSAGE first, then the given fields,
// with `retCode()` and `retMessage()`.
#define VELK_RESULT_RECORD(Class, ...)                                              \
  VELK_RECORD(Class, (RETCODE), (MESSAGE) __VA_OPT__(, ) __VA_ARGS__)               \
  std::int64_t retCode() const { return ::velk::retCodeOf(RETCODE); }              \
  const ::velk::Text& retMessage() const { return MESSAGE; }
