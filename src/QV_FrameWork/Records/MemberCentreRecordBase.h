#pragma once

#include <string>

#include "HttpTrade/Record/ResponseVO.h"
#include "HttpTrade/Record/VelkRecord.h"
#include "platform/foundation/KeyedArchive.h"

// What the member-centre and main-page records share: the row base (copy,
// keyed archive, equality by key field), the two success tests that their
// senders apply, and the plain description of the RESULT records of list
// replies.
namespace membercentre {

// Whether RETCODE is present and holds a number (blanks, an optional sign,
// then a digit). A reply without one to a request that changes something is a
// protocol error, never a success.
bool hasRetCode(const velk::Text& retcode);

// Code test: a RETCODE below 0 is a refusal, anything else (an absent one too)
// is a success.
bool passesCodeTest(const velk::Text& retcode);

// Message test: success only when MESSAGE is present and empty. The channel
// has already filled an absent MESSAGE from the return-message table, so an
// absent one here is a code the table does not know: a refusal.
bool passesMessageTest(const velk::Text& message);

// "<ClassName: 0x...>": the description of records that keep no log form of
// their own, so none of their fields reaches a log.
std::string objectDescription(const velk::VelkRecord& record);

// Base of a row record. `Row` declares its fields with VELK_RECORD and
//   static const velk::Text& keyOf(const Row& row);
// naming the key field that equality compares. Rows are archived under the
// name of their class and must be registered with VELK_REGISTER_ARCHIVABLE.
template <class Row>
class RowRecord : public velk::VelkRecord, public platform::Archivable {
 public:
  // A copy in which every field absent here is the empty text.
  Row copy() const {
    Row out(static_cast<const Row&>(*this));
    for (const velk::FieldInfo& field : Row::staticFieldTable().fields)
      if (field.kind == velk::FieldKind::Text) {
        velk::Text& value = field.text(out);
        if (!value) value.emplace();
      }
    return out;
  }

  // Each text field under its wire tag.
  std::string archiveClassName() const override { return className(); }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override { ResponseVO::encodeWithCoder(coder, *this); }
  void initWithCoder(platform::KeyedUnarchiver& coder) override { ResponseVO::initWithCoder(coder, *this); }

  // Equal when both key fields are present and equal texts; the other fields
  // are not compared. A row without a key equals only itself.
  friend bool operator==(const Row& a, const Row& b) {
    if (&a == &b) return true;
    const velk::Text& ka = Row::keyOf(a);
    const velk::Text& kb = Row::keyOf(b);
    return ka && kb && *ka == *kb;
  }

 protected:
  RowRecord() = default;
  RowRecord(const RowRecord&) = default;
  RowRecord& operator=(const RowRecord&) = default;
};

}  // namespace membercentre
