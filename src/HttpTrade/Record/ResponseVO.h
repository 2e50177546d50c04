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

  // Fills this record from a reply envelope (UTF-8 text) answering `request`.
  // Throws IllegalArgumentException or ParseXmlException on a fault.
  void setValueFromXmlStr(std::string_view xml, const RequestVO* request);

  // The transport error; set only on the bare reply of a failed synchronous send.
  const VelkError* error() const { return error_ ? &*error_ : nullptr; }
  void setError(VelkError error) { error_ = std::move(error); }

  // The RESULT record of the reply, if the class declares one and it was read.
  velk::VelkRecord* result() { return recordField("RESULT"); }
  const velk::VelkRecord* result() const { return recordField("RESULT"); }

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
}  // namespace velk

// Declares a result record: RETCODE and MESSAGE first, then the given fields,
// with `retCode()` and `retMessage()`.
#define VELK_RESULT_RECORD(Class, ...)                                              \
  VELK_RECORD(Class, (RETCODE), (MESSAGE) __VA_OPT__(, ) __VA_ARGS__)               \
  std::int64_t retCode() const { return ::velk::retCodeOf(RETCODE); }              \
  const ::velk::Text& retMessage() const { return MESSAGE; }
